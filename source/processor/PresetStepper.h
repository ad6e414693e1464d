#pragma once

#include "params/Params.h"
#include "processor/PresetSelectorInterface.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

// The preset arrows: a press of "presetup" or "presetdown" (a host, the editor or a learned MIDI
// controller moving it to exactly 1) asks for the next or previous file of the naturally sorted
// preset list, without wrapping at the ends. The request is only stored where the press arrives
// (any thread, the audio thread among them); the processor's message-thread timer serves it,
// since loading a preset reads files.
class PresetStepper final : private juce::AudioProcessorValueTreeState::Listener
{
public:
    PresetStepper (Params& params, PresetSelectorInterface& presetSelector);
    ~PresetStepper() override;

    // Every preset file below the presets folder, naturally sorted by full path: the order of
    // preset stepping and of MIDI program changes.
    static juce::Array<juce::File> collectPresetFiles (PresetSelectorInterface& presetSelector);

    // Makes a pending step now (message thread). While MIDI learn is armed the step waits, so an
    // arrow can be learned without leaving the preset.
    void servePresetStep();

private:
    void parameterChanged (const juce::String& parameterId, float value) override;

    Params& params;
    PresetSelectorInterface& presetSelector;
    std::atomic<int> pendingStep { 0 };

    JUCE_DECLARE_NON_COPYABLE (PresetStepper)
};
