#pragma once

#include "engine/dsp/LaneMath.h"
#include "engine/voice/BlepTable.h"

#include <algorithm>
#include <array>
#include <cstddef>

// The ring of pending band-limiting corrections of one generator. A naive jump of sign s adds
// s × (1 − step) over the next 16 samples, read from the shared band-limited step table with linear
// interpolation between its sub-steps.
class BlepRing
{
public:
    // A jump of sign s (+1 or −1) that happened delaySamples (0 .. 1) before the current sample.
    void insertStep (float sign, float delaySamples) noexcept { addStep (ring.data(), 1, ringIndex, sign, delaySamples); }

    // The same into a ring kept elsewhere, as oscillators stepped side by side keep theirs: slot k
    // at slots[k × stride], the current slot at index.
    static void addStep (float* slots, int stride, int index, float sign, float delaySamples) noexcept;

    // The pending corrections moved out to such a ring (its current slot at index) and back in: the
    // order from the current slot is all that matters.
    void copyOut (float* slots, int stride, int index) const noexcept
    {
        for (int k = 0; k < blep::kTaps; ++k)
            slots[((index + k) & (blep::kTaps - 1)) * stride] = ring[(std::size_t) ((ringIndex + k) & (blep::kTaps - 1))];
    }
    void copyIn (const float* slots, int stride, int index) noexcept
    {
        for (int k = 0; k < blep::kTaps; ++k)
            ring[(std::size_t) k] = slots[((index + k) & (blep::kTaps - 1)) * stride];
        ringIndex = 0;
    }

    // Once per sample, after any insertion: clears the current slot, moves on and returns the
    // correction for the new slot. The slot of the step's own sample is cleared before it is read,
    // so the value applied at that sample is the tap for one sample later.
    float advance() noexcept
    {
        ring[(std::size_t) ringIndex] = 0.0f;
        ringIndex = (ringIndex + 1) & (blep::kTaps - 1);
        return ring[(std::size_t) ringIndex];
    }

    void clear() noexcept { ring = {}; }
    void reset() noexcept
    {
        clear();
        ringIndex = 0;
    }

private:
    std::array<float, blep::kTaps> ring {};
    int ringIndex = 0;
};

// Band-limited pulse: −0.5 from the phase wrap to the width point, +0.5 after it.
class BlepPulse
{
public:
    void prepare (float sampleRateHz) noexcept
    {
        sampleRate = sampleRateHz;
        inverseSampleRate = 1.0f / sampleRateHz;
    }

    // Phase 0 at the high level, no pending corrections; keeps the rate.
    void reset() noexcept
    {
        ring.reset();
        level = 1.0f;
    }

    // phase: the caller's running phase (may have reached 1 on this sample, the pulse wraps its own
    // copy); frequencyHz > 0; width 0..1 (share of the cycle spent at −0.5). Called for every
    // sample of every voice: kept inline, so the oscillator's per-sample values stay in registers.
    float process (float newPhase, float frequencyHz, float width) noexcept
    {
        return process (newPhase, frequencyHz, width, widthScaleFor (frequencyHz));
    }

    // The same with the width scale of widthScaleFor (frequencyHz) given, for pulses that share a
    // frequency and work it out once.
    float process (float newPhase, float frequencyHz, float width, float widthScale) noexcept
    {
        float phase = newPhase;
        if (phase >= 1.0f)
        {
            phase -= 1.0f;
            rise (phase, frequencyHz);
        }

        const float threshold = thresholdFor (width, widthScale);
        if (phase >= threshold && level == 1.0f)
            fall (phase, threshold, frequencyHz);

        return output (ring.advance(), level);
    }

    // How much of the cycle the width may use at a frequency: the width point stays at least about
    // one sample away from either wrap, so the pulse never vanishes at high pitches. Over a lane
    // type (see LaneMath.h), so that several oscillators work it out side by side.
    template <typename V>
    V widthScaleFor (V frequencyHz) const noexcept
    {
        // (float) (1 − 2 × inverseSampleRate × frequencyHz), worked out in double.
        using lanes::mulAddScaleInDouble;
        return mulAddScaleInDouble (V (1.0f), -(2.0 * (double) inverseSampleRate), frequencyHz, 1.0);
    }

    // The phase at which the pulse falls for a width and width scale.
    template <typename V>
    static V thresholdFor (V width, V widthScale) noexcept
    {
        return width * widthScale + (V (0.5f) - V (0.5f) * widthScale);
    }

    // The sample's output from the ring's correction and the level.
    template <typename V>
    static V output (V correction, V level) noexcept
    {
        return correction - V (0.5f) * level;
    }

    // The two jumps: the rise at the wrap (wrappedPhase: the phase after it) and the fall at the
    // threshold, each with its correction. Oscillators stepped side by side find the jumps in
    // their lanes and call these for the lanes that have one.
    void rise (float wrappedPhase, float frequencyHz) noexcept
    {
        level = 1.0f;
        ring.insertStep (1.0f, riseDelay (wrappedPhase, frequencyHz));
    }

    void fall (float phase, float threshold, float frequencyHz) noexcept
    {
        level = -1.0f;
        ring.insertStep (-1.0f, fallDelay (phase, threshold, frequencyHz));
    }

    // How long before the current sample each jump happened, in samples.
    float riseDelay (float wrappedPhase, float frequencyHz) const noexcept { return wrappedPhase * sampleRate / frequencyHz; }
    float fallDelay (float phase, float threshold, float frequencyHz) const noexcept
    {
        return std::min ((phase - threshold) * sampleRate / frequencyHz, 1.0f);
    }

    float advance() noexcept { return ring.advance(); }

    float getLevel() const noexcept { return level; }
    void setLevel (float newLevel) noexcept { level = newLevel; }
    BlepRing& getRing() noexcept { return ring; }

private:
    BlepRing ring;
    float sampleRate = 44100.0f, inverseSampleRate = 1.0f / 44100.0f;
    float level = 1.0f;
};

// Band-limited rising saw; its only jump is the wrap, inserted by the caller (the oscillator knows
// the wrap and its exact time).
class BlepSaw
{
public:
    void insertWrap (float delaySamples) noexcept { ring.insertStep (1.0f, delaySamples); }
    float advance() noexcept { return ring.advance(); }
    void reset() noexcept { ring.reset(); }
    BlepRing& getRing() noexcept { return ring; }

private:
    BlepRing ring;
};
