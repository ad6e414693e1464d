/*
 * Paints a caption button whose face and text trade two fixed colours as the toggle state changes;
 * momentary behaviour comes from the base class.
 */
#include "ui/controls/ZemButton.h"

#include "ui/controls/lookandfeel/ZemLookAndFeel.h"

ZemButton::ZemButton (const juce::String& newCaption, bool shouldBeMomentary)
    : caption (newCaption)
{
    momentary = shouldBeMomentary;
    setButtonText (newCaption);
    setToggleable (true);
    // A momentary button must not toggle on click, since it is on only while held.
    setClickingTogglesState (! shouldBeMomentary);
    setWantsKeyboardFocus (false);
}

void ZemButton::setOnColour (juce::Colour newOnColour)
{
    onColour = newOnColour;
    repaint();
}

void ZemButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto on = getToggleState();

    // On, the face sits 30% of the way from offColour to onColour under onColour text; off, it
    // sits 80% of the way, under offColour text.
    g.setColour (offColour.interpolatedWith (onColour, on ? 0.3f : 0.8f));
    g.fillRect (getLocalBounds());

    g.setColour (on ? onColour : offColour);
    g.setFont (makeFont (fontHeight, "default"));
    g.drawFittedText (caption, getLocalBounds(), juce::Justification::centred, 2, 0.0f);
}
