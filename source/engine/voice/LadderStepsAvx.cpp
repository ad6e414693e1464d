#include "engine/voice/LadderStepsAvx.h"

// Built with AVX enabled (see CMakeLists.txt). Nothing in here may be reached on a processor
// without AVX, and nothing in here may be shared with the rest of the engine: every function
// this file instantiates takes the file's own lane type, so no inline function built for AVX
// can stand in for the baseline copy another file uses.
#if defined(__AVX__)
    #include "engine/dsp/Avx8.h"
    #include "engine/voice/LadderCoefficients.h"
    #include "engine/voice/LadderMath.h"

    #include <array>
    #include <cstddef>

namespace
{
// The helpers below are small pieces of the two group steps: inlined, their values stay in registers.
    #define ZEM_LADDER_INLINE inline __attribute__ ((always_inline))

// Four floats from each of eight rows: lane j of out[k] holds rows[j][k].
ZEM_LADDER_INLINE void loadRows (const float* const* rows, Avx8* out) noexcept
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

// An 8 x 8 transpose: lane j of out[k] holds lane k of in[j]. Three passes of shuffles.
ZEM_LADDER_INLINE void transposeEight (const __m256* r, __m256* out) noexcept
{
    // Pairs of rows interleaved, then fours: s[k] holds columns k and k + 4 of four rows.
    __m256 s[8];
    for (int half = 0; half < 2; ++half)
    {
        const __m256* q = r + 4 * half;
        const __m256 t0 = _mm256_unpacklo_ps (q[0], q[1]), t1 = _mm256_unpackhi_ps (q[0], q[1]);
        const __m256 t2 = _mm256_unpacklo_ps (q[2], q[3]), t3 = _mm256_unpackhi_ps (q[2], q[3]);
        __m256* o = s + 4 * half;
        o[0] = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
        o[1] = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        o[2] = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
        o[3] = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
    }
    for (int k = 0; k < 4; ++k)
    {
        out[k] = _mm256_permute2f128_ps (s[k], s[k + 4], 0x20);
        out[k + 4] = _mm256_permute2f128_ps (s[k], s[k + 4], 0x31);
    }
}

// Eight floats from each of eight rows: lane j of out[k] holds rows[j][k]. One load per row, where
// two four-float transposes take two loads per row.
ZEM_LADDER_INLINE void loadEightByEight (const float* const* rows, Avx8* out) noexcept
{
    __m256 r[8], t[8];
    for (int j = 0; j < 8; ++j)
        r[j] = _mm256_loadu_ps (rows[j]);
    transposeEight (r, t);
    for (int k = 0; k < 8; ++k)
        out[k] = Avx8 (t[k]);
}

// The way back: rows[j][k] = lane j of in[k].
ZEM_LADDER_INLINE void storeEightByEight (const Avx8* in, float* const* rows) noexcept
{
    __m256 r[8], t[8];
    for (int k = 0; k < 8; ++k)
        r[k] = in[k].v;
    transposeEight (r, t);
    for (int j = 0; j < 8; ++j)
        _mm256_storeu_ps (rows[j], t[j]);
}

// The way back: rows[j][k] = lane j of in[k].
ZEM_LADDER_INLINE void storeRows (const Avx8* in, float* const* rows) noexcept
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

// Four floats in the lower half of an AVX register, in AVX encoding: the primitives of LaneMath.h
// as Avx8 has them, for groups of up to four ladders. The double steps convert all four lanes in
// one instruction, where SSE takes two halves. Like Avx8, this file's own type.
struct Avx4
{
    __m128 v;

    Avx4() noexcept : v (_mm_setzero_ps()) {}
    Avx4 (float x) noexcept : v (_mm_set1_ps (x)) {} // implicit: constants broadcast
    explicit Avx4 (__m128 x) noexcept : v (x) {}

    friend Avx4 operator+ (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_add_ps (a.v, b.v)); }
    friend Avx4 operator- (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_sub_ps (a.v, b.v)); }
    friend Avx4 operator* (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_mul_ps (a.v, b.v)); }
    friend Avx4 operator/ (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_div_ps (a.v, b.v)); }
};

