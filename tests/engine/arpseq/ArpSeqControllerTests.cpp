/*
 * Drives the arpeggiator/sequencer controller through the test rig, which renders one sample at a
 * time at 48 kHz and records every echoed note-on and note-off at its absolute sample position.
 * Each test builds a fresh rig and switches the arpeggiator or sequencer on through the engine
 * state. It then picks a synced division or a free rate, presses keys, renders a number of
 * samples, and checks the collected notes and the controller's getters. Requests such as mode,
 * hold, release, reset and recording only take effect when a later rendered sample serves them, so
 * tests render at least one sample before checking their results.
 */
#include "ArpSeqTestRig.h"

#include "ArpOrderCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace
{
using namespace ArpOrderCases;
// At 120 BPM a beat lasts half a second, which is 24000 samples at 48 kHz, so a sixteenth (a
// quarter beat) is 6000 samples.
constexpr int kSixteenthAt120Samples = 6000; // at 48 kHz

using Echo = ArpSeqTestRig::Echo;

// Expected strike positions spaced evenly from the first one; for example, (0, 6000, 3) gives 0,
// 6000 and 12000.
std::vector<long long> everyInterval (long long first, long long interval, int count)
{
    std::vector<long long> samples;
    for (int i = 0; i < count; ++i)
        samples.push_back (first + i * interval);
    return samples;
}

// Keys go in the listed order, which is what the as-played and most-recent orders depend on.
void pressKeys (ArpSeqTestRig& rig, std::initializer_list<int> keys)
{
    for (const int key : keys)
        rig.controller.noteOn (key);
}
} // namespace

// --- Arpeggiator through its voice ---------------------------------------------------------------

TEST (ArpSeqArpeggiator, KeysGCEPlayEachModeInItsOrderOnTheSixteenths)
{
    // Each case pairs an arpeggiator mode with the note order one cycle plays when the keys are
    // pressed G, then C, then E.
    for (const auto& c : cyclesForKeysGCE())
    {
        SCOPED_TRACE (testing::Message() << "mode " << (int) c.mode);
        ArpSeqTestRig rig;
        rig.state.arpEnabled = true;
        rig.useSyncedRate ("1/16", 120.0);
        rig.controller.requestArpMode (c.mode);
        pressKeys (rig, { kG, kC, kE });
        // Two full cycles, so the wrap from the last note back to the first is checked too.
        const int steps = (int) c.cycle.size() * 2;
        rig.run ((long long) steps * kSixteenthAt120Samples);

        std::vector<int> expected (c.cycle);
        expected.insert (expected.end(), c.cycle.begin(), c.cycle.end());
        EXPECT_EQ (rig.noteOnNotes(), expected);
        // The first strike lands on sample 0 because the keys arrive before any sample is
        // rendered.
        EXPECT_EQ (rig.noteOnSamples(), everyInterval (0, kSixteenthAt120Samples, steps));
        // Each strike first ends the note before it, at the same sample.
        const auto offs = rig.noteOffs();
        // One off fewer than strikes: the last note is still sounding when rendering stops, since
        // the default gate holds each note until the next strike.
        ASSERT_EQ (offs.size(), (size_t) steps - 1);
        for (size_t i = 0; i < offs.size(); ++i)
        {
            EXPECT_EQ (offs[i].sample, (long long) (i + 1) * kSixteenthAt120Samples);
            EXPECT_EQ (offs[i].note, expected[i]);
        }
    }
}

TEST (ArpSeqArpeggiator, RandomModeWithTwoKeysAlternates)
{
    ArpSeqTestRig rig;
    rig.state.arpEnabled = true;
    rig.useSyncedRate ("1/32", 120.0);
    rig.controller.requestArpMode (ArpMode::random);
    pressKeys (rig, { kC, kE });
    // A thirty-second at 120 BPM is 3000 samples, so this renders exactly 40 steps.
    rig.run (3000 * 40);
    const auto notes = rig.noteOnNotes();
    ASSERT_EQ (notes.size(), 40u);
    for (size_t i = 1; i < notes.size(); ++i)
        ASSERT_NE (notes[i], notes[i - 1]) << "step " << i;
}

