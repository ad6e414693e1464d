#pragma once

#include <cmath>

// Keeps a sample that is about to enter filter or clipper state harmless. A NaN or infinity that
// reached an allpass or clipper memory would stay there for good and silence the engine, so it
// becomes 0. Finite samples are limited to a magnitude far beyond any audio signal, which leaves
// headroom for the gain of the allpass cascades (well below 1e6) without overflowing a float.
inline float guardSample (float sample) noexcept
{
    constexpr float kLargestSafeMagnitude = 1.0e15f;

    if (! std::isfinite (sample))
        return 0.0f;
    if (sample > kLargestSafeMagnitude)
        return kLargestSafeMagnitude;
    if (sample < -kLargestSafeMagnitude)
        return -kLargestSafeMagnitude;
    return sample;
}
