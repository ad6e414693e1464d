#include "engine/voice/LadderCore.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
    #include <emmintrin.h>
    #define LADDER_CORE_SSE 1

namespace
{
// 1 / x to about 23 bits: the 12-bit hardware estimate and one Newton step (x > 0 here).
inline __m128 reciprocal (__m128 x) noexcept
{
    const __m128 estimate = _mm_rcp_ps (x);
    return _mm_mul_ps (estimate, _mm_sub_ps (_mm_set1_ps (2.0f), _mm_mul_ps (x, estimate)));
}
} // namespace
#else
    #define LADDER_CORE_SSE 0
#endif

LadderCore::Outputs LadderCore::step (float v, float gain, float feedback, float loopFactor) noexcept
{
    const float p = previousInput;
    previousInput = v;

    auto& s = stage;

    // Input saturation, driven by an estimate of the signal at the loop's summing point.
    const float y = loopFactor * s[3] + 2.0f * (p + v) + 0.14f;
    const float y2 = y * y;
    const float c = (y2 + 50.0f) / (15.0f * y2 + 50.0f);

    // Each stage's gain falls gently as its own state swings; the offset makes it asymmetric, as in
    // a transistor ladder. The four are independent, so they are computed as four vector lanes; the
    // divisions need single-precision accuracy only, which an approximate reciprocal refined by one
    // Newton step gives at a fraction of the cost.
    std::array<float, 4> g {}, rho {};
#if LADDER_CORE_SSE
    const __m128 states = _mm_loadu_ps (s.data());
    const __m128 previous = _mm_setr_ps (c, s[0], s[1], s[2]);
    const __m128 o = _mm_add_ps (_mm_sub_ps (states, _mm_mul_ps (_mm_set1_ps (0.6f), previous)), _mm_set1_ps (0.14f));
    const __m128 o2 = _mm_mul_ps (o, o);
    const __m128 z = _mm_mul_ps (o2, o2);
    const __m128 numerator = _mm_add_ps (_mm_mul_ps (_mm_add_ps (z, _mm_set1_ps (105.0f)), z), _mm_set1_ps (200.0f));
    const __m128 denominator = _mm_add_ps (_mm_mul_ps (_mm_add_ps (_mm_mul_ps (_mm_set1_ps (6.0f), z), _mm_set1_ps (220.0f)), z),
                                           _mm_set1_ps (200.0f));
    const __m128 t = _mm_mul_ps (numerator, reciprocal (denominator));
    const __m128 gains = _mm_mul_ps (_mm_set1_ps (gain), t);
    const __m128 rhos = reciprocal (_mm_add_ps (_mm_set1_ps (1.0f), gains));
    _mm_storeu_ps (g.data(), gains);
    _mm_storeu_ps (rho.data(), rhos);
#else
    const std::array<float, 4> previous { c, s[0], s[1], s[2] };
    for (size_t j = 0; j < 4; ++j)
    {
        const float o = s[j] - 0.6f * previous[j] + 0.14f;
        const float o2 = o * o;
        const float z = o2 * o2;
        const float t = ((z + 105.0f) * z + 200.0f) / ((6.0f * z + 220.0f) * z + 200.0f);
        g[j] = gain * t;
        rho[j] = 1.0f / (1.0f + g[j]);
    }
#endif

    // Closed-form solution of the loop: the fourth output as a function of the input.
    const float r23 = rho[2] * rho[3];
    const float r123 = rho[1] * r23;
    const float r0123 = rho[0] * r123;
    const float sum = r0123 * g[1] * g[2] * g[3] * s[0] + r123 * g[2] * g[3] * s[1] + r23 * g[3] * s[2] + rho[3] * s[3];
    const float gamma = c * g[0] * g[1] * g[2] * g[3] * r0123;
    const float y3 = (sum + gamma * v) / (1.0f + feedback * gamma);

    const float x0 = c * (v - feedback * y3);
    const float y0 = (g[0] * x0 + s[0]) * rho[0];
    const float y1 = (g[1] * y0 + s[1]) * rho[1];
    const float y2out = (g[2] * y1 + s[2]) * rho[2];

    s[0] += 2.0f * g[0] * (x0 - y0);
    s[1] += 2.0f * g[1] * (y0 - y1);
    s[2] += 2.0f * g[2] * (y1 - y2out);
    s[3] += 2.0f * g[3] * (y2out - y3);

    return { y1, y3 };
}

bool LadderCore::isFinite() const noexcept
{
    return std::isfinite (stage[0]) && std::isfinite (stage[1]) && std::isfinite (stage[2]) && std::isfinite (stage[3])
           && std::isfinite (previousInput);
}