TEST (ArpSeqArpeggiator, ASingleKeyIsStruckOnceAndDoesNotAdvanceThePattern)
{
    ArpSeqTestRig rig;
    rig.state.arpEnabled = true;
    rig.useSyncedRate ("1/16", 120.0);
    pressKeys (rig, { kC });
    rig.run (kSixteenthAt120Samples * 4);
    // With one key the arpeggiator strikes once and keeps the note sounding; it does not re-strike
    // it each sixteenth.
    EXPECT_EQ (rig.noteOnSamples(), (std::vector<long long> { 0 }));
    EXPECT_TRUE (rig.noteOffs().empty());
    EXPECT_EQ (rig.controller.getPattern().getPlayingStep(), 0);
    EXPECT_EQ (rig.controller.getStepIndex(), 0);

    rig.controller.noteOff (kC);
    // The release is only echoed after a rendered sample has served it.
    rig.run (1);
    ASSERT_EQ (rig.noteOffs().size(), 1u);
    EXPECT_EQ (rig.noteOffs()[0].note, kC);
}

TEST (ArpSeqArpeggiator, HoldLatchesTheChordAndANewKeyReplacesIt)
{
    ArpSeqTestRig rig;
    rig.state.arpEnabled = true;
    rig.useSyncedRate ("1/16", 120.0);
    rig.controller.requestHold (true);
    pressKeys (rig, { kC, kE, kG });
    // Two sixteenths pass before the keys are let go, so the latch has to carry the chord on its
    // own through the next four.
    rig.run (kSixteenthAt120Samples * 2);
    for (const int key : { kC, kE, kG })
        rig.controller.noteOff (key);
    rig.run (kSixteenthAt120Samples * 4);
    EXPECT_EQ (rig.noteOnNotes(), (std::vector<int> { kC, kE, kG, kC, kE, kG }));

    // With every key already released, a fresh key replaces the whole latched chord instead of
    // joining it, so only A plays from here on.
    rig.controller.noteOn (kA);
    rig.run (kSixteenthAt120Samples * 2);
    const auto notes = rig.noteOnNotes();
    EXPECT_EQ (std::vector<int> (notes.begin() + 6, notes.end()), (std::vector<int> { kA }));
}

TEST (ArpSeqArpeggiator, ModeChangesWhileLatchedReorderTheLatchedNotes)
{
    struct LatchedCase { ArpMode mode; std::vector<int> cycle; };
    const LatchedCase cases[] { { ArpMode::asPlayed, { kG, kE, kC } }, { ArpMode::mostRecentFirst, { kC, kE, kG } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << (int) c.mode);
        ArpSeqTestRig rig;
        rig.state.arpEnabled = true;
        rig.useSyncedRate ("1/16", 120.0);
        rig.controller.requestHold (true);
        pressKeys (rig, { kG, kC, kE });
        for (const int key : { kG, kC, kE })
            rig.controller.noteOff (key);
        rig.run (kSixteenthAt120Samples * 3); // C E G
        // The new mode is served on the next rendered sample, which is the boundary of the fourth
        // sixteenth, so the three strikes after it show the reordered cycle.
        rig.controller.requestArpMode (c.mode);
        rig.run (kSixteenthAt120Samples * 3);
        const auto notes = rig.noteOnNotes();
        ASSERT_EQ (notes.size(), 6u);
        EXPECT_EQ (std::vector<int> (notes.begin() + 3, notes.end()), c.cycle);
    }
}

