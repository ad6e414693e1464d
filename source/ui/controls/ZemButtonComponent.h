#pragma once

#include "ui/controls/ZemMomentaryButton.h"

// The panel's caption button ("POLY", "PANIC", "MIDI LEARN", the keyboard switch...), drawn in the
// theme's colours: a rounded face of the caption colour mixed into the panel colour, darker text
// while on. Not momentary, a click toggles it; momentary, it is on only while held.
class ZemButtonComponent : public ZemMomentaryButton
{
public:
    ZemButtonComponent();

    // Sets caption and behaviour, makes the button a toggle (clicks toggle it unless momentary)
    // and keeps it out of keyboard focus; repaints.
    void setText (const juce::String& newCaption, bool shouldBeMomentary);

    juce::String caption;   // the text drawn; the framework's button text stays empty
    bool invisible = false; // paints nothing but still takes clicks (laid over artwork)

protected:
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
};
