#pragma once

// Four floats in one AVX-encoded SSE register: Avx8's companion for a lane group's lower half,
// with the same primitives lane for lane (see Avx8.h). Only for the files built with AVX, and in
// an unnamed namespace, as Avx8.
#if ! defined(__AVX__)
    #error "Avx4.h is only for files built with AVX enabled"
#endif

#include <immintrin.h>

namespace
{
struct Avx4
{
    __m128 v;

    Avx4() noexcept : v (_mm_setzero_ps()) {}
    Avx4 (float x) noexcept : v (_mm_set1_ps (x)) {} // implicit: constants broadcast
    explicit Avx4 (__m128 x) noexcept : v (x) {}

    static Avx4 load (const float* p) noexcept { return Avx4 (_mm_loadu_ps (p)); }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }

    friend Avx4 operator+ (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_add_ps (a.v, b.v)); }
    friend Avx4 operator- (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_sub_ps (a.v, b.v)); }
    friend Avx4 operator* (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_mul_ps (a.v, b.v)); }
    friend Avx4 operator/ (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_div_ps (a.v, b.v)); }
};

inline Avx4 lessThan (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_cmplt_ps (a.v, b.v)); }
inline Avx4 lessOrEqual (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_cmple_ps (a.v, b.v)); }
inline Avx4 notEqual (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_cmpneq_ps (a.v, b.v)); }

// One blend, written as the instruction itself for the reason Avx8.h gives.
inline Avx4 select (Avx4 condition, Avx4 ifTrue, Avx4 ifFalse) noexcept
{
    __m128 result;
    __asm__ ("vblendvps %3, %2, %1, %0" : "=x"(result) : "x"(ifFalse.v), "x"(ifTrue.v), "x"(condition.v));
    return Avx4 (result);
}

inline Avx4 both (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_and_ps (a.v, b.v)); }
inline int laneBits (Avx4 condition) noexcept { return _mm_movemask_ps (condition.v); }
inline bool sameBits (Avx4 a, Avx4 b) noexcept
{
    const __m128i differences = _mm_castps_si128 (_mm_xor_ps (a.v, b.v));
    return _mm_testz_si128 (differences, differences) != 0;
}

inline Avx4 absolute (Avx4 x) noexcept { return Avx4 (_mm_andnot_ps (_mm_set1_ps (-0.0f), x.v)); }
inline Avx4 truncateSmall (Avx4 x) noexcept { return Avx4 (_mm_cvtepi32_ps (_mm_cvttps_epi32 (x.v))); }
inline Avx4 fromTruncatedBits (Avx4 x) noexcept { return Avx4 (_mm_castsi128_ps (_mm_cvttps_epi32 (x.v))); }
inline Avx4 bitsAsNumber (Avx4 x) noexcept { return Avx4 (_mm_cvtepi32_ps (_mm_castps_si128 (x.v))); }

inline Avx4 mantissaInHalfToOne (Avx4 x) noexcept
{
    const __m128 mantissa = _mm_castsi128_ps (_mm_set1_epi32 (0x7FFFFF));
    const __m128 exponentOfHalf = _mm_castsi128_ps (_mm_set1_epi32 (0x3F000000));
    return Avx4 (_mm_or_ps (_mm_and_ps (x.v, mantissa), exponentOfHalf));
}

// The double steps take all four lanes in one AVX register of doubles.
inline Avx4 addInDouble (Avx4 x, double d) noexcept
{
    return Avx4 (_mm256_cvtpd_ps (_mm256_add_pd (_mm256_cvtps_pd (x.v), _mm256_set1_pd (d))));
}

inline Avx4 mulAddScaleInDouble (Avx4 x, double a, Avx4 y, double b) noexcept
{
    const __m256d sum = _mm256_add_pd (_mm256_cvtps_pd (x.v), _mm256_mul_pd (_mm256_set1_pd (a), _mm256_cvtps_pd (y.v)));
    return Avx4 (_mm256_cvtpd_ps (_mm256_mul_pd (sum, _mm256_set1_pd (b))));
}

inline Avx4 sumInDouble (Avx4 x, Avx4 y, double c, double d, Avx4 z) noexcept
{
    const __m256d sum = _mm256_add_pd (_mm256_add_pd (_mm256_cvtps_pd (x.v), _mm256_cvtps_pd (y.v)), _mm256_set1_pd (c));
    return Avx4 (_mm256_cvtpd_ps (_mm256_add_pd (sum, _mm256_mul_pd (_mm256_set1_pd (d), _mm256_cvtps_pd (z.v)))));
}
} // namespace
