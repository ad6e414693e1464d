#pragma once

#include "ui/controls/FaderDrag.h"
#include "ui/controls/MelatoninShadow.h"
#include "ui/controls/ZemSetOnDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The vertical fader of the panel: a dark well with a slot, a handle with a coloured line, a
// stepped variant for switches of 2 or 3 positions, a fine sideways drag and shift snapping.
class ImageSlider : public juce::Slider,
                    public ZemSetOnDisplay
{
public:
    ImageSlider();
    ~ImageSlider() override;

    void set (ZemShowOnDisplayCallback* callback) override { displayCallback = callback; }
    ZemShowOnDisplayCallback* getDisplayCallback() const noexcept { return displayCallback; }

    // steps: handle positions drawn (0 continuous, 2 or 3 for switches); colourType: handle line
    // 0 orange, 1 green, 2 yellow.
    void setStyle (int steps, int colourType);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Top of the handle in component pixels for the current value (the paint's rule).
    float getHandleTop() const noexcept;

    // When above 0, a drag with shift held keeps the value on multiples of 1 / snapDivisions, and
    // the fine drag moves that many times slower.
    int snapDivisions = 0;

    static constexpr int kTravel = 77;

    int getStyleSteps() const noexcept { return styleSteps; }
    int getColourType() const noexcept { return colourType; }
    const FaderDrag& getDrag() const noexcept { return drag; }

private:
    ZemShowOnDisplayCallback* displayCallback = nullptr;
    MelatoninShadow shadow { { juce::Colour (0x77000000), 8, { 4, 4 }, 0 } };
    FaderDrag drag;
    int styleSteps = 0;
    int travel = kTravel;
    int colourType = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageSlider)
};
