/*
 * Tests ArpSeqRate's division lookup and ArpSeqClock's step timing. Each case builds a clock, sets
 * its rate through updateRate, which also writes the rate text into a PublishedRate, restarts it
 * and calls tick once per sample, recording the samples that fire a step. The cases cover synced
 * and free rates, tempo limits, a sample-rate change, shuffle, gate length, MIDI clock and
 * external triggers, and following a host's position and tempo.
 */
#include "engine/arpseq/ArpSeqClock.h"
#include "engine/arpseq/ArpSeqRate.h"
#include "params/PublishedRate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// At 120 BPM a beat is 24000 samples and a sixteenth 6000, the interval most cases use.
constexpr float kSampleRateHz = 48000.0f;

// The rate parameter value that selects a division row.
float divisionNorm (int row) { return (float) row / 11.0f; }

// A linear search by name; an unknown name gives -1.
int divisionRowNamed (const char* name)
{
    for (size_t i = 0; i < ArpSeqRate::kDivisions.size(); ++i)
        if (juce::String (ArpSeqRate::kDivisions[i].name) == name)
            return (int) i;
    return -1;
}

// Sample indices at which steps fire over numSamples, starting from a restart.
std::vector<int> firedSamples (ArpSeqClock& clock, int numSamples, double delaySteps = 0.0)
{
    std::vector<int> fired;
    // Indices count from the first call, so a step firing right after restart shows as 0.
    for (int i = 0; i < numSamples; ++i)
        if (clock.tick (delaySteps))
            fired.push_back (i);
    return fired;
}
} // namespace

