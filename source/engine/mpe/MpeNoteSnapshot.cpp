/*
 * Packs the instrument's playing notes into pairs of atomic 64-bit words under a sequence counter,
 * and unpacks them for readers. publish makes the counter odd, writes, then makes it even with
 * release order. readIfChanged keeps a copy only when two equal even readings of the counter frame
 * it. The shifts in publish and the field calls in readIfChanged must stay in step.
 */
#include "engine/mpe/MpeNoteSnapshot.h"

#include <algorithm>

namespace
{
std::uint64_t field (std::uint64_t word, int shift, int bits) noexcept
{
    // Returns the low `bits` bits starting at `shift`; field (w, 8, 8) gives bits 8..15, the note
    // number.
    return (word >> shift) & ((std::uint64_t { 1 } << bits) - 1);
}

juce::MPEValue value14 (std::uint64_t word, int shift) noexcept
{
    return juce::MPEValue::from14BitInt ((int) field (word, shift, 14));
}
} // namespace

void MpeNoteSnapshot::publish (const juce::MPEInstrument& instrument) noexcept
{
    const auto count = std::min (instrument.getNumPlayingNotes(), kCapacity);
    const auto start = sequence.load (std::memory_order_relaxed);

    sequence.store (start + 1, std::memory_order_relaxed);
    // Orders the odd counter before the word stores, so a reader that copies any new word finds
    // the counter changed on its recheck.
    std::atomic_thread_fence (std::memory_order_release);

    for (int i = 0; i < count; ++i)
    {
        const auto note = instrument.getNote (i);
        auto& slot = words[(size_t) i];
        // The layout is bits 0-7 channel, 8-15 note, 16-23 key state, 24-37 velocity and 38-51
        // bend; the 0xff masks keep each byte inside its field.
        slot[0].store ((std::uint64_t) (note.midiChannel & 0xff)
                           | (std::uint64_t) (note.initialNote & 0xff) << 8
                           | (std::uint64_t) (note.keyState & 0xff) << 16
                           | (std::uint64_t) note.noteOnVelocity.as14BitInt() << 24
                           | (std::uint64_t) note.pitchbend.as14BitInt() << 38,
                       std::memory_order_relaxed);
        slot[1].store ((std::uint64_t) note.pressure.as14BitInt() | (std::uint64_t) note.timbre.as14BitInt() << 14,
                       std::memory_order_relaxed);
    }

    numNotes.store (count, std::memory_order_relaxed);
    // Release makes the words and the count visible to a reader that acquires this even value; a
    // counter at 4 reads 5 during the write, then 6.
    sequence.store (start + 2, std::memory_order_release);
}

bool MpeNoteSnapshot::readIfChanged (std::vector<juce::MPENote>& notes, std::uint32_t& lastSeen) const
{
    const auto before = sequence.load (std::memory_order_acquire);
    // An odd counter means a write is under way.
    if (before == lastSeen || (before & 1u) != 0)
        return false;

    const auto count = juce::jlimit (0, kCapacity, numNotes.load (std::memory_order_relaxed));
    std::vector<std::array<std::uint64_t, 2>> copy ((size_t) count);
    for (size_t i = 0; i < copy.size(); ++i)
        copy[i] = { words[i][0].load (std::memory_order_relaxed), words[i][1].load (std::memory_order_relaxed) };

    std::atomic_thread_fence (std::memory_order_acquire);
    // A moved counter means the writer touched the words during the copy, so the copy is
    // discarded.
    if (sequence.load (std::memory_order_relaxed) != before)
        return false;

    notes.clear();
    for (const auto& [first, second] : copy)
        notes.emplace_back ((int) field (first, 0, 8), (int) field (first, 8, 8), value14 (first, 24), value14 (first, 38),
                            value14 (second, 0), value14 (second, 14), (juce::MPENote::KeyState) field (first, 16, 8));
    lastSeen = before;
    return true;
}
