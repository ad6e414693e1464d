#pragma once

#include "params/PresetMetadata.h"

// The preset table's sort order for one column and direction. Names, first tags and sound-bank
// keys compare in natural order (digit runs as numbers, letter case ignored); the star column
// puts favourites first whichever way it is sorted. Sorting by SOUNDBANK orders by the sound-bank
// key, so banks whose shown folder names are equal but whose parents differ stay apart.
struct comparePresetMetadata
{
    // Column ids of the preset table.
    static constexpr int kStarColumn = 1, kNameColumn = 2, kTagsColumn = 3, kSoundbankColumn = 4;

    int column = kNameColumn;
    int direction = 1; // +1 forwards, -1 backwards

    // Whether a goes before b.
    bool operator() (const PresetMetadata& a, const PresetMetadata& b) const
    {
        switch (column)
        {
            case kStarColumn:      return a.favourite && ! b.favourite;
            case kNameColumn:      return naturally (a.name, b.name) * direction < 0;
            case kTagsColumn:      return naturally (firstTag (a), firstTag (b)) * direction < 0;
            case kSoundbankColumn: return naturally (a.soundbank, b.soundbank) * direction < 0;
            default:               return false;
        }
    }

    // The same order in the form juce::Array::sort takes.
    int compareElements (const PresetMetadata& a, const PresetMetadata& b) const
    {
        return (*this) (a, b) ? -1 : ((*this) (b, a) ? 1 : 0);
    }

private:
    static int naturally (const juce::String& a, const juce::String& b) { return a.compareNatural (b, false); }
    static juce::String firstTag (const PresetMetadata& m) { return m.tags.isEmpty() ? juce::String() : m.tags[0]; }
};
