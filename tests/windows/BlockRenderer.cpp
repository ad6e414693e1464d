/*
 * Splits a render into blocks of at most blockSize samples and hands each block the events that
 * fall inside it, at offsets relative to the block's start. It runs processBlock on each block and
 * folds every output sample into one result.
 */
#include "BlockRenderer.h"

#include <cmath>

// processBlock uses one buffer for both input and output, so it needs as many channels as the
// wider of the two.
BlockRenderer::BlockRenderer (juce::AudioPluginInstance& pluginToDrive, int blockSizeSamples)
    : plugin (pluginToDrive),
      blockSize (blockSizeSamples),
      buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), blockSizeSamples)
{
}

BlockRenderer::Result BlockRenderer::render (int totalSamples, const std::vector<TimedEvent>& events)
{
    Result result;
    for (int blockStart = 0; blockStart < totalSamples; blockStart += blockSize)
    {
        // Rendering 1000 samples in blocks of 256 gives blocks of 256, 256, 256 and 232.
        const auto samplesThisBlock = juce::jmin (blockSize, totalSamples - blockStart);
        buffer.setSize (buffer.getNumChannels(), samplesThisBlock, false, false, true);
        buffer.clear();
        midi.clear();
        for (const auto& event : events)
            if (event.samplePosition >= blockStart && event.samplePosition < blockStart + samplesThisBlock)
                midi.addEvent (event.message, event.samplePosition - blockStart);

        plugin.processBlock (buffer, midi);

        for (int channel = 0; channel < plugin.getTotalNumOutputChannels(); ++channel)
        {
            const auto* samples = buffer.getReadPointer (channel);
            for (int i = 0; i < samplesThisBlock; ++i)
            {
                // A NaN or infinite sample only clears allFinite and never counts toward the peak.
                if (! std::isfinite (samples[i]))
                    result.allFinite = false;
                else
                    result.peakGain = juce::jmax (result.peakGain, std::abs (samples[i]));
            }
        }
        result.samplesRendered += samplesThisBlock;
    }
    return result;
}
