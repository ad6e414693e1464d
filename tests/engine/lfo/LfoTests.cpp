/*
 * Checks the LFO's per-tick outputs: the value for the chosen waveform, the triangle and sine
 * published alongside it, and the wrap flag, all of which processSample writes to the rig's engine
 * state. Most tests run at 510 Hz with a 2 Hz rate so that one tick is one table step and
 * positions are easy to predict. Other tests cover inversion, the random and noise waveforms,
 * trigger, rate and sample-rate changes, and the unheard path, which must leave the same state as
 * the same number of heard ticks.
 */
#include "engine/dsp/NoiseGenerator.h"
#include "engine/lfo/LfoTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace
{
// At 510 Hz a 2 Hz rate ("1/4" at 120 BPM) advances the phase by exactly one table position per
// tick, so tick k reads table entry k and a cycle lasts 255 ticks.
constexpr double kOneStepPerTickRateHz = 510.0;

LfoTestRig& makeOneStepPerTick (LfoTestRig& rig)
{
    // Division 23 is "1/4", which at 120 BPM is 2 Hz, and 2 × 255 / 510 gives an increment of
    // exactly 1.
    rig.setSyncedRate (23, 120.0);
    return rig;
}

struct Tick
{
    float value, triangle, sine;
    bool wrapped;
};

// Returns one snapshot per processSample call, so entry k holds what tick k published.
std::vector<Tick> run (LfoTestRig& rig, int ticks)
{
    std::vector<Tick> result;
    for (int n = 0; n < ticks; ++n)
    {
        rig.lfo.processSample();
        result.push_back ({ rig.state.lfoValue, rig.state.lfoTriangle, rig.state.lfoSine, rig.state.lfoWrapped });
    }
    return result;
}
} // namespace

TEST (Lfo, WaveformsFollowTheirTablesOverOneCycle)
{
    struct ShapeCase
    {
        LfoWaveform waveform;
        int tick;
        float expectedValue;
    };
    // The triangle moves 1/64 per position: 0 at 0, 1 at 64, 0 at 128 and −1 at 192, so position
    // 255 gives −1/64. Tick 256 reads position 256 − 255 = 1, because one cycle spans 255
    // positions. The rectangle is +1 on positions 0 to 127 and −1 from 128.
    const ShapeCase cases[] {
        { LfoWaveform::triangle, 0, 0.0f },    { LfoWaveform::triangle, 32, 0.5f },
        { LfoWaveform::triangle, 64, 1.0f },   { LfoWaveform::triangle, 128, 0.0f },
        { LfoWaveform::triangle, 192, -1.0f }, { LfoWaveform::triangle, 255, -1.0f / 64.0f },
        { LfoWaveform::triangle, 256, 1.0f / 64.0f }, // next cycle: the phase wrapped to 1
        { LfoWaveform::rectangle, 0, 1.0f },   { LfoWaveform::rectangle, 127, 1.0f },
        { LfoWaveform::rectangle, 128, -1.0f }, { LfoWaveform::rectangle, 255, -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "waveform " << (int) c.waveform << ", tick " << c.tick);
        LfoTestRig rig (kOneStepPerTickRateHz);
        makeOneStepPerTick (rig);
        rig.lfo.setWaveform (c.waveform);
        // Each case runs a fresh rig for tick + 1 ticks and checks only the last one.
        const auto ticks = run (rig, c.tick + 1);
        EXPECT_NEAR (ticks.back().value, c.expectedValue, 1e-6f);
    }
}

TEST (Lfo, SineAndTriangleArePublishedWhateverTheWaveform)
{
    for (const int waveform : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (testing::Message() << "waveform " << waveform);
        LfoTestRig rig (kOneStepPerTickRateHz);
        makeOneStepPerTick (rig);
        rig.lfo.setWaveform (EngineModes::fromIndex<LfoWaveform> (waveform));
        const auto ticks = run (rig, 256);

        // Whichever waveform drives the value, the sine and triangle peak at position 64 and
        // bottom out at 192.
        EXPECT_NEAR (ticks[64].sine, 1.0f, 1e-6f);
        EXPECT_NEAR (ticks[192].sine, -1.0f, 1e-6f);
        EXPECT_NEAR (ticks[64].triangle, 1.0f, 1e-6f);
        EXPECT_NEAR (ticks[192].triangle, -1.0f, 1e-6f);
        EXPECT_NEAR (rig.lfo.getTriangleValue(), ticks.back().triangle, 1e-6);
        // No wrap flag is raised in the first 256 ticks, including tick 255.
        EXPECT_FALSE (ticks[255].wrapped);
        EXPECT_TRUE (std::none_of (ticks.begin(), ticks.begin() + 255, [] (const Tick& t) { return t.wrapped; }));
    }
}

