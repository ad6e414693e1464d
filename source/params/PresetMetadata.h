#pragma once

#include <juce_core/juce_core.h>

// Descriptive data of one preset. Author, soundbank, tags and description are stored as root
// attributes of the state document; the other fields are derived by the preset browser from the
// file system and its favourites file.
struct PresetMetadata
{
    int index = 0;
    juce::String path;
    juce::String relativePath;
    juce::String name;
    juce::String soundbank;
    juce::String folder;
    juce::StringArray tags;
    juce::String author;
    juce::String description;
    bool favourite = false;

    // What the favourites file stores for this preset: sound bank, first tag (empty without tags)
    // and name, joined by single blanks, so it always holds at least two blanks. Compared
    // ignoring case.
    juce::String getFavouriteKey() const
    {
        return soundbank + " " + (tags.isEmpty() ? juce::String() : tags[0]) + " " + name;
    }
};
