/*
 * Maps raw parameter values to the units the engine uses; each curve is a pure function of its
 * inputs.
 */
#include "ParameterCurves.h"

#include <algorithm>
#include <cmath>

namespace ParameterCurves
{
float volumeGain (float v) noexcept
{
    // 4.3219... is log2 20, so the power is 20^v: v = 0 gives 0, and v = 1 gives 7.2 × 19 = 136.8.
    return (float) (7.2 * (std::pow (2.0, 4.321928094887363 * (double) v) - 1.0));
}

float dcoLfoDepthSemitones (float v, bool snapToSemitones) noexcept
{
    // Below 0.2 the curve is quadratic, below 0.5 exponential, so the first turn of the knob gives
    // the small vibrato depths that matter most.
    float w = (double) v >= 0.2 ? v : (5.0f * v) * (5.0f * v) * 0.2f;

    // 3.3219... is log2 10, so this is 0.5 (10^(2w) - 1) / 9, which gives 0.5 at w = 0.5 and so
    // joins the upper part. For example, v = 0.1 gives w = 0.05, then about 0.0144, and a depth
    // near 0.24 semitones.
    if (w < 0.5f)
        w = (float) (std::pow (2.0, (double) (2.0f * w) * 3.321928094887362) * 0.1111111111111111 - 0.1111111111111111) * 0.5f;

    float depth = (float) (std::pow (2.0, (double) w) - 1.0) * 24.0f;

    if (snapToSemitones)
        depth = (float) std::floor ((double) depth + 0.5);

    return depth;
}

float pwmDepth (float v) noexcept
{
    return v < 0.25f ? 4.0f * v * v : v;
}

float powerOfTwoMinusOne (float v) noexcept
{
    return (float) (std::pow (2.0, (double) v) - 1.0);
}

float filterEnvelopeAmount (float v, bool fullRange) noexcept
{
    const float amount = powerOfTwoMinusOne (v);
    return fullRange ? amount : (float) ((double) amount * 0.63);
}

float filterLfoDepth (float v) noexcept
{
    const float twentyToV = std::exp2 (4.321928f * v);
    return (float) ((double) (twentyToV - 1.0f) * 0.05263157894736842) * 0.5f;
}

float attackDecayTime (float v) noexcept
{
    const double x = v;
    return (float) (0.9 * x * x * x + 0.1 * x);
}

float releaseTime (float v) noexcept
{
    const double x = v;
    return (float) (0.1 * x * x * x + 0.9 * x * x);
}

int roundedIndex (float v, float scale) noexcept
{
    // Halves round up: scale 3 with v = 0.5 gives floor(2.0) = 2.
    return (int) std::floor ((double) scale * (double) v + 0.5);
}

int sequencerStepCount (float v) noexcept
{
    // v below 1/96 would give 0 steps, so at least 1 step is kept.
    return std::clamp ((int) std::floor (96.0 * (double) v), 1, 96);
}

float sanitise (float value, float defaultValue, float maxValue) noexcept
{
    if (! std::isfinite (value))
        value = defaultValue;
    // The default is clamped too. maxValue must not be below 0, as std::clamp requires.
    return std::clamp (value, 0.0f, maxValue);
}
} // namespace ParameterCurves
