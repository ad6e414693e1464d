#include "processor/settings/SettingsPlaces.h"

#include <cstdlib>

namespace SettingsPlaces
{
juce::File userConfigFolder()
{
   #if JUCE_LINUX || JUCE_BSD
    // The framework looks XDG_CONFIG_HOME up only in ~/.config/user-dirs.dirs, never in the
    // environment, so the variable that desktop sessions and sandboxes actually set is read here.
    // Relative values are ignored, as the XDG base-directory rules require.
    if (const char* configHome = std::getenv ("XDG_CONFIG_HOME"))
    {
        const auto path = juce::String (juce::CharPointer_UTF8 (configHome));

        if (path.startsWithChar ('/'))
            return juce::File (path);
    }
   #endif

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File userSettingsFile()
{
   #if JUCE_MAC || JUCE_IOS
    return userConfigFolder().getChildFile ("Application Support")
                             .getChildFile (settingsFolderName)
                             .getChildFile (applicationName + "." + settingsFileSuffix);
   #else
    return userConfigFolder().getChildFile (settingsFolderName)
                             .getChildFile (applicationName + "." + settingsFileSuffix);
   #endif
}

juce::File runningModuleFile()
{
    // The framework resolves this from an address inside its own code, which is compiled into the
    // plug-in, so it names the plug-in's shared library even when a host has loaded it.
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

juce::File folderHoldingPlugin (const juce::File& moduleFile)
{
    const auto archFolder = moduleFile.getParentDirectory();
    const auto contentsFolder = archFolder.getParentDirectory();
    const auto bundle = contentsFolder.getParentDirectory();

    if (contentsFolder.getFileName() == "Contents" && bundle.hasFileExtension ("vst3"))
        return bundle.getParentDirectory();

    return archFolder;
}
} // namespace SettingsPlaces
