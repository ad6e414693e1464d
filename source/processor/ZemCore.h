#pragma once

#include "params/Params.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// The host-facing processor. For now it carries the parameter store and renders silence; the
// engine, the state document and the settings join it as they are built.
class ZemCore final : public juce::AudioProcessor
{
public:
    ZemCore();
    ~ZemCore() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRateHz, int maximumBlockSize) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    Params& getParams() noexcept { return *params; }

private:
    std::unique_ptr<Params> params;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemCore)
};
