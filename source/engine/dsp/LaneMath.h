#pragma once

#include "engine/dsp/SimdFloat4.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// The engine's cheap per-sample approximations (2^x, log2, sine, tangent), each written once over a
// lane type: plain float for one voice, SimdFloat4 or SimdFloat8 for several side by side. Each lane
// type supplies a few primitives (comparisons, selection, truncation, bit tricks) that compute per
// lane what the float version computes, so every lane returns bit for bit what the float version
// returns for the same input. FastMath.h gives the float versions their usual names.
namespace lanes
{
// ---- primitives: float ----------------------------------------------------------------------
inline bool lessThan (float a, float b) noexcept { return a < b; }
inline bool lessOrEqual (float a, float b) noexcept { return a <= b; }
inline bool notEqual (float a, float b) noexcept { return a != b; }
inline float select (bool condition, float ifTrue, float ifFalse) noexcept { return condition ? ifTrue : ifFalse; }
inline float absolute (float x) noexcept { return std::abs (x); }
// The integer part of x for |x| < 2^31, as the vector lanes take it (larger or non-finite inputs
// give -2^31, which every caller replaces afterwards; a zero may lose its sign, which no caller can
// see). One conversion each way, where std::trunc would first branch on the size of x.
inline float truncateSmall (float x) noexcept
{
#if ZEM_SIMD_FLOAT4_SSE
    return _mm_cvtss_f32 (_mm_cvtsi32_ss (_mm_setzero_ps(), _mm_cvttss_si32 (_mm_set_ss (x))));
#else
    return std::trunc (x);
#endif
}

// The float whose bits are the integer part of x (x within the int32 range).
inline float fromTruncatedBits (float x) noexcept
{
    const auto bits = (int32_t) x;
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

inline int32_t bitsOf (float x) noexcept
{
    int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

// The bits of x read as an integer, as a float.
inline float bitsAsNumber (float x) noexcept { return (float) bitsOf (x); }

// x's mantissa with the exponent of 0.5: a value in 0.5..1.
inline float mantissaInHalfToOne (float x) noexcept
{
    const int32_t bits = (bitsOf (x) & 0x7FFFFF) | 0x3F000000;
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

// Both conditions; and the conditions as bits, lane i in bit i (for a float: 0 or 1).
inline bool both (bool a, bool b) noexcept { return a && b; }
inline int laneBits (bool condition) noexcept { return condition ? 1 : 0; }

// Whether a and b hold the same bits in every lane (-0 and 0, or two NaNs, differ).
inline bool sameBits (float a, float b) noexcept { return bitsOf (a) == bitsOf (b); }

// (float) ((double) x + d)
inline float addInDouble (float x, double d) noexcept { return (float) ((double) x + d); }

// (float) ((double) x + (double) y + c + d × (double) z)
inline float sumInDouble (float x, float y, double c, double d, float z) noexcept { return (float) ((double) x + (double) y + c + d * (double) z); }

// (float) (((double) x + a × (double) y) × b)
inline float mulAddScaleInDouble (float x, double a, float y, double b) noexcept { return (float) (((double) x + a * (double) y) * b); }

#if ZEM_SIMD_FLOAT4_SSE
// ---- primitives: SimdFloat4 -----------------------------------------------------------------
// Comparisons give all-ones lanes for true.
inline SimdFloat4 lessThan (SimdFloat4 a, SimdFloat4 b) noexcept { return SimdFloat4 (_mm_cmplt_ps (a.v, b.v)); }
inline SimdFloat4 lessOrEqual (SimdFloat4 a, SimdFloat4 b) noexcept { return SimdFloat4 (_mm_cmple_ps (a.v, b.v)); }
inline SimdFloat4 notEqual (SimdFloat4 a, SimdFloat4 b) noexcept { return SimdFloat4 (_mm_cmpneq_ps (a.v, b.v)); }

inline SimdFloat4 select (SimdFloat4 condition, SimdFloat4 ifTrue, SimdFloat4 ifFalse) noexcept
{
    return SimdFloat4 (_mm_or_ps (_mm_and_ps (condition.v, ifTrue.v), _mm_andnot_ps (condition.v, ifFalse.v)));
}

inline SimdFloat4 both (SimdFloat4 a, SimdFloat4 b) noexcept { return SimdFloat4 (_mm_and_ps (a.v, b.v)); }
inline bool sameBits (SimdFloat4 a, SimdFloat4 b) noexcept
{
    return _mm_movemask_epi8 (_mm_cmpeq_epi32 (_mm_castps_si128 (a.v), _mm_castps_si128 (b.v))) == 0xFFFF;
}
inline int laneBits (SimdFloat4 condition) noexcept { return _mm_movemask_ps (condition.v); }

inline SimdFloat4 absolute (SimdFloat4 x) noexcept { return SimdFloat4 (_mm_andnot_ps (_mm_set1_ps (-0.0f), x.v)); }

// std::trunc for |x| < 2^31, the only range the approximations below use (larger or non-finite
// lanes are replaced afterwards). A zero may lose its sign, which no caller can see.
inline SimdFloat4 truncateSmall (SimdFloat4 x) noexcept { return SimdFloat4 (_mm_cvtepi32_ps (_mm_cvttps_epi32 (x.v))); }
inline SimdFloat4 fromTruncatedBits (SimdFloat4 x) noexcept { return SimdFloat4 (_mm_castsi128_ps (_mm_cvttps_epi32 (x.v))); }
inline SimdFloat4 bitsAsNumber (SimdFloat4 x) noexcept { return SimdFloat4 (_mm_cvtepi32_ps (_mm_castps_si128 (x.v))); }

inline SimdFloat4 mantissaInHalfToOne (SimdFloat4 x) noexcept
{
    const __m128i bits = _mm_castps_si128 (x.v);
    return SimdFloat4 (_mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x7FFFFF)), _mm_set1_epi32 (0x3F000000))));
}

