#pragma once

#include "params/PresetMetadata.h"

#include <juce_core/juce_core.h>

// Which presets the browser's table shows, and which chips it offers. Names, tags and sound banks
// are compared ignoring letter case.
namespace PresetFilter
{
struct Criteria
{
    bool favouritesOnly = false;
    juce::StringArray soundbanks; // any of them matches; none selected passes every preset
    juce::StringArray tags;       // any of them matches one of the preset's tags
    juce::String search;          // contained in the name; empty matches every name
};

bool matches (const PresetMetadata& entry, const Criteria& criteria);

struct Chips
{
    juce::StringArray keys, labels;
};

// One chip per sound bank of two or more characters (the first spelling met), labelled by its
// folder and ordered by label ignoring case.
Chips soundbankChips (const juce::Array<PresetMetadata>& entries);
// One chip per tag of two or more characters (the first spelling met), ordered ignoring case.
Chips tagChips (const juce::Array<PresetMetadata>& entries);
} // namespace PresetFilter
