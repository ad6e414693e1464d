#pragma once

#include "engine/voice/LadderMath.h"

#include <cmath>

// The four-stage ladder itself, run at four times the voice's sample rate. Each stage is a
// topology-preserving one-pole low-pass whose gain is shaped by a soft nonlinearity of its own
// state; the feedback loop around the four stages is solved in closed form for every step, so the
// resonance has no extra sample of delay and stays in tune up to the top of the range. The
// arithmetic lives in LadderMath.h, shared with the path that steps four voices' ladders at once.
struct LadderCore
{
    using Outputs = ladder::StepOutputs<float>;

    // One oversampled step. gain: the prewarped stage gain G; feedback: the loop gain k;
    // loopFactor: the factor that estimates the loop for the input saturation.
    Outputs step (float v, float gain, float feedback, float loopFactor) noexcept
    {
        return ladder::step (state, v, gain, feedback, loopFactor);
    }

    void reset() noexcept { state = {}; }

    // Whether the four stages and the previous input are all finite (neither infinite nor NaN).
    bool isFinite() const noexcept
    {
#if ZEM_SIMD_FLOAT4_SSE
        // A float is finite unless its exponent bits are all ones: one test for the four stages.
        const __m128i exponent = _mm_set1_epi32 (0x7F800000);
        const __m128i stages = _mm_and_si128 (_mm_castps_si128 (_mm_loadu_ps (state.stage.data())), exponent);
        return _mm_movemask_epi8 (_mm_cmpeq_epi32 (stages, exponent)) == 0 && std::isfinite (state.previousInput);
#else
        return std::isfinite (state.stage[0]) && std::isfinite (state.stage[1]) && std::isfinite (state.stage[2]) && std::isfinite (state.stage[3])
               && std::isfinite (state.previousInput);
#endif
    }

    ladder::State<float> state;
};