inline Avx4 lessThan (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_cmplt_ps (a.v, b.v)); }
inline Avx4 lessOrEqual (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_cmple_ps (a.v, b.v)); }
inline Avx4 notEqual (Avx4 a, Avx4 b) noexcept { return Avx4 (_mm_cmpneq_ps (a.v, b.v)); }
// One blend, as Avx8's select (the conditions are comparison masks).
inline Avx4 select (Avx4 condition, Avx4 ifTrue, Avx4 ifFalse) noexcept
{
    __m128 result;
    __asm__ ("vblendvps %3, %2, %1, %0" : "=x"(result) : "x"(ifFalse.v), "x"(ifTrue.v), "x"(condition.v));
    return Avx4 (result);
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
inline Avx4 addInDouble (Avx4 x, double d) noexcept { return Avx4 (_mm256_cvtpd_ps (_mm256_add_pd (_mm256_cvtps_pd (x.v), _mm256_set1_pd (d)))); }
inline Avx4 mulAddScaleInDouble (Avx4 x, double a, Avx4 y, double b) noexcept
{
    return Avx4 (_mm256_cvtpd_ps (
        _mm256_mul_pd (_mm256_add_pd (_mm256_cvtps_pd (x.v), _mm256_mul_pd (_mm256_set1_pd (a), _mm256_cvtps_pd (y.v))), _mm256_set1_pd (b))));
}

// Four floats from each of four rows: lane j of out[k] holds rows[j][k] (offset floats in).
ZEM_LADDER_INLINE void loadFourRows (const float* const* rows, int offset, Avx4* out) noexcept
{
    __m128 r0 = _mm_loadu_ps (rows[0] + offset), r1 = _mm_loadu_ps (rows[1] + offset), r2 = _mm_loadu_ps (rows[2] + offset),
           r3 = _mm_loadu_ps (rows[3] + offset);
    _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
    out[0] = Avx4 (r0);
    out[1] = Avx4 (r1);
    out[2] = Avx4 (r2);
    out[3] = Avx4 (r3);
}

// The way back: rows[j][offset + k] = lane j of in[k].
ZEM_LADDER_INLINE void storeFourRows (const Avx4* in, float* const* rows, int offset) noexcept
{
    __m128 r0 = in[0].v, r1 = in[1].v, r2 = in[2].v, r3 = in[3].v;
    _MM_TRANSPOSE4_PS (r0, r1, r2, r3);
    _mm_storeu_ps (rows[0] + offset, r0);
    _mm_storeu_ps (rows[1] + offset, r1);
    _mm_storeu_ps (rows[2] + offset, r2);
    _mm_storeu_ps (rows[3] + offset, r3);
}

// One float from each row, lane j from rows[j], built in registers: a vector load of values just
// stored one by one would wait for the stores.
ZEM_LADDER_INLINE __m128 gatherFour (float* const* rows) noexcept { return _mm_setr_ps (*rows[0], *rows[1], *rows[2], *rows[3]); }

ZEM_LADDER_INLINE __m256 gatherEight (float* const* rows) noexcept
{
    return _mm256_setr_ps (*rows[0], *rows[1], *rows[2], *rows[3], *rows[4], *rows[5], *rows[6], *rows[7]);
}

ZEM_LADDER_INLINE void scatterFour (__m128 x, float* const* rows) noexcept
{
    alignas (16) float lanes[4];
    _mm_store_ps (lanes, x);
    for (int j = 0; j < 4; ++j)
        *rows[j] = lanes[j];
}

ZEM_LADDER_INLINE void scatterEight (__m256 x, float* const* rows) noexcept
{
    alignas (32) float lanes[8];
    _mm256_store_ps (lanes, x);
    for (int j = 0; j < 8; ++j)
        *rows[j] = lanes[j];
}

// All-ones lanes where bit j of bits is set.
ZEM_LADDER_INLINE __m128 laneMaskFour (int bits) noexcept
{
    const __m128i bit = _mm_setr_epi32 (1, 2, 4, 8);
    return _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_and_si128 (_mm_set1_epi32 (bits), bit), bit));
}

ZEM_LADDER_INLINE __m256 laneMaskEight (int bits) noexcept
{
    const __m256 bit = _mm256_castsi256_ps (_mm256_setr_epi32 (1, 2, 4, 8, 16, 32, 64, 128));
    const __m256 set = _mm256_and_ps (_mm256_castsi256_ps (_mm256_set1_epi32 (bits)), bit);
    // Integer equality without AVX2: the masked bits as floats (small integers) against the bits.
    return _mm256_cmp_ps (_mm256_cvtepi32_ps (_mm256_castps_si256 (set)), _mm256_cvtepi32_ps (_mm256_castps_si256 (bit)), _CMP_EQ_OQ);
}

// The coefficients of the lanes, in the order of LadderRows::coefficientRows (two spare zeros).
template <typename V>
ZEM_LADDER_INLINE void coefficientsOf (const V (&in)[8], std::array<V, 8>& k) noexcept
{
    const auto c = ladder::ladderCoefficients (in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7]);
    k[0] = c.gain;
    k[1] = c.feedback;
    k[2] = c.firstLoopFactor;
    k[3] = c.otherLoopFactor;
    k[4] = c.inputGain;
    k[5] = c.cutoffHz;
    k[6] = V (0.0f);
    k[7] = V (0.0f);
}

// The four steps of one sample, each lane a ladder, given its coefficients k (as coefficientsOf).
template <typename V, typename Select>
ZEM_LADDER_INLINE void stepSample (ladder::State<V>& state, const V (&up)[4], const std::array<V, 8>& k, Select keepTwoPole, V (&kept)[4]) noexcept
{
    for (int i = 0; i < 4; ++i)
    {
        const auto out = ladder::step (state, up[i] * k[4], k[0], k[1], i == 0 ? k[2] : k[3]);
        kept[i] = keepTwoPole (out.twoPole, out.fourPole);
    }
}

