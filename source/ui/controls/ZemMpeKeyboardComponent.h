#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// The on-screen MPE keyboard with flat, rounded keys. It plays and draws the instrument it is
// given; the keyboard strip gives it an OnScreenMpeInstrument, so its notes reach the processor as
// MIDI and the processor's other notes are drawn too.
class ZemMpeKeyboardComponent : public juce::MPEKeyboardComponent
{
public:
    ZemMpeKeyboardComponent (juce::MPEInstrument& instrumentToPlay, Orientation keyboardOrientation);
    ~ZemMpeKeyboardComponent() override;

private:
    void drawWhiteKey (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area) override;
    void drawBlackKey (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemMpeKeyboardComponent)
};