inline SimdFloat4 addInDouble (SimdFloat4 x, double d) noexcept
{
    const __m128d dd = _mm_set1_pd (d);
    const __m128 low = _mm_cvtpd_ps (_mm_add_pd (_mm_cvtps_pd (x.v), dd));
    const __m128 high = _mm_cvtpd_ps (_mm_add_pd (_mm_cvtps_pd (_mm_movehl_ps (x.v, x.v)), dd));
    return SimdFloat4 (_mm_movelh_ps (low, high));
}

inline SimdFloat4 sumInDouble (SimdFloat4 x, SimdFloat4 y, double c, double d, SimdFloat4 z) noexcept
{
    const __m128d cc = _mm_set1_pd (c), dd = _mm_set1_pd (d);
    const auto half = [&] (__m128 xs, __m128 ys, __m128 zs) {
        return _mm_cvtpd_ps (_mm_add_pd (_mm_add_pd (_mm_add_pd (_mm_cvtps_pd (xs), _mm_cvtps_pd (ys)), cc), _mm_mul_pd (dd, _mm_cvtps_pd (zs))));
    };
    return SimdFloat4 (_mm_movelh_ps (half (x.v, y.v, z.v), half (_mm_movehl_ps (x.v, x.v), _mm_movehl_ps (y.v, y.v), _mm_movehl_ps (z.v, z.v))));
}

