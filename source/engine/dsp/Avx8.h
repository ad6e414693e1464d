#pragma once

// Eight floats in one AVX register, with the primitives of LaneMath.h, lane for lane what the SSE
// ones compute (comparisons give all-ones lanes for true), so the approximations and the engine's
// formulas written over a lane type run on it bit for bit as on floats. Only for the files built
// with AVX (see voice/CMakeLists.txt), and in an unnamed namespace: each of those files has its own
// copy, and no function built for AVX can stand in for a baseline one elsewhere. The primitives are
// found by argument-dependent lookup from the templates.
#if ! defined(__AVX__)
    #error "Avx8.h is only for files built with AVX enabled"
#endif

#include <immintrin.h>

namespace
{
struct Avx8
{
    __m256 v;

    Avx8() noexcept : v (_mm256_setzero_ps()) {}
    Avx8 (float x) noexcept : v (_mm256_set1_ps (x)) {} // implicit: constants broadcast
    explicit Avx8 (__m256 x) noexcept : v (x) {}

    static Avx8 load (const float* p) noexcept { return Avx8 (_mm256_loadu_ps (p)); }
    void store (float* p) const noexcept { _mm256_storeu_ps (p, v); }

    friend Avx8 operator+ (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_add_ps (a.v, b.v)); }
    friend Avx8 operator- (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_sub_ps (a.v, b.v)); }
    friend Avx8 operator* (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_mul_ps (a.v, b.v)); }
    friend Avx8 operator/ (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_div_ps (a.v, b.v)); }
};

// The primitives the approximations of LaneMath.h need, lane for lane what the SSE ones compute
// (comparisons give all-ones lanes for true). Found by argument-dependent lookup from the templates.
inline Avx8 lessThan (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_cmp_ps (a.v, b.v, _CMP_LT_OS)); }
inline Avx8 lessOrEqual (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_cmp_ps (a.v, b.v, _CMP_LE_OS)); }
inline Avx8 notEqual (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_cmp_ps (a.v, b.v, _CMP_NEQ_UQ)); }

// One blend in place of and, andnot and or: every condition is a comparison (or both() of two),
// all-ones or all-zero in each lane, so the sign bit the blend reads decides as the whole mask
// does. Written as the instruction itself: GCC turns the intrinsic with these operands into a test
// and branch per lane.
inline Avx8 select (Avx8 condition, Avx8 ifTrue, Avx8 ifFalse) noexcept
{
    __m256 result;
    __asm__ ("vblendvps %3, %2, %1, %0" : "=x"(result) : "x"(ifFalse.v), "x"(ifTrue.v), "x"(condition.v));
    return Avx8 (result);
}

inline Avx8 both (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_and_ps (a.v, b.v)); }
inline int laneBits (Avx8 condition) noexcept { return _mm256_movemask_ps (condition.v); }
inline bool sameBits (Avx8 a, Avx8 b) noexcept
{
    const __m256i differences = _mm256_castps_si256 (_mm256_xor_ps (a.v, b.v));
    return _mm256_testz_si256 (differences, differences) != 0;
}

inline Avx8 absolute (Avx8 x) noexcept { return Avx8 (_mm256_andnot_ps (_mm256_set1_ps (-0.0f), x.v)); }
inline Avx8 truncateSmall (Avx8 x) noexcept { return Avx8 (_mm256_cvtepi32_ps (_mm256_cvttps_epi32 (x.v))); }
inline Avx8 fromTruncatedBits (Avx8 x) noexcept { return Avx8 (_mm256_castsi256_ps (_mm256_cvttps_epi32 (x.v))); }
inline Avx8 bitsAsNumber (Avx8 x) noexcept { return Avx8 (_mm256_cvtepi32_ps (_mm256_castps_si256 (x.v))); }

inline Avx8 mantissaInHalfToOne (Avx8 x) noexcept
{
    const __m256 mantissa = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7FFFFF));
    const __m256 exponentOfHalf = _mm256_castsi256_ps (_mm256_set1_epi32 (0x3F000000));
    return Avx8 (_mm256_or_ps (_mm256_and_ps (x.v, mantissa), exponentOfHalf));
}

inline Avx8 addInDouble (Avx8 x, double d) noexcept
{
    const __m256d dd = _mm256_set1_pd (d);
    const __m128 low = _mm256_cvtpd_ps (_mm256_add_pd (_mm256_cvtps_pd (_mm256_castps256_ps128 (x.v)), dd));
    const __m128 high = _mm256_cvtpd_ps (_mm256_add_pd (_mm256_cvtps_pd (_mm256_extractf128_ps (x.v, 1)), dd));
    return Avx8 (_mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1));
}

inline Avx8 mulAddScaleInDouble (Avx8 x, double a, Avx8 y, double b) noexcept
{
    const __m256d aa = _mm256_set1_pd (a), bb = _mm256_set1_pd (b);
    const auto half = [&] (__m128 xs, __m128 ys)
    { return _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_add_pd (_mm256_cvtps_pd (xs), _mm256_mul_pd (aa, _mm256_cvtps_pd (ys))), bb)); };
    const __m128 low = half (_mm256_castps256_ps128 (x.v), _mm256_castps256_ps128 (y.v));
    const __m128 high = half (_mm256_extractf128_ps (x.v, 1), _mm256_extractf128_ps (y.v, 1));
    return Avx8 (_mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1));
}

inline Avx8 sumInDouble (Avx8 x, Avx8 y, double c, double d, Avx8 z) noexcept
{
    const __m256d cc = _mm256_set1_pd (c), dd = _mm256_set1_pd (d);
    const auto half = [&] (__m128 xs, __m128 ys, __m128 zs) {
        return _mm256_cvtpd_ps (
            _mm256_add_pd (_mm256_add_pd (_mm256_add_pd (_mm256_cvtps_pd (xs), _mm256_cvtps_pd (ys)), cc), _mm256_mul_pd (dd, _mm256_cvtps_pd (zs))));
    };
    const __m128 low = half (_mm256_castps256_ps128 (x.v), _mm256_castps256_ps128 (y.v), _mm256_castps256_ps128 (z.v));
    const __m128 high = half (_mm256_extractf128_ps (x.v, 1), _mm256_extractf128_ps (y.v, 1), _mm256_extractf128_ps (z.v, 1));
    return Avx8 (_mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1));
}

} // namespace
