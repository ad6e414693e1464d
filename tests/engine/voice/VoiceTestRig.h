#pragma once

#include "engine/midi/MidiOutputQueue.h"
#include "engine/state/EngineState.h"
#include "engine/voice/SynthVoice.h"

#include <cmath>
#include <memory>
#include <vector>

// One voice with its engine state and MIDI queue, driven the way the engine loop drives it: the
// shared smoothers and the pitch instability advance before the voice renders, and the MIDI queue
// moves on after it. The state starts from the plug-in's defaults that matter to a voice: 8' range,
// fine tune centred, filter open without resonance, a plain saw, "Envelope" VCA with full sustain.
struct VoiceTestRig
{
    explicit VoiceTestRig (float sampleRateHz, std::unique_ptr<MtsClient> mts = {})
        : state (std::move (mts)), voice (sampleRateHz, &state, &midi), sampleRate (sampleRateHz)
    {
        state.prepare (sampleRateHz);
        state.fineTune = 0.5f;
        state.dcoRange = -12.0f;
        state.cutoff = 1.0f;
        state.sawVolume = 1.0f;
        state.vcaMode = true;
        state.adsrMode = AdsrMode::gateTrigger;
        state.portamentoMode = PortamentoMode::automatic;
        setControl (state.sustainSmoother, state.sustain, 1.0f);
        midi.reset();
    }

    // Sets a smoothed control and its smoother together, so the test does not wait for a glide.
    static void setControl (OnePoleSmoother& smoother, RelaxedAtomic<float>& control, float value)
    {
        control = value;
        smoother.setState (value);
    }

    float renderSample()
    {
        state.advanceParameterSmoothers();
        state.pitchInstability.processSample();
        float sum = 0.0f;
        voice.renderVoiceSample (sum);
        midi.advanceSample();
        return sum;
    }

    std::vector<float> render (int numSamples)
    {
        std::vector<float> out ((size_t) numSamples);
        for (auto& s : out)
            s = renderSample();
        return out;
    }

    int samplesFor (double seconds) const { return (int) std::lround (seconds * sampleRate); }

    EngineState state;
    MidiOutputQueue midi;
    SynthVoice voice;
    float sampleRate;
};
