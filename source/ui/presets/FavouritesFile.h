#pragma once

#include "params/PresetMetadata.h"

#include <juce_core/juce_core.h>

#include <map>

// The favourite keys read from a favourites file, looked up ignoring letter case. A plain value:
// the list scan takes its own copy to the worker thread.
class FavouriteKeys
{
public:
    FavouriteKeys() = default;
    explicit FavouriteKeys (const juce::StringArray& keysInFileOrder);

    // The position of the first key equal to `key` ignoring case, or -1.
    int indexOf (const juce::String& key) const;
    bool contains (const juce::String& key) const { return indexOf (key) >= 0; }

    const juce::StringArray& getKeys() const noexcept { return keys; }

private:
    juce::StringArray keys;
    std::map<juce::String, int> firstIndexByLowerCaseKey;
};

// The favourites file "favorite.txt" in the presets folder: one favourite key per line
// (PresetMetadata::getFavouriteKey), UTF-8 without a byte-order mark, lines joined by CR LF.
//
// Favourites are never lost through it: a file that exists but could not be read is never
// rewritten, keys of presets that the current scan did not find are written back unchanged, and
// every write goes through a temporary file that is renamed over the old one.
class FavouritesFile
{
public:
    static const juce::String fileName; // "favorite.txt"

    explicit FavouritesFile (const juce::File& presetsFolder);

    const juce::File& getFile() const noexcept { return file; }

    struct Contents
    {
        // False when the file exists but could not be read (a folder of that name, no permission).
        bool readable = true;
        FavouriteKeys keys;
    };

    // A missing file reads as readable and empty.
    Contents read() const;

    // The keys of a file's text: the text cut at every CR and every LF, pieces not trimmed, empty
    // pieces left out, so LF, CR and CR LF line ends read alike.
    static juce::StringArray splitIntoKeys (const juce::String& text);

    // The text to write: the keys of the favourite entries in entry order, then `keptKeys` (keys of
    // presets the scan did not find) in their order; each key once, compared ignoring case.
    static juce::String composeText (const juce::Array<PresetMetadata>& entries, const juce::StringArray& keptKeys);

    // Replaces the file with composeText through a temporary file. Fails, leaving the file alone,
    // when the file could not be written.
    juce::Result write (const juce::Array<PresetMetadata>& entries, const juce::StringArray& keptKeys) const;

private:
    juce::File file;
};
