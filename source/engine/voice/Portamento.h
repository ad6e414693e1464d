#pragma once

#include "engine/state/EngineModes.h"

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