inline SimdFloat4 mulAddScaleInDouble (SimdFloat4 x, double a, SimdFloat4 y, double b) noexcept
{
    const __m128d aa = _mm_set1_pd (a), bb = _mm_set1_pd (b);
    const auto half = [&] (__m128 xs, __m128 ys) {
        return _mm_cvtpd_ps (_mm_mul_pd (_mm_add_pd (_mm_cvtps_pd (xs), _mm_mul_pd (aa, _mm_cvtps_pd (ys))), bb));
    };
    return SimdFloat4 (_mm_movelh_ps (half (x.v, y.v), half (_mm_movehl_ps (x.v, x.v), _mm_movehl_ps (y.v, y.v))));
}
#else
// ---- primitives: SimdFloat4 without SSE2, lane by lane through the float ones -----------------
// Comparisons give 1 for true, 0 for false; select tests for non-zero.
template <typename Function>
inline SimdFloat4 lanewise (Function f, SimdFloat4 a, SimdFloat4 b = {}, SimdFloat4 c = {}) noexcept
{
    SimdFloat4 r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = f (a.v[i], b.v[i], c.v[i]);
    return r;
}
inline SimdFloat4 lessThan (SimdFloat4 a, SimdFloat4 b) noexcept { return lanewise ([] (float x, float y, float) { return x < y ? 1.0f : 0.0f; }, a, b); }
inline SimdFloat4 lessOrEqual (SimdFloat4 a, SimdFloat4 b) noexcept { return lanewise ([] (float x, float y, float) { return x <= y ? 1.0f : 0.0f; }, a, b); }
inline SimdFloat4 notEqual (SimdFloat4 a, SimdFloat4 b) noexcept { return lanewise ([] (float x, float y, float) { return x != y ? 1.0f : 0.0f; }, a, b); }
inline SimdFloat4 select (SimdFloat4 c, SimdFloat4 t, SimdFloat4 f) noexcept { return lanewise ([] (float m, float x, float y) { return m != 0.0f ? x : y; }, c, t, f); }
inline SimdFloat4 both (SimdFloat4 a, SimdFloat4 b) noexcept { return lanewise ([] (float x, float y, float) { return x != 0.0f && y != 0.0f ? 1.0f : 0.0f; }, a, b); }
inline bool sameBits (SimdFloat4 a, SimdFloat4 b) noexcept
{
    for (int i = 0; i < 4; ++i)
        if (! sameBits (a.v[i], b.v[i]))
            return false;
    return true;
}
inline int laneBits (SimdFloat4 condition) noexcept
{
    int bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= condition.v[i] != 0.0f ? 1 << i : 0;
    return bits;
}
inline SimdFloat4 absolute (SimdFloat4 x) noexcept { return lanewise ([] (float a, float, float) { return absolute (a); }, x); }
inline SimdFloat4 truncateSmall (SimdFloat4 x) noexcept { return lanewise ([] (float a, float, float) { return truncateSmall (a); }, x); }
inline SimdFloat4 fromTruncatedBits (SimdFloat4 x) noexcept { return lanewise ([] (float a, float, float) { return fromTruncatedBits (a); }, x); }
inline SimdFloat4 bitsAsNumber (SimdFloat4 x) noexcept { return lanewise ([] (float a, float, float) { return bitsAsNumber (a); }, x); }
inline SimdFloat4 mantissaInHalfToOne (SimdFloat4 x) noexcept { return lanewise ([] (float a, float, float) { return mantissaInHalfToOne (a); }, x); }
inline SimdFloat4 addInDouble (SimdFloat4 x, double d) noexcept
{
    for (auto& lane : x.v)
        lane = addInDouble (lane, d);
    return x;
}
inline SimdFloat4 mulAddScaleInDouble (SimdFloat4 x, double a, SimdFloat4 y, double b) noexcept
{
    for (int i = 0; i < 4; ++i)
        x.v[i] = mulAddScaleInDouble (x.v[i], a, y.v[i], b);
    return x;
}
inline SimdFloat4 sumInDouble (SimdFloat4 x, SimdFloat4 y, double c, double d, SimdFloat4 z) noexcept
{
    for (int i = 0; i < 4; ++i)
        x.v[i] = sumInDouble (x.v[i], y.v[i], c, d, z.v[i]);
    return x;
}
#endif

