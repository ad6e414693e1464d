#pragma once

#include "engine/dsp/FastMath.h"
#include "engine/dsp/LaneMath.h"

#include <array>
#include <cstddef>

// Slow, tiny pitch wander shared by every oscillator: three sines at fixed frequencies (about 78.5,
// 382 and 183 Hz whatever the sample rate) with depths of a few thousandths of a semitone, each
// phase nudged by the partial sum before it so the result never settles into a plain chord of
// sines. Runs from construction; the engine never resets it.
//
// The engine ticks it once per sample, but its values depend on nothing but the sample rate, so
// they are worked out a block ahead: each sine of the block in one pass, four samples to a vector,
// the short phase sums in another. The passes do per sample exactly the operations the
// sample-by-sample formula does (the vector sine equals the scalar one bit for bit), so the values
// are the same; they only no longer wait on one another, which makes the wander several times
// cheaper than three chained sines per sample.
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
        if (next == kBlockSamples)
            computeBlock();
        output = block.output[next++];
    }

    // sampleRateHz in 1 kHz..10 MHz; other values keep the previous rate. A tiny rate would make the
    // phase step so large that subtracting 1 no longer changes it and the wrap loops would never end.
    void prepare (float sampleRateHz) noexcept
    {
        if (! (sampleRateHz >= 1000.0f && sampleRateHz <= 1.0e7f))
            return;
        // The block was worked out at the old rate: go on from the phases of the last tick.
        if (next > 0 && next < kBlockSamples)
        {
            phases = phasesAfter (next);
            next = kBlockSamples;
        }
        sampleRate = sampleRateHz;
        rate = kBaseFrequencyHz / sampleRateHz;
    }

    // Back to the phases and output of construction, keeping the rate.
    void reset() noexcept
    {
        phases = {};
        next = kBlockSamples;
        output = 0.0f;
    }

    // Pitch offset in semitones that every oscillator adds to its pitch.
    float getOutputSemitones() const noexcept { return output; }
    float getSampleRate() const noexcept { return sampleRate; }

    static constexpr float kBaseFrequencyHz = 261.6159f;

private:
    static constexpr std::size_t kBlockSamples = 64;

    struct Phases
    {
        float p1 = 0.0f, p2 = 0.0f, p3 = 0.0f;
    };

    // Advances a phase by step and keeps the sine's argument before the wrap.
    static float advancePhase (float& phase, float step, float scale) noexcept
    {
        phase += step;
        const float argument = scale * phase;
        while (phase > 1.0f)
            phase -= 1.0f;
        return argument;
    }

    // out := depth × sin (argument), or out += that when accumulating.
    static void addSines (std::array<float, kBlockSamples>& out, const std::array<float, kBlockSamples>& argument, float depth,
                          bool accumulate) noexcept
    {
        for (std::size_t i = 0; i < kBlockSamples; i += 4)
        {
            const auto term = SimdFloat4 (depth) * lanes::sin (SimdFloat4::load (argument.data() + i));
            (accumulate ? SimdFloat4::load (out.data() + i) + term : term).store (out.data() + i);
        }
    }

    // The arguments of one phase over the block: the phase steps by step plus spread × out[i] at
    // sample i. Four samples a round, so the one chain of additions is not held up by the loop's
    // own counting. Without spreading the step stands alone.
    template <bool spreading>
    static void advanceOverBlock (float& phase, std::array<float, kBlockSamples>& argument, float step, float spread,
                                  const std::array<float, kBlockSamples>& out, float scale) noexcept
    {
        float p = phase;
        const auto advance = [&] (std::size_t i) { argument[i] = advancePhase (p, spreading ? step + spread * out[i] : step, scale); };
        for (std::size_t i = 0; i < kBlockSamples; i += 4)
        {
            advance (i);
            advance (i + 1);
            advance (i + 2);
            advance (i + 3);
        }
        phase = p;
    }

    void computeBlock() noexcept
    {
        const float r = rate;
        const float k = scale;
        std::array<float, kBlockSamples> argument;
        auto& out = block.output;
        blockStart = phases;

        advanceOverBlock<false> (phases.p1, argument, 0.3f * r, 0.0f, out, k);
        addSines (out, argument, 0.0005f, false);
        advanceOverBlock<true> (phases.p2, argument, 1.46f * r, 0.1f, out, k);
        addSines (out, argument, 0.002f, true);
        advanceOverBlock<true> (phases.p3, argument, 0.7f * r, 0.1f, out, k);
        addSines (out, argument, 0.0004f, true);

        next = 0;
    }

    // The phases after the first count ticks of the block, worked out again tick by tick from its
    // start with the same operations (the vector sine equals the scalar one bit for bit); only a
    // rate change in the middle of a block needs them.
    Phases phasesAfter (std::size_t count) const noexcept
    {
        const float r = rate;
        const float k = scale;
        Phases p = blockStart;
        for (std::size_t i = 0; i < count; ++i)
        {
            float out = 0.0005f * lanes::sin (advancePhase (p.p1, 0.3f * r, k));
            out = out + 0.002f * lanes::sin (advancePhase (p.p2, 1.46f * r + 0.1f * out, k));
            advancePhase (p.p3, 0.7f * r + 0.1f * out, k);
        }
        return p;
    }

    struct Block
    {
        std::array<float, kBlockSamples> output {};
    };

    Phases phases;     // after the last sample worked out
    Phases blockStart; // before the first sample of the block
    Block block;
    std::size_t next = kBlockSamples;
    float sampleRate = 44100.0f;
    float rate = 0.005932333f; // kBaseFrequencyHz / 44100
    float scale = 6.283185f;
    float output = 0.0f;
};