TEST (Lfo, InversionNegatesOnlyTheValueOutput)
{
    for (const int waveform : { 0, 1, 2, 3 })
    {
        SCOPED_TRACE (testing::Message() << "waveform " << waveform);
        LfoTestRig plain (kOneStepPerTickRateHz), inverted (kOneStepPerTickRateHz);
        for (auto* rig : { &plain, &inverted })
        {
            makeOneStepPerTick (*rig);
            rig->lfo.setWaveform (EngineModes::fromIndex<LfoWaveform> (waveform));
            // Both rigs are triggered the same way, so the random and noise cases also require two
            // instances to produce identical sequences.
            rig->lfo.trigger();
        }
        inverted.lfo.setInverted (true);

        const auto a = run (plain, 700);
        const auto b = run (inverted, 700);
        bool sawNonZero = false;
        for (size_t n = 0; n < a.size(); ++n)
        {
            // Inversion flips the sign of the value alone, and the 700 ticks cross two wraps.
            // sawNonZero stops the test passing on an all-zero run.
            ASSERT_EQ (b[n].value, -a[n].value) << "tick " << n;
            ASSERT_EQ (b[n].sine, a[n].sine) << "tick " << n;
            ASSERT_EQ (b[n].triangle, a[n].triangle) << "tick " << n;
            sawNonZero = sawNonZero || a[n].value != 0.0f;
        }
        EXPECT_TRUE (sawNonZero);
    }
}

TEST (Lfo, RandomHoldsOneValuePerCycleAndStaysInRange)
{
    LfoTestRig rig (kOneStepPerTickRateHz);
    makeOneStepPerTick (rig);
    rig.lfo.setWaveform (LfoWaveform::random);

    std::vector<float> cycleValues;
    float current = 0.0f;
    // 4000 cycles of 255 ticks each; the value may change only on a tick flagged as wrapped.
    for (int n = 0; n < 255 * 4000; ++n)
    {
        rig.lfo.processSample();
        const float v = rig.state.lfoValue;
        ASSERT_GE (v, -1.0f);
        ASSERT_LE (v, 1.0f);
        if (rig.state.lfoWrapped)
        {
            cycleValues.push_back (v);
        }
        else if (n > 0)
        {
            ASSERT_EQ (v, current) << "changed within a cycle at tick " << n;
        }
        current = v;
    }

    ASSERT_GT (cycleValues.size(), 3900u);
    double sum = 0.0;
    float lowest = 1.0f, highest = -1.0f;
    for (const auto v : cycleValues)
    {
        sum += v;
        lowest = std::min (lowest, v);
        highest = std::max (highest, v);
    }
    // For draws spread evenly over −1 to 1, the mean of about 4000 values has a standard deviation
    // near 0.009, so 0.05 is a wide margin. The extremes show that the whole range is used.
    EXPECT_LT (lowest, -0.99f);
    EXPECT_GT (highest, 0.99f);
    EXPECT_NEAR (sum / (double) cycleValues.size(), 0.0, 0.05);
}

TEST (Lfo, TriggerRestartsTheCycleWithANewRandomValue)
{
    LfoTestRig rig (kOneStepPerTickRateHz);
    makeOneStepPerTick (rig);
    rig.lfo.setWaveform (LfoWaveform::random);
    run (rig, 100);

    const double before = rig.lfo.getOscillator().getHoldValue();
    rig.lfo.trigger();
    // trigger resets the phase to 0 and draws a new hold value at once; the next tick reads
    // position 0 and outputs that value.
    EXPECT_EQ (rig.lfo.getOscillator().getPhase(), 0.0);
    EXPECT_NE (rig.lfo.getOscillator().getHoldValue(), before);

    rig.lfo.processSample();
    EXPECT_EQ (rig.state.lfoTriangle, 0.0f); // table position 0
    EXPECT_EQ (rig.state.lfoValue, (float) rig.lfo.getOscillator().getHoldValue());
}

TEST (Lfo, RandomValuesDoNotDependOnTheProgramsSharedGenerator)
{
    LfoTestRig undisturbed (kOneStepPerTickRateHz), disturbed (kOneStepPerTickRateHz);
    for (int i = 0; i < 20; ++i)
    {
        undisturbed.lfo.trigger();
        // Reseeding and drawing from the C library generator between triggers must not change the
        // draws, so each LFO's random values come only from its own state.
        std::srand ((unsigned) i);
        (void) std::rand();
        disturbed.lfo.trigger();
        ASSERT_EQ (undisturbed.lfo.getOscillator().getHoldValue(), disturbed.lfo.getOscillator().getHoldValue());
    }
}

TEST (Lfo, NoiseIsLowpassedNoiseScaledAndIndependentOfTheRate)
{
    LfoTestRig slow (44100.0), fast (44100.0);
    slow.setFreeRate (0.0f);
    fast.setFreeRate (1.0f);
    slow.lfo.setWaveform (LfoWaveform::noise);
    fast.lfo.setWaveform (EngineModes::fromIndex<LfoWaveform> (7)); // any index beyond the list plays noise

    NoiseGenerator reference;
    reference.prepare (44100.0f);
    for (int n = 0; n < 2000; ++n)
    {
        slow.lfo.processSample();
        fast.lfo.processSample();
        // The expectation is computed in double and rounded to float. Both the slowest and the
        // fastest rate must match it bit for bit, so the rate plays no part in noise.
        const float expected = (float) ((double) reference.nextLowpassed() * 1.7);
        ASSERT_EQ (slow.state.lfoValue, expected) << "tick " << n;
        ASSERT_EQ (fast.state.lfoValue, expected) << "tick " << n;
    }
}

