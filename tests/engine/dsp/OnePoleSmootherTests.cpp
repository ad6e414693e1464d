#include "engine/dsp/OnePoleSmoother.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Samples until a unit step response first reaches 1 - 1/e.
int samplesToReachTimeConstant (OnePoleSmoother& smoother)
{
    for (int n = 1; n < 10000000; ++n)
        if (smoother.process (1.0f) >= 1.0f - (float) std::exp (-1.0))
            return n;
    return -1;
}
} // namespace

TEST (OnePoleSmoother, SmoothingTimeScalesWithTheSampleRate)
{
    // The time constant in samples is amount × rate / 44100 (plus half a sample for the discrete
    // pole): the same glide in seconds at every rate.
    struct Case { float amount, sampleRateHz; };
    const Case cases[] { { 1000.0f, 44100.0f }, { 1000.0f, 48000.0f }, { 1000.0f, 96000.0f },
                         { 500.0f, 22050.0f }, { 500.0f, 192000.0f }, { 4.0f, 44100.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amount " << c.amount << " at " << c.sampleRateHz << " Hz");
        OnePoleSmoother smoother (c.amount);
        smoother.prepare (c.sampleRateHz);
        const double expectedSamples = c.amount * c.sampleRateHz / 44100.0 + 0.5;
        EXPECT_NEAR (samplesToReachTimeConstant (smoother), expectedSamples, 1.0 + 0.002 * expectedSamples);
    }
}

TEST (OnePoleSmoother, TargetsWithinTheDeadBandLeaveTheStateAlone)
{
    // Without smoothing (amount 0) a step goes straight to the target, which shows the band's edge
    // exactly: 0.9e-7 away stays, 1.2e-7 away moves.
    struct Case { float amount; float offset; bool moves; };
    const Case cases[] { { 500.0f, 0.9e-7f, false }, { 500.0f, -0.9e-7f, false }, { 0.0f, 0.9e-7f, false },
                         { 0.0f, -0.9e-7f, false }, { 0.0f, 1.2e-7f, true }, { 0.0f, -1.2e-7f, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "amount " << c.amount << ", offset " << c.offset);
        OnePoleSmoother smoother (c.amount);
        smoother.prepare (44100.0f);
        smoother.setState (0.1f);
        const float target = 0.1f + c.offset;
        EXPECT_EQ (smoother.process (target), c.moves ? target : 0.1f);
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (smoother.process (target), c.moves ? target : 0.1f);
    }
}

TEST (OnePoleSmoother, SettlesOnTheTargetWithoutOvershoot)
{
    OnePoleSmoother smoother (1000.0f);
    smoother.prepare (48000.0f);
    float previous = 0.0f;
    for (int i = 0; i < 48000; ++i)
    {
        const float y = smoother.process (0.8f);
        ASSERT_GE (y, previous);
        ASSERT_LE (y, 0.8f);
        previous = y;
    }
    // The float product state × coefficient limits how close the smoother gets: within 1e-4 of the
    // change at a coefficient near 1000.
    EXPECT_NEAR (previous, 0.8f, 0.8f * 1.0e-4f);
}

TEST (OnePoleSmoother, RetimingKeepsTheStateAndNewAmountsClearIt)
{
    OnePoleSmoother smoother (500.0f);
    for (int i = 0; i < 100; ++i)
        smoother.process (1.0f);
    const float state = smoother.getState();
    ASSERT_GT (state, 0.0f);
    smoother.prepare (96000.0f);
    EXPECT_EQ (smoother.getState(), state);
    EXPECT_FLOAT_EQ (smoother.getCoefficient(), 500.0f * 96000.0f / 44100.0f);
    smoother.reset();
    EXPECT_EQ (smoother.getState(), 0.0f);

    for (int i = 0; i < 100; ++i)
        smoother.process (1.0f);
    smoother.setAmount (800.0f);
    EXPECT_EQ (smoother.getState(), 0.0f);
    EXPECT_FLOAT_EQ (smoother.getCoefficient(), 800.0f * 96000.0f / 44100.0f); // keeps the rate
}

TEST (OnePoleSmoother, NonFiniteInputsNeverReachTheState)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    OnePoleSmoother smoother (200.0f);
    smoother.prepare (44100.0f);
    smoother.process (1.0f);
    const float before = smoother.getState();
    for (const float bad : { nan, inf, -inf })
    {
        EXPECT_EQ (smoother.process (bad), before);
        smoother.setState (bad);
        EXPECT_EQ (smoother.getState(), before);
    }

    // Nonsense timing keeps the smoother usable instead of producing NaN coefficients.
    for (const float badRate : { 0.0f, -44100.0f, nan, inf })
    {
        smoother.prepare (badRate);
        EXPECT_EQ (smoother.getSampleRate(), 44100.0f);
    }
    for (const float badAmount : { -5.0f, nan, inf })
    {
        smoother.setAmount (badAmount);
        EXPECT_EQ (smoother.process (0.25f), 0.25f); // no smoothing: straight to the target
    }
}