// The coefficients of eight lanes from their input rows, into the caches' rows and returned. Not
// inlined: the group step then finds them in memory, as operands, and keeps its registers for the
// steps; everything it calls is, so that its own values stay in registers. Returned rather than
// filled in, as an array handed to a function that is not inlined would be cleared first.
__attribute__ ((noinline, flatten)) std::array<Avx8, 8> eightCoefficientsIntoRows (const float* const* inputRows, float* const* coefficientRows) noexcept
{
    Avx8 in[8];
    loadEightByEight (inputRows, in);
    std::array<Avx8, 8> k;
    coefficientsOf (in, k);
    storeEightByEight (k.data(), coefficientRows);
    return k;
}

ZEM_LADDER_INLINE std::array<Avx8, 8> cachedEightCoefficients (float* const* coefficientRows) noexcept
{
    std::array<Avx8, 8> k;
    loadEightByEight (coefficientRows, k.data());
    return k;
}

// The same for four lanes, where the caches' rows are written after the steps.
__attribute__ ((noinline, flatten)) std::array<Avx4, 8> fourCoefficients (const float* const* inputRows) noexcept
{
    Avx4 in[8];
    loadFourRows (inputRows, 0, in);
    loadFourRows (inputRows, 4, in + 4);
    std::array<Avx4, 8> k;
    coefficientsOf (in, k);
    return k;
}

ZEM_LADDER_INLINE std::array<Avx4, 8> cachedFourCoefficients (float* const* coefficientRows) noexcept
{
    std::array<Avx4, 8> k;
    loadFourRows (coefficientRows, 0, k.data());
    loadFourRows (coefficientRows, 4, k.data() + 4);
    return k;
}
} // namespace

void ladder::runFourLaddersAvx (const LadderRows& ladders) noexcept
{
    State<Avx4> state;
    loadFourRows (ladders.stageRows, 0, state.stage.data());
    state.previousInput = Avx4 (gatherFour (ladders.previousInputs));
    Avx4 up[4];
    loadFourRows (ladders.upsampledRows, 0, up);

    const std::array<Avx4, 8> k = ladders.cached ? cachedFourCoefficients (ladders.coefficientRows) : fourCoefficients (ladders.inputRows);

    const __m128 twoPoleLanes = laneMaskFour (ladders.twoPoleLanes);
    Avx4 kept[4];
    stepSample (state, up, k, [twoPoleLanes] (Avx4 twoPole, Avx4 fourPole) { return Avx4 (_mm_blendv_ps (fourPole.v, twoPole.v, twoPoleLanes)); },
                kept);

    if (! ladders.cached)
    {
        storeFourRows (k.data(), ladders.coefficientRows, 0);
        storeFourRows (k.data() + 4, ladders.coefficientRows, 4);
    }
    storeFourRows (state.stage.data(), ladders.stageRows, 0);
    storeFourRows (kept, ladders.outputRows, 0);
    scatterFour (state.previousInput.v, ladders.previousInputs);
}

void ladder::runEightLaddersAvx (const LadderRows& ladders) noexcept
{
    State<Avx8> state;
    loadRows (ladders.stageRows, state.stage.data());
    state.previousInput = Avx8 (gatherEight (ladders.previousInputs));
    Avx8 up[4];
    loadRows (ladders.upsampledRows, up);

    const std::array<Avx8, 8> k = ladders.cached ? cachedEightCoefficients (ladders.coefficientRows)
                                                 : eightCoefficientsIntoRows (ladders.inputRows, ladders.coefficientRows);

    const __m256 twoPoleLanes = laneMaskEight (ladders.twoPoleLanes);
    Avx8 kept[4];
    stepSample (state, up, k, [twoPoleLanes] (Avx8 twoPole, Avx8 fourPole) { return select (Avx8 (twoPoleLanes), twoPole, fourPole); }, kept);

    storeRows (state.stage.data(), ladders.stageRows);
    storeRows (kept, ladders.outputRows);
    scatterEight (state.previousInput.v, ladders.previousInputs);
}

void ladder::eightCoefficientsAvx (const float* const* inputRows, float* const* outputs) noexcept
{
    Avx8 in[8];
    std::array<Avx8, 8> k;
    loadEightByEight (inputRows, in);
    coefficientsOf (in, k);
    for (std::size_t i = 0; i < 6; ++i)
        k[i].store (outputs[i]);
}

void ladder::fourCoefficientsAvx (const float* const* inputRows, float* const* outputs) noexcept
{
    Avx4 in[8];
    std::array<Avx4, 8> k;
    loadFourRows (inputRows, 0, in);
    loadFourRows (inputRows, 4, in + 4);
    coefficientsOf (in, k);
    for (std::size_t i = 0; i < 6; ++i)
        _mm_storeu_ps (outputs[i], k[i].v);
}

#else
    #error "LadderStepsAvx.cpp must be built with AVX enabled"
#endif
