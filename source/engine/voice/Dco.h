#pragma once

#include "engine/dsp/NoiseGenerator.h"
#include "engine/dsp/OnePoleSmoother.h"
#include "engine/state/EngineModes.h"
#include "engine/voice/BlepGenerators.h"

// What the oscillator reads from the engine each sample. The voice fills it from the engine state,
// so the oscillator itself can be tested and timed without one.
struct DcoSettings
{
    float pitchInstabilitySemitones = 0.0f;
    float pwmDepth = 0.0f;       // 0..1
    PwmMode pwmMode = PwmMode::envelope;
    float lfoTriangle = 0.0f;    // −1..1
    SubOscMode subOscMode = SubOscMode::twoOctavesDownPulses;
    bool whiteNoise = false;
    bool noiseFloor = false;
    float pulseVolume = 0.0f, sawVolume = 0.0f, subOscVolume = 0.0f, noiseVolume = 0.0f;
};

// The voice's sound source: one main phase drives a band-limited pulse (with pulse-width
// modulation) and a band-limited saw, the phases one and two octaves down drive the sub-oscillator,
// and a noise source adds white or low-passed noise. Each source's latest sample stays readable
// for the filter's frequency modulation.
//
// The pitch carries a tiny random jitter (up to ±0.01 semitone) that changes once per cycle, as a
// free-running analogue oscillator does; the jitter and the noise share one generator.
class Dco
{
public:
    Dco();

    void prepare (float sampleRateHz) noexcept;

    // All phases, pending corrections, noise and jitter back to construction; keeps the rate.
    void reset() noexcept;

    // What a rate change has always restarted, and only that: the pitch jitter and the noise's
    // first low-pass stage. The phases run on.
    void restartAfterRateChange() noexcept;

    // One sample: adds the mix to sample. pitchSemitones on the MIDI note scale (69 = 440 Hz);
    // envelope is the filter envelope's value, used by the envelope pulse-width mode.
    void process (float& sample, float pitchSemitones, float envelope, const DcoSettings& settings) noexcept;

    // At a note start from idle: brings the sub phases back in line with the main phase when they
    // have drifted by less than 0.6 of a cycle.
    void realignSubPhases() noexcept;

    float getPulseOut() const noexcept { return pulseOut; }
    float getSawOut() const noexcept { return sawOut; }
    float getSubOut() const noexcept { return subOut; }
    float getNoiseOut() const noexcept { return noiseOut; }
    float getFrequencyHz() const noexcept { return frequencyHz; }

    // Test seam: the spectrum tests need a perfectly periodic tone.
    void setPitchJitterEnabled (bool enabled) noexcept { pitchJitterEnabled = enabled; }

private:
    float pulseWidth (float envelope, const DcoSettings& settings) const noexcept;
    float subOscillator (SubOscMode mode) noexcept;

    OnePoleSmoother jitterSmoother { 3.0f };
    BlepPulse pulse, sub, sub2;
    BlepSaw saw;
    NoiseGenerator noise;

    float sampleRate = 44100.0f, inverseSampleRate = 1.0f / 44100.0f;
    float phase = 0.0f, halfPhase = 0.0f, quarterPhase = 0.0f;
    float frequencyHz = 0.0f;
    float pulseOut = 0.0f, sawOut = 0.0f, subOut = 0.0f, noiseOut = 0.0f;
    bool pitchJitterEnabled = true;
};
