#pragma once

#include "engine/dsp/FastMath.h"
#include "engine/dsp/SimdFloat4.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// The comparisons, selections and fast approximations that the filter's per-sample coefficients
// and the pitch wander need, for each lane type: float calls the engine's scalar functions;
// SimdFloat4 and SimdFloat8 repeat the same formulas operation for operation in vector lanes, so a
// lane always returns what the scalar function returns for the same input, bit for bit.
namespace lanes
{
// ---- float ----------------------------------------------------------------------------------
inline bool lessThan (float a, float b) noexcept { return a < b; }
inline bool lessOrEqual (float a, float b) noexcept { return a <= b; }
inline bool notEqual (float a, float b) noexcept { return a != b; }
inline float select (bool condition, float ifTrue, float ifFalse) noexcept { return condition ? ifTrue : ifFalse; }
inline float absolute (float x) noexcept { return std::abs (x); }
inline float pow2 (float p) noexcept { return fastPow2 (p); }
inline float log2 (float x) noexcept { return fastLog2 (x); }
inline float tan (float w) noexcept { return fastTan (w); }
inline float sin (float x) noexcept { return fastSin (x); }

// (float) ((double) x + d)
inline float addInDouble (float x, double d) noexcept { return (float) ((double) x + d); }

// (float) (((double) x + a × (double) y) × b)
inline float mulAddScaleInDouble (float x, double a, float y, double b) noexcept { return (float) (((double) x + a * (double) y) * b); }

#if ZEM_SIMD_FLOAT4_SSE
// ---- SimdFloat4 -----------------------------------------------------------------------------
// Comparisons give all-ones lanes for true.
inline SimdFloat4 lessThan (SimdFloat4 a, SimdFloat4 b) noexcept { return SimdFloat4 (_mm_cmplt_ps (a.v, b.v)); }
inline SimdFloat4 lessOrEqual (SimdFloat4 a, SimdFloat4 b) noexcept { return SimdFloat4 (_mm_cmple_ps (a.v, b.v)); }
inline SimdFloat4 notEqual (SimdFloat4 a, SimdFloat4 b) noexcept { return SimdFloat4 (_mm_cmpneq_ps (a.v, b.v)); }

inline SimdFloat4 select (SimdFloat4 condition, SimdFloat4 ifTrue, SimdFloat4 ifFalse) noexcept
{
    return SimdFloat4 (_mm_or_ps (_mm_and_ps (condition.v, ifTrue.v), _mm_andnot_ps (condition.v, ifFalse.v)));
}

inline SimdFloat4 absolute (SimdFloat4 x) noexcept { return SimdFloat4 (_mm_andnot_ps (_mm_set1_ps (-0.0f), x.v)); }

// std::trunc for |x| < 2^31, the only range the approximations below pass here (larger or
// non-finite lanes are replaced afterwards). A zero may lose its sign, which no caller can see.
inline SimdFloat4 truncateSmall (SimdFloat4 x) noexcept { return SimdFloat4 (_mm_cvtepi32_ps (_mm_cvttps_epi32 (x.v))); }

inline SimdFloat4 pow2 (SimdFloat4 p) noexcept
{
    const SimdFloat4 c = select (lessThan (127.0f, p), 127.0f, select (lessOrEqual (-126.0f, p), p, -126.0f));
    const SimdFloat4 offset = select (lessThan (c, 0.0f), 1.0f, 0.0f);
    const SimdFloat4 z = c - truncateSmall (c) + offset;
    const SimdFloat4 bits = (c + 121.274055f + SimdFloat4 (27.7280235f) / (SimdFloat4 (4.84252548f) - z) - SimdFloat4 (1.49012911f) * z) * 8388608.0f;
    return SimdFloat4 (_mm_castsi128_ps (_mm_cvttps_epi32 (bits.v)));
}

inline SimdFloat4 log2 (SimdFloat4 x) noexcept
{
    const SimdFloat4 safeX = select (lessOrEqual (1.17549435e-38f, x), x, 1.17549435e-38f);
    const __m128i bits = _mm_castps_si128 (safeX.v);
    const SimdFloat4 y = SimdFloat4 (_mm_cvtepi32_ps (bits)) * 1.1920929e-7f;
    const SimdFloat4 m (_mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 (0x7FFFFF)), _mm_set1_epi32 (0x3F000000))));
    return y - 124.225517f - SimdFloat4 (1.4980303f) * m - SimdFloat4 (1.72588003f) / (SimdFloat4 (0.35208872f) + m);
}

inline SimdFloat4 tanSineTerm (SimdFloat4 u) noexcept
{
    const SimdFloat4 p = SimdFloat4 (1.27323949f) * u - SimdFloat4 (0.405284733f) * u * absolute (u);
    const SimdFloat4 sign = select (lessOrEqual (0.0f, u), 1.0f, -1.0f);
    const SimdFloat4 p2 = p * p;
    const SimdFloat4 p4 = p2 * p2;
    return SimdFloat4 (0.784444869f) * p + sign * (SimdFloat4 (0.20363937f) * p2 + SimdFloat4 (0.0151249412f) * p4 - SimdFloat4 (0.00322259f) * p4 * p2);
}

