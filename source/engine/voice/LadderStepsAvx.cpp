// The ladder steps of several voices, one voice per lane of an AVX register, for processors that
// have AVX: fewer instructions than the SSE lanes, whose values no longer fit the registers, and
// the coefficients, whose double steps take one instruction for four lanes. Every lane performs the
// same correctly rounded operations in the same order as ladder::step and ladderCoefficients over
// floats (no fused multiply-add), so the results are bit for bit those of the SSE path. Built where
// ZEM_LADDER_AVX is defined: x86-64 with GCC or Clang, but not Windows, where the compiler cannot
// keep the 32-byte values it spills aligned on the stack.
//
// Built with AVX enabled (see CMakeLists.txt). Nothing in here may be reached on a processor
// without AVX, and nothing in here may be shared with the rest of the engine: every function
// this file instantiates takes the file's own lane type, so no inline function built for AVX
// can stand in for the baseline copy another file uses. The group steps read and write the
// filters' fields, and call none of LadderFilter's own functions for the same reason.
#if defined(__AVX__)
    #include "engine/dsp/Avx8.h"
    #include "engine/voice/LadderCoefficients.h"
    #include "engine/voice/LadderFilter.h"
    #include "engine/voice/LadderMath.h"

    #include <array>
    #include <cstddef>

namespace
{
// The helpers below are small pieces of the group steps: inlined, their values stay in registers.
    #define ZEM_LADDER_INLINE inline __attribute__ ((always_inline))

// Transposes the 4 x 4 blocks in the two halves: lane i of r[k] becomes lane k of r[i], and lane
// 4 + i of r[k] lane 4 + k of r[i]. Its own inverse.
ZEM_LADDER_INLINE void transposeHalves (__m256 (&r)[4]) noexcept
{
    const __m256 t0 = _mm256_unpacklo_ps (r[0], r[1]), t1 = _mm256_unpackhi_ps (r[0], r[1]);
    const __m256 t2 = _mm256_unpacklo_ps (r[2], r[3]), t3 = _mm256_unpackhi_ps (r[2], r[3]);
    r[0] = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));
    r[1] = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
    r[2] = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
    r[3] = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));
}

// An 8 x 8 transpose: lane j of out[k] holds lane k of in[j]. Three passes of shuffles.
ZEM_LADDER_INLINE void transposeEight (const __m256 (&r)[8], __m256 (&out)[8]) noexcept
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

// Whether two sets of rows hold the same bits, row for row: one test of all their differences.
template <std::size_t kRows>
ZEM_LADDER_INLINE bool sameBits (const __m256 (&a)[kRows], const __m256 (&b)[kRows]) noexcept
{
    __m256 differences = _mm256_xor_ps (a[0], b[0]);
    for (std::size_t j = 1; j < kRows; ++j)
        differences = _mm256_or_ps (differences, _mm256_xor_ps (a[j], b[j]));
    const __m256i bits = _mm256_castps_si256 (differences);
    return _mm256_testz_si256 (bits, bits) != 0;
}

// A filter's coefficient inputs as one row. Loaded in halves: the voice has just stored them so,
// and a load of both at once would wait until those stores reach the cache.
ZEM_LADDER_INLINE __m256 loadInputRow (const float* row) noexcept
{
    return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (row)), _mm_loadu_ps (row + 4), 1);
}

// The lanes of a group: lane j steps the ladder of filter j. Lanes beyond the group repeat its
// filters in turn: they compute exactly what those lanes compute and write the same values back,
// so they need no rows of their own, and every value is read before any is written. A group has
// at least kLeast filters and fills at least three eighths of its lanes (three to eight filters
// in eight).
template <std::size_t kLanes, int kLeast = (kLanes == 8 ? 5 : 2)>
ZEM_LADDER_INLINE std::array<LadderFilter*, kLanes> groupLanes (LadderFilter* const* group, int lanes) noexcept
{
    std::array<LadderFilter*, kLanes> f;
    for (int j = 0; j < (int) kLanes; ++j)
        f[(std::size_t) j] = group[j < kLeast || j < lanes ? j : j - lanes < lanes ? j - lanes : j - 2 * lanes];
    return f;
}

// Four floats of each of eight filters (row (filter) points at them): lane j of out[k] holds
// row (filter j)[k]. Filters j and j + 4 share a register, one in each half.
template <typename Row>
ZEM_LADDER_INLINE void loadFours (const std::array<LadderFilter*, 8>& f, Row row, __m256 (&r)[4]) noexcept
{
    for (std::size_t j = 0; j < 4; ++j)
        r[j] = _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (row (f[j]))), _mm_loadu_ps (row (f[j + 4])), 1);
    transposeHalves (r);
}

// The way back: row (filter j)[k] = lane j of r[k].
template <typename Row>
ZEM_LADDER_INLINE void storeFours (__m256 (&&r)[4], const std::array<LadderFilter*, 8>& f, Row row) noexcept
{
    transposeHalves (r);
    for (std::size_t j = 0; j < 4; ++j)
    {
        _mm_storeu_ps (row (f[j]), _mm256_castps256_ps128 (r[j]));
        _mm_storeu_ps (row (f[j + 4]), _mm256_extractf128_ps (r[j], 1));
    }
}

