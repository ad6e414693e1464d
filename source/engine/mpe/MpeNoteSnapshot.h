#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

// The notes an MPE instrument holds, published by the audio thread for the editor's keyboard.
// A sequence lock: the writer makes the sequence odd while it writes and even again when done; a
// reader copies the notes and keeps the copy only when the sequence was even and did not move.
// Every field is an atomic, so the writer never waits or allocates and a torn copy is thrown away,
// never used. One writer thread, any number of readers.
class MpeNoteSnapshot
{
public:
    static constexpr int kCapacity = juce::MPEInstrument::maxNumNotes;

    // Writer: the instrument's notes as they stand.
    void publish (const juce::MPEInstrument& instrument) noexcept;

    // Reader: when notes were published since `lastSeen`, fills `notes` with them and moves
    // `lastSeen` on. Returns false when nothing new was published or the writer was busy (the
    // next call tries again). `notes` is left as it was then.
    bool readIfChanged (std::vector<juce::MPENote>& notes, std::uint32_t& lastSeen) const;

private:
    // Per note, two words: channel, note number, key state, note-on velocity and per-note bend;
    // pressure and timbre (14-bit values).
    using Words = std::array<std::atomic<std::uint64_t>, 2>;

    std::atomic<std::uint32_t> sequence { 0 };
    std::atomic<int> numNotes { 0 };
    std::array<Words, (size_t) kCapacity> words {};
};
