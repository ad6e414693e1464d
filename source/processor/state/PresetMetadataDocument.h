#pragma once

#include <juce_core/juce_core.h>

struct PresetMetadata;

// The four descriptive root attributes: "author", "description", "soundbank" and "tags".
namespace PresetMetadataDocument
{
// Writes the non-empty ones onto the root. A non-empty tag list is first cleaned in place
// (duplicates ignoring case, blank tags) and then written, even when nothing remains.
void writeTo (juce::XmlElement& root, PresetMetadata& metadata);

// What a state load does before reading the root's attributes: every field emptied, the tag list
// holding one empty tag, not a favourite.
void clear (PresetMetadata& metadata);
} // namespace PresetMetadataDocument
