#pragma once

#include "ui/controls/ZemSetOnDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The bar slider of a sequencer step: a half-transparent bar from the bottom (or, bipolar, from
// the middle) to the value, with a one-pixel line at the value.
class SimpleSlider : public juce::Slider,
                     public ZemSetOnDisplay
{
public:
    SimpleSlider();
    // Children belong to whoever added them; the slider deletes none.
    ~SimpleSlider() override;

    void set (ZemShowOnDisplayCallback* callback) override { displayCallback = callback; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // The bar's rectangle and the value line's y for the current value and size.
    juce::Rectangle<int> getBarBounds() const noexcept;
    float getValueLineY() const noexcept;

    juce::Colour barColour { 0x00000000 };
    bool bipolar = false;

private:
    ZemShowOnDisplayCallback* displayCallback = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimpleSlider)
};