inline SimdFloat4 tan (SimdFloat4 w) noexcept
{
    const SimdFloat4 w1 = w - SimdFloat4 (6.28318548f) * (truncateSmall (w * 0.159154937f) + select (lessOrEqual (0.0f, w), 0.5f, -0.5f));
    const SimdFloat4 w2 = select (lessThan (1.57079637f, w1), w1 - 4.71238899f, w1 + 1.57079637f);
    const SimdFloat4 t = tanSineTerm (w1) / tanSineTerm (w2);
    return select (lessThan (absolute (w), 1.0e6f), t, 0.0f);
}

inline SimdFloat4 sin (SimdFloat4 x) noexcept
{
    const SimdFloat4 y = (truncateSmall (x * 0.159154937f) + select (lessOrEqual (0.0f, x), 0.5f, -0.5f)) * 6.28318548f - x;
    const SimdFloat4 p = SimdFloat4 (1.27323949f) * y - SimdFloat4 (0.405284733f) * y * absolute (y);
    const SimdFloat4 r = SimdFloat4 (0.776330233f) * p + SimdFloat4 (0.223085105f) * p * absolute (p);
    return select (lessThan (absolute (x), 1.0e6f), r, 0.0f);
}

inline SimdFloat4 addInDouble (SimdFloat4 x, double d) noexcept
{
    const __m128d dd = _mm_set1_pd (d);
    const __m128 low = _mm_cvtpd_ps (_mm_add_pd (_mm_cvtps_pd (x.v), dd));
    const __m128 high = _mm_cvtpd_ps (_mm_add_pd (_mm_cvtps_pd (_mm_movehl_ps (x.v, x.v)), dd));
    return SimdFloat4 (_mm_movelh_ps (low, high));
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
// ---- SimdFloat4 without SSE2: lane by lane through the float versions ------------------------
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
inline SimdFloat4 absolute (SimdFloat4 x) noexcept { return lanewise ([] (float a, float, float) { return std::abs (a); }, x); }
inline SimdFloat4 pow2 (SimdFloat4 x) noexcept { return lanewise ([] (float a, float, float) { return fastPow2 (a); }, x); }
inline SimdFloat4 log2 (SimdFloat4 x) noexcept { return lanewise ([] (float a, float, float) { return fastLog2 (a); }, x); }
inline SimdFloat4 tan (SimdFloat4 x) noexcept { return lanewise ([] (float a, float, float) { return fastTan (a); }, x); }
inline SimdFloat4 sin (SimdFloat4 x) noexcept { return lanewise ([] (float a, float, float) { return fastSin (a); }, x); }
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
#endif

// ---- SimdFloat8: the two halves in turn -----------------------------------------------------
inline SimdFloat8 lessThan (SimdFloat8 a, SimdFloat8 b) noexcept { return { lessThan (a.low, b.low), lessThan (a.high, b.high) }; }
inline SimdFloat8 lessOrEqual (SimdFloat8 a, SimdFloat8 b) noexcept { return { lessOrEqual (a.low, b.low), lessOrEqual (a.high, b.high) }; }
inline SimdFloat8 notEqual (SimdFloat8 a, SimdFloat8 b) noexcept { return { notEqual (a.low, b.low), notEqual (a.high, b.high) }; }
inline SimdFloat8 select (SimdFloat8 c, SimdFloat8 t, SimdFloat8 f) noexcept { return { select (c.low, t.low, f.low), select (c.high, t.high, f.high) }; }
inline SimdFloat8 absolute (SimdFloat8 x) noexcept { return { absolute (x.low), absolute (x.high) }; }
inline SimdFloat8 pow2 (SimdFloat8 x) noexcept { return { pow2 (x.low), pow2 (x.high) }; }
inline SimdFloat8 log2 (SimdFloat8 x) noexcept { return { log2 (x.low), log2 (x.high) }; }
inline SimdFloat8 tan (SimdFloat8 x) noexcept { return { tan (x.low), tan (x.high) }; }
inline SimdFloat8 sin (SimdFloat8 x) noexcept { return { sin (x.low), sin (x.high) }; }
inline SimdFloat8 addInDouble (SimdFloat8 x, double d) noexcept { return { addInDouble (x.low, d), addInDouble (x.high, d) }; }
inline SimdFloat8 mulAddScaleInDouble (SimdFloat8 x, double a, SimdFloat8 y, double b) noexcept
{
    return { mulAddScaleInDouble (x.low, a, y.low, b), mulAddScaleInDouble (x.high, a, y.high, b) };
}
} // namespace lanes
