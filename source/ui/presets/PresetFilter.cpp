/*
 * Decides, from the metadata of scanned presets, which presets the browser lists and which sound
 * bank and tag chips it offers. matches requires every test to pass, while among the chosen sound
 * banks, or among the chosen tags, a single hit is enough, with case ignored throughout.
 */
#include "ui/presets/PresetFilter.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace PresetFilter
{
bool matches (const PresetMetadata& entry, const Criteria& criteria)
{
    if (criteria.favouritesOnly && ! entry.favourite)
        return false;

    if (! criteria.soundbanks.isEmpty()
        && ! std::any_of (criteria.soundbanks.begin(), criteria.soundbanks.end(),
                          [&] (const juce::String& key) { return key.equalsIgnoreCase (entry.soundbank); }))
        return false;

    if (! criteria.tags.isEmpty()
        && ! std::any_of (criteria.tags.begin(), criteria.tags.end(),
                          [&] (const juce::String& key) { return entry.tags.contains (key, true); }))
        return false;

    // An empty search is contained in every name, so it lets every entry through.
    return entry.name.containsIgnoreCase (criteria.search);
}

Chips soundbankChips (const juce::Array<PresetMetadata>& entries)
{
    std::vector<std::pair<juce::String, juce::String>> pairs;
    juce::StringArray seen;
    // Sound banks shorter than two characters get no chip. The first spelling met becomes the
    // chip's key, and its entry's folder becomes the label.
    for (const auto& entry : entries)
        if (entry.soundbank.length() >= 2 && ! seen.contains (entry.soundbank, true))
        {
            seen.add (entry.soundbank);
            pairs.emplace_back (entry.soundbank, entry.folder);
        }

    // Stable, so chips with the same folder label keep the order of their entries.
    std::stable_sort (pairs.begin(), pairs.end(),
                      [] (const auto& a, const auto& b) { return a.second.compareIgnoreCase (b.second) < 0; });

    Chips chips;
    for (const auto& [key, label] : pairs)
    {
        chips.keys.add (key);
        chips.labels.add (label);
    }
    return chips;
}

Chips tagChips (const juce::Array<PresetMetadata>& entries)
{
    juce::StringArray tags;
    for (const auto& entry : entries)
        for (const auto& tag : entry.tags)
            if (tag.length() >= 2 && ! tags.contains (tag, true))
                tags.add (tag);

    std::stable_sort (tags.begin(), tags.end(), [] (const auto& a, const auto& b) { return a.compareIgnoreCase (b) < 0; });
    // A tag chip shows the tag itself, so keys and labels are the same list.
    return { tags, tags };
}
} // namespace PresetFilter
