#pragma once

#include "ui/controls/ZemMomentaryButton.h"

// A plain caption button with fixed colours, for in-window dialogs and the preset browser, and the
// base of the icon button. Not momentary, each click turns its toggle state over; momentary, it
// is on only while held. Owners test getToggleState in their handlers.
class ZemButton : public ZemMomentaryButton
{
public:
    ZemButton (const juce::String& caption, bool momentary);

    // Replaces the colour of the light face shown while on (and of the text while on).
    virtual void setOnColour (juce::Colour newOnColour);

    juce::String caption;
    float fontHeight = 13.0f;
    juce::Colour onColour { 0xff1c1c1e };
    juce::Colour offColour { 0xffa0a0a0 };

protected:
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
};
