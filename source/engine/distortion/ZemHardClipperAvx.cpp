#include "engine/distortion/ZemHardClipper.h"

// Built with AVX enabled (see CMakeLists.txt) and called only where the processor has it. Nothing
// in here may be shared with the rest of the engine: no inline function of ours or of the standard
// library is called, so that none is built for AVX and stands in for the baseline copy.
#if defined(__AVX__)
    #include <immintrin.h>

int ZemHardClipper::processQuadsAvx (float* samples, int count) noexcept
{
    const __m256d one = _mm256_set1_pd (1.0), minusOne = _mm256_set1_pd (-1.0), half = _mm256_set1_pd (0.5);
    const __m256d signBit = _mm256_set1_pd (-0.0), smallestStep = _mm256_set1_pd (kSmallestInputStep);
    // where ? a : b, lane by lane, for a mask of all ones or all zeros (blendv would do, but some
    // compilers turn it into a branch per lane).
    const auto select = [] (__m256d where, __m256d a, __m256d b) { return _mm256_or_pd (_mm256_and_pd (where, a), _mm256_andnot_pd (where, b)); };

    // The last input and its antiderivative in the highest lanes.
    __m256d previous = _mm256_set1_pd (previousInput), previousAntiderivatives = _mm256_set1_pd (previousAntiderivative);
    int k = 0;
    for (; k + 4 <= count; k += 4)
    {
        const __m256d x = _mm256_cvtps_pd (_mm_loadu_ps (samples + k));
        const __m256d magnitude = _mm256_andnot_pd (signBit, x);
        const __m256d antiderivative =
            select (_mm256_cmp_pd (magnitude, one, _CMP_GT_OQ), _mm256_sub_pd (magnitude, half), _mm256_mul_pd (_mm256_mul_pd (half, x), x));

        // Each lane's previous input: the last of the vector before, then the first three of this one.
        const __m256d lastInput = _mm256_shuffle_pd (_mm256_permute2f128_pd (previous, x, 0x21), x, 0b0101);
        const __m256d lastAntiderivative =
            _mm256_shuffle_pd (_mm256_permute2f128_pd (previousAntiderivatives, antiderivative, 0x21), antiderivative, 0b0101);
        const __m256d step = _mm256_sub_pd (x, lastInput);

        // std::clamp's comparisons, in its order: a NaN would pass as it does there.
        const __m256d midpoint = _mm256_min_pd (one, _mm256_max_pd (minusOne, _mm256_mul_pd (_mm256_add_pd (x, lastInput), half)));
        const __m256d quotient = _mm256_div_pd (_mm256_sub_pd (antiderivative, lastAntiderivative), step);
        const __m256d smallStep = _mm256_cmp_pd (_mm256_andnot_pd (signBit, step), smallestStep, _CMP_LT_OQ);
        _mm_storeu_ps (samples + k, _mm256_cvtpd_ps (select (smallStep, midpoint, quotient)));

        previous = x;
        previousAntiderivatives = antiderivative;
    }

    if (k > 0)
    {
        const __m128d lastInputs = _mm256_extractf128_pd (previous, 1), lastAntiderivatives = _mm256_extractf128_pd (previousAntiderivatives, 1);
        previousInput = _mm_cvtsd_f64 (_mm_unpackhi_pd (lastInputs, lastInputs));
        previousAntiderivative = _mm_cvtsd_f64 (_mm_unpackhi_pd (lastAntiderivatives, lastAntiderivatives));
    }
    _mm256_zeroupper();
    return k;
}
#else
    #error "ZemHardClipperAvx.cpp must be built with AVX enabled"
#endif
