#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

// The instrument the on-screen MPE keyboard plays and draws: a message-thread twin of the MPE
// processor's zone (a lower zone of 15 member channels, 48 semitones of per-note bend). Every
// note-on, note-off, bend, pressure and timbre played on it becomes the MIDI message an MPE
// controller would send, handed to `play`. The processor queues those messages and feeds them to
// its own instrument at the start of the next audio block, so the editor never touches the audio
// thread's instrument, its listener list or the voices.
//
// The keyboard draws every note this instrument holds: the ones played on it, at once, and the
// other notes of the processor's instrument (from the host or an MPE controller), which `follow`
// copies from the notes the audio thread published. A note played here is the processor's note
// too once its block ran; it is drawn once, as played here, and its release is not undone by a
// copy taken before the processor saw it. Message thread only.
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

    // Note-off for every note played here and still held (forwarded as MIDI too).
    void releaseAllHeldNotes();

    // Makes the notes not played here those of the processor's instrument, with their velocity,
    // bend, pressure and timbre. Nothing is forwarded: the framework's own calls are used.
    void follow (const std::vector<juce::MPENote>& processorNotes);

    // Hands over note-offs that found the processor's queue full (no block processed for a
    // while); the strip calls it on its timer, and every later message tries them first. Bends,
    // pressure and timbre that do not fit are dropped: the next movement sends them anew.
    void retryHeldBackNoteOffs();
    int getHeldBackNoteOffCount() const noexcept { return (int) heldBackNoteOffs.size(); }

    static constexpr int kMemberChannels = 15;
    static constexpr int kPerNoteBendRangeSemitones = 48;

private:
    struct Key
    {
        int midiChannel = 0, initialNote = 0;
        bool operator== (const Key& other) const noexcept { return midiChannel == other.midiChannel && initialNote == other.initialNote; }
    };

    void send (const juce::MidiMessage& message);
    bool isPlayedHere (const juce::MPENote& note) const;
    static Key keyOf (const juce::MPENote& note) noexcept { return { note.midiChannel, note.initialNote }; }

    MidiSink play;
    std::vector<juce::MidiMessage> heldBackNoteOffs;
    // Notes played here and still held, by note ID.
    std::vector<juce::uint16> playedHere;
    // Notes released here that the processor's last copy still held: not to be copied back.
    std::vector<Key> releasedHere;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OnScreenMpeInstrument)
};
