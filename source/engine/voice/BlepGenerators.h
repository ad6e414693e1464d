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

    // Slot k after the current one of a ring kept at from (stride, current slot at fromIndex) into
    // slot k after toIndex of one kept at to: how oscillators move their rings into lanes and back.
    static void copySlots (const float* from, int fromStride, int fromIndex, float* to, int toStride, int toIndex) noexcept
    {
        for (int k = 0; k < blep::kTaps; ++k)
            to[((toIndex + k) & (blep::kTaps - 1)) * toStride] = from[((fromIndex + k) & (blep::kTaps - 1)) * fromStride];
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
        jumps (newPhase, frequencyHz, [width, widthScale] { return thresholdFor (width, widthScale); }, sampleRate, level,
               [this] (float sign, float delaySamples) { ring.insertStep (sign, delaySamples); });
        return output (ring.advance(), level);
    }

    // One sample's jumps, for this pulse and for pulses that keep their level and ring elsewhere (the
    // oscillator's): the rise at the wrap, then the fall at the threshold; each sets the level and
    // hands its sign and delay to insert (sign, delaySamples) for the ring. threshold () gives the
    // fall's phase; it is only asked for while the level is high, as a low pulse cannot fall, so
    // for about half of each cycle the oscillator skips working it out.
    template <typename Threshold, typename Insert>
    static void jumps (float newPhase, float frequencyHz, Threshold&& threshold, float sampleRateHz, float& level, Insert&& insert) noexcept
    {
        float phase = newPhase;
        if (phase >= 1.0f)
        {
            phase -= 1.0f;
            level = 1.0f;
            insert (1.0f, riseDelay (phase, frequencyHz, sampleRateHz));
        }
        if (level == 1.0f)
        {
            const float fallsAt = threshold();
            if (phase >= fallsAt)
            {
                level = -1.0f;
                insert (-1.0f, fallDelay (phase, fallsAt, frequencyHz, sampleRateHz));
            }
        }
    }

    // How long before the current sample each jump happened, in samples: the rise at the wrap
    // (wrappedPhase: the phase after it) and the fall at the threshold.
    static float riseDelay (float wrappedPhase, float frequencyHz, float sampleRateHz) noexcept
    {
        return wrappedPhase * sampleRateHz / frequencyHz;
    }
    static float fallDelay (float phase, float threshold, float frequencyHz, float sampleRateHz) noexcept
    {
        return std::min ((phase - threshold) * sampleRateHz / frequencyHz, 1.0f);
    }

    // How much of the cycle the width may use at a frequency: the width point stays at least about
    // one sample away from either wrap, so the pulse never vanishes at high pitches. Over a lane
    // type (see LaneMath.h), so that several oscillators work it out side by side.
    template <typename V>
    static V widthScaleFor (V frequencyHz, float inverseSampleRateHz) noexcept
    {
        // (float) (1 − 2 × inverseSampleRate × frequencyHz), worked out in double.
        using lanes::mulAddScaleInDouble;
        return mulAddScaleInDouble (V (1.0f), -(2.0 * (double) inverseSampleRateHz), frequencyHz, 1.0);
    }
    template <typename V>
    V widthScaleFor (V frequencyHz) const noexcept
    {
        return widthScaleFor (frequencyHz, inverseSampleRate);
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

private:
    BlepRing ring;
    float sampleRate = 44100.0f, inverseSampleRate = 1.0f / 44100.0f;
    float level = 1.0f;
};