TEST (ArpSeqArpeggiator, HoldOffSilencesBothPlayers)
{
    ArpSeqTestRig rig;
    rig.state.arpEnabled = true;
    rig.state.seqEnabled = true;
    rig.useSyncedRate ("1/16", 120.0);
    rig.controller.requestHold (true);
    pressKeys (rig, { kC, kE });
    // Rendering 100 samples first makes the hold-off request get served at sample 100, where both
    // releases are expected.
    rig.run (100);
    rig.controller.requestHold (false);
    // C and E are still physically held, yet turning hold off empties both players, so no strike
    // follows in the next three sixteenths.
    rig.run (kSixteenthAt120Samples * 3);
    // Both voices struck at sample 0 and were released at the sample the request was served.
    EXPECT_EQ (rig.noteOns().size(), 2u);
    const auto offs = rig.noteOffs();
    ASSERT_EQ (offs.size(), 2u);
    for (const auto& off : offs)
        EXPECT_EQ (off.sample, 100);
    EXPECT_EQ (rig.controller.getArpeggiator().getPlayLength(), 0);
    EXPECT_FALSE (rig.controller.getSequencer().hasHeldNotes());
}

TEST (ArpSeqArpeggiator, AReleaseRequestedWhileThePlayersWereOffDoesNotSwallowTheNextKey)
{
    ArpSeqTestRig rig;
    rig.controller.requestRelease(); // panic with both players off: nobody serves it yet
    // Neither player is on here, so the release request must not stay pending and later empty the
    // players of the keys pressed below.
    rig.run (100);
    rig.state.arpEnabled = true;
    rig.state.seqEnabled = true;
    rig.useSyncedRate ("1/16", 120.0);
    pressKeys (rig, { kC, kE });
    rig.run (kSixteenthAt120Samples * 2);
    // Two sixteenths give two arpeggiator strikes (C then E) and two sequencer steps.
    EXPECT_EQ (rig.noteOns().size(), 4u);
    EXPECT_EQ (rig.controller.getArpeggiator().getPlayLength(), 2);
    EXPECT_TRUE (rig.controller.getSequencer().hasHeldNotes());
}

// --- Clock timing through the voices --------------------------------------------------------------

TEST (ArpSeqTiming, TriggerModeStepsAtTheDivisionFromTheKeysOwnSample)
{
    struct TimingCase { const char* division; float freeRate; long long interval; };
    // For synced divisions freeRate is unused (-1); interval is the expected number of samples
    // between steps.
    const TimingCase cases[] {
        { "1/16", -1.0f, 6000 },
        { "1/64", -1.0f, 2000 },
        { nullptr, 0.0f, 48000 }, // free rate: 1 step per second
        { nullptr, 1.0f, 1920 },  // free rate: 25 steps per second
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.division != nullptr ? c.division : "free") << " " << c.freeRate);
        ArpSeqTestRig rig;
        rig.state.seqEnabled = true;
        if (c.division != nullptr)
            rig.useSyncedRate (c.division, 120.0);
        else
            rig.useFreeRate (c.freeRate);
        // The clock has run 1234 samples before the key, so in trigger mode every step is measured
        // from sample 1234, not from a grid that started at 0.
        rig.run (1234);
        pressKeys (rig, { kC });
        rig.run (c.interval * 5);
        const auto samples = rig.noteOnSamples();
        ASSERT_EQ (samples.size(), 5u);
        for (size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR ((double) samples[i], 1234.0 + (double) (i * (size_t) c.interval), c.division != nullptr ? 0.0 : 1.0);
    }
}

TEST (ArpSeqTiming, ShuffleDelaysOddSteps)
{
    struct ShuffleCase { float shuffle; long long delay; };
    // Only the odd steps, at 6000 and 18000, move by the given delay; the even steps stay on the
    // sixteenth grid.
    const ShuffleCase cases[] { { 0.0f, 0 }, { 0.5f, 750 }, { 1.0f, 3000 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "shuffle " << c.shuffle);
        ArpSeqTestRig rig;
        rig.state.seqEnabled = true;
        rig.state.shuffle = c.shuffle;
        rig.useSyncedRate ("1/16", 120.0);
        pressKeys (rig, { kC });
        rig.run (kSixteenthAt120Samples * 4);
        EXPECT_EQ (rig.noteOnSamples(), (std::vector<long long> { 0, 6000 + c.delay, 12000, 18000 + c.delay }));
    }
}

