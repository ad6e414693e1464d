#include "engine/voice/BlepTable.h"

#include <cmath>

namespace
{
// The step is the running integral of a windowed sinc. Cutting off at half the sample rate with a
// four-term Blackman-Harris window over the 16 taps leaves the stop band from about 0.75 of the
// sample rate on more than 90 dB down, so everything that folds back below a quarter of the rate
// is inaudible; the window's zeros at both ends give exact 0 and 1 there.
std::array<float, blep::kTableSize> buildTable()
{
    constexpr double kPi = 3.14159265358979323846;
    constexpr double kCutoffCyclesPerSample = 0.5;
    constexpr double kCentreSamples = 8.0;
    constexpr int kSubdivisions = 16; // integration steps per table entry

    const int steps = blep::kTableSize * kSubdivisions;
    const double dt = 1.0 / (blep::kOversampling * kSubdivisions);
    const double length = blep::kTaps;

    auto kernel = [&] (double t)
    {
        const double x = t - kCentreSamples;
        const double arg = 2.0 * kPi * kCutoffCyclesPerSample * x;
        const double sinc = std::abs (x) < 1.0e-12 ? 2.0 * kCutoffCyclesPerSample
                                                   : std::sin (arg) / (kPi * x);
        const double p = 2.0 * kPi * t / length;
        const double window = 0.35875 - 0.48829 * std::cos (p) + 0.14128 * std::cos (2.0 * p) - 0.01168 * std::cos (3.0 * p);
        return sinc * window;
    };

    std::array<double, blep::kTableSize + 1> integral {};
    double sum = 0.0;
    for (int i = 0; i < steps; ++i)
    {
        // Midpoint rule: accurate enough at 2048 × 16 steps for an error far below float resolution.
        sum += kernel ((i + 0.5) * dt) * dt;
        if ((i + 1) % kSubdivisions == 0)
            integral[(size_t) ((i + 1) / kSubdivisions)] = sum;
    }

    std::array<float, blep::kTableSize> table {};
    const double total = integral[blep::kTableSize];
    for (int i = 0; i < blep::kTableSize; ++i)
        table[(size_t) i] = (float) (integral[(size_t) i] / total);

    for (int i = 0; i < 8; ++i)
        table[(size_t) i] = 0.0f;
    table[blep::kTableSize - 1] = 1.0f;
    return table;
}
} // namespace

const std::array<float, blep::kTableSize>& blep::table() noexcept
{
    static const auto builtTable = buildTable();
    return builtTable;
}

const std::array<float, blep::kTapMajorSize>& blep::tapMajorTable() noexcept
{
    static const auto builtTable = []
    {
        std::array<float, kTapMajorSize> byTap {};
        const auto& steps = table();
        for (int j = 0; j <= kOversampling; ++j)
            for (int m = 0; m < kTaps; ++m)
                if (kOversampling * m + j < kTableSize)
                    byTap[(size_t) (kTaps * j + m)] = steps[(size_t) (kOversampling * m + j)];
        return byTap;
    }();
    return builtTable;
}

namespace
{
// Built when the library loads (about 5 ms of sines and cosines), so that the first note played
// does not pay for it inside the audio callback.
[[maybe_unused]] const auto& tableBuiltAtLoad = blep::table();
[[maybe_unused]] const auto& tapMajorTableBuiltAtLoad = blep::tapMajorTable();
} // namespace
