/*
 * Tests two location helpers: the folder holding the plug-in's module file, and the per-user
 * settings file under the configuration folder named by the environment.
 */
#include "processor/settings/SettingsPlaces.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

TEST (SettingsPlaces, FolderHoldingPluginStepsOutOfAVst3Bundle)
{
    struct Case { const char* moduleFile; const char* expectedFolder; };
    // Only a module inside a .vst3 bundle's Contents/architecture folder is stepped out of, up to
    // the folder holding the bundle. A lone module, or a Contents folder with no bundle around it,
    // gives the module's own folder.
    const Case cases[] {
        { "/usr/lib/vst3/ZEM-Grumblor.vst3/Contents/x86_64-linux/ZEM-Grumblor.so", "/usr/lib/vst3" },
        { "/home/u/.vst3/ZEM-Grumblor.vst3/Contents/aarch64-linux/ZEM-Grumblor.so", "/home/u/.vst3" },
        { "/home/u/plugins/ZEM-Grumblor.so", "/home/u/plugins" },                 // a plug-in file on its own
        { "/home/u/Contents/x86_64-linux/ZEM-Grumblor.so", "/home/u/Contents/x86_64-linux" }, // no bundle around it
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.moduleFile);
        EXPECT_EQ (SettingsPlaces::folderHoldingPlugin (juce::File (c.moduleFile)).getFullPathName(),
                   juce::String (c.expectedFolder));
    }
}

TEST (SettingsPlaces, SettingsFileLiesInTheConfigFolderNamedByTheEnvironment)
{
    const ScopedTemporaryHome home;
    // The expected name is a vendor folder and a file inside it, joined onto whichever
    // configuration folder applies.
    const auto expectedName = juce::String ("Brasko/ZEM-Grumblor.xml");

    // XDG_CONFIG_HOME wins when it is absolute.
    EXPECT_EQ (SettingsPlaces::userSettingsFile(), home.configHome().getChildFile (expectedName));

    // Unset, empty or relative, it is ignored and ~/.config is used.
    ScopedTemporaryHome::clearConfigHome();
    EXPECT_EQ (SettingsPlaces::userSettingsFile(), home.home().getChildFile (".config").getChildFile (expectedName));
    ScopedTemporaryHome::setConfigHomeText ("");
    EXPECT_EQ (SettingsPlaces::userSettingsFile(), home.home().getChildFile (".config").getChildFile (expectedName));
    ScopedTemporaryHome::setConfigHomeText ("relative/config");
    EXPECT_EQ (SettingsPlaces::userSettingsFile(), home.home().getChildFile (".config").getChildFile (expectedName));
}
