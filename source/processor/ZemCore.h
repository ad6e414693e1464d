#pragma once

#include "params/Params.h"
#include "processor/KeyboardStateMirror.h"
#include "processor/MessageThreadMidiInput.h"
#include "processor/NoteExpressionCapabilities.h"
#include "processor/PresetSelectorInterface.h"
#include "processor/state/StateContext.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>

class MidiOutputQueue;
class PresetStepper;
class SynthEngine;
class ZemAAXClientExtensions;
class ZemMidiProcessorBase;
class ZemMpeProcessor;
class ZemProperties;

// The host-facing audio processor: builds and owns the parameter store, the settings, the MIDI
// queues, the synth engine, the MPE processor and the preset stepper; walks each block sample by sample, dispatching
// MIDI at its own sample; and implements the preset interface. It has no editor of its own: the
// plug-in (ZemPlugin, in the layer above) adds it, so the processor builds and runs without one.
//
// Threads: processBlock and the MIDI dispatch run on the audio thread and take no lock but the
// on-screen keyboard's. Program changes, preset-arrow presses and record notifications are handed
// to the message thread through atomics that a 20 ms timer serves, so the audio thread never posts
// a message. That timer is a member, not a base class: the host builds the plug-in on its own
// thread while the plug-in's message thread runs timers, and a timer base started in this
// constructor could be called while the plug-in class above it is still being built or torn down.
class ZemCore : public juce::AudioProcessor,
                      public juce::ChangeBroadcaster,
                      public PresetSelectorInterface,
                      public NoteExpressionCapabilities
{
public:
    ZemCore();
    ~ZemCore() override;

    // --- Host-facing answers ---------------------------------------------------------------
    const juce::String getName() const override;
    void prepareToPlay (double sampleRateHz, int maximumBlockSize) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool supportsMPE() const override { return true; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    // Whatever the index: marks the sequencer pattern changed so that the editor reloads it.
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    // Whatever the index: sets the current program name.
    void changeProgramName (int index, const juce::String& newName) override;

    const juce::String getInputChannelName (int channelIndex) const override { return juce::String (channelIndex + 1); }
    const juce::String getOutputChannelName (int channelIndex) const override { return juce::String (channelIndex + 1); }
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    ZemAAXClientExtensions& getAAXClientExtensions() noexcept { return *aaxClientExtensions; }

    // --- Note expression (CLAP) --------------------------------------------------------------
    bool supportsDirectEvent (std::uint16_t spaceId, std::uint16_t type) override;
    void handleDirectEvent (const NoteExpression::EventHeader& event, int sampleOffset) override;

    // --- Preset interface --------------------------------------------------------------------
    bool loadPreset (juce::String path) override;
    juce::String getCurrentPresetPath() override;
    juce::String getCurrentProgramName() override;
    void setCurrentPresetPath (juce::String path) override;
    void setCurrentProgramName (juce::String name) override;
    juce::String getPresetsDirectory() override;
    bool loadPresetFile (juce::File file, bool useFileNameAsProgramName, bool sequencerOnly) override;
    juce::XmlElement createStateXml (juce::String newProgramName) override;

    // Applies a state document (host state, preset file, default preset).
    void applyStateXml (const juce::XmlElement& document, const juce::String& newProgramName, bool sequencerOnly);

    // Plays a short MIDI message from the message thread (the editor's keyboards): it reaches the
    // MIDI dispatch at the start of the next block.
    bool playFromMessageThread (const juce::MidiMessage& message) noexcept { return messageThreadMidi.push (message); }

    // Loads entry N of the naturally sorted preset list for a pending MIDI program change; the
    // timer calls it on the message thread.
    void servePendingProgramChange();

    Params& getParams() noexcept { return *params; }
    SynthEngine& getSynthEngine() noexcept { return *synthEngine; }
    ZemMpeProcessor& getMpeProcessor() noexcept { return *mpeProcessor; }
    ZemProperties& getProperties() noexcept { return *properties; }
    MidiOutputQueue& getMidiOutputQueue() noexcept { return *midiOutputQueue; }
    PresetStepper& getPresetStepper() noexcept { return *presetStepper; }
    ZemMidiProcessorBase& getMidiProcessor() noexcept { return *midiProcessor; }

    // Members in declaration order; teardown runs in the reverse order.
    std::unique_ptr<Params> params;
    juce::MidiKeyboardState keyboardState;
    // The notes held in keyboardState, for the editor's keyboard to show; its only listener.
    KeyboardStateMirror keyboardStateMirror { keyboardState };
    std::unique_ptr<ZemMpeProcessor> mpeProcessor;
    std::unique_ptr<ZemAAXClientExtensions> aaxClientExtensions;
    std::unique_ptr<SynthEngine> synthEngine;
    std::unique_ptr<MidiOutputQueue> midiOutputQueue;
    std::unique_ptr<ZemMidiProcessorBase> midiProcessor;
    float sampleRate = 44100.0f;
    juce::MidiMessage currentMidiMessage;
    float lastBpm = 120.0f;
    std::unique_ptr<ZemProperties> properties;
    std::unique_ptr<PresetStepper> presetStepper;
    std::atomic<int> pendingProgramNumber { -1 };

private:
    // Serves, every 20 ms on the message thread, what the audio thread handed over.
    void serveMessageThread();
    StateContext makeStateContext();
    void dropMidiChangesOlderThanTheLoad();
    void handleMidiEvent (const juce::MidiMessage& message);
    void handleController (int channel, int controller, int value, bool mpeMode);
    void followHost();
    void followSampleRate();
    void applySampleRate (float hostRate);
    bool isExternalStepNote (int channel) const noexcept;
    void queueParameter (const juce::String& parameterId, float normalisedValue);

    MessageThreadMidiInput messageThreadMidi;

    // Taken by everything that reads or writes the state as a whole (host state, presets, program
    // changes, program name and preset path). A host may call the state methods on its own thread
    // while the plug-in's message thread runs its timers: JUCE's Linux VST3 wrapper keeps a message
    // thread of its own until the host attaches its run loop through an editor. The audio thread
    // never takes it.
    juce::CriticalSection stateLock;
    std::atomic<bool> recordChangePending { false };

    struct MessageThreadService final : juce::Timer
    {
        explicit MessageThreadService (ZemCore& ownerToServe) : owner (ownerToServe) {}
        void timerCallback() override { owner.serveMessageThread(); }
        ZemCore& owner;
    };
    MessageThreadService messageThreadService { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemCore)
};
