#include "engine/voice/LadderStepsAvx.h"

// Built with AVX enabled (see CMakeLists.txt). Nothing in here may be reached on a processor
// without AVX, and nothing in here may be shared with the rest of the engine: every function
// this file instantiates takes the file's own lane type, so no inline function built for AVX
// can stand in for the baseline copy another file uses.
#if defined(__AVX__)
    #include "engine/voice/LadderCoefficients.h"
    #include "engine/voice/LadderMath.h"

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

    friend Avx8 operator+ (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_add_ps (a.v, b.v)); }
    friend Avx8 operator- (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_sub_ps (a.v, b.v)); }
    friend Avx8 operator* (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_mul_ps (a.v, b.v)); }
    friend Avx8 operator/ (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_div_ps (a.v, b.v)); }
};

// The primitives the approximations of LaneMath.h need, lane for lane what the SSE ones compute
// (comparisons give all-ones lanes for true). Found by argument-dependent lookup from the templates.
Avx8 lessThan (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_cmp_ps (a.v, b.v, _CMP_LT_OS)); }
Avx8 lessOrEqual (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_cmp_ps (a.v, b.v, _CMP_LE_OS)); }
Avx8 notEqual (Avx8 a, Avx8 b) noexcept { return Avx8 (_mm256_cmp_ps (a.v, b.v, _CMP_NEQ_UQ)); }

Avx8 select (Avx8 condition, Avx8 ifTrue, Avx8 ifFalse) noexcept
{
    return Avx8 (_mm256_or_ps (_mm256_and_ps (condition.v, ifTrue.v), _mm256_andnot_ps (condition.v, ifFalse.v)));
}

Avx8 absolute (Avx8 x) noexcept { return Avx8 (_mm256_andnot_ps (_mm256_set1_ps (-0.0f), x.v)); }
Avx8 truncateSmall (Avx8 x) noexcept { return Avx8 (_mm256_cvtepi32_ps (_mm256_cvttps_epi32 (x.v))); }
Avx8 fromTruncatedBits (Avx8 x) noexcept { return Avx8 (_mm256_castsi256_ps (_mm256_cvttps_epi32 (x.v))); }
Avx8 bitsAsNumber (Avx8 x) noexcept { return Avx8 (_mm256_cvtepi32_ps (_mm256_castps_si256 (x.v))); }

Avx8 mantissaInHalfToOne (Avx8 x) noexcept
{
    const __m256 mantissa = _mm256_castsi256_ps (_mm256_set1_epi32 (0x7FFFFF));
    const __m256 exponentOfHalf = _mm256_castsi256_ps (_mm256_set1_epi32 (0x3F000000));
    return Avx8 (_mm256_or_ps (_mm256_and_ps (x.v, mantissa), exponentOfHalf));
}

Avx8 addInDouble (Avx8 x, double d) noexcept
{
    const __m256d dd = _mm256_set1_pd (d);
    const __m128 low = _mm256_cvtpd_ps (_mm256_add_pd (_mm256_cvtps_pd (_mm256_castps256_ps128 (x.v)), dd));
    const __m128 high = _mm256_cvtpd_ps (_mm256_add_pd (_mm256_cvtps_pd (_mm256_extractf128_ps (x.v, 1)), dd));
    return Avx8 (_mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1));
}

Avx8 mulAddScaleInDouble (Avx8 x, double a, Avx8 y, double b) noexcept
{
    const __m256d aa = _mm256_set1_pd (a), bb = _mm256_set1_pd (b);
    const auto half = [&] (__m128 xs, __m128 ys)
    { return _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_add_pd (_mm256_cvtps_pd (xs), _mm256_mul_pd (aa, _mm256_cvtps_pd (ys))), bb)); };
    const __m128 low = half (_mm256_castps256_ps128 (x.v), _mm256_castps256_ps128 (y.v));
    const __m128 high = half (_mm256_extractf128_ps (x.v, 1), _mm256_extractf128_ps (y.v, 1));
    return Avx8 (_mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1));
}

