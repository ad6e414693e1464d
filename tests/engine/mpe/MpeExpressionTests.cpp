/*
 * Tests the per-note expression parts on their own: a follower that moves a value towards a
 * target, the pressure and timbre mapping curves, and the note state that combines a pitch-bend
 * smoother with pressure and timbre followers. Each test sets fields or calls the methods
 * directly, steps one sample at a time, and compares the results with closed-form values such as
 * e^-1 after one time constant. The note-state test sets settings, prepares and starts the note
 * before it sets targets and steps.
 */
#include "engine/mpe/MpeCurves.h"
#include "engine/mpe/MpeFollower.h"
#include "engine/mpe/MpeNoteState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// Counts calls to advanceTowards, starting at 1, until the value equals the target exactly.
// Returns -1 if limit calls pass without an exact hit, so a rise that never lands exactly on the
// target fails the comparison.
int samplesToReach (MpeFollower& follower, float target, int limit)
{
    for (int n = 1; n <= limit; ++n)
    {
        follower.advanceTowards (target);
        if (follower.value == target)
            return n;
    }
    return -1;
}
} // namespace

TEST (MpeFollower, RisesLinearlyWithinTheRiseTimeAtEveryRate)
{
    struct Case { float sampleRateHz; float riseMs; };
    // Rise times of 8820, 2400 and 96000 samples, covering short, medium and long rises at three
    // rates.
    const Case cases[] { { 44100.0f, 200.0f }, { 48000.0f, 50.0f }, { 96000.0f, 1000.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.riseMs << " ms at " << c.sampleRateHz << " Hz");
        MpeFollower follower;
        follower.prepare (c.sampleRateHz);
        follower.setTimes (c.riseMs, 200.0f);

        // A linear rise from 0 to 1 over riseMs takes riseMs x rate / 1000 samples; for example
        // 200 ms at 44100 Hz is 8820. The search stops at twice that.
        const auto expectedSamples = c.riseMs * c.sampleRateHz / 1000.0f;
        // The tolerance is 0.5% with a floor of 2 samples: 480 samples for the 96000-sample rise,
        // 2 for the 2400-sample rise.
        const auto measured = samplesToReach (follower, 1.0f, (int) expectedSamples * 2);
        // Single-precision steps accumulate a small rounding drift over long rises.
        EXPECT_NEAR (measured, expectedSamples, std::max (2.0f, 0.005f * expectedSamples));
    }
}

TEST (MpeFollower, FallsExponentiallyWithTheFallTimeAsTimeConstant)
{
    MpeFollower follower;
    follower.prepare (48000.0f);
    follower.setTimes (200.0f, 100.0f);
    follower.value = 1.0f;

    // 100 ms at 48000 Hz is 4800 samples, one time constant. After it, a fall from 1 towards 0
    // leaves e^-1, about 0.368.
    const int timeConstantSamples = 4800;
    for (int n = 0; n < timeConstantSamples; ++n)
        follower.advanceTowards (0.0f);

    EXPECT_NEAR (follower.value, std::exp (-1.0f), 1e-3f);
}

TEST (MpeFollower, ZeroTimesGiveAnInstantRiseButNoInstantFall)
{
    MpeFollower follower;
    follower.prepare (44100.0f);
    follower.setTimes (0.0f, 0.0f);

    // A zero rise time gives a step of the whole range, so one sample reaches 0.7. A zero fall
    // time is not taken literally: it gives the coefficient e^-1, so one sample keeps about 36.8%
    // of the value.
    EXPECT_FLOAT_EQ (follower.riseStep, 1.0f);
    EXPECT_NEAR (follower.fallCoefficient, std::exp (-1.0f), 1e-6f);

    follower.advanceTowards (0.7f);
    EXPECT_FLOAT_EQ (follower.value, 0.7f);

    follower.advanceTowards (0.0f);
    EXPECT_NEAR (follower.value, 0.7f * std::exp (-1.0f), 1e-6f);
}

TEST (MpeFollower, ASampleRateOfZeroStillGivesFiniteCoefficients)
{
    MpeFollower follower;
    follower.setTimes (200.0f, 200.0f);
    follower.prepare (0.0f);

    // setTimes is called before prepare here, with a rate of 0. The expected values match the
    // zero-time case rather than a division by zero.
    EXPECT_FLOAT_EQ (follower.riseStep, 1.0f);
    EXPECT_NEAR (follower.fallCoefficient, std::exp (-1.0f), 1e-6f);
}

