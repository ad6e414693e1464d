#pragma once

#include "AudioProcessorDummy.h"
#include "ParameterTable.h"
#include "PresetMetadata.h"
#include "PublishedRate.h"
#include "SharedConstants.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>

// Looks up a parameter by ID for callers that only need that (the MIDI parameter queue).
class ITreeStateWrapper
{
public:
    // The parameter with this ID, or nullptr when the ID names none.
    virtual juce::AudioParameterFloat* getParameter (juce::String id) = 0;

protected:
    ~ITreeStateWrapper() = default;
};

// The parameter store of one plug-in instance: both parameter trees, lookups by ID and by index,
// the MIDI-learn map and what describes the current program.
class Params final : public ITreeStateWrapper
{
public:
    explicit Params (juce::AudioProcessor& owner);
    ~Params();

    using TextFunction = std::function<juce::String (float, int)>;

    // Creates one parameter, registers it under its ID and the next free index, and hands it to
    // the layout. The form without a text function shows the value with two decimals.
    void setupParam (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                     const juce::String& id,
                     const juce::String& name,
                     float maxValue,
                     float defaultValue,
                     TextFunction textFunction,
                     bool meta,
                     bool automatable);
    void setupParam (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                     const juce::String& id,
                     const juce::String& name,
                     float maxValue,
                     float defaultValue,
                     bool meta,
                     bool automatable);

    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
    juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayoutNoHost();

    // Normalised value (0..1) of the parameter with this ID; 0 for an ID that names none.
    float getValue (const juce::String& id) const;

    juce::AudioParameterFloat* getParameter (juce::String id) override;
    // The parameter with this index (0..76), or nullptr.
    juce::AudioParameterFloat* getParameterByIndex (int index) const;

    // The value-to-text of a parameter row, bound to this store for the two rate texts.
    juce::String valueToText (ValueTexts::Kind kind, float value) const;

    std::unique_ptr<AudioProcessorDummy> dummyProcessor;
    PresetMetadata presetMetadata;
    juce::HashMap<juce::String, juce::AudioParameterFloat*> parametersById;
    juce::HashMap<int, juce::AudioParameterFloat*> parametersByIndex;
    // Declared before the trees so that it outlives the host tree that refers to it.
    juce::UndoManager undoManager { 100, 100 };
    std::unique_ptr<juce::AudioProcessorValueTreeState> treeState;
    std::unique_ptr<juce::AudioProcessorValueTreeState> noHostTreeState;
    juce::AudioProcessor& processor;
    juce::String programName { "Startup" };
    juce::String currentPresetPath;
    juce::String category;

    // Entry c: index of the parameter that controller c drives; 0 = not mapped. Written by the
    // audio thread (learning) and by state restores, read by both, so each entry is atomic.
    static constexpr int kMidiMapSize = 256;
    std::array<std::atomic<int>, kMidiMapSize> midiMap {};

    // Rates the engine publishes; the "lforate" and "arpseqtempo" texts read them.
    PublishedRate arpSeqTempoText;
    PublishedRate lfoRateText;

    int nextParameterIndex = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Params)
};
