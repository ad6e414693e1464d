#pragma once

// The ladder steps of several voices, one voice per lane of an AVX register (eight lanes) or of a
// four-lane register in AVX encoding, for processors that have AVX: fewer instructions than the
// SSE lanes, whose values no longer fit the registers, and the coefficients, whose double steps
// take one instruction for four lanes. Every lane performs the same correctly rounded operations in
// the same order as ladder::step and ladderCoefficients over floats (no fused multiply-add), so the
// results are bit for bit those of the SSE path. The code lives in a file of its own, built for
// AVX; nothing else is, so the plug-in still runs on a baseline x86-64 processor, and the engine
// calls it only after checking. Built where ZEM_LADDER_AVX is defined: x86-64 with GCC or Clang,
// but not Windows, where the compiler cannot keep the 32-byte values it spills aligned on the stack.
namespace ladder
{
// The ladders of one group, one row per lane (four or eight). Unused lanes point at rows of harmless
// values. Every row is read before any is written, so unused lanes may share rows.
struct LadderRows
{
    float* const* stageRows;              // the four stage states, read and written
    float* const* previousInputs;         // one float each: the last scaled input, read and written
    const float* const* upsampledRows;    // the four oversampled inputs
    float* const* outputRows;             // the four outputs
    const float* const* inputRows;        // the eight inputs of ladderCoefficients, when not cached
    // Eight floats each: gain, feedback, first and other loop factor, input gain, cutoff and two
    // spare; read when cached, else written with what the inputs give (the spares with 0).
    float* const* coefficientRows;
    int twoPoleLanes;                     // bit j set: lane j keeps the two-pole output
    bool cached;
};

// The coefficients (unless cached) and the four steps of one sample for four or eight ladders.
// Only call them where the processor has AVX.
void runFourLaddersAvx (const LadderRows& ladders) noexcept;
void runEightLaddersAvx (const LadderRows& ladders) noexcept;

// The coefficients of eight ladders (see LadderCoefficients.h): inputRows[j] holds the eight inputs
// of ladderCoefficients for lane j, outputs[i] receives the eight lanes of gain, feedback, first and
// other loop factor, input gain and cutoff, in that order. Only where the processor has AVX.
void eightCoefficientsAvx (const float* const* inputRows, float* const* outputs) noexcept;
// The same for four ladders in four lanes.
void fourCoefficientsAvx (const float* const* inputRows, float* const* outputs) noexcept;
} // namespace ladder
