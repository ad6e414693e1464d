#pragma once

#include "engine/lfo/LfoOscillator.h"

#include <atomic>

struct EngineState;
class PublishedRate;

// The engine's global LFO. Its rate is free (0.02 to 30 Hz) or one of 32 divisions of the tempo,
// taken from EngineState's "lforate", "lfosync" and tempo fields. Each tick publishes the chosen
// waveform (negated when inverted) and the never-inverted sine and triangle to EngineState for the
// voices.
//
// Threads: processSample and trigger run on the audio thread. updateRate, setWaveform and
// setInverted may run on any thread that changes a parameter, and updateRate also on the audio
// thread (tempo and sample-rate changes); they only store numbers and publish the rate text
// without building strings.
class Lfo
{
public:
    // Both references must outlive the LFO. rateText receives the rate shown to the user.
    Lfo (EngineState& engineState, PublishedRate& rateText);

    // Recomputes the rate and the oscillator's increment from EngineState and publishes the text:
    // the division name when synced, else the rate in Hz.
    void updateRate() noexcept;

    // One tick (once per sample).
    void processSample() noexcept;
    // count ticks (at least one) of which nothing reads any but the last one's outputs (samples on
    // which the voices sleep and the LFO gate is not asked): the same state afterwards as count
    // processSample calls, the intermediate outputs not worked out.
    void processSamplesUnheard (int count) noexcept;

    // Restarts the cycle and draws a new random value (note-on and sequencer steps with LFO
    // trigger on).
    void trigger() noexcept;

    // sampleRateHz must be finite and positive; other values are ignored. Updates the rate.
    void prepare (float sampleRateHz) noexcept;

    // The random waveform holds each value for a cycle; the noise is low-passed.
    void setWaveform (LfoWaveform newWaveform) noexcept { waveform.store (newWaveform, std::memory_order_relaxed); }

    // Inversion negates the value output only; sine and triangle stay as they are.
    void setInverted (bool inverted) noexcept { sign.store (inverted ? -1.0f : 1.0f, std::memory_order_relaxed); }

    // Read-outs, safe from any thread.
    double getRateHz() const noexcept { return rateHz.load (std::memory_order_relaxed); }
    double getTriangleValue() const noexcept { return oscillator.getTriangleValue(); }

    // Audio thread only.
    const LfoOscillator& getOscillator() const noexcept { return oscillator; }

private:
    EngineState& engineState;
    PublishedRate& rateText;
    LfoOscillator oscillator;

    std::atomic<LfoWaveform> waveform { LfoWaveform::triangle };
    std::atomic<float> sign { 1.0f };
    std::atomic<double> rateHz { 1.0 };
    double output = 0.0;
};
