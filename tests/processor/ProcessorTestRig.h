#pragma once

#include "processor/ZemCore.h"
#include "support/TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

// A transport that tests move by hand.
struct FakePlayHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return position; }
    PositionInfo position;
};

// A ZemCore in a temporary home (its settings and presets never touch the machine's), driven
// block by block as a host would.
struct ProcessorTestRig
{
    ScopedTemporaryHome home; // first: constructed before the processor, destroyed after it
    struct Note
    {
        int samplePosition; // counted from the start of the rig's rendering
        bool isOn;
        int noteNumber;
        int velocity;
        int channel;
    };

    explicit ProcessorTestRig (double sampleRateHz = 48000.0, int blockSize = 512)
        : home(), core (std::make_unique<ZemCore>()), rateHz (sampleRateHz), maxBlockSize (blockSize)
    {
        core->setRateAndBufferSizeDetails (sampleRateHz, blockSize);
        core->prepareToPlay (sampleRateHz, blockSize);
    }

    ~ProcessorTestRig() { core.reset(); } // before the temporary home goes

    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = core->getParams().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float getParameter (const juce::String& id) { return core->getParams().getParameter (id)->get(); }

    // Renders numSamples in blocks of at most blockSize, taking the events of `midi` (positions
    // counted from now) at their samples. Appends the host's MIDI out to `echoed` and returns the audio.
    juce::AudioBuffer<float> render (int numSamples, const juce::MidiBuffer& midi = {}, int blockSize = 0)
    {
        blockSize = blockSize > 0 ? blockSize : maxBlockSize;
        juce::AudioBuffer<float> output (2, numSamples);
        for (int start = 0; start < numSamples; start += blockSize)
        {
            const int length = std::min (blockSize, numSamples - start);
            juce::AudioBuffer<float> block (2, length);
            juce::MidiBuffer blockMidi;
            blockMidi.addEvents (midi, start, length, -start);
            if (beforeBlock)
                beforeBlock (renderedSamples);
            core->processBlock (block, blockMidi);
            for (const auto metadata : blockMidi)
            {
                const auto message = metadata.getMessage();
                if (message.isNoteOnOrOff())
                    echoed.push_back ({ renderedSamples + metadata.samplePosition, message.isNoteOn(), message.getNoteNumber(),
                                        (int) message.getVelocity(), message.getChannel() });
                else
                    unexpectedOutput.push_back (message);
            }
            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, start, block, channel, 0, length);
            renderedSamples += length;
        }
        return output;
    }

    int countNoteOns() const
    {
        int count = 0;
        for (const auto& note : echoed)
            count += note.isOn ? 1 : 0;
        return count;
    }

    std::unique_ptr<ZemCore> core;
    double rateHz;
    int maxBlockSize;
    int renderedSamples = 0;
    std::vector<Note> echoed;
    // Called with the rig's sample count before each block (a test moves its transport here).
    std::function<void (int)> beforeBlock;
    std::vector<juce::MidiMessage> unexpectedOutput;
};

inline float peakOf (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getMagnitude (0, buffer.getNumSamples());
}
