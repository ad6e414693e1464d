/*
 * Tests SignalStats, which accumulates peak, RMS and counts of NaN, infinite and total samples
 * over stereo blocks, and also formatDbfs. Sines of known amplitude fix the dBFS maths, and
 * silence fixes the minus-infinity case. A buffer with NaN and infinity shows that such samples
 * are counted but left out of the level. Feeding one signal in 300-sample blocks must give the
 * same result as feeding it whole, while samples past each block's given length are ignored.
 */
#include "SignalStats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
juce::AudioBuffer<float> sineBlock (int numSamples, float amplitude)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 441.0 * i / 44100.0));
    return buffer;
}
} // namespace

TEST (SignalStats, MeasuresPeakAndRmsOfKnownSignalsInDbfs)
{
    struct Case
    {
        const char* name;
        float amplitude;
        double peakDbfs, rmsDbfs;
    };
    // A sine's RMS is its amplitude over √2, 3.0103 dB below its peak: amplitude 0.1 gives peaks
    // at -20 dBFS and RMS at -23.0103 dBFS, and amplitude 2.0 gives peaks at +6.0206 dBFS.
    const Case cases[] {
        { "full-scale sine", 1.0f, 0.0, -3.0103 },
        { "sine at -20 dBFS", 0.1f, -20.0, -23.0103 },
        { "sine above full scale", 2.0f, 6.0206, 3.0103 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        SignalStats stats;
        // 44100 samples are 441 whole periods, so the RMS has no partial-cycle error.
        stats.add (sineBlock (44100, c.amplitude), 44100); // whole periods of 441 Hz
        EXPECT_NEAR (stats.peakDbfs(), c.peakDbfs, 0.01);
        EXPECT_NEAR (stats.rmsDbfs(), c.rmsDbfs, 0.01);
        EXPECT_EQ (stats.nanSamples(), 0);
        // The total counts the samples of both channels.
        EXPECT_EQ (stats.totalSamples(), 2 * 44100);
    }
}

TEST (SignalStats, SilenceReadsMinusInfinity)
{
    SignalStats stats;
    juce::AudioBuffer<float> silence (2, 256);
    silence.clear();
    stats.add (silence, 256);
    EXPECT_EQ (stats.peak(), 0.0f);
    EXPECT_TRUE (std::isinf (stats.peakDbfs()) && stats.peakDbfs() < 0.0);
    EXPECT_TRUE (std::isinf (stats.rmsDbfs()) && stats.rmsDbfs() < 0.0);
    EXPECT_EQ (formatDbfs (stats.rmsDbfs()), "-inf dBFS");
    // Rounded to one decimal: -6.02 prints as "-6.0 dBFS".
    EXPECT_EQ (formatDbfs (-6.02), "-6.0 dBFS");
}

TEST (SignalStats, CountsNanAndInfiniteSamplesApartFromTheLevel)
{
    juce::AudioBuffer<float> buffer (2, 4);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float left[] { 0.5f, nan, -0.5f, nan };
    const float right[] { -inf, 0.5f, inf, -0.5f };
    buffer.copyFrom (0, 0, left, 4);
    buffer.copyFrom (1, 0, right, 4);

    SignalStats stats;
    stats.add (buffer, 4);
    EXPECT_EQ (stats.nanSamples(), 2);
    EXPECT_EQ (stats.infiniteSamples(), 2);
    EXPECT_EQ (stats.totalSamples(), 8);
    EXPECT_FLOAT_EQ (stats.peak(), 0.5f);
    // Only the four ±0.5 samples count toward the level, giving a peak and RMS of 0.5, while all
    // eight samples count in the total.
    EXPECT_NEAR (stats.rms(), 0.5, 1.0e-9);
}

TEST (SignalStats, BlockByBlockGivesTheSameAsOneBlockAndSkipsUnusedSamples)
{
    const auto whole = sineBlock (1000, 0.8f);
    SignalStats once, inBlocks;
    once.add (whole, 1000);

    juce::AudioBuffer<float> block (2, 300);
    // Lengths 300, 300, 300 and then 100 for the last block.
    for (int start = 0; start < 1000; start += 300)
    {
        const int length = std::min (300, 1000 - start);
        block.clear();
        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, whole, channel, start, length);
        if (length < block.getNumSamples())
            block.setSample (0, length, 100.0f); // past the block's length: must not count
        inBlocks.add (block, length);
    }
    EXPECT_EQ (inBlocks.totalSamples(), once.totalSamples());
    EXPECT_FLOAT_EQ (inBlocks.peak(), once.peak());
    EXPECT_NEAR (inBlocks.rms(), once.rms(), 1.0e-12);
}
