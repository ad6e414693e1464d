#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Writes the entries of a preset bank out as preset files. A bank is XML text with the root
// "programs"; each child is a complete state document whose "path" attribute names its file
// relative to the presets folder, with "/" between folders.
namespace FactoryPresetInstaller
{
// Writes every entry below `presetsFolder`, creating folders as needed and never replacing a file
// that exists. Entries whose path would leave the folder are skipped. Failures are silent: a bank
// that does not parse writes nothing, an entry that cannot be written is lost and the others
// are still written. Returns the number of files written.
int installBank (const void* bankData, std::size_t bankSizeBytes, const juce::File& presetsFolder);

// The file an entry's path names below `presetsFolder`, or File() when the path is empty,
// absolute, climbs out with "..", or runs through a symbolic link, any of which could put the file
// somewhere the user never chose.
juce::File targetFileFor (const juce::File& presetsFolder, const juce::String& relativePath);
} // namespace FactoryPresetInstaller
