#pragma once

#include "engine/distortion/ZemDistortion.h"
#include "params/Params.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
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
// How a block is made. The processor walks its block sample by sample between the MIDI events,
// each handled at its sample, and calls renderVoices once a sample: the parameter smoothers and
// the pitch instability move on, the voice controller renders its voices into the sample's sum
// (the arpeggiator and the sequencer step there, at their samples), the LFO steps and the master
// volume's gain is read. After at most 64 such samples finishSamples runs the output stage over
// them: the distortion, stage by stage over the run (its resamplers skipped while silence comes
// into it at rest), then the volume.
//
// A voice's sample (SynthVoice) is, in this order: pitch and glide, smoothers and envelopes
// (startSample), the oscillator (Dco), the filter's coefficients and input (continueSample), the
// ladder's four oversampled steps (LadderFilter::runLadder, LadderMath.h), resampling down and the
// amplifier (finishSample); renderVoiceSample runs them one after another. renderVoiceSamples runs
// the same parts for all the controller's voices, and puts side by side in vector lanes what gains
// from it: three or more voices' oscillators (DcoStep.h), the voices' ladders and
// resamplers (AVX lanes where the processor has them, see cpuLanes), and a lone voice's, a pair's
// or a group's ladder steps carried into the next sample (finishLateSample completes them). The
// voices' outputs are summed in voice order whichever way they ran, so the sound is the same.
//
// A new step of a voice goes into the part of the sample it belongs to, written once over a lane
// type if it is to run in lanes (LaneMath.h; LadderMath.h shows how), so that renderVoiceSample
// and every lane path take it; a step on the voices' sum goes into finishSamples, over the run.
//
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
    // waiting between the voices' work. A voice may add its part of a sample's sum during a later
    // renderVoices (see SynthVoice::renderVoiceSamples): the outputs must stay where they are until
    // finishSamples, which completes them first.
    struct VoiceOutput
    {
        float voiceSum;         // the voices' sum
        float distortionAmount; // 0..1 as the sample read it; 0 bypasses
        float volumeGain;       // the master volume's gain for the sample
    };
    void renderVoices (VoiceOutput& output) noexcept;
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
