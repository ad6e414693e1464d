#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

// The instrument the on-screen MPE keyboard plays: a message-thread twin of the MPE processor's
// zone (a lower zone of 15 member channels, 48 semitones of per-note bend). It keeps the notes
// that the keyboard draws, and turns every note-on, note-off, bend, pressure and timbre into the
// MIDI message an MPE controller would send, handed to `play`. The processor queues those
// messages and feeds them to its own instrument at the start of the next audio block, so the
// editor never touches the audio thread's instrument, its listener list or the voices.
// Message thread only.
class OnScreenMpeInstrument final : public juce::MPEInstrument
{
public:
    using MidiSink = std::function<bool (const juce::MidiMessage&)>;

    explicit OnScreenMpeInstrument (MidiSink play);
    // Releases every note still held, so that closing the editor mid-press leaves none hanging.
    ~OnScreenMpeInstrument() override;

    void noteOn (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOnVelocity) override;
    void noteOff (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOffVelocity) override;
    void pitchbend (int midiChannel, juce::MPEValue value) override;
    void pressure (int midiChannel, juce::MPEValue value) override;
    void timbre (int midiChannel, juce::MPEValue value) override;

    // Note-off for every note still held (forwarded as MIDI too).
    void releaseAllHeldNotes();

    // Hands over note-offs that found the processor's queue full (no block processed for a
    // while); the strip calls it on its timer, and every later message tries them first. Bends,
    // pressure and timbre that do not fit are dropped: the next movement sends them anew.
    void retryHeldBackNoteOffs();
    int getHeldBackNoteOffCount() const noexcept { return (int) heldBackNoteOffs.size(); }

    static constexpr int kMemberChannels = 15;
    static constexpr int kPerNoteBendRangeSemitones = 48;

private:
    void send (const juce::MidiMessage& message);

    MidiSink play;
    std::vector<juce::MidiMessage> heldBackNoteOffs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnScreenMpeInstrument)
};