TEST (Lfo, RateChangesKeepThePhase)
{
    LfoTestRig rig (kOneStepPerTickRateHz);
    makeOneStepPerTick (rig);
    run (rig, 40);
    // After 40 one-step ticks the phase is 40.
    const double phase = rig.lfo.getOscillator().getPhase();
    rig.setFreeRate (1.0f);
    EXPECT_EQ (rig.lfo.getOscillator().getPhase(), phase);
    rig.lfo.processSample();
    // The switch to 30 Hz changes only the increment, so the next tick reads position 40 and the
    // triangle is 40/64 = 0.625.
    EXPECT_NEAR (rig.state.lfoTriangle, 40.0f / 64.0f, 1e-6f); // continues from position 40
}

// At a tiny sample rate one tick spans many cycles; the table position must still stay inside
// the tables (AddressSanitizer builds catch a read past them), and every output stays in range.
TEST (Lfo, PhaseStaysInsideTheTablesForAnyIncrement)
{
    for (const double sampleRateHz : { 1.0, 7.0, 100.0, 44100.0 })
    {
        SCOPED_TRACE (testing::Message() << sampleRateHz << " Hz");
        LfoTestRig rig (sampleRateHz);
        // Division 31 at 999 BPM is 12 × 999 / 120 = 99.9 Hz; at a 1 Hz sample rate that is
        // 25474.5 positions per tick, about 100 cycles.
        rig.setSyncedRate (31, 999.0); // the fastest rate: 99.9 Hz
        for (const int waveform : { 0, 1, 2 })
        {
            rig.lfo.setWaveform (EngineModes::fromIndex<LfoWaveform> (waveform));
            for (int n = 0; n < 1000; ++n)
            {
                rig.lfo.processSample();
                // Subtracting the increment from the phase recovers the position that this tick
                // read.
                const double position = rig.lfo.getOscillator().getPhase() - rig.lfo.getOscillator().getIncrement();
                ASSERT_GE (position, 0.0);
                ASSERT_LE (position, 255.0);
                ASSERT_LE (std::abs (rig.state.lfoValue), 1.0f);
                ASSERT_LE (std::abs (rig.state.lfoSine), 1.0f);
            }
        }
    }
}

TEST (Lfo, UnusableSampleRatesAreIgnored)
{
    LfoTestRig rig (48000.0);
    rig.setFreeRate (1.0f);
    const double increment = rig.lfo.getOscillator().getIncrement();

    for (const double sampleRateHz : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        rig.lfo.prepare ((float) sampleRateHz);
        // The increment stays at 30 × 255 / 48000 from before, so a refused prepare keeps the old
        // sample rate.
        EXPECT_EQ (rig.lfo.getOscillator().getIncrement(), increment) << sampleRateHz;
    }
}

// Ticks nobody hears leave the LFO where as many heard ticks leave it, for every waveform: the
// phase, the random value drawn at each wrap and the noise filter all move on, and the last tick
// publishes what a heard one publishes.
TEST (Lfo, UnheardTicksLeaveItWhereHeardOnesDo)
{
    for (const auto waveform : { LfoWaveform::triangle, LfoWaveform::rectangle, LfoWaveform::random, LfoWaveform::noise })
    {
        SCOPED_TRACE (testing::Message() << "waveform " << (int) waveform);
        LfoTestRig heard, unheard;
        for (auto* rig : { &heard, &unheard })
        {
            // At 44.1 kHz and 30 Hz the increment is about 0.1735 per tick, so the 1500-tick batch
            // crosses a wrap.
            rig->setFreeRate (1.0f); // 30 Hz: a wrap every 1470 ticks
            rig->lfo.setWaveform (waveform);
        }
        for (const int count : { 1, 31, 1500, 7 })
        {
            run (heard, count);
            // The batches of 1, 31, 1500 and 7 ticks add up, and the phases must match exactly
            // after each one.
            unheard.lfo.processSamplesUnheard (count);
            ASSERT_EQ (heard.lfo.getOscillator().getPhase(), unheard.lfo.getOscillator().getPhase());
            const auto a = run (heard, 1).front(), b = run (unheard, 1).front();
            for (const auto& [x, y] : { std::pair { a.value, b.value }, std::pair { a.triangle, b.triangle }, std::pair { a.sine, b.sine } })
                ASSERT_EQ (std::memcmp (&x, &y, sizeof (float)), 0) << "after " << count << ": " << x << " heard, " << y << " unheard";
            ASSERT_EQ (a.wrapped, b.wrapped);
        }
    }
}
