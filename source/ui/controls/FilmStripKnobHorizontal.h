#pragma once

#include "ui/controls/ZemSetOnDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A small horizontal switch of frameCount positions (3 on the panel): a dark pill with a round
// thumb.
class FilmStripKnobHorizontal : public juce::Slider,
                                public ZemSetOnDisplay
{
public:
    FilmStripKnobHorizontal();
    ~FilmStripKnobHorizontal() override;

    void set (ZemShowOnDisplayCallback* callback) override { displayCallback = callback; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Left edge of the thumb's travel for the current value: (W - H) k / (frameCount - 1).
    float getThumbOffset() const noexcept;

    int frameCount = 0;

private:
    ZemShowOnDisplayCallback* displayCallback = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripKnobHorizontal)
};