// Two floats of each filter from lanes: row (filter j)[0..1] = lane j of a and b.
template <typename Row>
ZEM_LADDER_INLINE void storeTwos (__m256 a, __m256 b, const std::array<LadderFilter*, 8>& f, Row row) noexcept
{
    const __m256 low = _mm256_unpacklo_ps (a, b), high = _mm256_unpackhi_ps (a, b);
    const __m128 pairs[4] { _mm256_castps256_ps128 (low), _mm256_castps256_ps128 (high), _mm256_extractf128_ps (low, 1), _mm256_extractf128_ps (high, 1) };
    for (std::size_t i = 0; i < 4; ++i)
    {
        _mm_storel_pi (reinterpret_cast<__m64*> (row (f[2 * i])), pairs[i]);
        _mm_storeh_pi (reinterpret_cast<__m64*> (row (f[2 * i + 1])), pairs[i]);
    }
}

// One float of each filter, lane j from filter j, built in registers: a vector load of values
// just stored one by one would wait for the stores.
template <typename Value>
ZEM_LADDER_INLINE __m256 gatherEight (const std::array<LadderFilter*, 8>& f, Value value) noexcept
{
    return _mm256_setr_ps (*value (f[0]), *value (f[1]), *value (f[2]), *value (f[3]), *value (f[4]), *value (f[5]), *value (f[6]), *value (f[7]));
}

// Bit j set where twoPole (filter j) is true: where it keeps the two-pole output.
template <std::size_t kLanes, typename TwoPole>
ZEM_LADDER_INLINE int twoPoleBits (const std::array<LadderFilter*, kLanes>& f, TwoPole twoPole) noexcept
{
    int bits = 0;
    for (std::size_t j = 0; j < kLanes; ++j)
        bits |= (int) twoPole (f[j]) << j;
    return bits;
}

// All-ones lanes where bit j of bits is set.
ZEM_LADDER_INLINE __m256 laneMaskEight (int bits) noexcept
{
    const __m256 bit = _mm256_castsi256_ps (_mm256_setr_epi32 (1, 2, 4, 8, 16, 32, 64, 128));
    const __m256 set = _mm256_and_ps (_mm256_castsi256_ps (_mm256_set1_epi32 (bits)), bit);
    // Integer equality without AVX2: the masked bits as floats (small integers) against the bits.
    return _mm256_cmp_ps (_mm256_cvtepi32_ps (_mm256_castps_si256 (set)), _mm256_cvtepi32_ps (_mm256_castps_si256 (bit)), _CMP_EQ_OQ);
}

// The coefficients of a group's lanes, in the order of the caches' values: gain, feedback, first
// and other loop factor, input gain, cutoff. Plain registers, which need no clearing when made.
struct EightCoefficients
{
    __m256 values[6];
    __m256& operator[] (std::size_t i) noexcept { return values[i]; }
    const __m256& operator[] (std::size_t i) const noexcept { return values[i]; }
};

// The coefficients of the lanes (see LadderCoefficients.h) from their inputs.
template <typename V, typename Coefficients>
ZEM_LADDER_INLINE void coefficientsOf (const V (&in)[8], Coefficients& k) noexcept
{
    const auto c = ladder::ladderCoefficients (in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7]);
    k[0] = c.gain.v;
    k[1] = c.feedback.v;
    k[2] = c.firstLoopFactor.v;
    k[3] = c.otherLoopFactor.v;
    k[4] = c.inputGain.v;
    k[5] = c.cutoffHz.v;
}

// The coefficients of eight lanes from their rows of inputs (lane j's eight inputs in rows[j]).
ZEM_LADDER_INLINE void eightCoefficientsOfRows (const __m256 (&rows)[8], EightCoefficients& k) noexcept
{
    __m256 t[8];
    transposeEight (rows, t);
    const Avx8 in[8] { Avx8 (t[0]), Avx8 (t[1]), Avx8 (t[2]), Avx8 (t[3]), Avx8 (t[4]), Avx8 (t[5]), Avx8 (t[6]), Avx8 (t[7]) };
    coefficientsOf (in, k);
}

