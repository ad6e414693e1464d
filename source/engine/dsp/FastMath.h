#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Cheap approximations used per sample by the oscillator, the filter and the pitch instability.
// Each states its accuracy over the range where the engine uses it; the tests hold them to it.
// Inputs outside the useful range are clamped rather than allowed to produce undefined integer
// conversions or NaN.
namespace fastmath
{
inline float floatFromBits (int32_t bits) noexcept
{
    float f;
    std::memcpy (&f, &bits, sizeof (f));
    return f;
}

inline int32_t bitsFromFloat (float f) noexcept
{
    int32_t bits;
    std::memcpy (&bits, &f, sizeof (bits));
    return bits;
}
} // namespace fastmath

// 2^p. Relative error below 1e-4 for p in -126..127; p below -126 (and NaN) gives about 2^-126,
// p above 127 gives about 2^127, so the result is always a finite positive float.
inline float fastPow2 (float p) noexcept
{
    // Written so that NaN fails both comparisons and lands on the lower bound.
    const float c = p > 127.0f ? 127.0f : (p >= -126.0f ? p : -126.0f);
    const float offset = c < 0.0f ? 1.0f : 0.0f;
    const float z = c - std::trunc (c) + offset;
    const float bits = (c + 121.274055f + 27.7280235f / (4.84252548f - z) - 1.49012911f * z) * 8388608.0f;
    return fastmath::floatFromBits ((int32_t) bits);
}

// log2 (x) for x > 0. Absolute error below 2e-4 for every normal positive float; x that is not a
// positive normal float (zero, negative, denormal, NaN) is treated as the smallest normal float.
inline float fastLog2 (float x) noexcept
{
    const float safeX = x >= 1.17549435e-38f ? x : 1.17549435e-38f;
    const int32_t bits = fastmath::bitsFromFloat (safeX);
    const float y = (float) bits * 1.1920929e-7f;
    const float m = fastmath::floatFromBits ((bits & 0x7FFFFF) | 0x3F000000);
    return y - 124.225517f - 1.4980303f * m - 1.72588003f / (0.35208872f + m);
}

// sin (x), absolute error below 1.1e-3 for |x| up to 1000 (the phase is wrapped to -pi..pi first;
// further out the float rounding of that wrap adds error). Non-finite x or |x| >= 1e6 gives 0.
inline float fastSin (float x) noexcept
{
    if (! (std::abs (x) < 1.0e6f))
        return 0.0f;
    const float y = (std::trunc (x * 0.159154937f) + (x >= 0.0f ? 0.5f : -0.5f)) * 6.28318548f - x;
    const float p = 1.27323949f * y - 0.405284733f * y * std::abs (y);
    return 0.776330233f * p + 0.223085105f * p * std::abs (p);
}

namespace fastmath
{
// The more accurate sine of fastTan, for u in -pi..pi.
inline float tanSineTerm (float u) noexcept
{
    const float p = 1.27323949f * u - 0.405284733f * u * std::abs (u);
    const float sign = u >= 0.0f ? 1.0f : -1.0f;
    const float p2 = p * p;
    const float p4 = p2 * p2;
    return 0.784444869f * p + sign * (0.20363937f * p2 + 0.0151249412f * p4 - 0.00322259f * p4 * p2);
}
} // namespace fastmath

// tan (w) as the ratio of two wrapped sine approximations; used for the prewarped gain of the
// ladder filter with w = pi × cutoff / rate. Relative error below 2e-3 for w in 0.001..0.45 pi (the
// filter stays below 0.4 pi); below 0.001 the wrap to -pi..pi costs relative precision, but the
// absolute error stays below 2e-6. Non-finite or huge w gives 0, so nothing unbounded reaches a filter.
inline float fastTan (float w) noexcept
{
    if (! (std::abs (w) < 1.0e6f))
        return 0.0f;
    const float w1 = w - 6.28318548f * (std::trunc (w * 0.159154937f) + (w >= 0.0f ? 0.5f : -0.5f));
    const float w2 = w1 > 1.57079637f ? w1 - 4.71238899f : w1 + 1.57079637f;
    return fastmath::tanSineTerm (w1) / fastmath::tanSineTerm (w2);
}