TEST (ArpSeqTiming, GateLengthReleasesAndSlideEnvelopeStepsAreNeverReleased)
{
    struct GateCase { float length; bool slideAdsr; long long releaseAfter; }; // -1: held to the next step
    // A length of 0.5 releases 3000 samples into a 6000-sample step and 0.25 releases after 1500.
    // A length of 0.95, or any step with the slide envelope, is expected to hold the note until
    // the next strike.
    const GateCase cases[] { { 0.5f, false, 3000 }, { 0.25f, false, 1500 }, { 0.95f, false, -1 }, { 0.5f, true, -1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "length " << c.length << (c.slideAdsr ? " slide envelope" : ""));
        ArpSeqTestRig rig;
        rig.state.seqEnabled = true;
        rig.useSyncedRate ("1/16", 120.0);
        for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
        {
            rig.controller.getPattern().step (i).length = c.length;
            rig.controller.getPattern().step (i).slideAdsr = c.slideAdsr;
        }
        pressKeys (rig, { kC });
        rig.run (kSixteenthAt120Samples * 3);
        std::vector<long long> offs;
        for (const auto& e : rig.noteOffs())
            offs.push_back (e.sample);
        // Held notes only end when the next strike ends them, at 6000 and 12000; the third note is
        // still sounding when rendering stops.
        if (c.releaseAfter < 0)
            EXPECT_EQ (offs, (std::vector<long long> { 6000, 12000 }));
        else
            EXPECT_EQ (offs, (std::vector<long long> { c.releaseAfter, 6000 + c.releaseAfter, 12000 + c.releaseAfter }));
    }
}

TEST (ArpSeqTiming, HostModeStepsOncePerSixteenthWhateverTheBlockSize)
{
    // 64 bars of 16 sixteenths is 1024 steps, or 6,144,000 samples. The block sizes include 37,
    // which does not divide a sixteenth, and 4096, which spans several steps per block.
    constexpr int kBars = 64;
    for (const int blockSize : { 1, 37, 512, 4096 })
    {
        SCOPED_TRACE (testing::Message() << blockSize << "-sample blocks");
        ArpSeqTestRig rig;
        rig.state.seqEnabled = true;
        rig.state.mainSyncMode = SyncMode::host;
        rig.useSyncedRate ("1/16", 120.0);
        // Short gates let the voice fall idle between steps, which keeps six million samples quick.
        for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
            rig.controller.getPattern().step (i).length = 0.0f;
        const long long total = (long long) kBars * 16 * kSixteenthAt120Samples;

        // The key arrives at the first sample of the first block, after the block's host position.
        rig.controller.getClock().followHostTransport (120.0, true, true, 0.0);
        pressKeys (rig, { kC });
        // The last block can run past total, which is why strikes at or after total are dropped
        // below.
        rig.runWithHost (total, blockSize, 120.0, 48000.0);

        std::vector<long long> samples;
        for (const auto s : rig.noteOnSamples())
            if (s < total)
                samples.push_back (s);
        ASSERT_EQ (samples.size(), (size_t) kBars * 16);
        for (size_t k = 0; k < samples.size(); ++k)
            ASSERT_NEAR ((double) samples[k], (double) k * kSixteenthAt120Samples, 1.0) << "sixteenth " << k;
    }
}

