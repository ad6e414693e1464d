#pragma once

#include <array>
#include <cstddef>

// One 2x stage of a half-band resampler: how many allpass coefficients it has and how wide its
// transition band is (relative to the higher of its two sample rates).
struct HalfBandStageDesign
{
    int coefficientCount;
    double transitionBandwidth;
};

// The three stages of a resampler cascade. A, the steepest, works at the boundary of the base rate
// where the guard band between the audio band and its first image is narrowest; B and C work at
// higher rates where the images lie further away, so fewer, wider-band coefficients suffice.
struct HalfBandCascadeDesign
{
    HalfBandStageDesign a, b, c;
};

// Around the voice filter: only A and B are used (4x).
inline constexpr HalfBandCascadeDesign kFilterHalfBandDesign { { 8, 0.01 }, { 4, 0.255 }, { 4, 0.3775 } };

// Around the output distortion (8x).
inline constexpr HalfBandCascadeDesign kDistortionHalfBandDesign { { 8, 0.04 }, { 4, 0.27 }, { 4, 0.385 } };

enum class HalfBandStage
{
    A = 0,
    B = 1,
    C = 2
};

// The designed allpass coefficients of a resampler cascade's three stages. Each design has one
// definition, which every resampler of that design refers to: the upsampler and the downsampler
// that run together around a filter, and the resamplers of several voices that run side by side in
// vector lanes, which load the coefficients once for all of them from that definition.
class HalfBandCoefficients
{
public:
    static constexpr int kMaxPerStage = 8;

    struct Stage
    {
        float coefficients[kMaxPerStage] {};
        int coefficientCount = 0;
    };

    // The one definition of a design, made the first time it is asked for (it may allocate and
    // lock: resamplers ask when they are made, never on the audio thread) and kept for the life of
    // the program.
    static const HalfBandCoefficients& of (const HalfBandCascadeDesign& design);

    // Designs the three stages (coefficient counts above kMaxPerStage are limited to it).
    explicit HalfBandCoefficients (const HalfBandCascadeDesign& design);

    const Stage& operator[] (HalfBandStage stage) const noexcept { return stages[static_cast<std::size_t> (stage)]; }

    HalfBandCascadeDesign design;
    Stage stages[3];
};

// Cascaded 2x up- and downsampling with polyphase half-band IIR filters: each stage splits its
// coefficients over two chains of first-order allpass sections (even indices in the first chain,
// odd in the second), which run at the lower of the stage's two rates. IIR rather than FIR keeps
// the latency to a few samples at the cost of a phase error near the band edge, which a synth voice
// does not mind.
//
// The upsampling and the downsampling paths keep separate states, so one object may serve both
// directions. Every path runs stage A at the base rate boundary (1x <-> 2x), B at 2x <-> 4x and C at
// 4x <-> 8x, the order the transition widths are designed for.
//
// All processing is allocation free and noexcept; non-finite input is replaced by 0 before it can
// reach a state.
class HalfBandOversampler
{
public:
    static constexpr int kMaxCoefficientsPerStage = HalfBandCoefficients::kMaxPerStage;

    // A resampler of the design, all states zero. It refers to the design's one definition of the
    // coefficients (HalfBandCoefficients::of), which the resamplers of the same design share.
    HalfBandOversampler (HalfBandStageDesign stageA, HalfBandStageDesign stageB, HalfBandStageDesign stageC);
    explicit HalfBandOversampler (const HalfBandCascadeDesign& design);
    explicit HalfBandOversampler (const HalfBandCoefficients& sharedCoefficients) noexcept;

    // Zeroes the allpass states of both directions, keeping the coefficients.
    void reset() noexcept;

    // One stage, one direction. up2 turns one sample into two (earlier first); down2 turns two
    // samples (earlier first) into one.
    void up2 (HalfBandStage stage, float input, float& earlierOutput, float& laterOutput) noexcept;
    float down2 (HalfBandStage stage, float earlierInput, float laterInput) noexcept;

    // 1x -> 4x (A then B) and 4x -> 1x (B then A); samples in time order.
    void up4 (float input, std::array<float, 4>& output) noexcept;
    float down4 (const std::array<float, 4>& input) noexcept;

    // 1x -> 8x (A, B, C) and 8x -> 1x (C, B, A); samples in time order.
    void up8 (float input, std::array<float, 8>& output) noexcept;
    float down8 (const std::array<float, 8>& input) noexcept;

    // up8 and down8 over count samples in time order: the same results as count calls one after
    // another, in less time, because the stages keep their states in registers over the whole run
    // and the steps of one sample overlap those of the next. up8Run writes 8 * count samples;
    // down8Run reads 8 * count.
    void up8Run (const float* input, float* output, int count) noexcept;
    void down8Run (const float* input, float* output, int count) noexcept;

    // Whether every state of both directions is exactly zero (either sign). Then a run of zeros in
    // gives zeros out: the sections only add, subtract and multiply, so nothing but the sign of a
    // zero can differ from the resampler's own run, and the caller may leave it at rest.
    bool atRest() const noexcept;

    int getCoefficientCount (HalfBandStage stage) const noexcept;
    float getCoefficient (HalfBandStage stage, int index) const noexcept;
    const HalfBandCoefficients& getCoefficients() const noexcept { return *coefficients; }

private:
    // A section's last input is the last output of the section before it in its chain, so the
    // sections of one stage direction hold no more than this: the last inputs of the two chains'
    // first sections (even chain, odd chain), then the last output of each section. Section i's
    // last input is history[i], its last output history[i + 2].
    struct AllpassChainState
    {
        float history[kMaxCoefficientsPerStage + 2] {};
    };

    // A stage's states, one per direction; its coefficients are in the shared definition.
    struct Stage
    {
        AllpassChainState upState, downState;
    };

    // Whether the first stageCount stages have the counts of the engine's designs, whose two chains
    // run side by side in vector lanes with their states in registers (bit for bit the same).
    bool runsPaired (int stageCount) const noexcept;
    void runUp2 (std::size_t stage, float input, float& earlierOutput, float& laterOutput) noexcept;
    float runDown2 (std::size_t stage, float earlierInput, float laterInput) noexcept;
    const HalfBandCoefficients::Stage& coefficientsOf (std::size_t stage) const noexcept { return coefficients->stages[stage]; }

    const HalfBandCoefficients* coefficients;
    Stage stages[3];
    bool pairedUp4 = false, pairedUp8 = false;
};
