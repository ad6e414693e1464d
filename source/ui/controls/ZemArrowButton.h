#pragma once

#include "ui/controls/ZemMomentaryButton.h"

// The small triangle button of the preset strip (previous and next preset) and of the sequencer's
// pages: a pad rounded on its outer side with an arrow in the caption colour. After setDirection
// it is momentary, so a bound "presetdown" or "presetup" reads 1 exactly while it is held, and goes
// back to 0 even when the mouse-up never comes (see ZemMomentaryButton).
class ZemArrowButton : public ZemMomentaryButton
{
public:
    ZemArrowButton();

    // true points left (previous), false right (next); makes the button momentary, toggleable and
    // not focusable, and repaints.
    void setDirection (bool shouldPointLeft);

    bool pointsLeft = false;

    // The arrow for a button of this size, in its own coordinates.
    static juce::Path createArrow (float width, float height, bool left);

protected:
    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;
};
