#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One filter chip of the preset browser: a sound bank or a tag that the user can select to narrow
// the table. The chip rows create, size and place chips (ZemFilterViewList); the browser listens
// to them.
class FilterComponent : public juce::Component,
                        public juce::ChangeBroadcaster
{
public:
    FilterComponent (const juce::String& key, const juce::String& label, const juce::Font& font);
    ~FilterComponent() override;

    // The chip's size for its label in its font at a browser scale.
    juce::Rectangle<int> sizeFor (float scale) const;

    // Labels this long or longer show "..." and their last 28 characters.
    static constexpr int kLongestLabel = 28;
    static juce::String shortenedLabel (const juce::String& label);

    // Any click selects or deselects the chip and tells the browser (asynchronously).
    void mouseUp (const juce::MouseEvent&) override;
    // A selected chip is filled in the label colour with dark text, the others faintly.
    void paint (juce::Graphics& g) override;

    static constexpr juce::uint32 kUnselectedArgb = 0x33aaaaaa;
    static constexpr juce::uint32 kSelectedTextArgb = 0xff121212;

    juce::String key;   // the sound-bank key or the tag
    juce::String label; // the text shown
    bool selected = false;
    bool shown = false;
    juce::Font font;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterComponent)
};
