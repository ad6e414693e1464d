#pragma once

#include "engine/dsp/FastMath.h"

// Slow, tiny pitch wander shared by every oscillator: three sines at fixed frequencies (about 78.5,
// 382 and 183 Hz whatever the sample rate) with depths of a few thousandths of a semitone, each
// phase nudged by the partial sum before it so the result never settles into a plain chord of
// sines. Runs from construction and is never reset.
class VcoPitchInstability
{
public:
    VcoPitchInstability() noexcept = default;
    virtual ~VcoPitchInstability() = default;

    VcoPitchInstability (const VcoPitchInstability&) = default;
    VcoPitchInstability& operator= (const VcoPitchInstability&) = default;

    // One tick per output sample; afterwards getOutputSemitones() holds the new offset.
    void processSample() noexcept
    {
        const float r = rate;
        const float k = scale;

        phase1 += 0.3f * r;
        output = 0.0005f * fastSin (k * phase1);
        while (phase1 > 1.0f)
            phase1 -= 1.0f;

        phase2 += 1.46f * r + 0.1f * output;
        output += 0.002f * fastSin (k * phase2);
        while (phase2 > 1.0f)
            phase2 -= 1.0f;

        phase3 += 0.7f * r + 0.1f * output;
        output += 0.0004f * fastSin (k * phase3);
        while (phase3 > 1.0f)
            phase3 -= 1.0f;
    }

    // sampleRateHz in 1 kHz..10 MHz; other values keep the previous rate. A tiny rate would make the
    // phase step so large that subtracting 1 no longer changes it and the wrap loops would never end.
    void setSampleRate (float sampleRateHz) noexcept
    {
        if (! (sampleRateHz >= 1000.0f && sampleRateHz <= 1.0e7f))
            return;
        sampleRate = sampleRateHz;
        rate = kBaseFrequencyHz / sampleRateHz;
    }

    // Pitch offset in semitones that every oscillator adds to its pitch.
    float getOutputSemitones() const noexcept { return output; }
    float getSampleRate() const noexcept { return sampleRate; }

    static constexpr float kBaseFrequencyHz = 261.6159f;

private:
    float phase1 = 0.0f;
    float phase2 = 0.0f;
    float phase3 = 0.0f;
    float sampleRate = 44100.0f;
    float rate = 0.005932333f; // kBaseFrequencyHz / 44100
    float scale = 6.283185f;
    float output = 0.0f;
};
