#pragma once

#include <algorithm>
#include <cstdint>

// White and low-passed noise from a 32-bit multiplicative congruential generator. The sequence is
// deterministic from seed 1, so every instance (and every test) hears the same noise.
class NoiseGenerator
{
public:
    NoiseGenerator() noexcept = default;

    // Next white sample in -1..1.
    float nextWhite() noexcept { return whiteFromSeed (nextSeed()); }

    // White noise through two one-pole low-pass stages at about 11025 Hz × 44.1 kHz / rate.
    float nextLowpassed() noexcept { return lowpass (nextWhite(), low1, low2, coefficient); }

    // The two low-pass stages' step, over a lane type (float or a SimdFloat4-like vector), so that
    // several generators' noise is filtered side by side: returns the new second stage.
    template <typename V>
    static V lowpass (V white, V& stage1, V& stage2, float stageCoefficient) noexcept
    {
        stage1 = stage1 + (white - stage1) * V (stageCoefficient);
        stage2 = stage2 + (stage1 - stage2) * V (stageCoefficient);
        return stage2;
    }

    // White noise from a seed as nextWhite makes it.
    static float whiteFromSeed (int32_t value) noexcept { return (float) value * kWhiteScale; }
    static constexpr uint32_t kMultiplier = 16807u;
    static constexpr float kWhiteScale = 4.65661287e-10f;

    // Advances the generator and returns the new seed, as a signed 32-bit value. The product is
    // formed in unsigned arithmetic: the wrap-around is intended, and signed overflow would be
    // undefined behaviour.
    int32_t nextSeed() noexcept
    {
        seed = seedAfter (seed);
        return seed;
    }
    static int32_t seedAfter (int32_t value) noexcept { return (int32_t) ((uint32_t) value * kMultiplier); }

    int32_t getSeed() const noexcept { return seed; }

    // sampleRateHz > 0; other values keep the previous coefficient. Below 11025 Hz the coefficient
    // is held at 1 (no filtering): above 2 the two stages would grow without bound.
    void prepare (float sampleRateHz) noexcept
    {
        if (sampleRateHz > 0.0f)
            coefficient = std::min (1.0f, 11025.0f / sampleRateHz);
    }

    // The sequence starts again from seed 1 and both low-pass stages from 0.
    void reset() noexcept
    {
        seed = 1;
        low1 = 0.0f;
        low2 = 0.0f;
    }

    // What a rate change has always restarted in the oscillator and the LFO: the first low-pass
    // stage only. The sequence and the second stage run on.
    void clearFirstStage() noexcept { low1 = 0.0f; }

    float getCoefficient() const noexcept { return coefficient; }

private:
    int32_t seed = 1;
    float coefficient = 0.25f; // 11025 / 44100
    float low1 = 0.0f;
    float low2 = 0.0f;
};
