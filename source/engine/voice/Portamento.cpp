/*
 * Works out the linear glide's semitones per sample from the intensity, scaled down as the sample
 * rate rises.
 */
#include "engine/voice/Portamento.h"

#include <algorithm>
#include <cmath>

double Portamento::linearStepFor (float intensity) const noexcept
{
    const float x = 0.11f - 0.1f * intensity;
    const double x2 = (double) x * (double) x;
    const double x6 = x2 * x2 * x2;
    // At intensity 0 and 44.1 kHz: x = 0.11, x^6 is about 1.77e-6, so the step is about 0.0178
    // semitones, an octave in about 674 samples (15 ms).
    return (10000.0 * x6 + (double) 0.0001f) / sampleRateFactor;
}
