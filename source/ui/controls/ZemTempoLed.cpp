/*
 * Polls the engine's LFO when the timer fires, while a core is set, and turns the LED on or off
 * only when the lit state changes; paint fills the component with a darker shade of the panel
 * colour.
 */
#include "ui/controls/ZemTempoLed.h"

#include "engine/lfo/Lfo.h"
#include "engine/synth/SynthEngine.h"
#include "processor/ZemCore.h"
#include "ui/controls/ZemColourIds.h"

ZemTempoLed::ZemTempoLed()
{
    setOpaque (true);

    led.flashOnClick = false;
    led.smallStyle = true;
    led.greenWhenOff = false;
    led.setToggleable (true);
    led.setWantsKeyboardFocus (false);
    led.setBounds (0, 0, 18, 11);
    addAndMakeVisible (led);
}

ZemTempoLed::~ZemTempoLed()
{
    stopTimer();
}

void ZemTempoLed::showLfo (double triangleValue, double rateHz)
{
    // For example, a triangle value of -0.3 at 10 Hz stays lit because 10 exceeds 8, while the
    // same value at 2 Hz is dark.
    const auto shouldBeLit = triangleValue > 0.0 || rateHz > kSteadyAboveHz;

    if (shouldBeLit == ledOn)
        return;

    ledOn = shouldBeLit;
    led.setToggleState (shouldBeLit, juce::dontSendNotification);
}

void ZemTempoLed::showLfo (const Lfo& lfo)
{
    showLfo (lfo.getTriangleValue(), lfo.getRateHz());
}

void ZemTempoLed::timerCallback()
{
    if (core != nullptr)
        showLfo (core->getSynthEngine().getLfo());
}

void ZemTempoLed::paint (juce::Graphics& g)
{
    const auto panel = findColour (ZemColourIds::panelColourId);
    // Multiplying by 1/1.1 darkens each RGB channel and keeps alpha; a channel of 220 becomes 200.
    auto channel = [] (juce::uint8 c) { return (juce::uint8) ((float) c * 0.9090909f); };

    g.setColour (juce::Colour (channel (panel.getRed()), channel (panel.getGreen()), channel (panel.getBlue()), panel.getAlpha()));
    g.fillRect (getLocalBounds().expanded (1));
}
