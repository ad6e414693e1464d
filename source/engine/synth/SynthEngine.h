#pragma once

#include "engine/distortion/ZemDistortion.h"
#include "engine/state/ParameterSnapshot.h"
#include "engine/voice/VoiceBlock.h"
#include "params/Params.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

struct EngineState;
class Lfo;
class MidiOutputQueue;
class MtsClient;
class VoiceController;

// The root of the synth engine. It listens to every parameter of both trees and turns each change
// into engine values (EngineState) or requests to the voice controller, the arpeggiator and
// sequencer and the LFO; once per sample it renders the voices, the distortion, the LFO and the
// master volume. The notes the voices play are echoed into the MIDI output queue it is given.
//
// Threads: parameterChanged runs on whatever thread changes a parameter, the audio thread among
// them (hosts may automate there), so handlers only store values and post requests. processSample
// runs on the audio thread; prepare runs where the processor prepares (prepareToPlay, and at
// construction), never beside processSample.
//
// How a block is made. The processor walks its block between the MIDI events, each handled at its
// sample, and asks renderVoices for the samples up to the next one. Those render as sub-blocks of
// up to VoiceBlock::kMaxSamples, each ending before a sample on which something discrete happens:
// an arpeggiator or sequencer step or gate length running out, the LFO gate retriggering or
// closing a voice, a request waiting to be served, a parameter value changing. The voice controller
// decides that a sample at a time (VoiceController::takeQuietSample), taking the part of the
// sample that reaches no voice (the players' clock, the LFO gate's record); for each such sample a
// pass moves the parameter smoothers and the pitch instability on, keeps the sample's snapshot for
// the voices, steps the LFO and reads the master volume's gain; then the voices render over the
// sub-block (VoiceBlock), with nothing changing any of them in between. A sample on which something
// happens renders alone (renderVoices for one output): the players' step or the gate's change, then
// the voices, then the LFO (restarted first where a step asks for it). So every sample's arithmetic
// and its order are what rendering sample by sample gives. A sub-block in which every voice sleeps
// (no direct voice awake, or each of the players' voices silent) keeps no snapshots and renders no
// voices, and unless the LFO gate reads the LFO at each sample, the LFO runs through it working
// out only its last tick's outputs. After at most 64 samples finishSamples runs the output stage
// over them: the distortion, stage by stage over the run (its resamplers skipped while silence
// comes into it at rest), then the volume.
//
// Where a voice's state lives. Each owner of voices (the direct voices, the players) keeps one voice
// block (VoiceBlock) and hands it its voices once, as it makes them: voice k lives in lane k from
// then on. What runs side by side in lanes, the oscillator's and the filter's state, sits in rows
// of eight lanes in the block (VoiceLanes: DcoRows, FilterRows), voice k in lane k % 8 of lane group
// k / 8; the envelopes, glide, smoothers and the DC blocker, which each voice steps on its own,
// stay in SynthVoice. Dco and LadderFilter are views of their lane. A lane whose voice does not run
// in a sample keeps its state; nothing moves between lanes.
//
// How the voices render. One renderer for any number of voices (VoiceBlock::render), a sample at
// a time within a sub-block: each voice's own part in voice order (SynthVoiceSample.h: starts,
// envelopes, pitch, the filter's inputs, the amplifier's level), then the lane steps of each lane
// group (VoiceLaneSteps.h: the oscillators, the FM smoothing, the filters' resampling up and
// coefficients; the ladders' four steps, interleaved with the next sample's parts, and resampling
// down), then the amplifiers and the sum in voice order. The lane steps are written once over a
// lane type and built for the baseline x86-64 lanes and, in a file built for AVX, for AVX lanes;
// the block picks one when it is made or prepared (CpuLanes.h). Each type steps a group's eight
// lanes, or its lower four in a sample where only they run (a mono note); lanes a sub-block does
// not render are set aside for it (VoiceLanes::renderedBits). SynthVoice::renderVoiceSample runs
// the same steps over a float for a voice that stands alone: the reference the block is tested
// against.
//
// Where a new step goes. A step of a voice that reads only the voice and the sample's snapshot
// goes into its own part (SynthVoiceSample.h), which the reference and the block both run. A step
// that runs side by side goes into the lane steps, written over the lane type (DcoStep.h and
// LadderFilterStep.h show how), its state in a row of the lanes, and the reference step calls it
// over a float. A step on the voices' sum goes into finishSamples, over the run.

