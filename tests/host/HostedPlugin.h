#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The built ZEM-Grumblor.vst3, loaded through JUCE's VST3 hosting.
struct HostedPlugin
{
    // The bundle's description as the VST3 format reads it; fails the test when none is found.
    static juce::PluginDescription describe();

    // A new instance, prepared for playing at the given rate and block size.
    static std::unique_ptr<juce::AudioPluginInstance> load (double sampleRateHz = 44100.0, int blockSize = 512);
};
