#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

// Signal helpers for the resampler and distortion tests: sines made in code and the level of one
// frequency measured with a Hann-windowed DFT bin (exact frequency, no bin rounding), so levels far
// below a strong neighbour (100 dB and more) can be read without leakage.
namespace tone
{
constexpr double kPi = 3.14159265358979323846;

// cyclesPerSample: frequency divided by the sample rate of the signal.
inline std::vector<float> makeSine (double cyclesPerSample, size_t length, double amplitude = 1.0)
{
    std::vector<float> samples (length);
    for (size_t n = 0; n < length; ++n)
        samples[n] = (float) (amplitude * std::sin (2.0 * kPi * cyclesPerSample * (double) n));
    return samples;
}

// Peak amplitude of the component at cyclesPerSample, read from samples [skip, end).
inline double measureAmplitude (const std::vector<float>& samples, double cyclesPerSample, size_t skip)
{
    const size_t length = samples.size() - skip;
    std::complex<double> sum {};
    double windowSum = 0.0;
    for (size_t n = 0; n < length; ++n)
    {
        const double window = 0.5 - 0.5 * std::cos (2.0 * kPi * (double) n / (double) (length - 1));
        const double phase = 2.0 * kPi * cyclesPerSample * (double) n;
        sum += window * (double) samples[skip + n] * std::complex<double> (std::cos (phase), -std::sin (phase));
        windowSum += window;
    }
    return 2.0 * std::abs (sum) / windowSum;
}

inline double toDb (double ratio)
{
    return 20.0 * std::log10 (std::max (ratio, 1e-30));
}
} // namespace tone