TEST (ArpSeqRate, DivisionRowsFollowTheRateParameter)
{
    for (int row = 0; row < 12; ++row)
        EXPECT_EQ (ArpSeqRate::divisionIndexFor (divisionNorm (row)), row);
    // Out-of-range values clamp to the first or last row, and NaN gives row 0.
    EXPECT_EQ (ArpSeqRate::divisionIndexFor (-1.0f), 0);
    EXPECT_EQ (ArpSeqRate::divisionIndexFor (7.0f), 11);
    EXPECT_EQ (ArpSeqRate::divisionIndexFor (std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST (ArpSeqClock, SyncedDivisionsStepAtTheirIntervalAndPublishTheirName)
{
    struct RateCase { const char* division; double tempoBpm; int intervalSamples; };
    const RateCase cases[] {
        { "1/16", 120.0, 6000 },
        { "1/64", 120.0, 2000 },  // factor 3, like "1/32T"
        { "1/8", 120.0, 12000 },
        { "1/32", 120.0, 3000 },
        { "1/16", 90.0, 8000 },
        { "1/8T", 100.0, 9600 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.division << " at " << c.tempoBpm << " BPM");
        ArpSeqClock clock (kSampleRateHz);
        PublishedRate text;
        // The division is chosen by name, and the text the clock publishes must give that name
        // back.
        clock.updateRate (divisionNorm (divisionRowNamed (c.division)), true, (float) c.tempoBpm, text);
        EXPECT_EQ (text.getText(), juce::String (c.division));
        clock.restart();
        // Eight intervals plus one sample give nine steps. Example: 1/16 at 120 BPM fires at 0,
        // 6000, ..., 48000; 1/8T at 100 BPM has a 28800-sample beat, and 14400 * 2 / 3 = 9600.
        const auto fired = firedSamples (clock, c.intervalSamples * 8 + 1);
        ASSERT_EQ (fired.size(), 9u);
        for (size_t i = 0; i < fired.size(); ++i)
            EXPECT_EQ (fired[i], (int) i * c.intervalSamples);
    }
}

TEST (ArpSeqClock, FreeRateRunsFromOneToTwentyFiveStepsPerSecond)
{
    struct FreeCase { float rateNorm; const char* text; int intervalSamples; };
    // Rate 0 is 1 step per second (48000 samples); rate 1 is 25 per second (1920 samples).
    const FreeCase cases[] { { 0.0f, "1.00", 48000 }, { 1.0f, "25.00", 1920 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "rate " << c.rateNorm);
        ArpSeqClock clock (kSampleRateHz);
        PublishedRate text;
        clock.updateRate (c.rateNorm, false, 120.0f, text);
        EXPECT_EQ (text.getText(), juce::String (c.text));
        EXPECT_FALSE (clock.isSynced());
        clock.restart();
        const auto fired = firedSamples (clock, c.intervalSamples * 4 + 1);
        ASSERT_EQ (fired.size(), 5u);
        for (size_t i = 0; i < fired.size(); ++i)
            EXPECT_NEAR (fired[i], (int) i * c.intervalSamples, 1);
    }
}

TEST (ArpSeqClock, RefusesTempiOutsideOneToNineHundredNinetyNine)
{
    const double refused[] { 0.0, -120.0, 0.5, 1000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() };
    for (const double bpm : refused)
    {
        SCOPED_TRACE (testing::Message() << bpm << " BPM");
        ArpSeqClock clock (kSampleRateHz);
        PublishedRate text;
        clock.updateRate (divisionNorm (3), true, 120.0f, text);
        const auto incrementBefore = clock.getIncrement();
        // A refused tempo leaves the increment from 120 BPM unchanged.
        clock.updateRate (divisionNorm (3), true, (float) bpm, text);
        EXPECT_DOUBLE_EQ (clock.getIncrement(), incrementBefore);
        // A refused host tempo is ignored too: the tempo stays 120, the increment stays, and the
        // phase stays finite, even for NaN or infinity.
        clock.followHostTransport (bpm, true, true, 3.3);
        EXPECT_DOUBLE_EQ (clock.getBpm(), 120.0);
        EXPECT_DOUBLE_EQ (clock.getIncrement(), incrementBefore);
        EXPECT_TRUE (std::isfinite (clock.getPhase()));
    }
    ArpSeqClock clock (kSampleRateHz);
    // Both limits, 1 and 999, are accepted, even with the second argument false.
    clock.followHostTransport (999.0, false, true, 0.0);
    EXPECT_DOUBLE_EQ (clock.getBpm(), 999.0);
    clock.followHostTransport (1.0, false, true, 0.0);
    EXPECT_DOUBLE_EQ (clock.getBpm(), 1.0);
}

TEST (ArpSeqClock, KeepsItsStepLengthInSecondsAcrossASampleRateChange)
{
    ArpSeqClock clock (kSampleRateHz);
    PublishedRate text;
    clock.updateRate (divisionNorm (3), true, 120.0f, text);
    // The step keeps its 0.125 s: a sixteenth at 120 BPM becomes 12000 samples at 96 kHz.
    clock.prepare (96000.0f);
    clock.restart();
    const auto fired = firedSamples (clock, 12001);
    EXPECT_EQ (fired, (std::vector<int> { 0, 12000 }));
    clock.prepare (0.0f); // nonsense counts as 44100 Hz
    EXPECT_FLOAT_EQ (clock.getSampleRate(), 44100.0f);
    // The increment is in steps per sample: 8 sixteenths per second at 44100 Hz.
    EXPECT_NEAR (clock.getIncrement(), 8.0 / 44100.0, 1e-12);
}

TEST (ArpSeqClock, ShuffleDelaysTheWaitingStepByTheGivenFraction)
{
    struct ShuffleCase { double delaySteps; int expectedDelaySamples; };
    // The delay is a fraction of the 6000-sample step: 0.125 gives 750 and 0.5 gives 3000.
    const ShuffleCase cases[] { { 0.0, 0 }, { 0.125, 750 }, { 0.5, 3000 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "delay " << c.delaySteps);
        ArpSeqClock clock (kSampleRateHz);
        PublishedRate text;
        clock.updateRate (divisionNorm (3), true, 120.0f, text);
        clock.restart();
        // Only the first step fits in 6000 samples, so exactly one firing is expected, at its
        // delayed sample.
        EXPECT_EQ (firedSamples (clock, 6000, c.delaySteps), (std::vector<int> { c.expectedDelaySamples }));
    }
}

TEST (ArpSeqClock, GateLengthRunsOutAfterItsFractionOfAStep)
{
    struct GateCase { float length; bool slideAdsr; int releaseSample; };  // -1: no release
    // Release comes at length times 6000 samples: 0.5 gives 3000.
    const GateCase cases[] {
        { 0.5f, false, 3000 },
        { 0.25f, false, 1500 },
        { 0.0f, false, 1 },        // at the earliest one sample after the strike
        { 0.75f, false, 4500 },
        { 0.95f, false, -1 },      // ties into the next step
        { 1.0f, false, -1 },
        { 0.5f, true, -1 },        // slide-envelope steps are never released by their length
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "length " << c.length << (c.slideAdsr ? " slide envelope" : ""));
        ArpSeqClock clock (kSampleRateHz);
        PublishedRate text;
        clock.updateRate (divisionNorm (3), true, 120.0f, text);
        clock.restart();
        SeqStep step;
        step.length = c.length;
        step.slideAdsr = c.slideAdsr;
        std::vector<int> releases;
        for (int i = 0; i < 6000; ++i)
        {
            const bool fired = clock.tick (0.0);
            // The firing flag is passed back in on the same sample, so the strike's own sample
            // never releases.
            if (clock.gateLengthRunsOut (step, fired))
                releases.push_back (i);
        }
        if (c.releaseSample < 0)
            EXPECT_TRUE (releases.empty());
        else
            EXPECT_EQ (releases, (std::vector<int> { c.releaseSample }));
    }
}

TEST (ArpSeqClock, MidiClockStepsEverySixClocksPerFactor)
{
    struct ClockCase { int row; int clocksPerStep; };
    // 24 MIDI clocks make a beat, so a sixteenth (row 3) steps every 6.
    const ClockCase cases[] { { 0, 12 }, { 1, 9 }, { 2, 8 }, { 3, 6 }, { 4, 4 }, { 5, 4 }, { 6, 3 }, { 7, 2 }, { 8, 2 }, { 9, 2 }, { 10, 1 }, { 11, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << ArpSeqRate::kDivisions[(size_t) c.row].name);
        ArpSeqClock clock (kSampleRateHz);
        PublishedRate text;
        clock.updateRate (divisionNorm (c.row), true, 120.0f, text);
        clock.setExternalSteps (true);
        clock.restart();
        std::vector<int> stepsAtClock;
        for (int midiClock = 1; midiClock <= 24; ++midiClock)
        {
            clock.midiClockTick();
            if (clock.tick (0.0))
                stepsAtClock.push_back (midiClock);
        }
        // The first clock is the downbeat: steps on clocks 1, 1 + N, 1 + 2N, ...
        ASSERT_EQ ((int) stepsAtClock.size(), (24 + c.clocksPerStep - 1) / c.clocksPerStep);
        for (size_t i = 0; i < stepsAtClock.size(); ++i)
            EXPECT_EQ (stepsAtClock[i], 1 + (int) i * c.clocksPerStep);
    }
}

TEST (ArpSeqClock, MidiStartOrContinueRestartsTheClockCount)
{
    ArpSeqClock clock (kSampleRateHz);
    PublishedRate text;
    clock.updateRate (divisionNorm (3), true, 120.0f, text);
    clock.setExternalSteps (true);
    for (int i = 0; i < 4; ++i)
        clock.midiClockTick();
    // The clock counts every MIDI clock it is given, even before any restart.
    EXPECT_EQ (clock.getMidiClockCount(), 4);
    clock.midiClockRestart();
    std::vector<int> stepsAtClock;
    for (int midiClock = 1; midiClock <= 12; ++midiClock)
    {
        clock.midiClockTick();
        if (clock.tick (0.0))
            stepsAtClock.push_back (midiClock);
    }
    // The first clock after the restart is a downbeat again.
    EXPECT_EQ (stepsAtClock, (std::vector<int> { 1, 7 }));
}

TEST (ArpSeqClock, MidiClockKeepsTheDownbeatGridAcrossARateChange)
{
    // Sixteenths from the start, then eighths from clock 31 (mid-eighth): the eighths fall on
    // clocks 36, 48, ... counted from the start, as a host's position would put them.
    ArpSeqClock clock (kSampleRateHz);
    PublishedRate text;
    clock.updateRate (divisionNorm (3), true, 120.0f, text);
    clock.setExternalSteps (true);
    clock.midiClockRestart();
    std::vector<int> stepsAtClock;
    for (int midiClock = 0; midiClock < 96; ++midiClock)
    {
        if (midiClock == 31)
            clock.updateRate (divisionNorm (0), true, 120.0f, text);
        clock.midiClockTick();
        if (clock.tick (0.0))
            stepsAtClock.push_back (midiClock);
    }
    // Sixteenths at 0 to 30; eighths resume at 36, a multiple of 12 from the restart, not 12 after
    // the change at 31.
    EXPECT_EQ (stepsAtClock, (std::vector<int> { 0, 6, 12, 18, 24, 30, 36, 48, 60, 72, 84 }));
}

TEST (ArpSeqClock, ExternalStepsWaitForTheirTriggerOnlyWhileSynced)
{
    ArpSeqClock clock (kSampleRateHz);
    PublishedRate text;
    clock.updateRate (divisionNorm (3), true, 120.0f, text);
    clock.setExternalSteps (true);
    clock.restart();
    // 20000 samples, more than three sixteenths, pass without a step while no trigger has come.
    EXPECT_TRUE (firedSamples (clock, 20000).empty());
    clock.triggerExternalStep();
    // The trigger fires one step on the next tick and no more.
    EXPECT_EQ (firedSamples (clock, 100), (std::vector<int> { 0 }));

    // Without sync the external modes run at the free rate.
    clock.updateRate (0.0f, false, 120.0f, text);
    clock.restart();
    // Free rate 0 is 1 step per second: samples 0 and 48000.
    EXPECT_EQ (firedSamples (clock, 48001), (std::vector<int> { 0, 48000 }));
}

TEST (ArpSeqClock, HostPositionGivesOneStepPerSixteenthWhateverTheBlockSize)
{
    struct HostCase { double sampleRateHz; double tempoBpm; int blockSize; };
    const HostCase cases[] {
        { 48000.0, 120.0, 1 }, { 48000.0, 120.0, 37 }, { 48000.0, 120.0, 512 }, { 48000.0, 120.0, 4096 },
        { 44100.0, 137.0, 1 }, { 44100.0, 137.0, 37 }, { 44100.0, 137.0, 512 }, { 44100.0, 137.0, 4096 },
    };
    constexpr int kBars = 64;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.blockSize << "-sample blocks at " << c.sampleRateHz << " Hz, " << c.tempoBpm << " BPM");
        ArpSeqClock clock ((float) c.sampleRateHz);
        PublishedRate text;
        clock.updateRate (divisionNorm (3), true, 120.0f, text);
        // Host mode: the steps come from the quarter-note position given before each block, not
        // from counting samples alone.
        clock.setHostMode (true);

        const double samplesPerBeat = c.sampleRateHz * 60.0 / c.tempoBpm;
        const double samplesPerStep = samplesPerBeat / 4.0;
        // 64 bars at 4 beats each: the test expects 1024 sixteenths, whatever the block size.
        const auto totalSamples = (long long) std::ceil (kBars * 4 * samplesPerBeat);
        std::vector<long long> fired;
        for (long long blockStart = 0; blockStart < totalSamples; blockStart += c.blockSize)
        {
            // The position in beats is set at each block start, like a host reporting its
            // transport.
            clock.followHostTransport (c.tempoBpm, true, true, (double) blockStart / samplesPerBeat);
            for (int i = 0; i < c.blockSize; ++i)
                if (clock.tick (0.0) && blockStart + i < totalSamples)
                    fired.push_back (blockStart + i);
        }

        ASSERT_EQ ((int) fired.size(), kBars * 16);
        for (size_t k = 0; k < fired.size(); ++k)
        {
            // The -1e-6 stops exact boundaries such as k * 6000 being rounded up a sample by float
            // error; at 44100 Hz and 137 BPM a step is about 4828.47 samples.
            const auto boundarySample = (long long) std::ceil ((double) k * samplesPerStep - 1e-6);
            ASSERT_NEAR ((double) fired[k], (double) boundarySample, 1.0) << "sixteenth " << k;
        }
    }
}

