#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

// The notes held in the on-screen keyboard's state, per MIDI channel, for the editor to show.
//
// The framework's keyboard state calls its listeners on whichever thread changes it: the audio
// thread when it merges a block's MIDI, the message thread when a key is played. An editor keyboard
// listening to it directly would be called by the audio thread while the message thread builds or
// destroys it. This mirror instead lives exactly as long as the state, is its only listener and
// only stores atomics, which the editor reads on the message thread whenever it likes.
class KeyboardStateMirror final : private juce::MidiKeyboardState::Listener
{
public:
    explicit KeyboardStateMirror (juce::MidiKeyboardState& stateToMirror) : state (stateToMirror)
    {
        state.addListener (this);
    }

    ~KeyboardStateMirror() override { state.removeListener (this); }

    // Whether the note is held on any channel of the mask (bit 0 = channel 1).
    bool isNoteOnForChannels (int channelMask, int note) const noexcept
    {
        return juce::isPositiveAndBelow (note, 128)
               && (channelsHolding[(size_t) note].load (std::memory_order_relaxed) & channelMask) != 0;
    }

private:
    void handleNoteOn (juce::MidiKeyboardState*, int channel, int note, float) override
    {
        if (juce::isPositiveAndBelow (note, 128) && channel >= 1 && channel <= 16)
            channelsHolding[(size_t) note].fetch_or ((std::uint16_t) (1u << (channel - 1)), std::memory_order_relaxed);
    }

    void handleNoteOff (juce::MidiKeyboardState*, int channel, int note, float) override
    {
        if (juce::isPositiveAndBelow (note, 128) && channel >= 1 && channel <= 16)
            channelsHolding[(size_t) note].fetch_and ((std::uint16_t) ~(1u << (channel - 1)), std::memory_order_relaxed);
    }

    juce::MidiKeyboardState& state;
    std::array<std::atomic<std::uint16_t>, 128> channelsHolding {};

    JUCE_DECLARE_NON_COPYABLE (KeyboardStateMirror)
};
