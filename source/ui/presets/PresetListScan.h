#pragma once

#include "params/PresetMetadata.h"
#include "ui/presets/FavouritesFile.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>

// How the preset browser turns the preset files below the presets folder into PresetMetadata
// records. None of it touches a component, so the scan runs on a worker thread.
//
// A record's sound bank, shown folder and tag come from the folders between the presets folder
// and the file (presets/A/B/C/x gives the sound bank "A B", the folder "B" and the tag "C"); the
// root attributes "soundbank", "tags", "author" and "description" of the file override them.
namespace PresetListScan
{
// Every file named "*.<extension>" at any depth below the folder, in the order the program-change
// list uses (natural order of the full paths). Links to folders are followed, each real folder
// once, so a link cycle neither hangs the search nor lists a preset twice.
juce::Array<juce::File> findPresetFiles (const juce::File& presetsFolder, const juce::String& extension);

// The file's folder relative to the presets folder with the platform's separators: "." for a
// file directly in it, "A" or "A/B/C" (on Windows "A\B\C") below it.
juce::String getRelativeFolder (const juce::File& presetsFolder, const juce::File& file);

// Sound bank, shown folder and tag (always exactly one, maybe empty) derived from the relative
// folder alone.
void fillFromFolders (PresetMetadata& record, const juce::String& relativeFolder);

// Reads the root attributes of the file named by record.path into the record. A missing file or
// one whose root element does not parse changes nothing; the rest of the document is not read.
void readPresetFileMetadata (PresetMetadata& record);

// One file's record: index, path, relative folder, name, the folder-derived fields, the file's
// own metadata and the favourite flag.
PresetMetadata makeRecord (const juce::File& presetsFolder, const juce::File& file, int index, const FavouriteKeys& favourites);

struct Result
{
    // One record per file, in file order.
    juce::Array<PresetMetadata> entries;
    // The favourite keys that matched no record: favourites of presets the scan did not find,
    // which a rewrite of the favourites file must keep.
    juce::StringArray unmatchedFavouriteKeys;
};

// The records of the files. `cancelled` is read before every file; once it is set the scan stops
// and returns nothing.
std::optional<Result> scan (const juce::Array<juce::File>& files, const juce::File& presetsFolder,
                            const FavouriteKeys& favourites, const std::atomic<bool>& cancelled);
} // namespace PresetListScan
