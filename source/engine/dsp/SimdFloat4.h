#pragma once

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
    #include <emmintrin.h>
    #include <xmmintrin.h>
    #define ZEM_SIMD_FLOAT4_SSE 1
#else
    #define ZEM_SIMD_FLOAT4_SSE 0
#endif

// Four floats in one register, with the few operations the voice's vector paths need. Each lane is
// computed with the same correctly rounded operation as plain float arithmetic, so code written
// over a lane type gives the same values in a SimdFloat4 lane as in a float. Without SSE2 the lanes
// are plain floats in a loop.
struct SimdFloat4
{
#if ZEM_SIMD_FLOAT4_SSE
    __m128 v;

    SimdFloat4() noexcept : v (_mm_setzero_ps()) {}
    SimdFloat4 (float x) noexcept : v (_mm_set1_ps (x)) {} // implicit: constants broadcast
    explicit SimdFloat4 (__m128 x) noexcept : v (x) {}

    static SimdFloat4 load (const float* p) noexcept { return SimdFloat4 (_mm_loadu_ps (p)); }
    void store (float* p) const noexcept { _mm_storeu_ps (p, v); }

    friend SimdFloat4 operator+ (SimdFloat4 a, SimdFloat4 b) noexcept { return SimdFloat4 (_mm_add_ps (a.v, b.v)); }
    friend SimdFloat4 operator- (SimdFloat4 a, SimdFloat4 b) noexcept { return SimdFloat4 (_mm_sub_ps (a.v, b.v)); }
    friend SimdFloat4 operator* (SimdFloat4 a, SimdFloat4 b) noexcept { return SimdFloat4 (_mm_mul_ps (a.v, b.v)); }
    friend SimdFloat4 operator/ (SimdFloat4 a, SimdFloat4 b) noexcept { return SimdFloat4 (_mm_div_ps (a.v, b.v)); }
#else
    float v[4];

    SimdFloat4() noexcept : v { 0.0f, 0.0f, 0.0f, 0.0f } {}
    SimdFloat4 (float x) noexcept : v { x, x, x, x } {}

    static SimdFloat4 load (const float* p) noexcept
    {
        SimdFloat4 r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = p[i];
        return r;
    }
    void store (float* p) const noexcept
    {
        for (int i = 0; i < 4; ++i)
            p[i] = v[i];
    }

    #define ZEM_SIMD_FLOAT4_LANEWISE(op)                                          \
        friend SimdFloat4 operator op (SimdFloat4 a, SimdFloat4 b) noexcept \
        {                                                                         \
            for (int i = 0; i < 4; ++i)                                           \
                a.v[i] = a.v[i] op b.v[i];                                        \
            return a;                                                             \
        }
    ZEM_SIMD_FLOAT4_LANEWISE (+)
    ZEM_SIMD_FLOAT4_LANEWISE (-)
    ZEM_SIMD_FLOAT4_LANEWISE (*)
    ZEM_SIMD_FLOAT4_LANEWISE (/)
    #undef ZEM_SIMD_FLOAT4_LANEWISE
#endif
};

// Eight lanes as two SimdFloat4 halves. Code written over it interleaves two independent chains
// of vector operations, which keeps the processor busy where one chain alone would wait on the
// latency of the last operation.
struct SimdFloat8
{
    SimdFloat4 low, high;

    SimdFloat8() noexcept = default;
    SimdFloat8 (float x) noexcept : low (x), high (x) {} // implicit: constants broadcast
    SimdFloat8 (SimdFloat4 l, SimdFloat4 h) noexcept : low (l), high (h) {}

    static SimdFloat8 load (const float* p) noexcept { return { SimdFloat4::load (p), SimdFloat4::load (p + 4) }; }
    void store (float* p) const noexcept
    {
        low.store (p);
        high.store (p + 4);
    }

    friend SimdFloat8 operator+ (SimdFloat8 a, SimdFloat8 b) noexcept { return { a.low + b.low, a.high + b.high }; }
    friend SimdFloat8 operator- (SimdFloat8 a, SimdFloat8 b) noexcept { return { a.low - b.low, a.high - b.high }; }
    friend SimdFloat8 operator* (SimdFloat8 a, SimdFloat8 b) noexcept { return { a.low * b.low, a.high * b.high }; }
    friend SimdFloat8 operator/ (SimdFloat8 a, SimdFloat8 b) noexcept { return { a.low / b.low, a.high / b.high }; }
};
