/*
 * Finds the plug-in's presets folder from where its module sits, lists the presets below it by
 * their path relative to that folder, and looks one up by name. The lookup matches the name
 * against the end of each listed path at a folder boundary. A bare name is therefore enough unless
 * presets in different folders share it.
 */
#include "PresetLookup.h"

#include "params/SharedConstants.h"
#include "processor/settings/FactoryBank.h"
#include "processor/settings/PresetFileSearch.h"
#include "processor/settings/SettingsPlaces.h"
#include "processor/settings/ZemPropertiesBase.h"

#include <algorithm>
#include <vector>

namespace
{
// The plug-in's module inside a bundle ("X.vst3/Contents/<arch>/X.so"). Only its place counts,
// not the name of its architecture folder: the plug-in finds its presets folder from where its
// module sits.
juce::File moduleInside (const juce::File& pluginBundle)
{
    // A path that is not a folder is taken to be the module itself.
    if (! pluginBundle.isDirectory())
        return pluginBundle;

    return pluginBundle.getChildFile ("Contents").getChildFile ("x86_64-linux").getChildFile (pluginBundle.getFileNameWithoutExtension() + ".so");
}

bool sameName (const juce::String& a, const juce::String& b)
{
    return juce::File::areFileNamesCaseSensitive() ? a == b : a.equalsIgnoreCase (b);
}

struct BankEntry
{
    juce::String name; // as the bank shows it
    juce::File file;
};

// The presets below the folder, found the way the plug-in finds them, in listing order.
std::vector<BankEntry> bankBelow (const juce::File& presetsFolder)
{
    std::vector<BankEntry> bank;
    for (const auto& file : PresetFileSearch::findFilesBelow (presetsFolder, "*." + presetExtension))
        bank.push_back ({ file.withFileExtension ({}).getRelativePathFrom (presetsFolder).replaceCharacter ('\\', '/'), file });

    // Natural order puts "Pad 2" before "Pad 10".
    std::sort (bank.begin(), bank.end(), [] (const BankEntry& a, const BankEntry& b) { return a.name.compareNatural (b.name) < 0; });
    return bank;
}
} // namespace

namespace PresetLookup
{
juce::File presetsFolderFor (const juce::File& pluginBundle)
{
    ZemPropertiesBase settings ({ SettingsPlaces::folderHoldingPlugin (moduleInside (pluginBundle)) }, FactoryBank::embedded());
    return juce::File (settings.getPresetsDirectory());
}

juce::StringArray bankNames (const juce::File& presetsFolder)
{
    juce::StringArray names;
    for (const auto& entry : bankBelow (presetsFolder))
        names.add (entry.name);
    return names;
}

Matches findByName (const juce::String& name, const juce::File& presetsFolder)
{
    const auto extension = "." + presetExtension;
    // A trailing preset extension is dropped, compared by the file system's case rule, so a name
    // given with or without it finds the same presets.
    const auto wanted = sameName (name.getLastCharacters (extension.length()), extension) ? name.dropLastCharacters (extension.length()) : name;

    Matches matches;
    if (wanted.isEmpty())
        return matches;

    for (const auto& entry : bankBelow (presetsFolder))
    {
        const auto extraLength = entry.name.length() - wanted.length();
        // The wanted name "Lead/Saw" matches "Factory/Lead/Saw", where the character before the
        // suffix is '/', but not "Factory/MyLead/Saw", where it is 'y'. A wanted name longer than
        // the entry gives a negative extraLength and fails here before substring is used.
        const auto endsWithWholeFolders = extraLength == 0 || (extraLength > 0 && entry.name[extraLength - 1] == '/');
        if (endsWithWholeFolders && sameName (entry.name.substring (extraLength), wanted))
        {
            matches.files.add (entry.file);
            matches.names.add (entry.name);
        }
    }
    return matches;
}

juce::File findOne (const juce::String& name, const juce::File& presetsFolder, juce::String& error)
{
    const auto matches = findByName (name, presetsFolder);
    // Only a single match is returned. No match, or several, give an empty File and an error, and
    // several are listed by their full bank names.
    if (matches.files.size() == 1)
        return matches.files.getFirst();

    if (matches.files.isEmpty())
        error = "no preset file or preset named '" + name + "' in " + presetsFolder.getFullPathName() + " (--list-presets shows them all)";
    else
        error = "'" + name + "' names " + juce::String (matches.files.size()) + " presets; give one with its folder:\n  "
              + matches.names.joinIntoString ("\n  ");
    return {};
}
} // namespace PresetLookup
