#include "engine/oversampling/HalfBandOversampler.h"

// Built with AVX enabled (see CMakeLists.txt) and called only where the processor has it. Nothing
// in here may be shared with the rest of the engine: the helpers live in an unnamed namespace, and
// the resamplers' states are reached through plain arrays, so that no inline function built for
// AVX can stand in for the baseline copy another file uses.
#if defined(__AVX__)
    #include <cassert>
    #include <cstddef>
    #include <immintrin.h>

namespace
{
// Four resamplers side by side in one 8-lane vector, two lanes each as in the paired SSE code: lanes
// 0-1 the first one's even and odd chain, 2-3 the second's, 4-5 the third's, 6-7 the fourth's. A
// value pair (two adjacent floats) of each resampler thus sits where the 128-bit halves keep it.

__m256 joinHalves (__m128 low, __m128 high) noexcept
{
    return _mm256_insertf128_ps (_mm256_castps128_ps256 (low), high, 1);
}

__m128 loadPair (const float* p) noexcept
{
    return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p)));
}

// The pair at offset of each of the four rows.
__m256 loadPairs (float* const* rows, std::size_t offset) noexcept
{
    const __m128 low = _mm_loadh_pi (loadPair (rows[0] + offset), reinterpret_cast<const __m64*> (rows[1] + offset));
    const __m128 high = _mm_loadh_pi (loadPair (rows[2] + offset), reinterpret_cast<const __m64*> (rows[3] + offset));
    return joinHalves (low, high);
}

void storePairs (float* const* rows, std::size_t offset, __m256 x) noexcept
{
    const __m128 low = _mm256_castps256_ps128 (x), high = _mm256_extractf128_ps (x, 1);
    _mm_storel_pi (reinterpret_cast<__m64*> (rows[0] + offset), low);
    _mm_storeh_pi (reinterpret_cast<__m64*> (rows[1] + offset), low);
    _mm_storel_pi (reinterpret_cast<__m64*> (rows[2] + offset), high);
    _mm_storeh_pi (reinterpret_cast<__m64*> (rows[3] + offset), high);
}

// The pairs at offset and offset + 2 of each row, from one 128-bit load per row.
void loadTwoPairs (float* const* rows, std::size_t offset, __m256& first, __m256& second) noexcept
{
    const __m256d evenRows = _mm256_castps_pd (joinHalves (_mm_loadu_ps (rows[0] + offset), _mm_loadu_ps (rows[2] + offset)));
    const __m256d oddRows = _mm256_castps_pd (joinHalves (_mm_loadu_ps (rows[1] + offset), _mm_loadu_ps (rows[3] + offset)));
    first = _mm256_castpd_ps (_mm256_unpacklo_pd (evenRows, oddRows));
    second = _mm256_castpd_ps (_mm256_unpackhi_pd (evenRows, oddRows));
}

void storeTwoPairs (float* const* rows, std::size_t offset, __m256 first, __m256 second) noexcept
{
    const __m256 evenRows = _mm256_castpd_ps (_mm256_unpacklo_pd (_mm256_castps_pd (first), _mm256_castps_pd (second)));
    const __m256 oddRows = _mm256_castpd_ps (_mm256_unpackhi_pd (_mm256_castps_pd (first), _mm256_castps_pd (second)));
    _mm_storeu_ps (rows[0] + offset, _mm256_castps256_ps128 (evenRows));
    _mm_storeu_ps (rows[1] + offset, _mm256_castps256_ps128 (oddRows));
    _mm_storeu_ps (rows[2] + offset, _mm256_extractf128_ps (evenRows, 1));
    _mm_storeu_ps (rows[3] + offset, _mm256_extractf128_ps (oddRows, 1));
}

// One stage of the four resamplers with kPairs pairs of sections, its history in registers for the
// whole call: each lane computes exactly what the scalar allpass section computes.
template <std::size_t kPairs>
struct QuadStage
{
    static constexpr std::size_t kHistoryPairs = kPairs + 1;

    __m256 coefficient[kPairs], history[kHistoryPairs];
    float* const* rows;