TEST (ArpSeqClock, HostPhaseWrapBetweenBlocksIsRaisedOnlyAcrossTheStepBoundary)
{
    struct WrapCase { double oldPhase; double newPhase; bool wraps; };
    const WrapCase cases[] { { 0.97, 0.10, true }, { 0.94, 0.10, false }, { 0.97, 0.60, false } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.oldPhase << " -> " << c.newPhase);
        ArpSeqClock clock (kSampleRateHz);
        PublishedRate text;
        clock.updateRate (divisionNorm (3), true, 120.0f, text);
        // Positions in beats times 4 are sixteenths, so 0.97 / 4 beats is 0.97 of the first step.
        clock.followHostTransport (120.0, true, true, c.oldPhase / 4.0);
        ASSERT_FALSE (clock.isHostWrapPending());
        // The new position is 8 steps on plus the new fraction: 0.97 to 0.10 raises the wrap, but
        // 0.94 to 0.10 and 0.97 to 0.60 do not.
        clock.followHostTransport (120.0, true, true, (8.0 + c.newPhase) / 4.0);
        EXPECT_EQ (clock.isHostWrapPending(), c.wraps);
    }
}

TEST (ArpSeqClock, StoppedHostMovesOnlyTheTempo)
{
    ArpSeqClock clock (kSampleRateHz);
    PublishedRate text;
    clock.updateRate (divisionNorm (3), true, 120.0f, text);
    clock.followHostTransport (120.0, true, true, 0.3);
    const auto phase = clock.getPhase();
    const auto increment = clock.getIncrement();
    // With the second argument false the tempo becomes 90, but the phase and increment stay, and
    // the 7.7-beat position is ignored.
    clock.followHostTransport (90.0, false, true, 7.7);
    EXPECT_DOUBLE_EQ (clock.getBpm(), 90.0);
    EXPECT_DOUBLE_EQ (clock.getPhase(), phase);
    EXPECT_DOUBLE_EQ (clock.getIncrement(), increment);
}
