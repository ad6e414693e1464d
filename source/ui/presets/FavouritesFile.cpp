/*
 * Reads and writes the favourites list file: read turns the file's text into FavouriteKeys through
 * splitIntoKeys, and write rebuilds the text from the scanned entries and the kept keys through
 * composeText before replacing the file. FavouriteKeys keeps the keys in file order and indexes
 * each by its lower-case form, so lookups ignore case.
 */
#include "ui/presets/FavouritesFile.h"

#include "ui/presets/PresetFiles.h"

FavouriteKeys::FavouriteKeys (const juce::StringArray& keysInFileOrder)
    : keys (keysInFileOrder)
{
    // emplace leaves an existing entry alone, so for "Pad" then "pad" the map keeps "pad" -> 0,
    // the first position.
    for (int i = 0; i < keys.size(); ++i)
        firstIndexByLowerCaseKey.emplace (keys[i].toLowerCase(), i);
}

int FavouriteKeys::indexOf (const juce::String& key) const
{
    const auto found = firstIndexByLowerCaseKey.find (key.toLowerCase());
    return found == firstIndexByLowerCaseKey.end() ? -1 : found->second;
}

const juce::String FavouritesFile::fileName { "favorite.txt" };

FavouritesFile::FavouritesFile (const juce::File& presetsFolder)
    : file (presetsFolder.getChildFile (fileName))
{
}

FavouritesFile::Contents FavouritesFile::read() const
{
    Contents contents;

    // Checked before opening, so a missing file counts as readable and empty rather than as a
    // failure.
    if (! file.exists())
        return contents;

    juce::FileInputStream in (file);
    // A folder of that name exists but is not a file, so it is reported as unreadable rather than
    // empty.
    if (file.isDirectory() || ! in.openedOk())
    {
        contents.readable = false;
        return contents;
    }

    const auto text = in.readEntireStreamAsString();
    if (in.getStatus().failed())
    {
        contents.readable = false;
        return contents;
    }

    contents.keys = FavouriteKeys (splitIntoKeys (text));
    return contents;
}

juce::StringArray FavouritesFile::splitIntoKeys (const juce::String& text)
{
    juce::StringArray pieces;
    pieces.addTokens (text, "\r\n", "");
    // false keeps whitespace-only lines as keys; only the empty pieces go, such as the one between
    // CR and LF. Example: "a\r\nb" splits into "a", "", "b" and leaves "a", "b".
    pieces.removeEmptyStrings (false);
    return pieces;
}

juce::String FavouritesFile::composeText (const juce::Array<PresetMetadata>& entries, const juce::StringArray& keptKeys)
{
    juce::StringArray lines;

    const auto addOnce = [&lines] (const juce::String& key)
    {
        // The comparison ignores case, so the first spelling of a key is written and any later
        // one, including a kept key, is dropped.
        if (key.isNotEmpty() && ! lines.contains (key, true))
            lines.add (key);
    };

    for (const auto& entry : entries)
        if (entry.favourite)
            addOnce (entry.getFavouriteKey());

    for (const auto& key : keptKeys)
        addOnce (key);

    // No line end follows the last key.
    return lines.joinIntoString ("\r\n");
}

juce::Result FavouritesFile::write (const juce::Array<PresetMetadata>& entries, const juce::StringArray& keptKeys) const
{
    return PresetFiles::replaceWithTextSafely (file, composeText (entries, keptKeys));
}