TEST (ArpSeqTiming, MidiClockStepsEverySixClocksAndStartRestartsTheCount)
{
    ArpSeqTestRig rig;
    rig.state.seqEnabled = true;
    rig.state.mainSyncMode = SyncMode::midiClock;
    rig.useSyncedRate ("1/16", 120.0);
    // With external steps on, the sequencer moves only on incoming clocks and not on its own rate.
    rig.controller.getClock().setExternalSteps (true);
    pressKeys (rig, { kC });

    // 24 clocks per beat at 120 BPM: one clock every 1000 samples.
    std::vector<long long> clockSamples;
    for (int clockIndex = 0; clockIndex < 15; ++clockIndex)
    {
        if (clockIndex == 8)
            rig.controller.getClock().midiClockRestart(); // a continue after clock 8
        rig.controller.getClock().midiClockTick();
        // Records the rig sample at which each clock arrived, so the expected strikes can be
        // stated in terms of clock numbers.
        clockSamples.push_back (rig.now);
        rig.run (1000);
    }
    // The first clock is the downbeat and steps, and so does the seventh; the continue before the
    // ninth clock makes that one a downbeat, so the next step comes six clocks later, at the
    // fifteenth, not at the thirteenth.
    EXPECT_EQ (rig.noteOnSamples(), (std::vector<long long> { clockSamples[0], clockSamples[6], clockSamples[8], clockSamples[14] }));
}

TEST (ArpSeqTiming, Ext16NoteAdvancesAStepOnItsOwnSampleAndIsNotPlayed)
{
    ArpSeqTestRig rig;
    rig.state.seqEnabled = true;
    rig.state.mainSyncMode = SyncMode::external16;
    rig.useSyncedRate ("1/16", 120.0);
    rig.controller.getClock().setExternalSteps (true);
    // Step 0 gets an offset of 7 so that the first triggered strike shows which step was played.
    rig.controller.getPattern().step (0).noteOffset = 7;
    pressKeys (rig, { kC });
    // 5000 samples pass with the key held and no trigger, and nothing may sound in that time.
    rig.run (5000);
    EXPECT_TRUE (rig.noteOns().empty());

    // The processor hands a channel-16 note to the step trigger instead of the voices.
    rig.controller.getPattern().clearChanged();
    // A triggered step marks the pattern changed as soon as the call returns, before anything is
    // rendered.
    rig.controller.externalStepFromNote();
    EXPECT_TRUE (rig.controller.getPattern().isChanged());
    rig.run (5000);
    rig.controller.externalStepFromNote();
    rig.run (10);

    const auto ons = rig.noteOns();
    ASSERT_EQ (ons.size(), 2u);
    EXPECT_EQ (ons[0].sample, 5000);
    EXPECT_EQ (ons[0].note, kC + 7);
    EXPECT_EQ (ons[1].sample, 10000);
    // The second trigger plays step 1, whose offset is still 0, so the note is the plain key.
    EXPECT_EQ (ons[1].note, kC);
    // Externally clocked steps have no gate length: only the next strike ends a note.
    EXPECT_EQ (rig.noteOffs().size(), 1u);
}

// --- Sequencer --------------------------------------------------------------------------------------

TEST (ArpSeqSequencer, PlaysThePatternTransposedByTheMostRecentKey)
{
    ArpSeqTestRig rig;
    rig.state.seqEnabled = true;
    rig.useSyncedRate ("1/16", 120.0);
    auto& pattern = rig.controller.getPattern();
    // Three steps: the root at the default velocity, an octave up at full velocity, and a pause.
    pattern.setNumberOfSteps (3);
    pattern.step (0).noteOffset = 0;
    pattern.step (1).noteOffset = 12;
    pattern.step (1).velocity = 1.0f;
    pattern.step (2).pause = true;
    pressKeys (rig, { kC });
    rig.run (kSixteenthAt120Samples * 4);
    // E arrives at sample 24000, four sixteenths in. The step count is not reset by the new key,
    // so step 1 plays next, transposed from E.
    rig.controller.noteOn (kE);
    rig.run (kSixteenthAt120Samples * 2);

    struct Expected { long long sample; int note; int velocity; };
    // The default velocity of 0.5 echoes as 63 and full velocity as 127. The strike at 18000 is
    // step 0 again after the pause at 12000.
    const Expected expected[] { { 0, kC, 63 }, { 6000, kC + 12, 127 }, { 18000, kC, 63 }, { 24000, kE + 12, 127 } };
    const auto ons = rig.noteOns();
    ASSERT_EQ (ons.size(), std::size (expected));
    for (size_t i = 0; i < ons.size(); ++i)
    {
        EXPECT_EQ (ons[i].sample, expected[i].sample) << "note-on " << i;
        EXPECT_EQ (ons[i].note, expected[i].note) << "note-on " << i;
        EXPECT_EQ (ons[i].velocity, expected[i].velocity) << "note-on " << i;
    }
    // The pause steps at 12000 and 30000 only release.
    std::vector<long long> offs;
    for (const auto& e : rig.noteOffs())
        offs.push_back (e.sample);
    // The offs at 6000 and 24000 end the previous note at the next strike. There is none at 18000,
    // because the pause at 12000 already ended that note.
    EXPECT_EQ (offs, (std::vector<long long> { 6000, 12000, 24000, 30000 }));
}

