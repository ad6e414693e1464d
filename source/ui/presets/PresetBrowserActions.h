#pragma once

#include "params/PresetMetadata.h"

#include <juce_core/juce_core.h>

// The preset browser's file actions, apart from any component so that they can be tried on plain
// folders. None of them ever erases, overwrites or moves a preset file out of its folder: a delete
// moves the file aside under a ".deleted" name, a rename or a copy goes only to a free name next to
// the file, and every rewrite goes through a temporary file that is renamed over the old one. Each
// reports a failure in a sentence the browser can show, and a failure changes no file.
namespace PresetBrowserActions
{
// Whether the path names an existing file (not a folder).
bool isPresetFile (const juce::String& path);

// The file itself when nothing of that name exists, else its sibling "<name>_NNN<ext>" with the
// first free number from 000 to 998; an empty File when every one of them is taken.
juce::File createUniqueFile (const juce::File& file);

// Refuses names that would not stay a plain file name in the preset's folder: empty after
// trimming, holding a path separator or a control character, "..", or starting with a dot.
juce::Result checkPresetName (const juce::String& name);

// Gives the preset file a new name (trimmed, the file's extension kept) in its own folder. Refused
// when the name fails checkPresetName or another file or folder already has it; renamed holds
// the new file on success.
juce::Result renamePreset (const juce::File& preset, const juce::String& newName, juce::File& renamed);

// Copies the preset file to createUniqueFile of it, through a temporary file; copy holds the new
// file on success.
juce::Result duplicatePreset (const juce::File& preset, juce::File& copy);

// Moves the preset file aside to createUniqueFile of "<file name>.deleted", where the scan no
// longer lists it; movedTo holds the new file on success.
juce::Result moveAside (const juce::File& preset, juce::File& movedTo);

// The tags field as stored: "," and ";" count as blanks, duplicates (ignoring case) and empty
// tags go, single blanks join the rest. "Bass, lead;bass  Dark" gives "Bass lead Dark".
juce::String normaliseTags (const juce::String& text);

// The fields an info edit changes; the ones not set are left as they are in the file.
struct MetadataEdit
{
    bool setAuthor = false, setSoundbank = false, setTags = false, setDescription = false;
    juce::String author, soundbank, tags, description; // tags as the user typed them

    bool any() const noexcept { return setAuthor || setSoundbank || setTags || setDescription; }
};

// Writes the set fields as root attributes into the preset file (trimmed; tags normalised) and
// writes the document back in the default XML text format through a temporary file. A file that
// does not parse or is write-protected is left alone and reported.
juce::Result writeMetadata (const juce::File& preset, const MetadataEdit& edit);
} // namespace PresetBrowserActions