// ---- primitives: SimdFloat8, the two halves in turn -----------------------------------------
inline SimdFloat8 lessThan (SimdFloat8 a, SimdFloat8 b) noexcept { return { lessThan (a.low, b.low), lessThan (a.high, b.high) }; }
inline SimdFloat8 lessOrEqual (SimdFloat8 a, SimdFloat8 b) noexcept { return { lessOrEqual (a.low, b.low), lessOrEqual (a.high, b.high) }; }
inline SimdFloat8 notEqual (SimdFloat8 a, SimdFloat8 b) noexcept { return { notEqual (a.low, b.low), notEqual (a.high, b.high) }; }
inline SimdFloat8 select (SimdFloat8 c, SimdFloat8 t, SimdFloat8 f) noexcept { return { select (c.low, t.low, f.low), select (c.high, t.high, f.high) }; }
inline SimdFloat8 both (SimdFloat8 a, SimdFloat8 b) noexcept { return { both (a.low, b.low), both (a.high, b.high) }; }
inline bool sameBits (SimdFloat8 a, SimdFloat8 b) noexcept { return sameBits (a.low, b.low) && sameBits (a.high, b.high); }
inline int laneBits (SimdFloat8 condition) noexcept { return laneBits (condition.low) | (laneBits (condition.high) << 4); }
inline SimdFloat8 absolute (SimdFloat8 x) noexcept { return { absolute (x.low), absolute (x.high) }; }
inline SimdFloat8 truncateSmall (SimdFloat8 x) noexcept { return { truncateSmall (x.low), truncateSmall (x.high) }; }
inline SimdFloat8 fromTruncatedBits (SimdFloat8 x) noexcept { return { fromTruncatedBits (x.low), fromTruncatedBits (x.high) }; }
inline SimdFloat8 bitsAsNumber (SimdFloat8 x) noexcept { return { bitsAsNumber (x.low), bitsAsNumber (x.high) }; }
inline SimdFloat8 mantissaInHalfToOne (SimdFloat8 x) noexcept { return { mantissaInHalfToOne (x.low), mantissaInHalfToOne (x.high) }; }
inline SimdFloat8 addInDouble (SimdFloat8 x, double d) noexcept { return { addInDouble (x.low, d), addInDouble (x.high, d) }; }
inline SimdFloat8 mulAddScaleInDouble (SimdFloat8 x, double a, SimdFloat8 y, double b) noexcept
{
    return { mulAddScaleInDouble (x.low, a, y.low, b), mulAddScaleInDouble (x.high, a, y.high, b) };
}
inline SimdFloat8 sumInDouble (SimdFloat8 x, SimdFloat8 y, double c, double d, SimdFloat8 z) noexcept
{
    return { sumInDouble (x.low, y.low, c, d, z.low), sumInDouble (x.high, y.high, c, d, z.high) };
}

// ---- a mask that holds in every lane ---------------------------------------------------------
// For steps in which every lane that matters runs: selecting by it takes the first value, so a
// masked store of state becomes a plain one.
struct EveryLane
{
};
template <typename V>
inline V select (EveryLane, V ifTrue, V) noexcept
{
    return ifTrue;
}

// ---- rows: a lane type's values from consecutive floats and back ------------------------------
// Lane i from p[i]; a float is one lane. For state kept in rows (one row per value, one lane per
// voice), so one step over a lane type reads a lone voice's rows of one and a group's alike.
template <typename V>
inline V load (const float* p) noexcept { return V::load (p); }
template <>
inline float load<float> (const float* p) noexcept { return *p; }

template <typename V>
inline void store (V x, float* p) noexcept { x.store (p); }
inline void store (float x, float* p) noexcept { *p = x; }

// f () for the lanes where one of the conditions holds, for a value the other lanes never use: a
// float skips the work when none holds (and gives 0), a vector works out every lane.
template <typename F, typename... Conditions>
inline auto onlyWhere (F&& f, Conditions...) noexcept
{
    return f();
}
template <typename F, typename... Conditions>
inline float onlyWhere (F&& f, bool condition, Conditions... others) noexcept
{
    return (condition || ... || others) ? f() : 0.0f;
}

