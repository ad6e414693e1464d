#include "engine/voice/Dco.h"

#include "engine/dsp/FastMath.h"

#include <algorithm>
#include <cmath>

Dco::Dco()
{
    prepare (44100.0f);
}

void Dco::prepare (float sampleRateHz) noexcept
{
    sampleRate = sampleRateHz;
    inverseSampleRate = 1.0f / sampleRateHz;
    pulse.prepare (sampleRateHz);
    sub.prepare (sampleRateHz);
    sub2.prepare (sampleRateHz);
    noise.prepare (sampleRateHz);
    jitterSmoother.prepare (sampleRateHz);
}

void Dco::restartAfterRateChange() noexcept
{
    frequencyHz = 0.0f;
    noise.clearFirstStage();
    jitterSmoother.reset();
}

void Dco::reset() noexcept
{
    jitterSmoother.reset();
    pulse.reset();
    sub.reset();
    sub2.reset();
    saw.reset();
    noise.reset();
    phase = halfPhase = quarterPhase = 0.0f;
    frequencyHz = 0.0f;
    pulseOut = sawOut = subOut = noiseOut = 0.0f;
}

void Dco::realignSubPhases() noexcept
{
    const float h = phase;
    if (std::abs (h - 2.0f * halfPhase) < 0.6f)
        halfPhase = h * 0.5f;
    if (std::abs (h - 4.0f * quarterPhase) < 0.6f)
        quarterPhase = h * 0.25f;
}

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

void Dco::process (float& sample, float pitchSemitones, float envelope, const DcoSettings& settings) noexcept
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
