#pragma once

#include <juce_core/juce_core.h>

// Finds presets by the names the bank shows, in the presets folder the plug-in itself uses: the
// folder is chosen by the plug-in's own settings code, so the installed bank and the user's
// presets are found wherever the plug-in keeps them.
namespace PresetLookup
{
// The presets folder the plug-in in `pluginBundle` uses on this machine. As the plug-in does on
// start-up, this writes the factory presets into it when it holds no folder yet.
juce::File presetsFolderFor (const juce::File& pluginBundle);

// Every preset below `presetsFolder` as the bank shows it: its folders and name, "/" between them,
// without the extension ("Basses/Mono/Rubber Bass"), sorted as a listing is.
juce::StringArray bankNames (const juce::File& presetsFolder);

// The presets `name` stands for: a preset's name with or without the file extension, with as many
// of its folders in front as it takes to tell it apart ("Rubber Bass", "Mono/Rubber Bass",
// "Basses/Mono/Rubber Bass.grumblor"). Folder names match whole, never in part.
struct Matches
{
    juce::Array<juce::File> files;
    juce::StringArray names; // the same presets as bankNames shows them
};
Matches findByName (const juce::String& name, const juce::File& presetsFolder);

// The one preset `name` stands for. File() when there is none or more than one, with an error that
// names the folder searched or lists the candidates.
juce::File findOne (const juce::String& name, const juce::File& presetsFolder, juce::String& error);
} // namespace PresetLookup