// Every DSP block of the engine (oscillator, filter, envelopes, smoothers, resamplers, ...) has the
// same two calls. prepare (sampleRateHz) takes the rate and everything worked out from it, and
// clears no running state. reset() clears the running state (filter memories, phases, envelopes
// to idle), keeping the rate and the settings, so a reset block renders exactly as a freshly
// prepared one. Where a rate change has always restarted a part of a voice, the owner says so by
// calling restartAfterRateChange() after prepare.
class SynthEngine final : public juce::AudioProcessorValueTreeState::Listener
{
public:
    SynthEngine (Params& params, MidiOutputQueue& midiOutput, float sampleRateHz);
    // With a given MTS-ESP client (tests use a fake master; null: none).
    SynthEngine (Params& params, MidiOutputQueue& midiOutput, float sampleRateHz, std::unique_ptr<MtsClient> mtsClient);
    ~SynthEngine() override;

    // Adopts the sample rate in every part of the engine: before the first sample, and again when
    // the rate changes. Rates of 0 or below (or not finite) run the engine at 44100 Hz. Restarts
    // the smoothers.
    void prepare (float sampleRateHz);

    // Registers the engine as listener of every parameter and hands it each current value once.
    void deliverAllParameters();

    // value is on the parameter's own range (0..max).
    void parameterChanged (const juce::String& parameterId, float value) override;

    // One output sample (the same for both channels).
    float processSample() noexcept;

    // processSample in two parts, so that the output stage can run over many samples at once: the
    // voices, the LFO and the volume of one sample (in sample order, between the MIDI events), and
    // then the distortion and the volume for a run of such samples. The output stage keeps state of
    // its own only, so a run gives bit for bit what processSample gives sample by sample; in a loop
    // of its own its chains of dependent steps overlap from one sample to the next instead of
    // waiting between the voices' work.
    struct VoiceOutput
    {
        float voiceSum;         // the voices' sum
        float distortionAmount; // 0..1 as the sample read it; 0 bypasses
        float volumeGain;       // the master volume's gain for the sample
    };
    void renderVoices (VoiceOutput& output) noexcept;
    // renderVoices for up to count samples (count >= 1) between events: as many as render as one
    // block (see the note above), at least one. Returns how many.
    int renderVoices (VoiceOutput* outputs, int count) noexcept;
    void finishSamples (const VoiceOutput* voices, float* output, int count) noexcept;

    // Sets the arpeggiator/sequencer rate from "arpseqtempo" (0..1) and publishes its text.
    void updateArpSeqRate (float rateNorm) noexcept;

    // The parameter that changed last, the target of MIDI learn; -1 before any change.
    int getLastChangedParameterIndex() const noexcept { return lastChangedParameterIndex.load (std::memory_order_relaxed); }

    EngineState& getEngineState() noexcept { return *engineState; }
    VoiceController& getVoiceController() noexcept { return *voiceController; }
    Lfo& getLfo() noexcept { return *lfo; }
    float getSampleRate() const noexcept { return sampleRateHz; }

private:
    void handleParameter (ParameterIndex index, float v);
    void updateDcoLfoDepth();
    void updateFilterEnvelopeAmount();
    juce::AudioProcessorValueTreeState& treeFor (const juce::String& parameterId) const;

    ZemDistortion distortion;
    // Each sample's engine values in a block of samples, for the voices. The first
    // keptSnapshotsValid of them hold the values the snapshot copied at its keptSnapshotsCopy-th
    // copy, so while no copy follows only the values made every sample need taking.
    std::array<ParameterSnapshot, VoiceBlock::kMaxSamples> blockSnapshots;
    std::uint32_t keptSnapshotsCopy = 0;
    int keptSnapshotsValid = 0;
    std::array<VoiceSampleInputs, VoiceBlock::kMaxSamples> blockInputs;
    std::array<float, VoiceBlock::kMaxSamples> blockSums;
    std::unique_ptr<EngineState> engineState;
    std::unique_ptr<VoiceController> voiceController;
    std::unique_ptr<Lfo> lfo;
    bool pauseRecordHeld = false;
    Params& params;
    std::atomic<int> lastChangedParameterIndex { -1 };
    juce::HashMap<juce::String, int> indexById;
    float sampleRateHz = 44100.0f;

    JUCE_DECLARE_NON_COPYABLE (SynthEngine)
};
