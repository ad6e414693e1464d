#pragma once

#include "ui/controls/ZemSetOnDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The rotary knob: a shaded disc with an orange pointer that shows one of frameCount positions
// (1000 for a continuous knob, 4 for the waveform and range selectors).
class FilmStripKnob : public juce::Slider,
                      public ZemSetOnDisplay
{
public:
    FilmStripKnob();
    ~FilmStripKnob() override;

    void set (ZemShowOnDisplayCallback* callback) override { displayCallback = callback; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // The position drawn for a proportion 0..1 of the range: 0 .. frameCount - 1 (0 when the
    // count is 0 or 1).
    static int frameIndex (double proportion, int frameCount) noexcept;
    // The pointer's angle in radians, clockwise from 12 o'clock, for a position of frameCount.
    static float pointerAngle (int frame, int frameCount) noexcept;

    int frameCount = 0;

private:
    ZemShowOnDisplayCallback* displayCallback = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripKnob)
};
