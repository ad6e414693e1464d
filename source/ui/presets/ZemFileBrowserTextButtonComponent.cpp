/*
 * Implements the flash: clicked turns the toggle on silently and restarts a 200 ms timer, and
 * timerCallback turns it off and repaints. paintButton draws the box and the caption from the
 * pressed and enabled states alone.
 */
#include "ui/presets/ZemFileBrowserTextButtonComponent.h"

#include "params/SharedConstants.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"

ZemFileBrowserTextButtonComponent::ZemFileBrowserTextButtonComponent()
    : juce::Button ("no name")
{
}

ZemFileBrowserTextButtonComponent::~ZemFileBrowserTextButtonComponent()
{
    // Stops a pending flash so no callback arrives during destruction.
    stopTimer();
}

void ZemFileBrowserTextButtonComponent::clicked()
{
    if (! flashEnabled)
        return;

    setToggleState (true, juce::dontSendNotification);
    // startTimer restarts a running timer, so quick repeated clicks keep the state on.
    startTimer (kFlashMs);
}

void ZemFileBrowserTextButtonComponent::timerCallback()
{
    stopTimer();
    setToggleState (false, juce::dontSendNotification);
    repaint();
}

void ZemFileBrowserTextButtonComponent::paintButton (juce::Graphics& g, bool /*isHighlighted*/, bool isDown)
{
    const juce::Colour light (kLightArgb), dark (kDarkArgb);
    // Pressed: a light box with dark text; otherwise light blended 80% towards dark, with light
    // text.
    const auto box = isDown ? light : light.interpolatedWith (dark, 0.8f);
    auto textColour = isDown ? dark : light;
    if (! isEnabled())
        textColour = juce::Colour (kDisabledTextArgb);

    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (box);
    // Filled from 1 pixel in at the left and top, leaving a dark edge between neighbouring
    // buttons.
    g.fillRect (juce::Rectangle<float> (1.0f, 1.0f, w - 1.0f, h - 1.0f));

    g.setColour (textColour);
    g.setFont (makeFont (defaultTypefaceName, 19.0f * scale));
    g.drawText (caption, juce::Rectangle<float> (4.0f, 0.0f, w - 8.0f, h), juce::Justification::centred, true);
}
