#include "engine/voice/VoiceLanes.h"

// Built with AVX enabled (see CMakeLists.txt) and reached only where the processor has it. Every
// function this file instantiates takes its own lane type (Avx8, in an unnamed namespace), so no
// inline function built for AVX can stand in for the baseline copy another file uses.
#if defined(__AVX__)
    #include "engine/dsp/Avx4.h"
    #include "engine/dsp/Avx8.h"
    #include "engine/voice/VoiceLaneSteps.h"

namespace
{
// NoiseGenerator::nextWhite in the lanes that step, written out here rather than called: an inline
// function built for AVX must not stand in for the baseline one. The seeds wrap around as unsigned
// products do; the low 32 bits of the product are the same signed or unsigned.
Avx8 nextWhite (int32_t* seeds, int, Avx8 runs) noexcept
{
    const __m128i multiplier = _mm_set1_epi32 ((int32_t) NoiseGenerator::kMultiplier);
    const __m128i oldLow = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (seeds));
    const __m128i oldHigh = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (seeds + 4));
    const __m256 old = _mm256_castsi256_ps (_mm256_insertf128_si256 (_mm256_castsi128_si256 (oldLow), oldHigh, 1));
    const __m256 next = _mm256_castsi256_ps (_mm256_insertf128_si256 (_mm256_castsi128_si256 (_mm_mullo_epi32 (oldLow, multiplier)),
                                                                      _mm_mullo_epi32 (oldHigh, multiplier), 1));
    const __m256i kept = _mm256_castps_si256 (_mm256_blendv_ps (old, next, runs.v));
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (seeds), _mm256_castsi256_si128 (kept));
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (seeds + 4), _mm256_extractf128_si256 (kept, 1));
    return Avx8 (_mm256_mul_ps (_mm256_cvtepi32_ps (kept), _mm256_set1_ps (NoiseGenerator::kWhiteScale)));
}

// The same where every lane with a voice steps: the seeds move on in every lane.
Avx8 nextWhite (int32_t* seeds, int bits, lanes::EveryLane) noexcept
{
    return nextWhite (seeds, bits, Avx8 (_mm256_castsi256_ps (_mm256_set1_epi32 (-1))));
}

// The same in the lower half of the lanes.
Avx4 nextWhiteInHalf (int32_t* seeds, int, Avx4 runs) noexcept
{
    const __m128i old = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (seeds));
    const __m128 next = _mm_castsi128_ps (_mm_mullo_epi32 (old, _mm_set1_epi32 ((int32_t) NoiseGenerator::kMultiplier)));
    const __m128i kept = _mm_castps_si128 (_mm_blendv_ps (_mm_castsi128_ps (old), next, runs.v));
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (seeds), kept);
    return Avx4 (_mm_mul_ps (_mm_cvtepi32_ps (kept), _mm_set1_ps (NoiseGenerator::kWhiteScale)));
}

Avx4 nextWhiteInHalf (int32_t* seeds, int bits, lanes::EveryLane) noexcept
{
    return nextWhiteInHalf (seeds, bits, Avx4 (_mm_castsi128_ps (_mm_set1_epi32 (-1))));
}

// Each step in the lower half of the lanes where only they run in the sample, else in all.
void oscillators (VoiceLanes& lanes, const DcoSettings& settings, int i) noexcept
{
    if (voiceLaneSteps::lowerHalfOnly (lanes, i))
        voiceLaneSteps::oscillatorStep<Avx4> (lanes, settings, i, [] (int32_t* seeds, int bits, auto runs) { return nextWhiteInHalf (seeds, bits, runs); });
    else
        voiceLaneSteps::oscillatorStep<Avx8> (lanes, settings, i, [] (int32_t* seeds, int bits, auto runs) { return nextWhite (seeds, bits, runs); });
}

void filterInputs (VoiceLanes& lanes, int i) noexcept
{
    if (voiceLaneSteps::lowerHalfOnly (lanes, i))
        voiceLaneSteps::filterInputs<Avx4> (lanes, i);
    else
        voiceLaneSteps::filterInputs<Avx8> (lanes, i);
}

void firstLadderStep (VoiceLanes& lanes, int i) noexcept
{
    if (voiceLaneSteps::lowerHalfOnly (lanes, i))
        voiceLaneSteps::firstLadderStep<Avx4> (lanes, i);
    else
        voiceLaneSteps::firstLadderStep<Avx8> (lanes, i);
}

void lastLadderSteps (VoiceLanes& lanes, int i) noexcept
{
    if (voiceLaneSteps::lowerHalfOnly (lanes, i))
        voiceLaneSteps::lastLadderSteps<Avx4> (lanes, i);
    else
        voiceLaneSteps::lastLadderSteps<Avx8> (lanes, i);
}

void laneSample (VoiceLanes& lanes, const DcoSettings& settings, int i) noexcept
{
    if (voiceLaneSteps::lowerHalfOnly (lanes, i - 1) && voiceLaneSteps::lowerHalfOnly (lanes, i))
        voiceLaneSteps::laneSample<Avx4> (lanes, settings, i, [] (int32_t* seeds, int bits, auto runs) { return nextWhiteInHalf (seeds, bits, runs); });
    else
        voiceLaneSteps::laneSample<Avx8> (lanes, settings, i, [] (int32_t* seeds, int bits, auto runs) { return nextWhite (seeds, bits, runs); });
}

void putBack (VoiceLanes& lanes, int laneBits) noexcept
{
    voiceLaneSteps::putBack<Avx8> (lanes, laneBits);
}

const VoiceLaneSteps kAvxSteps { oscillators, filterInputs, firstLadderStep, laneSample, lastLadderSteps, putBack };
} // namespace

const VoiceLaneSteps& avxVoiceLaneSteps() noexcept
{
    return kAvxSteps;
}
#else
    #error "VoiceLanesAvx.cpp must be built with AVX enabled"
#endif
