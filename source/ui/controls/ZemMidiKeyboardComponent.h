#pragma once

#include "processor/KeyboardStateMirror.h"
#include "ui/controls/MelatoninShadow.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <bitset>

namespace detail
{
// The keyboard's own state, a base so that it exists before the framework's keyboard registers
// with it.
struct OwnKeyboardState
{
    juce::MidiKeyboardState ownState;
};
} // namespace detail

// The on-screen MIDI keyboard: the framework's keyboard with a shaded band along its top and both
// ends, and a soft shadow under every black key that is not pressed. The band's blur is cached
// until the size changes; the black-key shadow is drawn once per key size.
//
// The framework's keyboard listens to the state it plays into, and that state calls its listeners
// on the audio thread. So this keyboard plays into a state of its own that only the message thread
// touches, passes each key it plays on to `keyboardState` (which the audio block merges), and shows
// the notes held there (MIDI from the host included) through `shownNotes`, polled at 20 Hz.
class ZemMidiKeyboardComponent : private detail::OwnKeyboardState,
                                 public juce::MidiKeyboardComponent
{
public:
    ZemMidiKeyboardComponent (juce::MidiKeyboardState& keyboardState, const KeyboardStateMirror& shownNotes,
                              Orientation keyboardOrientation);
    // Releases any key still held by the mouse: an editor closed mid-press leaves no note hanging.
    ~ZemMidiKeyboardComponent() override;

    void paint (juce::Graphics& g) override;
    bool keyStateChanged (bool isKeyDown) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;
    void visibilityChanged() override;

    // Whether the black-key shadow is built (tests: it is rebuilt after each resize).
    bool hasBlackKeyShadow() const noexcept { return blackKeyShadowImage.isValid(); }

    // Repaints the keys whose held state in `keyboardState` changed since the last look; the
    // timer calls it (tests call it directly).
    void showHeldNotes();

protected:
    void drawWhiteNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int midiNoteNumber, juce::Graphics& g, juce::Rectangle<float> area,
                        bool isDown, bool isOver, juce::Colour noteFillColour) override;

private:
    // Hands every key played here on to the processor's keyboard state (message thread only).
    struct Forwarder final : juce::MidiKeyboardState::Listener
    {
        explicit Forwarder (juce::MidiKeyboardState& target) : playedInto (target) {}
        void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
        void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float velocity) override;
        juce::MidiKeyboardState& playedInto;
    };

    struct Poll final : juce::Timer
    {
        explicit Poll (ZemMidiKeyboardComponent& o) : owner (o) {}
        void timerCallback() override { owner.showHeldNotes(); }
        ZemMidiKeyboardComponent& owner;
    };

    bool isShownDown (int midiNoteNumber) const noexcept;

    Forwarder forwarder;
    const KeyboardStateMirror& shownNotes;
    std::bitset<128> notesShownDown;
    Poll poll { *this };

    juce::Image blackKeyShadowImage;
    MelatoninShadow topShadow { { juce::Colour (0x66000000), 28, { 0, 8 }, 0 } };
    MelatoninShadow leftShadow { { juce::Colour (0x66000000), 17, { 0, 0 }, 0 } };
    MelatoninShadow rightShadow { { juce::Colour (0x66000000), 17, { 0, 0 }, 0 } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemMidiKeyboardComponent)
};