    QuadStage (const float* coefficients, float* const* historyRows) noexcept : rows (historyRows)
    {
        for (std::size_t i = 0; i < kPairs; ++i)
            coefficient[i] = _mm256_castpd_ps (_mm256_broadcast_sd (reinterpret_cast<const double*> (coefficients + 2 * i)));
        std::size_t i = 0;
        for (; i + 1 < kHistoryPairs; i += 2)
            loadTwoPairs (rows, 2 * i, history[i], history[i + 1]);
        if (i < kHistoryPairs)
            history[i] = loadPairs (rows, 2 * i);
    }

    void store() const noexcept
    {
        std::size_t i = 0;
        for (; i + 1 < kHistoryPairs; i += 2)
            storeTwoPairs (rows, 2 * i, history[i], history[i + 1]);
        if (i < kHistoryPairs)
            storePairs (rows, 2 * i, history[i]);
    }

    // runSectionLanes of HalfBandOversampler.cpp on eight lanes (a copy of its own: nothing built
    // for AVX is shared with the baseline code).
    __m256 run (__m256 x) noexcept
    {
        for (std::size_t i = 0; i < kPairs; ++i)
        {
            const __m256 output = _mm256_add_ps (_mm256_mul_ps (coefficient[i], _mm256_sub_ps (x, history[i + 1])), history[i]);
            history[i] = x;
            x = output;
        }
        history[kPairs] = x;
        return x;
    }
};

// The engine's filter design: stage A has 8 sections, B 4.
using StageA = QuadStage<4>;
using StageB = QuadStage<2>;

// What guardSample does, lane for lane: non-finite to 0, finite limited to ±1e15.
__m128 guardSamples (__m128 x) noexcept
{
    const __m128 largest = _mm_set1_ps (1.0e15f);
    const __m128 finite = _mm_cmplt_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), x), _mm_set1_ps (__builtin_huge_valf()));
    const __m128 limited = _mm_min_ps (_mm_max_ps (x, _mm_sub_ps (_mm_setzero_ps(), largest)), largest);
    return _mm_and_ps (finite, limited);
}

__m256 guardSamples (__m256 x) noexcept
{
    const __m256 largest = _mm256_set1_ps (1.0e15f);
    const __m256 finite = _mm256_cmp_ps (_mm256_andnot_ps (_mm256_set1_ps (-0.0f), x), _mm256_set1_ps (__builtin_huge_valf()), _CMP_LT_OQ);
    const __m256 limited = _mm256_min_ps (_mm256_max_ps (x, _mm256_sub_ps (_mm256_setzero_ps(), largest)), largest);
    return _mm256_and_ps (finite, limited);
}

} // namespace

void HalfBandOversampler::up4QuadAvx (HalfBandOversampler& a, float inputA, std::array<float, 4>& outputA, HalfBandOversampler& b, float inputB,
                                      std::array<float, 4>& outputB, HalfBandOversampler& c, float inputC, std::array<float, 4>& outputC,
                                      HalfBandOversampler& d, float inputD, std::array<float, 4>& outputD) noexcept
{
    // Should d repeat a (three resamplers), its lanes compute what a's compute, so storing them
    // again changes nothing. All four share their design's coefficients.
    assert (a.coefficients == b.coefficients && a.coefficients == c.coefficients && a.coefficients == d.coefficients);
    float* historyA[4] { a.stages[0].upState.history, b.stages[0].upState.history, c.stages[0].upState.history, d.stages[0].upState.history };
    float* historyB[4] { a.stages[1].upState.history, b.stages[1].upState.history, c.stages[1].upState.history, d.stages[1].upState.history };
    StageA stageA (a.coefficients->stages[0].coefficients, historyA);
    StageB stageB (a.coefficients->stages[1].coefficients, historyB);

    const __m128 guarded = guardSamples (_mm_setr_ps (inputA, inputB, inputC, inputD));
    // Each resampler's input in both its lanes; its samples at twice the rate come out earlier
    // in the even lane, later in the odd one.
    const __m256 atTwice = stageA.run (joinHalves (_mm_unpacklo_ps (guarded, guarded), _mm_unpackhi_ps (guarded, guarded)));
    const __m256 first = stageB.run (_mm256_moveldup_ps (atTwice));
    const __m256 second = stageB.run (_mm256_movehdup_ps (atTwice));
    const __m256 acOutputs = _mm256_castpd_ps (_mm256_unpacklo_pd (_mm256_castps_pd (first), _mm256_castps_pd (second)));
    const __m256 bdOutputs = _mm256_castpd_ps (_mm256_unpackhi_pd (_mm256_castps_pd (first), _mm256_castps_pd (second)));
    stageA.store();
    stageB.store();
    _mm_storeu_ps (reinterpret_cast<float*> (&outputA), _mm256_castps256_ps128 (acOutputs));
    _mm_storeu_ps (reinterpret_cast<float*> (&outputB), _mm256_castps256_ps128 (bdOutputs));
    _mm_storeu_ps (reinterpret_cast<float*> (&outputC), _mm256_extractf128_ps (acOutputs, 1));
    _mm_storeu_ps (reinterpret_cast<float*> (&outputD), _mm256_extractf128_ps (bdOutputs, 1));
}

