#pragma once

#include "ui/controls/ZemDisplayParemterChangedCallback.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZemCore;

// The LCD read-out: the current program name, and the display name and value text of the
// parameter last touched, formatted by the parameter itself. Three lines when the display is at
// least 51 px high, one line below that. Calls from the attachments only store what changed; a
// 100 ms timer formats, polls the program name and repaints when something moved.
// Message thread only.
class ZemDisplay final : public ZemDisplayParemterChangedCallback,
                         public juce::Component,
                         private juce::Timer
{
public:
    explicit ZemDisplay (ZemCore& core);
    ~ZemDisplay() override;

    void showParameter (juce::String parameterId, float value) override;
    void setText (juce::String name, juce::String value) override;
    void parameterChanged (juce::String parameterId, float value) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // The timer's work, callable directly (tests).
    void timerCallback() override;

    const juce::String& getNameLine() const noexcept { return nameLine; }
    const juce::String& getValueLine() const noexcept { return valueLine; }
    const juce::String& getProgramName() const noexcept { return programName; }

    static constexpr int kThreeLineMinHeight = 51;

private:
    juce::String valueLine;
    juce::String nameLine;
    juce::String programName;
    bool dirty = false;
    juce::String parameterId;
    float parameterValue = 0.0f;
    ZemCore* core;

    // The LCD's pixel grid and the bezel's inner shadow, which lie over the text: drawn once per
    // size and pixel scale, since the shadow is a blur.
    const juce::Image& getOverlay (float pixelScale);
    juce::Image overlay;
    float overlayScale = 0.0f;
    juce::String paintedNameLine, paintedValueLine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemDisplay)
};
