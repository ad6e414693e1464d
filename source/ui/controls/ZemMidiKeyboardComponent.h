#pragma once

#include "ui/controls/MelatoninShadow.h"

#include <juce_audio_utils/juce_audio_utils.h>

// The on-screen MIDI keyboard: the framework's keyboard with a shaded band along its top and both
// ends, and a soft shadow under every black key that is not pressed. The band's blur is cached
// until the size changes; the black-key shadow is drawn once per key size.
class ZemMidiKeyboardComponent : public juce::MidiKeyboardComponent
{
public:
    ZemMidiKeyboardComponent (juce::MidiKeyboardState& keyboardState, Orientation keyboardOrientation);
    // Releases any key still held by the mouse: an editor closed mid-press leaves no note hanging.
    ~ZemMidiKeyboardComponent() override;

    void paint (juce::Graphics& g) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;
    void visibilityChanged() override;

    // Whether the black-key shadow is built (tests: it is rebuilt after each resize).
    bool hasBlackKeyShadow() const noexcept { return blackKeyShadowImage.isValid(); }

protected:
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour noteFillColour) override;

private:
    juce::Image blackKeyShadowImage;
    MelatoninShadow topShadow { { juce::Colour (0x66000000), 28, { 0, 8 }, 0 } };
    MelatoninShadow leftShadow { { juce::Colour (0x66000000), 17, { 0, 0 }, 0 } };
    MelatoninShadow rightShadow { { juce::Colour (0x66000000), 17, { 0, 0 }, 0 } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemMidiKeyboardComponent)
};
