/*
 * Checks the queue that collects note echoes during an audio block and hands them to the host.
 * Each added event is stamped with the number of advanceSample calls made since the last reset.
 * copyToHost passes only events stamped before the last computed sample, and reset empties the
 * list and restarts the count. A note-off is sent only for a note whose note-on went out, and
 * notes added on another thread wait for the audio thread's next advanceSample.
 */
#include "engine/midi/MidiOutputQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
struct HostEvent
{
    int position;
    int status, data1, data2;
};

std::vector<HostEvent> drainToHost (MidiOutputQueue& queue)
{
    juce::MidiBuffer host;
    queue.copyToHost (host);
    // Every copy is followed by reset, so each call handles exactly one block.
    queue.reset();
    std::vector<HostEvent> out;
    for (const auto meta : host)
    {
        const auto* d = meta.data;
        // Each event here is a three-byte note message, so three bytes are read.
        out.push_back ({ meta.samplePosition, d[0], d[1], d[2] });
    }
    return out;
}
} // namespace

TEST (MidiOutputQueue, EchoesCarryChannelOneStatusMaskedNoteAndVelocityByte)
{
    struct Case { int note; float velocity; int expectedNote; int expectedVelocity; };
    // The velocity byte fits truncation of velocity × 127: 0.5 gives 63.5 → 63 and 0.999 gives
    // 126.87 → 126. Results are held to 1..127, and NaN also gives 1. Notes keep only their low
    // seven bits, so −1 becomes 127 and 200 becomes 72.
    const Case cases[] {
        { 60, 1.0f, 60, 127 }, { 61, 0.5f, 61, 63 }, { 63, 0.999f, 63, 126 },
        { 200, 1.0f, 200 & 0x7F, 127 },          { -1, 0.25f, 0x7F, 31 }, // out-of-range notes are masked
        { 64, 1.5f, 64, 127 },  // never above 127
        // A note-on never carries velocity 0, which receivers take for a note-off.
        { 62, 0.0f, 62, 1 }, { 67, 1.0f / 127.0f, 67, 1 }, { 65, -0.2f, 65, 1 }, { 66, std::nanf (""), 66, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "note " << c.note << " velocity " << c.velocity);
        MidiOutputQueue queue;
        queue.addNoteOnEcho (c.note, c.velocity);
        queue.addNoteOffEcho (c.note);
        queue.advanceSample();
        const auto events = drainToHost (queue);
        ASSERT_EQ (events.size(), 2u);
        EXPECT_EQ (events[0].status, 0x90);
        EXPECT_EQ (events[0].data1, c.expectedNote);
        EXPECT_EQ (events[0].data2, c.expectedVelocity);
        EXPECT_EQ (events[1].status, 0x80);
        EXPECT_EQ (events[1].data1, c.expectedNote);
        // Note-offs carry 0x7F in the velocity byte.
        EXPECT_EQ (events[1].data2, 0x7F);
    }
}

TEST (MidiOutputQueue, MessagesCarryTheSampleBeingComputedAndKeepTheirOrder)
{
    MidiOutputQueue queue;
    queue.addNoteOnEcho (60, 1.0f); // sample 0
    queue.advanceSample();
    queue.advanceSample();
    queue.addNoteOffEcho (60); // sample 2: retrigger, off before on
    queue.addNoteOnEcho (62, 0.5f);
    queue.advanceSample();
    // This note-off is stamped 3, past the computed samples 0 to 2, so the copy leaves it out.
    queue.addNoteOffEcho (62); // added after the last computed sample: not handed over

    const auto events = drainToHost (queue);
    ASSERT_EQ (events.size(), 3u);
    EXPECT_EQ (events[0].position, 0);
    EXPECT_EQ (events[1].position, 2);
    EXPECT_EQ (events[1].status, 0x80);
    EXPECT_EQ (events[2].position, 2);
    EXPECT_EQ (events[2].status, 0x90);

    EXPECT_EQ (queue.getNumEvents(), 0);
    // After the drain, both the event count and the sample position are back to 0.
    EXPECT_EQ (queue.getSamplePosition(), 0);
}

TEST (MidiOutputQueue, ABlockWithoutComputedSamplesHandsOverNothingAndEmptiesTheQueue)
{
    MidiOutputQueue queue;
    queue.addNoteOnEcho (60, 1.0f);
    // advanceSample was never called, so no sample was computed; the note-on is dropped rather
    // than carried into the next block.
    EXPECT_TRUE (drainToHost (queue).empty());
    EXPECT_EQ (queue.getNumEvents(), 0);

    // The discarded note-on never went out, so its note-off is not sent either.
    queue.addNoteOffEcho (60);
    queue.advanceSample();
    EXPECT_TRUE (drainToHost (queue).empty());
}

TEST (MidiOutputQueue, NoteOffOfANoteThatNeverWentOutIsNotSent)
{
    MidiOutputQueue queue;
    queue.addNoteOffEcho (60);
    queue.advanceSample();
    EXPECT_TRUE (drainToHost (queue).empty());
}

TEST (MidiOutputQueue, AFullBlockDropsAndCountsNoteOnsButNeverLeavesANoteWithoutItsNoteOff)
{
    MidiOutputQueue queue;
    int accepted = 0;
    // Three times the capacity makes sure the list fills up; accepted is counted from how much the
    // event count grows.
    for (int i = 0; i < 3 * MidiOutputQueue::kCapacityEvents; ++i)
    {
        const int before = queue.getNumEvents();
        queue.addNoteOnEcho (i % 128, 1.0f);
        accepted += queue.getNumEvents() - before;
    }
    EXPECT_GT (accepted, 0);
    // Every rejected note-on must be counted as dropped.
    EXPECT_EQ (queue.getDroppedCount(), (std::uint32_t) (3 * MidiOutputQueue::kCapacityEvents - accepted));

    // Every note that went out can still be switched off in the same block.
    for (int i = 0; i < accepted; ++i)
        queue.addNoteOffEcho (i % 128);
    queue.advanceSample();
    const auto events = drainToHost (queue);
    ASSERT_EQ ((int) events.size(), 2 * accepted);

    int balance[128] {};
    for (const auto& e : events)
        balance[e.data1] += e.status == 0x90 ? 1 : -1;
    for (int note = 0; note < 128; ++note)
        EXPECT_EQ (balance[note], 0) << "note " << note;
}

TEST (MidiOutputQueue, NotesFromAnotherThreadAreMergedAtTheSampleTheAudioThreadIsComputing)
{
    MidiOutputQueue queue;
    // The thread that calls reset becomes the one allowed to touch the event list directly.
    queue.reset(); // this thread is now the audio thread
    queue.advanceSample();

    std::thread messageThread ([&queue] { queue.addNoteOnEcho (64, 1.0f); });
    messageThread.join();

    EXPECT_EQ (queue.getNumEvents(), 0); // not yet merged: the audio thread owns the event list
    // The waiting note-on is merged with the stamp of the sample this call finishes, 1, so it
    // lands before the note-off at 2.
    queue.advanceSample();               // merged while sample 1 is finished
    queue.addNoteOffEcho (64);
    queue.advanceSample();

    const auto events = drainToHost (queue);
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].status, 0x90);
    EXPECT_EQ (events[0].position, 1);
    EXPECT_EQ (events[1].status, 0x80);
    EXPECT_EQ (events[1].position, 2);
}