void HalfBandOversampler::down4QuadAvx (HalfBandOversampler& a, const std::array<float, 4>& inputA, float& outputA, HalfBandOversampler& b,
                                        const std::array<float, 4>& inputB, float& outputB, HalfBandOversampler& c, const std::array<float, 4>& inputC,
                                        float& outputC, HalfBandOversampler& d, const std::array<float, 4>& inputD, float& outputD) noexcept
{
    float* historyA[4] { a.stages[0].downState.history, b.stages[0].downState.history, c.stages[0].downState.history,
                         d.stages[0].downState.history };
    float* historyB[4] { a.stages[1].downState.history, b.stages[1].downState.history, c.stages[1].downState.history,
                         d.stages[1].downState.history };
    assert (a.coefficients == b.coefficients && a.coefficients == c.coefficients && a.coefficients == d.coefficients);
    StageB stageB (a.coefficients->stages[1].coefficients, historyB);
    StageA stageA (a.coefficients->stages[0].coefficients, historyA);

    const auto row = [] (const std::array<float, 4>& x) { return _mm_loadu_ps (reinterpret_cast<const float*> (&x)); };
    const __m256 acRows = guardSamples (joinHalves (row (inputA), row (inputC)));
    const __m256 bdRows = guardSamples (joinHalves (row (inputB), row (inputD)));
    // Stage B takes each resampler's later sample in its even lane (the even chain), the earlier in
    // the odd one: samples 1 and 0 first, then 3 and 2. The mean of the first pass lands in the odd
    // lanes, of the second in the even ones, which is stage A's order (later, earlier); each sum
    // adds the even chain to the odd one, as the scalar code does.
    const __m256 firstChains = stageB.run (_mm256_shuffle_ps (acRows, bdRows, _MM_SHUFFLE (0, 1, 0, 1)));
    const __m256 secondChains = stageB.run (_mm256_shuffle_ps (acRows, bdRows, _MM_SHUFFLE (2, 3, 2, 3)));
    const __m256 half = _mm256_set1_ps (0.5f);
    const __m256 first = _mm256_mul_ps (half, _mm256_add_ps (_mm256_moveldup_ps (firstChains), firstChains));
    const __m256 second = _mm256_mul_ps (half, _mm256_add_ps (secondChains, _mm256_movehdup_ps (secondChains)));
    const __m256 chains = stageA.run (_mm256_blend_ps (second, first, 0b10101010));
    const __m256 result = _mm256_mul_ps (half, _mm256_add_ps (chains, _mm256_movehdup_ps (chains)));
    stageB.store();
    stageA.store();
    const __m128 low = _mm256_castps256_ps128 (result), high = _mm256_extractf128_ps (result, 1);
    outputA = _mm_cvtss_f32 (low);
    outputB = _mm_cvtss_f32 (_mm_movehl_ps (low, low));
    outputC = _mm_cvtss_f32 (high);
    outputD = _mm_cvtss_f32 (_mm_movehl_ps (high, high));
}
#else
    #error "HalfBandQuadAvx.cpp must be built with AVX enabled"
#endif
