#include "engine/mpe/MpeFollower.h"

#include <cmath>

void MpeFollower::setTimes (float riseTimeMs, float fallTimeMs) noexcept
{
    riseTime = riseTimeMs;
    fallTime = fallTimeMs;
    updateCoefficients();
}

void MpeFollower::prepare (float newSampleRateHz) noexcept
{
    sampleRate = newSampleRateHz;
    updateCoefficients();
}

void MpeFollower::updateCoefficients() noexcept
{
    const auto samplesPerMs = sampleRate * 0.001f;
    const auto riseSamples = riseTime * samplesPerMs;
    const auto fallSamples = fallTime * samplesPerMs;

    // A zero time must not divide by zero: the rise becomes instant, while the fall keeps a
    // one-sample time constant so that a released note never drops with a click.
    riseStep = riseSamples > 0.0f ? 1.0f / riseSamples : 1.0f;
    fallCoefficient = std::exp (fallSamples > 0.0f ? -1.0f / fallSamples : -1.0f);
}
