#pragma once

#include "engine/midi/MidiOutputQueue.h"
#include "engine/notes/VoiceController.h"
#include "engine/state/EngineState.h"
#include "engine/voice/SynthVoice.h"

#include <cmath>
#include <memory>
#include <vector>

// The direct voices with their engine state and MIDI output, driven sample by sample the way the
// engine drives them. Echoed notes are collected with their absolute sample positions.
struct DirectVoicesRig
{
    struct Echo
    {
        long long sample;
        bool isNoteOn;
        int note;
        int velocity;
    };

    explicit DirectVoicesRig (float sampleRateHz = 48000.0f)
        : state (std::unique_ptr<MtsClient> {}),
          controller (state, sampleRateHz, midi)
    {
        state.prepare (sampleRateHz);
        // A plain audible voice: saw at full level, open filter, full sustain, quick envelopes.
        state.sawVolume = 1.0f;
        state.cutoff = 1.0f;
        state.sustain = 1.0f;
        state.attack = 0.0f;
        state.decay = 0.2f;
        state.release = 0.3f;
        state.fineTune = 0.5f;
        state.vcaMode = true;
        state.adsrMode = AdsrMode::gateTrigger;   // "Gate + Trigger"
        state.portamentoMode = PortamentoMode::off;
        midi.reset();
    }

    ManualVoiceController& voices() { return controller.getManualVoices(); }
    SynthVoice& voice (int index) { return voices().getVoice (index); }

    /** Renders n samples of the voices (direct or arpeggiator/sequencer branch); returns false
        if any sample was not finite. */
    bool render (int numSamples)
    {
        auto allFinite = true;
        for (int i = 0; i < numSamples; ++i)
        {
            state.advanceParameterSmoothers();
            float sum = 0.0f;
            controller.renderSample (sum);
            allFinite = allFinite && std::isfinite (sum);
            lastSample = sum;
            midi.advanceSample();
            ++sampleNow;

            if (midi.getSamplePosition() == kBlockSize)
                endBlock();
        }
        return allFinite;
    }

    /** Hands the block's echoes over, as the processor does at each block end. */
    void endBlock()
    {
        if (midi.getSamplePosition() == 0)
            return;   // no sample computed since the last block end: keep what was added since

        const auto blockStart = sampleNow - midi.getSamplePosition();
        juce::MidiBuffer host;
        midi.copyToHost (host);
        for (const auto metadata : host)
        {
            const auto m = metadata.getMessage();
            echoes.push_back ({ blockStart + metadata.samplePosition, m.isNoteOn (true), m.getNoteNumber(), m.getVelocity() });
        }
        midi.reset();
    }

    /** Echoes handed over so far, after closing the current block. */
    const std::vector<Echo>& flushEchoes()
    {
        endBlock();
        return echoes;
    }

    static constexpr int kBlockSize = 256;

    EngineState state;
    MidiOutputQueue midi;
    VoiceController controller;
    std::vector<Echo> echoes;
    long long sampleNow = 0;
    float lastSample = 0.0f;
};