// --- Requests from other threads, recording -------------------------------------------------------

TEST (ArpSeqRequests, StructuralChangesWaitForTheAudioThread)
{
    ArpSeqTestRig rig;
    rig.state.arpEnabled = true;
    rig.useSyncedRate ("1/16", 120.0);
    pressKeys (rig, { kG, kC, kE });
    auto& pattern = rig.controller.getPattern();
    // Step 5 gets an edit that the reset requested below must wipe once it is served.
    pattern.step (5).noteOffset = 3;

    // Asked for on another thread, as a parameter listener would.
    std::thread listener ([&rig] {
        rig.controller.requestArpMode (ArpMode::down);
        rig.controller.requestResetSteps();
        rig.controller.requestHold (true);
    });
    listener.join();

    // The listener thread has finished, yet nothing has changed: mode, pattern and hold all wait
    // for rendering.
    EXPECT_EQ (rig.controller.getArpeggiator().getPlayList().getMode(), ArpMode::up);
    EXPECT_EQ (pattern.step (5).noteOffset, 3);
    EXPECT_FALSE (rig.controller.getArpeggiator().getPlayList().isHolding());

    // A single rendered sample serves all three requests at once.
    rig.run (1);
    EXPECT_EQ (rig.controller.getArpeggiator().getPlayList().getMode(), ArpMode::down);
    EXPECT_EQ (pattern.step (5).noteOffset, 0);
    EXPECT_TRUE (rig.controller.getArpeggiator().getPlayList().isHolding());
}

TEST (ArpSeqRequests, LoweringTheStepCountReturnsToTheFirstStepAfterTheStepAtTheOldIndex)
{
    ArpSeqTestRig rig;
    rig.state.seqEnabled = true;
    rig.useSyncedRate ("1/16", 120.0);
    auto& pattern = rig.controller.getPattern();
    for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
        pattern.step (i).noteOffset = i;
    pressKeys (rig, { kC });
    rig.run (kSixteenthAt120Samples * 10); // steps 0..9
    // The lowered count is set directly while step 10 is already due next.
    pattern.setNumberOfSteps (4);
    rig.run (kSixteenthAt120Samples * 3);
    const auto notes = rig.noteOnNotes();
    ASSERT_EQ (notes.size(), 13u);
    // Step 10 still plays after the count drops to four, and only then does the pattern wrap to
    // step 0.
    EXPECT_EQ (std::vector<int> (notes.begin() + 9, notes.end()), (std::vector<int> { kC + 9, kC + 10, kC + 0, kC + 1 }));
}

