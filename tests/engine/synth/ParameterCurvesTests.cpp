/*
 * Checks the free functions in ParameterCurves against fixed points. These cover the three-segment
 * oscillator LFO depth curve with and without snapping, the volume, envelope, LFO and PWM curves,
 * index rounding and step counts, and sanitise's handling of non-finite and out-of-range input.
 */
#include "engine/synth/ParameterCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ParameterCurves;

// With snapping, the depth lands on whole semitones (0.2 gives 1, 0.5 gives 10); without it, the
// depth follows the curve (0.2 gives about 1.4388). The ends, 0 and 24, are the same either way.
TEST (ParameterCurves, OscillatorLfoDepthFollowsItsThreeSegmentCurve)
{
    struct Case { float value; bool snap; float semitones; float tolerance; };
    const Case cases[] {
        { 0.0f, false, 0.0f, 1.0e-6f },   { 1.0f, false, 24.0f, 1.0e-5f },  { 1.0f, true, 24.0f, 0.0f },
        { 0.2f, false, 1.4388f, 1.0e-3f }, { 0.2f, true, 1.0f, 0.0f },      { 0.5f, false, 9.9411f, 1.0e-3f },
        { 0.5f, true, 10.0f, 0.0f },      { 0.1f, false, 0.2405f, 1.0e-3f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.value << (c.snap ? " snapped" : ""));
        EXPECT_NEAR (dcoLfoDepthSemitones (c.value, c.snap), c.semitones, c.tolerance);
    }

    // The quadratic and exponential segments meet without a jump.
    EXPECT_NEAR (dcoLfoDepthSemitones (0.19999f, false), dcoLfoDepthSemitones (0.2f, false), 1.0e-3f);
    EXPECT_NEAR (dcoLfoDepthSemitones (0.49999f, false), dcoLfoDepthSemitones (0.5f, false), 1.0e-3f);
}

TEST (ParameterCurves, GainsAndTimesMatchTheirFormulasAtTheEnds)
{
    EXPECT_FLOAT_EQ (volumeGain (0.0f), 0.0f);
    // Both points fit 7.2 * (20^x - 1): at 0.5 this gives about 25.0, and at 1 it gives 7.2 * 19 =
    // 136.8.
    EXPECT_NEAR (volumeGain (0.5f), 7.2f * (std::sqrt (20.0f) - 1.0f), 1.0e-4f);
    EXPECT_NEAR (volumeGain (1.0f), 136.8f, 1.0e-4f);
    // At full scale the full-range flag gives 1.0; without the flag the amount is 0.63.
    EXPECT_FLOAT_EQ (filterEnvelopeAmount (1.0f, true), 1.0f);
    EXPECT_FLOAT_EQ (filterEnvelopeAmount (1.0f, false), 0.63f);
    EXPECT_NEAR (filterLfoDepth (1.0f), 0.5f, 1.0e-5f);
    EXPECT_FLOAT_EQ (filterLfoDepth (0.0f), 0.0f);
    EXPECT_FLOAT_EQ (pwmDepth (0.2f), 0.16f);
    EXPECT_FLOAT_EQ (pwmDepth (0.25f), 0.25f);
    EXPECT_FLOAT_EQ (attackDecayTime (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (attackDecayTime (0.5f), 0.1625f);
    EXPECT_FLOAT_EQ (releaseTime (0.5f), 0.2375f);
}

// The indices fit value * maximum rounded with halves going up (0.25 * 2 = 0.5 gives 1, 0.48 gives
// 0). The step counts fit value * 96 cut to a whole number and kept within 1 to 96 (1/6 gives 16,
// 5 gives 96).
TEST (ParameterCurves, IndicesRoundAtHalfwayAndStepCountsStayInRange)
{
    EXPECT_EQ (roundedIndex (0.25f, 2.0f), 1);
    EXPECT_EQ (roundedIndex (0.24f, 2.0f), 0);
    EXPECT_EQ (roundedIndex (0.75f, 2.0f), 2);
    EXPECT_EQ (roundedIndex (1.0f, 3.0f), 3);
    EXPECT_EQ (sequencerStepCount (0.0f), 1);
    EXPECT_EQ (sequencerStepCount (1.9f / 96.0f), 1);
    EXPECT_EQ (sequencerStepCount (1.0f / 6.0f), 16);
    EXPECT_EQ (sequencerStepCount (1.0f), 96);
    EXPECT_EQ (sequencerStepCount (5.0f), 96);
}

// NaN and both infinities return the given default rather than a clamped value, while finite
// values are clamped to the range from 0 to the maximum (-1e30 gives 0, 7.5 gives 6).
TEST (ParameterCurves, SanitiseReplacesNonFiniteValuesByTheDefaultAndClamps)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FLOAT_EQ (sanitise (nan, 0.5f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ (sanitise (inf, 0.3f, 1.0f), 0.3f);
    EXPECT_FLOAT_EQ (sanitise (-1.0e30f, 0.3f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ (sanitise (7.5f, 0.0f, 6.0f), 6.0f);
    EXPECT_FLOAT_EQ (sanitise (0.25f, 0.0f, 1.0f), 0.25f);
}
