#include "engine/voice/DcoLanesAvx.h"

// Built with AVX enabled (see CMakeLists.txt), under the same rule as LadderStepsAvx.cpp: every
// function this file instantiates takes the file's own lane type, so no inline function built for
// AVX can stand in for the baseline copy another file uses.
#if defined(__AVX__)
    #include "engine/dsp/Avx8.h"
    #include "engine/voice/DcoStep.h"

namespace
{
// The lanes below count set: a masked load leaves the others 0 and never reads past them, a
// masked store leaves them alone.
__m256i firstLanes (int count) noexcept
{
    alignas (32) static const int32_t kWindow[16] { -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0 };
    return _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (kWindow + 8 - count));
}

// NoiseGenerator::nextWhite in every lane, written out here rather than called: an inline function
// built for AVX must not stand in for the baseline one. The seeds wrap around as unsigned products
// do; the low 32 bits of the product are the same signed or unsigned.
Avx8 nextWhite (int32_t* seeds) noexcept
{
    const __m128i multiplier = _mm_set1_epi32 ((int32_t) NoiseGenerator::kMultiplier);
    const __m128i low = _mm_mullo_epi32 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (seeds)), multiplier);
    const __m128i high = _mm_mullo_epi32 (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (seeds + 4)), multiplier);
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (seeds), low);
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (seeds + 4), high);
    const __m256 asFloats = _mm256_cvtepi32_ps (_mm256_insertf128_si256 (_mm256_castsi128_si256 (low), high, 1));
    return Avx8 (_mm256_mul_ps (asFloats, _mm256_set1_ps (NoiseGenerator::kWhiteScale)));
}

// Whether the rows' members are the group's oscillators, in order: rows hold their members in the
// first lanes and null pointers after them, as the group's pointers read through the lane mask are.
bool holdsGroup (const DcoLaneRows& rows, Dco* const* group, int lanes) noexcept
{
    // Eight 64-bit lanes below lanes set, in two halves.
    alignas (32) static const int64_t kWindow[16] { -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0 };
    const int64_t* window = kWindow + 8 - lanes;
    const auto pointers = [] (Dco* const* from) { return reinterpret_cast<const double*> (from); };
    const __m256d low = _mm256_maskload_pd (pointers (group), _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (window)));
    const __m256d high = _mm256_maskload_pd (pointers (group + 4), _mm256_loadu_si256 (reinterpret_cast<const __m256i*> (window + 4)));
    const __m256d differences = _mm256_or_pd (_mm256_xor_pd (low, _mm256_load_pd (pointers (rows.members))),
                                              _mm256_xor_pd (high, _mm256_load_pd (pointers (rows.members + 4))));
    return _mm256_testz_si256 (_mm256_castpd_si256 (differences), _mm256_castpd_si256 (differences)) != 0;
}
} // namespace

bool dcoLanesAvx::step (DcoLaneRows& rows, Dco* const* group, int lanes, const float* pitches, const float* envelopes, float* samples,
                        const DcoSettings& settings) noexcept
{
    if (! holdsGroup (rows, group, lanes))
        return false;
    const __m256i mask = firstLanes (lanes);
    const Avx8 mixes = Avx8 (0.0f)
                       + Dco::step (rows, rows.members, lanes, Avx8 (_mm256_maskload_ps (pitches, mask)), Avx8 (_mm256_maskload_ps (envelopes, mask)),
                                    settings, nextWhite);
    _mm256_maskstore_ps (samples, mask, mixes.v);
    return true;
}
#else
    #error "DcoLanesAvx.cpp must be built with AVX enabled"
#endif