TEST (ArpSeqRecording, WritesStepsFromTheFirstWithSlideForASecondHeldKey)
{
    ArpSeqTestRig rig;
    rig.state.seqRecord = true;
    auto& pattern = rig.controller.getPattern();
    pattern.step (1).slideAdsr = true;
    pattern.step (1).length = 0.3f;
    rig.controller.requestRecordRestart();
    // One sample serves the record restart, so writing starts at step 0.
    rig.run (1);

    struct Recorded { int note; float velocity; int held; };
    // Each entry gives the note, the velocity and the number of keys held. Offsets are stored
    // relative to note 60: 72 becomes +12, 48 becomes -12 and 60 becomes 0.
    const Recorded recorded[] { { 72, 1.0f, 1 }, { 48, 0.25f, 2 }, { 60, 0.5f, 3 } };
    for (const auto& r : recorded)
        rig.controller.recordNote (r.note, r.velocity, r.held);
    // Pausing the recording writes a pause step at full velocity after the three notes and leaves
    // the playing step on it.
    rig.controller.requestPauseRecord();
    rig.run (1);

    EXPECT_EQ (pattern.step (0).noteOffset, 12);
    EXPECT_FLOAT_EQ (pattern.step (0).velocity, 1.0f);
    EXPECT_FALSE (pattern.step (0).slide);
    EXPECT_EQ (pattern.step (1).noteOffset, -12);
    EXPECT_FLOAT_EQ (pattern.step (1).velocity, 0.25f);
    EXPECT_TRUE (pattern.step (1).slide);
    EXPECT_TRUE (pattern.step (1).slideAdsr);   // left as it was
    EXPECT_FLOAT_EQ (pattern.step (1).length, 0.3f);
    EXPECT_EQ (pattern.step (2).noteOffset, 0);
    EXPECT_FALSE (pattern.step (2).slide);      // three keys held: no slide
    EXPECT_TRUE (pattern.step (3).pause);
    EXPECT_FLOAT_EQ (pattern.step (3).velocity, 1.0f);
    EXPECT_EQ (pattern.getPlayingStep(), 3);
    EXPECT_TRUE (pattern.isChanged());

    // A new recording starts again at the first step.
    rig.controller.requestRecordRestart();
    // No sample is rendered between the restart request and this note, yet the note already lands
    // in step 0: 61 is stored as +1.
    rig.controller.recordNote (61, 1.0f, 1);
    EXPECT_EQ (pattern.step (0).noteOffset, 1);
}

TEST (ArpSeqRequests, PanicSilencesBothPlayersAndMarksThePattern)
{
    ArpSeqTestRig rig;
    rig.state.arpEnabled = true;
    rig.state.seqEnabled = true;
    rig.useSyncedRate ("1/16", 120.0);
    pressKeys (rig, { kC, kE });
    rig.run (10);
    rig.controller.getPattern().clearChanged();
    rig.controller.requestRelease();
    // The panic request marks the pattern changed at once, before the audio thread serves the
    // release.
    EXPECT_TRUE (rig.controller.getPattern().isChanged());
    rig.run (kSixteenthAt120Samples * 2);
    // Both strikes at sample 0 are released when the request is served at sample 10, and nothing
    // is struck again over two sixteenths.
    EXPECT_EQ (rig.noteOns().size(), 2u);
    EXPECT_EQ (rig.noteOffs().size(), 2u);
    EXPECT_EQ (rig.controller.getArpeggiator().getPlayLength(), 0);
    EXPECT_FALSE (rig.controller.getSequencer().hasHeldNotes());
}

TEST (ArpSeqRequests, StepsRestartTheLfoOnlyWhenAskedTo)
{
    for (const bool lfoTrigger : { false, true })
    {
        ArpSeqTestRig rig;
        rig.state.seqEnabled = true;
        rig.state.lfoTrigger = lfoTrigger;
        rig.useSyncedRate ("1/16", 120.0);
        pressKeys (rig, { kC });
        rig.run (kSixteenthAt120Samples * 3);
        // processSample reports a restart on each step only when lfoTrigger is set; three
        // sixteenths give three steps.
        EXPECT_EQ (rig.lfoRestarts, lfoTrigger ? 3 : 0);
    }
}
