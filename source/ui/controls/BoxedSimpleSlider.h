/*
 * Declares the boxed bar slider: barColour tints both its fill and its box, and callers may set it
 * directly.
 */
#pragma once

#include "ui/controls/ZemSetOnDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A horizontal bar in a thin box (shuffle and FM intensity).
class BoxedSimpleSlider : public juce::Slider,
                          public ZemSetOnDisplay
{
public:
    BoxedSimpleSlider();
    ~BoxedSimpleSlider() override;

    void set (ZemShowOnDisplayCallback* callback) override { displayCallback = callback; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    juce::Colour barColour { 0xff787878 };

private:
    // Not owned; while null, hovering shows nothing.
    ZemShowOnDisplayCallback* displayCallback = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoxedSimpleSlider)
};
