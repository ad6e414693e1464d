#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Drives a hosted plug-in block by block as a host's audio thread would, delivering each MIDI
// event at its own sample position, and measures what comes out.
class BlockRenderer
{
public:
    struct TimedEvent
    {
        int samplePosition = 0; // from the start of the render
        juce::MidiMessage message;
    };

    struct Result
    {
        bool allFinite = true;
        float peakGain = 0.0f;
        int samplesRendered = 0;
    };

    BlockRenderer (juce::AudioPluginInstance& pluginToDrive, int blockSizeSamples);

    Result render (int totalSamples, const std::vector<TimedEvent>& events);

private:
    juce::AudioPluginInstance& plugin;
    int blockSize;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};
