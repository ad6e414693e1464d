#pragma once

// Signal measurements for the DSP tests: a radix-2 FFT in double precision, windowed magnitude
// spectra, transfer functions from noise, and a precise frequency estimate. Header-only.

#include <cassert>
#include <cmath>
#include <complex>
#include <vector>

namespace spectrum
{
inline constexpr double kPi = 3.14159265358979323846;

// In-place FFT; data.size() must be a power of two.
inline void fft (std::vector<std::complex<double>>& data)
{
    const size_t n = data.size();
    assert ((n & (n - 1)) == 0);

    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }

    for (size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = -2.0 * kPi / (double) length;
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        for (size_t start = 0; start < n; start += length)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k)
            {
                const auto even = data[start + k];
                const auto odd = data[start + k + length / 2] * w;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                w *= step;
            }
        }
    }
}

// Four-term Blackman-Harris: sidelobes 92 dB down, main lobe ±4 bins.
inline double blackmanHarris (size_t i, size_t n)
{
    const double p = 2.0 * kPi * (double) i / (double) n;
    return 0.35875 - 0.48829 * std::cos (p) + 0.14128 * std::cos (2.0 * p) - 0.01168 * std::cos (3.0 * p);
}

inline double hann (size_t i, size_t n) { return 0.5 - 0.5 * std::cos (2.0 * kPi * (double) i / (double) n); }

// Magnitude spectrum (linear) of the first power-of-two samples of signal, Blackman-Harris window.
inline std::vector<double> magnitudeSpectrum (const std::vector<float>& signal, size_t n)
{
    std::vector<std::complex<double>> data (n);
    for (size_t i = 0; i < n; ++i)
        data[i] = signal[i] * blackmanHarris (i, n);
    fft (data);
    std::vector<double> magnitude (n / 2);
    for (size_t i = 0; i < n / 2; ++i)
        magnitude[i] = std::abs (data[i]);
    return magnitude;
}

inline double toDb (double linear) { return 20.0 * std::log10 (std::max (linear, 1.0e-30)); }

// Largest component below maxHz that is not within guardBins of a multiple of fundamentalHz (DC
// included), in dB relative to the fundamental's peak.
inline double worstNonHarmonicDb (const std::vector<float>& signal, double sampleRateHz, double fundamentalHz, double maxHz,
                                  size_t n = 65536, int guardBins = 8)
{
    const auto magnitude = magnitudeSpectrum (signal, n);
    const double binHz = sampleRateHz / (double) n;

    double fundamental = 0.0;
    const auto centre = (long) std::lround (fundamentalHz / binHz);
    for (long b = centre - 3; b <= centre + 3; ++b)
        fundamental = std::max (fundamental, magnitude[(size_t) b]);

    double worst = 0.0;
    const auto lastBin = (size_t) std::min ((double) magnitude.size() - 1, maxHz / binHz);
    for (size_t b = 0; b <= lastBin; ++b)
    {
        const double hz = (double) b * binHz;
        const double harmonic = std::round (hz / fundamentalHz) * fundamentalHz;
        if (std::abs (hz - harmonic) <= guardBins * binHz)
            continue;
        worst = std::max (worst, magnitude[b]);
    }
    return toDb (worst / fundamental);
}

// Transfer magnitude |H(f)| of a system from its white-noise input and output (H1 estimate:
// averaged cross spectrum over averaged input power; Hann segments with half overlap). Returns one
// value per bin of a segment.
inline std::vector<double> transferMagnitude (const std::vector<float>& input, const std::vector<float>& output, size_t segment)
{
    std::vector<std::complex<double>> cross (segment / 2);
    std::vector<double> power (segment / 2);
    std::vector<std::complex<double>> x (segment), y (segment);
    for (size_t start = 0; start + segment <= input.size(); start += segment / 2)
    {
        for (size_t i = 0; i < segment; ++i)
        {
            const double w = hann (i, segment);
            x[i] = input[start + i] * w;
            y[i] = output[start + i] * w;
        }
        fft (x);
        fft (y);
        for (size_t b = 0; b < segment / 2; ++b)
        {
            cross[b] += y[b] * std::conj (x[b]);
            power[b] += std::norm (x[b]);
        }
    }
    std::vector<double> h (segment / 2);
    for (size_t b = 0; b < segment / 2; ++b)
        h[b] = std::abs (cross[b]) / std::max (power[b], 1.0e-300);
    return h;
}

// Frequency of a periodic signal near expectedHz, from the phase drift of its fundamental across
// Hann-windowed blocks: precise to far below a cent over a second of signal. The estimate must lie
// within a few Hz of expectedHz.
inline double measureFrequencyHz (const std::vector<float>& signal, double sampleRateHz, double expectedHz)
{
    // Long enough for eight cycles, so the window keeps the harmonics out of the fundamental's phase.
    const auto blockSize = (size_t) std::max (256.0, std::round (sampleRateHz * std::max (0.04, 8.0 / expectedHz)));
    const double omega = 2.0 * kPi * expectedHz / sampleRateHz;

    std::vector<double> times, phases;
    for (size_t start = 0; start + blockSize <= signal.size(); start += blockSize)
    {
        std::complex<double> sum (0.0, 0.0);
        for (size_t i = 0; i < blockSize; ++i)
        {
            const double n = (double) (start + i);
            sum += (double) signal[start + i] * hann (i, blockSize) * std::polar (1.0, -omega * n);
        }
        double phase = std::arg (sum);
        if (! phases.empty())
        {
            while (phase - phases.back() > kPi)
                phase -= 2.0 * kPi;
            while (phase - phases.back() < -kPi)
                phase += 2.0 * kPi;
        }
        phases.push_back (phase);
        times.push_back ((double) start / sampleRateHz);
    }

    // Least-squares slope of phase over time: the offset from the expected frequency.
    const double count = (double) phases.size();
    double meanT = 0.0, meanP = 0.0;
    for (size_t i = 0; i < phases.size(); ++i)
    {
        meanT += times[i] / count;
        meanP += phases[i] / count;
    }
    double num = 0.0, den = 0.0;
    for (size_t i = 0; i < phases.size(); ++i)
    {
        num += (times[i] - meanT) * (phases[i] - meanP);
        den += (times[i] - meanT) * (times[i] - meanT);
    }
    return expectedHz + num / den / (2.0 * kPi);
}

inline double centsBetween (double measuredHz, double referenceHz) { return 1200.0 * std::log2 (measuredHz / referenceHz); }
} // namespace spectrum
