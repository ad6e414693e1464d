/*
 * Accumulates the peak, a sum of squares and per-kind sample counts over every channel of each
 * block passed to add. RMS and dBFS are derived only when asked for, so the figures stay current
 * across any number of add calls.
 */
#include "SignalStats.h"

#include <cmath>
#include <limits>

namespace
{
double toDbfs (double gain) noexcept
{
    // 20·log10 of the linear gain: 0.5 gives about -6.0 and 1.0 gives 0. Zero gives -infinity
    // instead of taking the log of 0.
    return gain > 0.0 ? 20.0 * std::log10 (gain) : -std::numeric_limits<double>::infinity();
}
} // namespace

void SignalStats::add (const juce::AudioBuffer<float>& block, int numSamples)
{
    // Clamped to the block: a negative count adds nothing, and one too large adds the whole block.
    numSamples = juce::jlimit (0, block.getNumSamples(), numSamples);
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
    {
        const float* samples = block.getReadPointer (channel);
        for (int i = 0; i < numSamples; ++i)
        {
            const float x = samples[i];
            if (std::isnan (x))
                ++nanCount;
            else if (std::isinf (x))
                ++infiniteCount;
            else
            {
                peakGain = std::max (peakGain, std::abs (x));
                // Summed in double, so long renders lose less precision than a float sum would.
                sumOfSquares += (double) x * (double) x;
                ++finiteCount;
            }
        }
    }
}

double SignalStats::rms() const noexcept
{
    // All channels are pooled; when no finite sample has been added, the result is 0, which
    // rmsDbfs turns into -infinity.
    return finiteCount > 0 ? std::sqrt (sumOfSquares / (double) finiteCount) : 0.0;
}

double SignalStats::peakDbfs() const noexcept
{
    return toDbfs (peakGain);
}

double SignalStats::rmsDbfs() const noexcept
{
    return toDbfs (rms());
}

juce::String formatDbfs (double dbfs)
{
    return (std::isfinite (dbfs) ? juce::String (dbfs, 1) : juce::String ("-inf")) + " dBFS";
}
