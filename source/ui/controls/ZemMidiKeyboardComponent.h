#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

// The on-screen MIDI keyboard: the framework's keyboard with a shaded band along its top and both
// ends, and a soft shadow under every black key that is not pressed. The band is drawn once per
// size into an image; the black-key shadow once per key size.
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
    void buildEdgeShadows();

    juce::Image blackKeyShadowImage;
    juce::Image edgeShadowImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemMidiKeyboardComponent)
};
