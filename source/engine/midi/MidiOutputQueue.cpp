#include "engine/midi/MidiOutputQueue.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::uint8_t kNoteOnChannel1 = 0x90;
constexpr std::uint8_t kNoteOffChannel1 = 0x80;
constexpr std::uint8_t kReleaseVelocity = 0x7F;

bool isNoteOn (std::uint8_t status) noexcept { return (status & 0xF0) == 0x90; }
bool isNoteOff (std::uint8_t status) noexcept { return (status & 0xF0) == 0x80; }
} // namespace

std::uint8_t MidiOutputQueue::velocityByte (float velocityNorm) noexcept
{
    // Callers pass 0..1; anything else (including NaN) is limited first so the conversion to int is
    // always defined and a stray value cannot wrap round to a quiet velocity.
    const float v = std::isfinite (velocityNorm) ? juce::jlimit (0.0f, 1.0f, velocityNorm) : 0.0f;
    return (std::uint8_t) juce::jmin (127, (int) (127.0f * v));
}

void MidiOutputQueue::addNoteOnEcho (int note, float velocityNorm) noexcept
{
    // A note-on with velocity 0 is a note-off to every receiver: the note would never start there,
    // and its own note-off would arrive for a note that is not on. The quietest note-on is 1.
    const auto velocity = std::max<std::uint8_t> (1, velocityByte (velocityNorm));
    addMessage (kNoteOnChannel1, (std::uint8_t) (note & 0x7F), velocity);
}

void MidiOutputQueue::addNoteOffEcho (int note) noexcept
{
    addMessage (kNoteOffChannel1, (std::uint8_t) (note & 0x7F), kReleaseVelocity);
}

bool MidiOutputQueue::isForeignThread() const noexcept
{
    const auto audioId = audioThreadId.load (std::memory_order_relaxed);
    return audioId != std::thread::id {} && audioId != std::this_thread::get_id();
}

void MidiOutputQueue::addMessage (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) noexcept
{
    if (! isForeignThread())
    {
        addFromAudioThread (status, data1, data2);
        return;
    }

    {
        const auto scope = foreignFifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 == 0)
        {
            countDrop();
            return;
        }
        foreignMessages[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = { status, data1, data2 };
    }
    // Only once the write is finished: the audio thread that sees the flag sees the message.
    foreignPending.store (true, std::memory_order_release);
}

void MidiOutputQueue::addFromAudioThread (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) noexcept
{
    const auto note = (size_t) (data1 & 0x7F);

    if (isNoteOn (status))
    {
        // Keep room for the note-off of every note that is out, this one included.
        if (numEvents + soundingTotal + 1 > kCapacityEvents)
        {
            countDrop();
            return;
        }
        ++soundingCount[note];
        ++soundingTotal;
    }
    else if (isNoteOff (status))
    {
        // A note-off without a note-on that went out would only cut someone else's note.
        if (soundingCount[note] == 0)
            return;
        --soundingCount[note];
        --soundingTotal;
    }
    else if (numEvents + soundingTotal + 1 > kCapacityEvents)
    {
        countDrop();
        return;
    }

    events[(size_t) numEvents++] = { samplePosition, { status, data1, data2 } };
}

void MidiOutputQueue::mergeForeignMessages() noexcept
{
    // Lowered first: a message written meanwhile raises it again and is merged at the next sample.
    foreignPending.exchange (false, std::memory_order_acquire);
    const auto scope = foreignFifo.read (foreignFifo.getNumReady());
    scope.forEach ([this] (int index)
                   {
                       const auto& m = foreignMessages[(size_t) index];
                       addFromAudioThread (m[0], m[1], m[2]);
                   });
}

void MidiOutputQueue::copyToHost (juce::MidiBuffer& hostBuffer) const
{
    for (int i = 0; i < numEvents; ++i)
    {
        const auto& e = events[(size_t) i];
        if (e.samplePosition < samplePosition)
            hostBuffer.addEvent (e.bytes.data(), 3, e.samplePosition);
    }
}

void MidiOutputQueue::reset() noexcept
{
    audioThreadId.store (std::this_thread::get_id(), std::memory_order_relaxed);

    // Messages at or past the current position were never handed over: forget them in the count
    // of notes that are out, as if they had not been added.
    for (int i = 0; i < numEvents; ++i)
    {
        const auto& e = events[(size_t) i];
        if (e.samplePosition < samplePosition)
            continue;
        const auto note = (size_t) (e.bytes[1] & 0x7F);
        if (isNoteOn (e.bytes[0]) && soundingCount[note] > 0)
        {
            --soundingCount[note];
            --soundingTotal;
        }
        else if (isNoteOff (e.bytes[0]))
        {
            ++soundingCount[note];
            ++soundingTotal;
        }
    }

    numEvents = 0;
    samplePosition = 0;
}
