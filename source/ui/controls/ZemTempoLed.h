#pragma once

#include "ui/controls/ImageToggleButton.h"

class Lfo;
class ZemCore;

// The LED beside the LFO rate fader. Every 50 ms it reads the engine's LFO (two atomics the audio
// thread publishes) and lights while the LFO's triangle is in its upper half, or steadily when the
// LFO runs faster than 8 Hz. The LED is touched, and so repainted, only when that changes.
class ZemTempoLed : public juce::Component, public juce::Timer
{
public:
    // Sets up the LED child as the panel uses it: small, no flash, red when off, at (0, 0, 18, 11).
    ZemTempoLed();
    ~ZemTempoLed() override;

    static constexpr double kSteadyAboveHz = 8.0;

    // Lights or darkens the LED for these LFO read-outs.
    void showLfo (double triangleValue, double rateHz);
    void showLfo (const Lfo& lfo);

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    ImageToggleButton led;
    bool ledOn = false;         // the state last given to the LED
    ZemCore* core = nullptr;    // not owned; nothing is read while it is null
};
