#pragma once

#include "SignalStats.h"
#include "TimedPhrase.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace OfflineRender
{
// The one plug-in in a VST3 bundle, loaded through JUCE's VST3 hosting with all buses on. On
// failure returns null and sets error.
std::unique_ptr<juce::AudioPluginInstance> loadVst3 (const juce::File& bundle, double sampleRateHz, int blockSizeSamples, juce::String& error);

// Plays phrase through the plug-in in blocks of blockSizeSamples for numSamples samples, as an
// offline host does (a transport that plays at the phrase's tempo from position 0), and hands each
// block to writer when there is one. The plug-in must be prepared for this rate and block size.
SignalStats render (juce::AudioPluginInstance& plugin,
                    const TimedPhrase& phrase,
                    double tempoBpm,
                    juce::int64 numSamples,
                    double sampleRateHz,
                    int blockSizeSamples,
                    juce::AudioFormatWriter* writer);

// A WAV writer for a new file at path (an existing file is replaced); 32 bits are written as float.
// On failure returns null and sets error.
std::unique_ptr<juce::AudioFormatWriter> createWavWriter (const juce::File& path,
                                                          double sampleRateHz,
                                                          int numChannels,
                                                          int bitsPerSample,
                                                          juce::String& error);
} // namespace OfflineRender
