#include "engine/voice/Dco.h"

#include <cmath>

Dco::Dco()
{
    prepare (44100.0f);
}

void Dco::prepare (float sampleRateHz) noexcept
{
    sampleRate = sampleRateHz;
    inverseSampleRate = 1.0f / sampleRateHz;
    pulse.prepare (sampleRateHz);
    sub.prepare (sampleRateHz);
    sub2.prepare (sampleRateHz);
    noise.prepare (sampleRateHz);
    jitterSmoother.prepare (sampleRateHz);
}

void Dco::restartAfterRateChange() noexcept
{
    frequencyHz = 0.0f;
    noise.clearFirstStage();
    jitterSmoother.reset();
}

void Dco::reset() noexcept
{
    jitterSmoother.reset();
    pulse.reset();
    sub.reset();
    sub2.reset();
    saw.reset();
    noise.reset();
    phase = halfPhase = quarterPhase = 0.0f;
    frequencyHz = 0.0f;
    pulseOut = sawOut = subOut = noiseOut = 0.0f;
}

void Dco::realignSubPhases() noexcept
{
    const float h = phase;
    if (std::abs (h - 2.0f * halfPhase) < 0.6f)
        halfPhase = h * 0.5f;
    if (std::abs (h - 4.0f * quarterPhase) < 0.6f)
        quarterPhase = h * 0.25f;
}
