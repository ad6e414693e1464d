/*
 * Paints the panel's caption buttons from theme colours read at paint time. setText sets the
 * caption and the toggle behaviour after construction.
 */
#include "ui/controls/ZemButtonComponent.h"

#include "ui/controls/ZemColourIds.h"

ZemButtonComponent::ZemButtonComponent()
{
    setPaintingIsUnclipped (true);
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
}

void ZemButtonComponent::setText (const juce::String& newCaption, bool shouldBeMomentary)
{
    caption = newCaption;
    momentary = shouldBeMomentary;
    setToggleable (true);
    setClickingTogglesState (! shouldBeMomentary);
    setWantsKeyboardFocus (false);
    repaint();
}

void ZemButtonComponent::paintButton (juce::Graphics& g, bool, bool)
{
    // An invisible button skips all drawing but stays clickable.
    if (invisible)
        return;

    const auto panel = findColour (ZemColourIds::panelColourId);
    const auto captionColour = findColour (ZemColourIds::captionColourId);
    const auto on = getToggleState();

    // The face sits 75% of the way from the caption colour to the panel colour. While on, it moves
    // 60% back towards the caption colour, and the text switches to the panel colour to keep its
    // contrast.
    auto body = captionColour.interpolatedWith (panel, 0.75f);
    if (on)
        body = body.interpolatedWith (captionColour, 0.6f);

    const auto bounds = getLocalBounds().toFloat();
    g.setColour (body);
    g.fillRoundedRectangle (bounds, 4.0f);

    g.setColour (on ? panel : captionColour);
    g.setFont (juce::Font ("Verdana", 12.0f, juce::Font::bold).withHorizontalScale (0.8f));
    g.drawText (caption, bounds, juce::Justification::centred, true);
}
