#include "engine/voice/Portamento.h"

#include <algorithm>
#include <cmath>

double Portamento::linearStepFor (float intensity) const noexcept
{
    const float x = 0.11f - 0.1f * intensity;
    const double x2 = (double) x * (double) x;
    const double x6 = x2 * x2 * x2;
    return (10000.0 * x6 + (double) 0.0001f) / sampleRateFactor;
}

float Portamento::process (double targetSemitones, PortamentoMode mode, float intensity, bool linearCurve) noexcept
{
    if (mode == PortamentoMode::off || ! std::isfinite (targetSemitones))
    {
        if (std::isfinite (targetSemitones))
            current = targetSemitones;
        return (float) current;
    }

    if (linearCurve != linear)
    {
        lastIntensity = -1.0;
        linear = linearCurve;
    }

    if (targetSemitones != current)
    {
        if (linear)
        {
            if ((double) intensity != lastIntensity)
            {
                linearStep = linearStepFor (intensity);
                lastIntensity = intensity;
            }
            if (current < targetSemitones)
                current = std::min (current + linearStep, targetSemitones);
            else
                current = std::max (current - linearStep, targetSemitones);
        }
        else
        {
            if ((double) intensity != lastIntensity)
            {
                // A negative coefficient would make the curve grow instead of settle.
                const double i = std::max (0.0, (double) intensity);
                exponentialCoefficient = 40000.0 * i * i * i * sampleRateFactor;
                lastIntensity = intensity;
            }
            current = (current * exponentialCoefficient + targetSemitones) / (exponentialCoefficient + 1.0);
        }
    }

    // A stray non-finite value must not stick in the glide for good.
    if (! std::isfinite (current))
        current = targetSemitones;
    return (float) current;
}