// ---- the approximations, once for every lane type --------------------------------------------
// Each computes its whole formula and then replaces the lanes whose input is out of range, so the
// vector versions need no branches; the float version does the same operations.

// 2^p. Relative error below 1e-4 for p in -126..127; p below -126 (and NaN) gives about 2^-126,
// p above 127 gives about 2^127, so the result is always a finite positive float.
template <typename V>
inline V pow2 (V p) noexcept
{
    // Written so that NaN fails both comparisons and lands on the lower bound.
    const V c = select (lessThan (V (127.0f), p), V (127.0f), select (lessOrEqual (V (-126.0f), p), p, V (-126.0f)));
    const V offset = select (lessThan (c, V (0.0f)), V (1.0f), V (0.0f));
    const V z = c - truncateSmall (c) + offset;
    const V bits = (c + V (121.274055f) + V (27.7280235f) / (V (4.84252548f) - z) - V (1.49012911f) * z) * V (8388608.0f);
    return fromTruncatedBits (bits);
}

// log2 (x) for x > 0. Absolute error below 2e-4 for every normal positive float; x that is not a
// positive normal float (zero, negative, denormal, NaN) is treated as the smallest normal float.
template <typename V>
inline V log2 (V x) noexcept
{
    const V safeX = select (lessOrEqual (V (1.17549435e-38f), x), x, V (1.17549435e-38f));
    const V y = bitsAsNumber (safeX) * V (1.1920929e-7f);
    const V m = mantissaInHalfToOne (safeX);
    return y - V (124.225517f) - V (1.4980303f) * m - V (1.72588003f) / (V (0.35208872f) + m);
}

// sin (x), absolute error below 1.1e-3 for |x| up to 1000 (the phase is wrapped to -pi..pi first;
// further out the float rounding of that wrap adds error). Non-finite x or |x| >= 1e6 gives 0.
template <typename V>
inline V sin (V x) noexcept
{
    const V y = (truncateSmall (x * V (0.159154937f)) + select (lessOrEqual (V (0.0f), x), V (0.5f), V (-0.5f))) * V (6.28318548f) - x;
    const V p = V (1.27323949f) * y - V (0.405284733f) * y * absolute (y);
    const V r = V (0.776330233f) * p + V (0.223085105f) * p * absolute (p);
    return select (lessThan (absolute (x), V (1.0e6f)), r, V (0.0f));
}

// The more accurate sine of tan, for u in -pi..pi.
template <typename V>
inline V tanSineTerm (V u) noexcept
{
    const V p = V (1.27323949f) * u - V (0.405284733f) * u * absolute (u);
    const V sign = select (lessOrEqual (V (0.0f), u), V (1.0f), V (-1.0f));
    const V p2 = p * p;
    const V p4 = p2 * p2;
    return V (0.784444869f) * p + sign * (V (0.20363937f) * p2 + V (0.0151249412f) * p4 - V (0.00322259f) * p4 * p2);
}

// tan (w) as the ratio of two wrapped sine approximations; used for the prewarped gain of the
// ladder filter with w = pi × cutoff / rate. Relative error below 2e-3 for w in 0.001..0.45 pi (the
// filter stays below 0.4 pi); below 0.001 the wrap to -pi..pi costs relative precision, but the
// absolute error stays below 2e-6. Non-finite or huge w gives 0, so nothing unbounded reaches a filter.
template <typename V>
inline V tan (V w) noexcept
{
    const V w1 = w - V (6.28318548f) * (truncateSmall (w * V (0.159154937f)) + select (lessOrEqual (V (0.0f), w), V (0.5f), V (-0.5f)));
    const V w2 = select (lessThan (V (1.57079637f), w1), w1 - V (4.71238899f), w1 + V (1.57079637f));
    const V t = tanSineTerm (w1) / tanSineTerm (w2);
    return select (lessThan (absolute (w), V (1.0e6f)), t, V (0.0f));
}
} // namespace lanes
