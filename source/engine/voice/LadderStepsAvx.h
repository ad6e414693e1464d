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
// The group steps themselves are LadderFilter's (takeGroupStepsAvx, loadGroupStagesAvx,
// groupStep), as they read and write the filters' fields where they are.
namespace ladder
{
// The coefficients of eight ladders (see LadderCoefficients.h), as the group steps work them out:
// inputRows[j] holds the eight inputs of ladderCoefficients for lane j, outputs[i] receives the
// eight lanes of gain, feedback, first and other loop factor, input gain and cutoff, in that order.
// Only where the processor has AVX.
void eightCoefficientsAvx (const float* const* inputRows, float* const* outputs) noexcept;
// The same for four ladders in four lanes.
void fourCoefficientsAvx (const float* const* inputRows, float* const* outputs) noexcept;
} // namespace ladder
