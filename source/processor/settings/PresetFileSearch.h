#pragma once

#include <juce_core/juce_core.h>

// Searches below the presets folder. Symbolic links to folders are followed (users link preset
// collections in from elsewhere), but every real folder is entered at most once, so a link that
// points back up the tree can neither hang the search nor list the same preset twice.
namespace PresetFileSearch
{
// Every file (not folder) at any depth below `folder` whose name matches `wildcard`, in the
// order of a depth-first directory walk: a folder's contents follow right after the folder is met.
juce::Array<juce::File> findFilesBelow (const juce::File& folder, const juce::String& wildcard);

// The first file that findFilesBelow would list, or File() when there is none.
juce::File findFirstFileBelow (const juce::File& folder, const juce::String& wildcard);

// Whether `folder` is a folder with at least one folder directly inside it (any name).
bool holdsSubfolder (const juce::File& folder);
} // namespace PresetFileSearch
