#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// Levels of rendered audio over all its channels, gathered block by block so that long renders
// are measured as they stream to disk. Peak and RMS count only finite samples, so one NaN does
// not hide the level of the rest; NaN and infinite samples are counted apart.
class SignalStats
{
public:
    // Adds the first numSamples samples of every channel of the block.
    void add (const juce::AudioBuffer<float>& block, int numSamples);

    float peak() const noexcept { return peakGain; }   // largest magnitude, linear
    double rms() const noexcept;                       // linear
    std::int64_t nanSamples() const noexcept { return nanCount; }
    std::int64_t infiniteSamples() const noexcept { return infiniteCount; }
    std::int64_t totalSamples() const noexcept { return finiteCount + nanCount + infiniteCount; }

    // Decibels relative to full scale; -infinity for silence.
    double peakDbfs() const noexcept;
    double rmsDbfs() const noexcept;

private:
    float peakGain = 0.0f;
    double sumOfSquares = 0.0;
    std::int64_t finiteCount = 0;
    std::int64_t nanCount = 0;
    std::int64_t infiniteCount = 0;
};

// "-6.0 dBFS", or "-inf dBFS" for silence.
juce::String formatDbfs (double dbfs);
