#pragma once

#include "ui/presets/FilterComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The chips of one chip row of the preset browser, flowed left to right into rows that wrap at
// the row's width. The browser listens to every chip placed.
class ZemFilterViewList : public juce::Component
{
public:
    ZemFilterViewList (juce::ChangeListener* listener, float scale);
    ~ZemFilterViewList() override;

    // Places the shown chips in rows and sizes the list to hold them.
    void layoutChips();
    // The keys of the selected chips in display order; flows the chips again.
    juce::StringArray getSelectedFilters();
    // Replaces the chips by one per key (labels in the same order); a key that had a selected
    // chip keeps it selected.
    void rebuildFilterChips (const juce::StringArray& keys, const juce::StringArray& labels);

    void resized() override;

    juce::ChangeListener* listener;
    juce::OwnedArray<FilterComponent> chips;
    float scale;
    int wrapWidth = 100;

private:
    void detachChips();

    bool layingOut = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemFilterViewList)
};
