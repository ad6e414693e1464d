#include "engine/voice/DcoLanesAvx.h"

// Built with AVX enabled (see CMakeLists.txt), under the same rule as LadderStepsAvx.cpp: every
// function this file instantiates takes the file's own lane type, so no inline function built for
// AVX can stand in for the baseline copy another file uses.
#if defined(__AVX__)
    #include "engine/dsp/Avx8.h"
    #include "engine/voice/DcoLanes.h"

namespace
{
// The lanes below count set: a masked load leaves the others 0 and never reads past them, a
// masked store leaves them alone.
__m256i firstLanes (int count) noexcept
{
    alignas (32) static const int32_t kWindow[16] { -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0 };
    return _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (kWindow + 8 - count));
}
} // namespace

void dcoLanesAvx::findJumps (DcoLaneRows& rows, const float* pitches, const float* envelopes, int lanes, const Dco& first,
                             const DcoSettings& settings) noexcept
{
    const __m256i mask = firstLanes (lanes);
    Dco::findJumps<Avx8> (rows, 0, Avx8 (_mm256_maskload_ps (pitches, mask)), Avx8 (_mm256_maskload_ps (envelopes, mask)), first, settings);
}

void dcoLanesAvx::mixOutputs (DcoLaneRows& rows, float* samples, int lanes, const DcoSettings& settings) noexcept
{
    // NoiseGenerator::nextWhite in every lane, written out here rather than called: an inline
    // function built for AVX must not stand in for the baseline one.
    for (int i = 0; i < DcoLaneRows::kLanes; ++i)
    {
        rows.seed[i] = (int32_t) ((uint32_t) rows.seed[i] * NoiseGenerator::kMultiplier);
        rows.white[i] = (float) rows.seed[i] * NoiseGenerator::kWhiteScale;
    }
    _mm256_maskstore_ps (samples, firstLanes (lanes), Dco::mixOutputs<Avx8> (rows, 0, settings).v);
}
#else
    #error "DcoLanesAvx.cpp must be built with AVX enabled"
#endif
