#pragma once

#include <cmath>
#include <vector>

// Fundamental frequency of a periodic signal with one rising zero crossing per cycle (a saw),
// from the first to the last crossing, interpolated between samples.
inline double measureFrequencyHz (const std::vector<float>& signal, double sampleRateHz)
{
    double mean = 0.0;
    for (const auto x : signal)
        mean += x;
    mean /= (double) signal.size();

    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = 1; i < signal.size(); ++i)
    {
        const auto a = signal[i - 1] - mean, b = signal[i] - mean;
        if (a < 0.0 && b >= 0.0)
        {
            const auto t = (double) (i - 1) + a / (a - b);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
    }
    return crossings > 1 ? (crossings - 1) * sampleRateHz / (last - first) : 0.0;
}

inline double centsBetween (double fromHz, double toHz)
{
    return 1200.0 * std::log2 (toHz / fromHz);
}