// The coefficients of a group's lanes: from the caches when every lane's inputs are what its cache
// holds, else worked out in lanes, and then the caches hold them. Not inlined: the group step then
// finds them in memory, as operands, and keeps its registers for the steps; everything it calls
// is, so that its own values stay in registers. Returned rather than filled in, as an array handed
// to a function that is not inlined would be cleared first. Inputs, CacheInputs, Values: where a
// filter keeps the three rows.
template <int kLeast = 5, typename Inputs, typename CacheInputs, typename Values>
__attribute__ ((noinline, flatten)) EightCoefficients eightCoefficients (LadderFilter* const* group, int lanes, Inputs inputs, CacheInputs cacheInputs,
                                                                       Values values) noexcept
{
    // The filters' addresses from the group, into registers: an array of
    // them handed over in memory would be copied in vectors, and its loads would wait for those stores.
    const auto f = groupLanes<8, kLeast> (group, lanes);
    __m256 rows[8], held[8];
    for (std::size_t j = 0; j < 8; ++j)
    {
        rows[j] = loadInputRow (inputs (f[j]));
        held[j] = _mm256_loadu_ps (cacheInputs (f[j]));
    }
    // One array returned from both paths, filled in place: copies of it go through the stack.
    EightCoefficients k;
    if (sameBits (rows, held))
    {
        __m256 low[4], high[4];
        loadFours (f, values, low);
        loadFours (f, [values] (LadderFilter* x) { return values (x) + 4; }, high);
        for (std::size_t i = 0; i < 4; ++i)
            k[i] = low[i];
        k[4] = high[0];
        k[5] = high[1];
        return k;
    }
    eightCoefficientsOfRows (rows, k);
    storeFours ({ k[0], k[1], k[2], k[3] }, f, values);
    storeTwos (k[4], k[5], f, [values] (LadderFilter* x) { return values (x) + 4; });
    for (std::size_t j = 0; j < 8; ++j)
        _mm256_storeu_ps (cacheInputs (f[j]), rows[j]);
    return k;
}

} // namespace

// A group's steps in parts (see LadderFilter::takeGroupSteps): the ladders' input and coefficients
// in lanes, kept in memory for the steps.
void LadderFilter::takeGroupStepsAvx (LadderFilter* const* group, int lanes, GroupSteps& steps) noexcept
{
    const auto f = groupLanes<8, kFewestInGroup> (group, lanes);
    const EightCoefficients k = eightCoefficients<kFewestInGroup> (
        group, lanes, [] (LadderFilter* x) { return x->pending.coefficientInputs.data(); }, [] (LadderFilter* x) { return x->cache.inputs.data(); },
        [] (LadderFilter* x) { return x->cache.values.data(); });

    __m256 rows[4];
    loadFours (f, [] (LadderFilter* x) { return x->pending.upsampled.data(); }, rows);
    for (std::size_t i = 0; i < 4; ++i)
        _mm256_storeu_ps (steps.input[i], (Avx8 (rows[i]) * Avx8 (k[4])).v);
    _mm256_storeu_ps (steps.gain, k[0]);
    _mm256_storeu_ps (steps.feedback, k[1]);
    _mm256_storeu_ps (steps.firstLoopFactor, k[2]);
    _mm256_storeu_ps (steps.otherLoopFactor, k[3]);
    _mm256_storeu_ps (steps.twoPole, laneMaskEight (twoPoleBits (f, [] (LadderFilter* x) { return x->pending.twelveDb; })));
}

void LadderFilter::loadGroupStagesAvx (LadderFilter* const* group, int lanes, GroupStages& stages) noexcept
{
    const auto f = groupLanes<8, kFewestInGroup> (group, lanes);
    __m256 rows[4];
    loadFours (f, [] (LadderFilter* x) { return x->core.state.stage.data(); }, rows);
    for (std::size_t i = 0; i < 4; ++i)
        _mm256_storeu_ps (stages.stage[i], rows[i]);
    _mm256_storeu_ps (stages.previousInput, gatherEight (f, [] (LadderFilter* x) { return &x->core.state.previousInput; }));
}

void LadderFilter::groupStep (GroupStages& stages, const GroupSteps& steps, const float* runs, std::size_t i) noexcept
{
    ladder::State<Avx8> state;
    for (std::size_t j = 0; j < 4; ++j)
        state.stage[j] = Avx8 (_mm256_loadu_ps (stages.stage[j]));
    state.previousInput = Avx8 (_mm256_loadu_ps (stages.previousInput));
    if (i == 0)
    {
        for (std::size_t j = 0; j < 4; ++j)
            _mm256_storeu_ps (stages.before[j], state.stage[j].v);
        _mm256_storeu_ps (stages.before[4], state.previousInput.v);
    }
    const Avx8 loopFactor (_mm256_loadu_ps (i == 0 ? steps.firstLoopFactor : steps.otherLoopFactor));
    const auto out = ladder::step (state, Avx8 (_mm256_loadu_ps (steps.input[i])), Avx8 (_mm256_loadu_ps (steps.gain)),
                                   Avx8 (_mm256_loadu_ps (steps.feedback)), loopFactor);
    _mm256_storeu_ps (stages.kept[i], select (Avx8 (_mm256_loadu_ps (steps.twoPole)), out.twoPole, out.fourPole).v);
    if (i == 3)
    {
        // A voice silent in the sample keeps its stages.
        const Avx8 running (_mm256_loadu_ps (runs));
        for (std::size_t j = 0; j < 4; ++j)
            state.stage[j] = select (running, state.stage[j], Avx8 (_mm256_loadu_ps (stages.before[j])));
        state.previousInput = select (running, state.previousInput, Avx8 (_mm256_loadu_ps (stages.before[4])));
    }
    for (std::size_t j = 0; j < 4; ++j)
        _mm256_storeu_ps (stages.stage[j], state.stage[j].v);
    _mm256_storeu_ps (stages.previousInput, state.previousInput.v);
}

#else
    #error "LadderStepsAvx.cpp must be built with AVX enabled"
#endif
