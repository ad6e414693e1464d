#pragma once

#include "engine/dsp/FastMath.h"
#include "engine/dsp/NoiseGenerator.h"
#include "engine/dsp/OnePoleSmoother.h"
#include "engine/state/EngineModes.h"
#include "engine/voice/BlepGenerators.h"

#include <algorithm>
#include <cmath>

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

inline float Dco::pulseWidth (float envelope, const DcoSettings& settings) const noexcept
{
    const float depth = settings.pwmDepth;
    if (! (depth > 0.0f))
        return 0.496f;

    float modulation;
    switch (settings.pwmMode)
    {
        case PwmMode::manual: modulation = 0.47f * depth; break;
        case PwmMode::lfo: modulation = (0.245f * settings.lfoTriangle + 0.245f) * depth; break;
        case PwmMode::envelope:
        default: modulation = 0.49f * envelope * depth; break;
    }
    return 0.496496022f + 0.992f * modulation;
}

inline float Dco::subOscillator (SubOscMode mode) noexcept
{
    switch (mode)
    {
        case SubOscMode::twoOctavesDown: return sub.process (quarterPhase, frequencyHz * 0.25f, 0.500069976f);
        case SubOscMode::oneOctaveDown: return sub.process (halfPhase, frequencyHz * 0.5f, 0.500100017f);
        case SubOscMode::twoOctavesDownPulses:
        default:
        {
            // Two pulses two octaves down, a quarter and three quarters wide: a square-like sub
            // with a distinct hollow colour. Same frequency, so one width scale serves both.
            const float subFrequencyHz = frequencyHz * 0.25f;
            const float widthScale = sub.widthScaleFor (subFrequencyHz);
            return -0.25f * sub.process (quarterPhase, subFrequencyHz, 0.250070006f, widthScale)
                   - sub2.process (quarterPhase, subFrequencyHz, 0.750699997f, widthScale);
        }
    }
}

// The per-sample step is inlined into the voice, which fills the settings just before: they then
// stay in registers instead of passing through memory. GCC judges the step too large to inline on
// its own, so it is asked to.
#if defined(__GNUC__) || defined(__clang__)
__attribute__ ((always_inline))
#endif
inline void Dco::process (float& sample, float pitchSemitones, float envelope, const DcoSettings& settings) noexcept
{
    const float jitter = jitterSmoother.getState();
    frequencyHz = 440.0f * fastPow2 ((settings.pitchInstabilitySemitones + pitchSemitones + jitter) * 0.0833333358f - 5.75f);

    // Limits keep the phase moving and below one wrap per sample whatever the pitch.
    const float inc = std::max (std::min (frequencyHz * inverseSampleRate, 0.5f), 1.0e-7f);

    phase += inc;
    halfPhase += inc * 0.5f;
    quarterPhase += inc * 0.25f;

    pulseOut = pulse.process (phase, frequencyHz, pulseWidth (envelope, settings));

    float sawPhase = phase;
    if (phase >= 1.0f)
    {
        sawPhase = phase - 1.0f;
        saw.insertWrap (sawPhase * sampleRate / frequencyHz);
    }
    // The correction term takes out most of the DC that the delayed step correction adds.
    sawOut = (float) ((double) saw.advance() + (double) sawPhase - 0.5 - 0.45 * 16.0 * (double) inc);

    subOut = subOscillator (settings.subOscMode);

    if (phase >= 1.0f)
    {
        const auto seed = noise.nextSeed();
        if (pitchJitterEnabled)
            jitterSmoother.process ((float) seed * 4.65661277e-12f);
        phase -= 1.0f;
    }
    if (halfPhase >= 1.0f)
        halfPhase -= 1.0f;
    if (quarterPhase >= 1.0f)
        quarterPhase -= 1.0f;

    noiseOut = 2.0f * (settings.whiteNoise ? noise.nextWhite() : noise.nextLowpassed());

    // The noise never falls fully silent: a tiny floor keeps a trace of it in the mix.
    const float noiseFloor = settings.noiseFloor ? 1.0e-8f : 1.0e-9f;
    sample += noiseOut * (settings.noiseVolume + noiseFloor) + pulseOut * settings.pulseVolume
              + 1.2f * sawOut * settings.sawVolume + 0.65f * subOut * settings.subOscVolume;
}
