#pragma once

#include "engine/voice/LadderMath.h"

#include <cmath>
#include <initializer_list>

// The four-stage ladder itself, run at four times the voice's sample rate. Each stage is a
// topology-preserving one-pole low-pass whose gain is shaped by a soft nonlinearity of its own
// state; the feedback loop around the four stages is solved in closed form for every step, so the
// resonance has no extra sample of delay and stays in tune up to the top of the range. The
// arithmetic lives in LadderMath.h, shared with the path that steps four voices' ladders at once.
struct LadderCore
{
    void reset() noexcept { state = {}; }

    // Whether the four stages and the previous input are all finite (neither infinite nor NaN).
    bool isFinite() const noexcept { return lanesFinite ({ SimdFloat4::load (state.stage.data()), SimdFloat4 (state.previousInput) }); }

    // Whether every lane of the vectors is finite: a float is infinite or NaN when its exponent
    // bits are all ones, one test for all lanes. Also for ladders whose stages are held in lanes.
    static bool lanesFinite (std::initializer_list<SimdFloat4> vectors) noexcept
    {
#if ZEM_SIMD_FLOAT4_SSE
        const __m128i exponent = _mm_set1_epi32 (0x7F800000);
        __m128i infinite = _mm_setzero_si128();
        for (const auto& x : vectors)
            infinite = _mm_or_si128 (infinite, _mm_cmpeq_epi32 (_mm_and_si128 (_mm_castps_si128 (x.v), exponent), exponent));
        return _mm_movemask_epi8 (infinite) == 0;
#else
        for (const auto& x : vectors)
            for (const float lane : x.v)
                if (! std::isfinite (lane))
                    return false;
        return true;
#endif
    }

    ladder::State<float> state;
};