// Four floats from each of eight rows: lane j of out[k] holds rows[j][k].
void loadRows (const float* const* rows, Avx8* out) noexcept
{
    __m128 a0 = _mm_loadu_ps (rows[0]), a1 = _mm_loadu_ps (rows[1]), a2 = _mm_loadu_ps (rows[2]), a3 = _mm_loadu_ps (rows[3]);
    __m128 b0 = _mm_loadu_ps (rows[4]), b1 = _mm_loadu_ps (rows[5]), b2 = _mm_loadu_ps (rows[6]), b3 = _mm_loadu_ps (rows[7]);
    _MM_TRANSPOSE4_PS (a0, a1, a2, a3);
    _MM_TRANSPOSE4_PS (b0, b1, b2, b3);
    out[0] = Avx8 (_mm256_insertf128_ps (_mm256_castps128_ps256 (a0), b0, 1));
    out[1] = Avx8 (_mm256_insertf128_ps (_mm256_castps128_ps256 (a1), b1, 1));
    out[2] = Avx8 (_mm256_insertf128_ps (_mm256_castps128_ps256 (a2), b2, 1));
    out[3] = Avx8 (_mm256_insertf128_ps (_mm256_castps128_ps256 (a3), b3, 1));
}

// The way back: rows[j][k] = lane j of in[k].
void storeRows (const Avx8* in, float* const* rows) noexcept
{
    __m128 a0 = _mm256_castps256_ps128 (in[0].v), a1 = _mm256_castps256_ps128 (in[1].v), a2 = _mm256_castps256_ps128 (in[2].v),
           a3 = _mm256_castps256_ps128 (in[3].v);
    __m128 b0 = _mm256_extractf128_ps (in[0].v, 1), b1 = _mm256_extractf128_ps (in[1].v, 1), b2 = _mm256_extractf128_ps (in[2].v, 1),
           b3 = _mm256_extractf128_ps (in[3].v, 1);
    _MM_TRANSPOSE4_PS (a0, a1, a2, a3);
    _MM_TRANSPOSE4_PS (b0, b1, b2, b3);
    _mm_storeu_ps (rows[0], a0);
    _mm_storeu_ps (rows[1], a1);
    _mm_storeu_ps (rows[2], a2);
    _mm_storeu_ps (rows[3], a3);
    _mm_storeu_ps (rows[4], b0);
    _mm_storeu_ps (rows[5], b1);
    _mm_storeu_ps (rows[6], b2);
    _mm_storeu_ps (rows[7], b3);
}
} // namespace

void ladder::runEightLaddersAvx (const EightLadders& ladders) noexcept
{
    const auto gain = Avx8::load (ladders.gain), feedback = Avx8::load (ladders.feedback), firstLoop = Avx8::load (ladders.firstLoopFactor),
               otherLoop = Avx8::load (ladders.otherLoopFactor), inputGain = Avx8::load (ladders.inputGain);
    const __m256 twoPoleLanes = _mm256_cmp_ps (_mm256_loadu_ps (ladders.twelveDb), _mm256_setzero_ps(), _CMP_NEQ_UQ);

    State<Avx8> state;
    loadRows (ladders.stageRows, state.stage.data());
    state.previousInput = Avx8::load (ladders.previousInput);
    Avx8 up[4];
    loadRows (ladders.upsampledRows, up);

    Avx8 kept[4];
    for (int i = 0; i < 4; ++i)
    {
        const auto out = step (state, up[i] * inputGain, gain, feedback, i == 0 ? firstLoop : otherLoop);
        kept[i] = Avx8 (_mm256_blendv_ps (out.fourPole.v, out.twoPole.v, twoPoleLanes));
    }

    storeRows (state.stage.data(), ladders.stageOutRows);
    storeRows (kept, ladders.outputRows);
    _mm256_storeu_ps (ladders.previousInput, state.previousInput.v);
}
void ladder::eightCoefficientsAvx (const float* const* inputRows, float* const* outputs) noexcept
{
    const float* highRows[8];
    for (int j = 0; j < 8; ++j)
        highRows[j] = inputRows[j] + 4;
    Avx8 in[8];
    loadRows (inputRows, in);
    loadRows (highRows, in + 4);
    const auto k = ladderCoefficients (in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7]);
    _mm256_storeu_ps (outputs[0], k.gain.v);
    _mm256_storeu_ps (outputs[1], k.feedback.v);
    _mm256_storeu_ps (outputs[2], k.firstLoopFactor.v);
    _mm256_storeu_ps (outputs[3], k.otherLoopFactor.v);
    _mm256_storeu_ps (outputs[4], k.inputGain.v);
    _mm256_storeu_ps (outputs[5], k.cutoffHz.v);
}
#else
    #error "LadderStepsAvx.cpp must be built with AVX enabled"
#endif
