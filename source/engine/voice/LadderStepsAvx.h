#pragma once

// The ladder steps of eight voices in one 8-lane AVX register per value, for processors that have
// AVX: a third of the instructions of two 4-lane SSE halves, whose values no longer fit the
// registers. Every lane performs the same correctly rounded operations in the same order as
// ladder::step over floats (no fused multiply-add), so the results are bit for bit those of the
// SSE path. The code lives in a file of its own, built for AVX; nothing else is, so the plug-in
// still runs on a baseline x86-64 processor, and the engine calls it only after checking. Built
// where ZEM_LADDER_AVX is defined: x86-64 with GCC or Clang, but not Windows, where the compiler
// cannot keep the 32-byte values it spills aligned on the stack.
namespace ladder
{
// The eight ladders' rows (four floats each: stage states, oversampled inputs, outputs) and their
// per-lane values (eight floats each). Unused lanes point at rows of harmless values.
struct EightLadders
{
    const float* const* stageRows;
    float* const* stageOutRows;
    const float* const* upsampledRows;
    float* const* outputRows;
    float* previousInput; // read and written
    const float* gain;
    const float* feedback;
    const float* firstLoopFactor;
    const float* otherLoopFactor;
    const float* inputGain;
    const float* twelveDb; // non-zero: the lane keeps the two-pole output
};

// The four steps of one sample for eight ladders. Only call it where the processor has AVX.
void runEightLaddersAvx (const EightLadders& ladders) noexcept;

// The coefficients of eight ladders (see LadderCoefficients.h): inputRows[j] holds the eight inputs
// of ladderCoefficients for lane j, outputs[i] receives the eight lanes of gain, feedback, first and
// other loop factor, input gain and cutoff, in that order. Only where the processor has AVX.
void eightCoefficientsAvx (const float* const* inputRows, float* const* outputs) noexcept;
} // namespace ladder