TEST (MpePressureCurve, MapsPressureThroughTheChosenShape)
{
    struct Case { float pressure; float shape; float expected; };
    // Shape 0.5 maps 0.5 to itself, shape 0 lowers it to 0.25 and shape 1 raises it to 0.75.
    // Inputs 0 and 1 stay at 0 and 1 for every shape.
    const Case cases[] {
        { 0.5f, 0.5f, 0.5f },  { 0.5f, 0.0f, 0.25f }, { 0.5f, 1.0f, 0.75f },
        { 0.0f, 0.0f, 0.0f },  { 0.0f, 1.0f, 0.0f },  { 1.0f, 0.0f, 1.0f },
        { 1.0f, 0.5f, 1.0f },  { 1.0f, 1.0f, 1.0f },  { 0.25f, 0.25f, 0.15625f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "pressure " << c.pressure << " shape " << c.shape);
        EXPECT_NEAR (mpePressureCurve (c.pressure, c.shape), c.expected, 1e-6f);
    }
}

TEST (MpePressureCurve, RisesMonotonicallyForEveryShape)
{
    // Checks 101 evenly spaced inputs from 0 to 1 for five shapes; each output must be no smaller
    // than the one before.
    for (const auto shape : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        auto previous = mpePressureCurve (0.0f, shape);
        for (int i = 1; i <= 100; ++i)
        {
            const auto y = mpePressureCurve ((float) i / 100.0f, shape);
            EXPECT_GE (y, previous) << "shape " << shape << " at " << i;
            previous = y;
        }
    }
}

TEST (MpeTimbreMapping, CentreGivesZeroWhenBipolarAndHalfOtherwise)
{
    // Bipolar keeps the -1..1 input with 0 at the centre. Unipolar maps -1..1 onto 0..1, so 0
    // gives 0.5 and -1 gives 0.
    EXPECT_FLOAT_EQ (mpeTimbreMapping (0.0f, true), 0.0f);
    EXPECT_FLOAT_EQ (mpeTimbreMapping (0.0f, false), 0.5f);
    EXPECT_FLOAT_EQ (mpeTimbreMapping (-1.0f, false), 0.0f);
    EXPECT_FLOAT_EQ (mpeTimbreMapping (1.0f, true), 1.0f);
}

TEST (MpeNoteState, BendSmootherScalesItsTimeWithTheSampleRate)
{
    struct Case { float sampleRateHz; float expectedScaledAmount; };
    // The scaled amount is 200 at 44100 Hz and doubles with the rate. The coefficient is 1/(amount
    // + 1), for example 1/201; a rate of 0 gives amount 0 and coefficient 1.
    const Case cases[] { { 44100.0f, 200.0f }, { 88200.0f, 400.0f }, { 0.0f, 0.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRateHz << " Hz");
        MpeNoteState record;
        // The bend is made non-zero first so that the last check shows prepare resets it.
        record.pitchBend = 3.0f;
        record.prepare (c.sampleRateHz);

        EXPECT_FLOAT_EQ (record.pitchBendSmoother.scaledAmount, c.expectedScaledAmount);
        EXPECT_FLOAT_EQ (record.pitchBendSmoother.coefficient, 1.0f / (c.expectedScaledAmount + 1.0f));
        EXPECT_FLOAT_EQ (record.pitchBend, 0.0f) << "a rate change restarts the smoothed bend";
    }
}

TEST (MpeNoteState, AdvanceMovesEveryDimensionTowardsItsTarget)
{
    MpeSettings settings;
    MpeNoteState record;
    record.settings = &settings;
    record.prepare (44100.0f);
    record.startNote();
    // One second at 44100 Hz follows. Bend and pressure must reach their targets. Timbre moving
    // from 0 to -0.5 is a fall, so it only gets close.
    record.pitchBendTarget = 2.0f;
    record.pressureTarget = 1.0f;
    record.timbreTarget = -0.5f;

    for (int n = 0; n < 44100; ++n)
        record.advanceSample();

    EXPECT_NEAR (record.pitchBend, 2.0f, 1e-4f);
    EXPECT_NEAR (record.pressureFollower.value, 1.0f, 1e-6f);
    // Falling is exponential with a 200 ms time constant: after 1 s, e^-5 of the way remains.
    EXPECT_NEAR (record.timbreFollower.value, -0.5f * (1.0f - std::exp (-5.0f)), 1e-4f);
}

TEST (MpeNoteState, MasterBendCountsOnlyInMpeModeAndThePitchWheelOnlyOutsideIt)
{
    MpeNoteState record;
    record.masterBend = 0.75f;

    // Both the wheel and the record hold 0.75 in MPE mode; a result of 0.75 shows the two copies
    // of one bend are not added together.
    EXPECT_FLOAT_EQ (record.masterBendForPitch (0.75f, true), 0.75f) << "not 1.5: counted once";
    EXPECT_FLOAT_EQ (record.masterBendForPitch (-0.2f, false), -0.2f) << "a stale master bend is ignored";
}
