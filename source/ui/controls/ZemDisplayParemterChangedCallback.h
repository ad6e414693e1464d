#pragma once

#include <juce_core/juce_core.h>

// What the slider attachments and the main panel call on the LCD display. Message thread only.
class ZemDisplayParemterChangedCallback
{
public:
    virtual ~ZemDisplayParemterChangedCallback() = default;

    // The mouse entered the slider of this parameter: show it, with its value 0..max.
    virtual void showParameter (juce::String parameterId, float value) = 0;
    // Shows a text of the panel's own ("EDIT NOTE LENGTH") until the next showParameter.
    virtual void setText (juce::String name, juce::String value) = 0;
    // A slider's value changed; shown only while that parameter is the one on display.
    virtual void parameterChanged (juce::String parameterId, float value) = 0;
};
