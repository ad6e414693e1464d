#include "ui/controls/ZemArrowButton.h"

#include "ui/controls/ZemColourIds.h"

ZemArrowButton::ZemArrowButton()
{
    setWantsKeyboardFocus (false);
}

void ZemArrowButton::setDirection (bool shouldPointLeft)
{
    pointsLeft = shouldPointLeft;
    momentary = true;
    setToggleable (true);
    setClickingTogglesState (false);
    setWantsKeyboardFocus (false);
    releaseMomentaryPress();
    repaint();
}

juce::Path ZemArrowButton::createArrow (float w, float h, bool left)
{
    // The base, w - 5 long, stands 5 px in from the pad's inner side; the tip 5 px in from the
    // outer side, at half height.
    const auto tipX = left ? 5.0f : w - 5.0f;
    const auto baseX = left ? w - 5.0f : 5.0f;

    juce::Path arrow;
    arrow.addTriangle (tipX, h / 2.0f, baseX, (w + h) / 2.0f - 2.5f, baseX, (h - w) / 2.0f + 2.5f);
    return arrow;
}

void ZemArrowButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto caption = findColour (ZemColourIds::captionColourId);

    // Wider than the button by the corner size, so only the outer corners show rounded.
    g.setColour (caption.interpolatedWith (findColour (ZemColourIds::panelColourId), 0.8f));
    g.fillRoundedRectangle (pointsLeft ? 0.0f : -5.0f, 0.0f, w + 5.0f, h, 5.0f);

    g.setColour (caption.contrasting (getToggleState() ? 0.3f : 0.0f));
    g.fillPath (createArrow (w, h, pointsLeft));
}
