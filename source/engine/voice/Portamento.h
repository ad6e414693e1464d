#pragma once

#include "engine/state/EngineModes.h"

#include <algorithm>
#include <cmath>

// Glide of a voice's pitch towards its note, linear (a fixed number of semitones per sample) or
// exponential (a one-pole curve), with times that follow the sample rate. The coefficients are
// cached and recomputed only when the intensity or the curve changes.
class Portamento
{
public:
    void prepare (float sampleRateHz) noexcept
    {
        sampleRateFactor = (double) sampleRateHz * 0.000022675736961451248; // rate / 44100
        lastIntensity = -1.0;
    }

    // Back to where the very first note glides from, keeping the rate.
    void reset() noexcept { current = kStartSemitones; }

    // One sample towards targetSemitones; returns the glided pitch.
    // intensity 0..1: 0 is immediate (exponential) or about 15 ms per octave (linear).
    float process (double targetSemitones, PortamentoMode mode, float intensity, bool linearCurve) noexcept;

    // Semitones per sample of the linear glide for an intensity (at the current rate).
    double linearStepFor (float intensity) const noexcept;

    static constexpr double kStartSemitones = 42.0; // where the very first note glides from in "On" mode
    double current = kStartSemitones;

private:
    double sampleRateFactor = 1.0;
    double lastIntensity = -1.0;
    double exponentialCoefficient = 0.0;
    double linearStep = 0.0;
    bool linear = false;
};

// Inline: every sounding voice runs it every sample.
inline float Portamento::process (double targetSemitones, PortamentoMode mode, float intensity, bool linearCurve) noexcept
{
    // A glide that has arrived (nearly always) stays where it is in every mode. The curve switch is
    // then left for the next step that moves: the coefficients are cached per curve and the intensity
    // they came from, which stays consistent either way.
    if (targetSemitones == current)
        return (float) current;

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
