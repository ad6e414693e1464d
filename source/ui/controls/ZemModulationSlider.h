#pragma once

#include "ui/controls/ZemSetOnDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A pitch or modulation wheel drawn in code: a body with a handle that is tallest at the centre.
// The pitch wheel springs back to the centre on release. In MPE mode it is drawn dimmed, as an
// outline, since the master bend then comes from the MPE zone.
class ZemModulationSlider : public juce::Slider,
                            public ZemSetOnDisplay
{
public:
    ZemModulationSlider();
    ~ZemModulationSlider() override;

    void set (ZemShowOnDisplayCallback* callback) override { displayCallback = callback; }
    ZemShowOnDisplayCallback* getDisplayCallback() const noexcept { return displayCallback; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The handle's rectangle for the current value: 18 px high at the centre, 10 px at the ends,
    // kept 3 px inside the body.
    juce::Rectangle<float> getHandleBounds() const noexcept;

    juce::Colour foregroundColour { 0xff999999 }; // handle and outline
    juce::Colour backgroundColour { 0xff1c1c1e }; // body
    bool springBack = false;
    bool mpeMode = false;

private:
    ZemShowOnDisplayCallback* displayCallback = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemModulationSlider)
};
