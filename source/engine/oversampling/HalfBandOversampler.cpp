#include "engine/oversampling/HalfBandOversampler.h"

#include "engine/oversampling/AllpassSection.h"
#include "engine/dsp/SimdFloat4.h"
#include "engine/oversampling/HalfBandDesign.h"
#include "engine/oversampling/SampleGuard.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <limits>
#include <mutex>

namespace
{
// First-order allpass section a + z^-1 / 1 + a z^-1 at the stage's lower rate. previousInput comes
// in as the section's last input and leaves as its last output, which is the last input of the
// next section of the chain; previousOutput is the section's slot in the history.
inline float runAllpassSection (float coefficient, float input, float& previousInput, float& previousOutput) noexcept
{
    const float lastOutput = previousOutput;
    const float output = allpassOutput (coefficient, input, previousInput, lastOutput);
    previousInput = lastOutput;
    previousOutput = output;
    return output;
}
} // namespace

HalfBandCoefficients::HalfBandCoefficients (const HalfBandCascadeDesign& cascade) : design (cascade)
{
    const HalfBandStageDesign designs[] { cascade.a, cascade.b, cascade.c };
    for (std::size_t k = 0; k < 3; ++k)
    {
        Stage& stage = stages[k];
        stage.coefficientCount = std::clamp (designs[k].coefficientCount, 0, kMaxPerStage);

        // Designed in double precision; the filters run in single precision.
        std::array<double, kMaxPerStage> designed {};
        if (stage.coefficientCount > 0)
            designHalfBandCoefficients (designed.data(), stage.coefficientCount, designs[k].transitionBandwidth);
        for (std::size_t i = 0; i < designed.size(); ++i)
            stage.coefficients[i] = (float) designed[i];
    }
}

const HalfBandCoefficients& HalfBandCoefficients::of (const HalfBandCascadeDesign& design)
{
    const auto sameStage = [] (HalfBandStageDesign x, HalfBandStageDesign y) {
        return x.coefficientCount == y.coefficientCount && x.transitionBandwidth == y.transitionBandwidth;
    };
    static std::mutex lock;
    static std::deque<HalfBandCoefficients> made; // a deque never moves what it holds
    const std::scoped_lock hold (lock);
    for (const auto& coefficients : made)
        if (sameStage (coefficients.design.a, design.a) && sameStage (coefficients.design.b, design.b) && sameStage (coefficients.design.c, design.c))
            return coefficients;
    return made.emplace_back (design);
}

HalfBandOversampler::HalfBandOversampler (HalfBandStageDesign stageA, HalfBandStageDesign stageB, HalfBandStageDesign stageC)
    : HalfBandOversampler (HalfBandCascadeDesign { stageA, stageB, stageC })
{
}

HalfBandOversampler::HalfBandOversampler (const HalfBandCascadeDesign& design)
    : HalfBandOversampler (HalfBandCoefficients::of (design))
{
}

HalfBandOversampler::HalfBandOversampler (const HalfBandCoefficients& sharedCoefficients) noexcept
    : coefficients (&sharedCoefficients)
{
    pairedUp4 = runsPaired (2);
    pairedUp8 = runsPaired (3);
}

void HalfBandOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        stage.upState = {};
        stage.downState = {};
    }
}

namespace
{
// The two chains of one stage with a count fixed at compile time: fully unrolled, so the sections'
// states stay in registers between the two chains; the same operations in the same order as the
// general loop below.
template <int kCount, typename State>
inline void runChains (const HalfBandCoefficients::Stage& stage, State& state, float& evenChain, float& oddChain) noexcept
{
    auto& history = state.history;
    float evenPrevious = history[0], oddPrevious = history[1];
    history[0] = evenChain;
    history[1] = oddChain;
    for (size_t i = 0; i + 1 < (size_t) kCount; i += 2)
    {
        evenChain = runAllpassSection (stage.coefficients[i], evenChain, evenPrevious, history[i + 2]);
        oddChain = runAllpassSection (stage.coefficients[i + 1], oddChain, oddPrevious, history[i + 3]);
    }
    if constexpr (kCount % 2 != 0)
        evenChain = runAllpassSection (stage.coefficients[kCount - 1], evenChain, evenPrevious, history[kCount + 1]);
}

// Advances both chains of a stage through its sections: unrolled for the counts the engine's
// designs use, a loop for any other. The two chains are independent, so they advance side by side.
template <typename State>
inline void runStageChains (const HalfBandCoefficients::Stage& stage, State& state, float& evenChain, float& oddChain) noexcept
{
    switch (stage.coefficientCount)
    {
        case 8: runChains<8> (stage, state, evenChain, oddChain); return;
        case 4: runChains<4> (stage, state, evenChain, oddChain); return;
        default: break;
    }

    auto& history = state.history;
    float evenPrevious = history[0], oddPrevious = history[1];
    history[0] = evenChain;
    history[1] = oddChain;
    const auto count = (size_t) stage.coefficientCount;
    size_t i = 0;
    for (; i + 1 < count; i += 2)
    {
        evenChain = runAllpassSection (stage.coefficients[i], evenChain, evenPrevious, history[i + 2]);
        oddChain = runAllpassSection (stage.coefficients[i + 1], oddChain, oddPrevious, history[i + 3]);
    }
    if (i < count)
        evenChain = runAllpassSection (stage.coefficients[i], evenChain, evenPrevious, history[i + 2]);
}
} // namespace

void HalfBandOversampler::runUp2 (std::size_t stage, float input, float& earlierOutput, float& laterOutput) noexcept
{
    // Locals, not the outputs: the chains stay in registers instead of going through references
    // the compiler must assume may alias the states.
    float evenChain = input;
    float oddChain = input;
    runStageChains (coefficientsOf (stage), stages[stage].upState, evenChain, oddChain);
    earlierOutput = evenChain;
    laterOutput = oddChain;
}

float HalfBandOversampler::runDown2 (std::size_t stage, float earlierInput, float laterInput) noexcept
{
    float evenChain = laterInput;
    float oddChain = earlierInput;
    runStageChains (coefficientsOf (stage), stages[stage].downState, evenChain, oddChain);
    return 0.5f * (evenChain + oddChain);
}

void HalfBandOversampler::up2 (HalfBandStage stage, float input, float& earlierOutput, float& laterOutput) noexcept
{
    runUp2 ((std::size_t) stage, guardSample (input), earlierOutput, laterOutput);
}

float HalfBandOversampler::down2 (HalfBandStage stage, float earlierInput, float laterInput) noexcept
{
    return runDown2 ((std::size_t) stage, guardSample (earlierInput), guardSample (laterInput));
}

#if ZEM_SIMD_FLOAT4_SSE
namespace
{
// kSections allpass sections one after another, four chains side by side: each lane computes exactly
// what runAllpassSection computes. history[i] holds the sections' last inputs, history[i + 1] their
// last outputs (see AllpassChainState).
template <std::size_t kSections>
inline __m128 runSectionLanes (const __m128* coefficient, __m128* history, __m128 x) noexcept
{
    for (std::size_t i = 0; i < kSections; ++i)
    {
        const __m128 output = allpassOutput (SimdFloat4 (coefficient[i]), SimdFloat4 (x), SimdFloat4 (history[i]), SimdFloat4 (history[i + 1])).v;
        history[i] = x;
        x = output;
    }
    history[kSections] = x;
    return x;
}

// A stage with an even count fixed at compile time, its two chains side by side in the two low
// lanes of a vector (the even chain in lane 0, the odd one in lane 1): each pair of sections is one
// vector operation instead of two, and the states stay in registers for the whole call, so a stage
// that runs twice or more in one call (B and C) never reads back a state it has just stored. Each
// lane computes exactly what runAllpassSection computes; the two high lanes run on zeros.
template <std::size_t kCount>
struct PairedStage
{
    static_assert (kCount % 2 == 0, "the chains must have equal lengths");
    static constexpr std::size_t kPairs = kCount / 2;

    // The pairs of the history: the chains' last inputs, then each pair of sections' last outputs
    // (which are the next pair's last inputs).
    __m128 coefficient[kPairs], history[kPairs + 1];

    // Two adjacent floats into the low lanes, zeros above.
    static __m128 loadPair (const float* p) noexcept { return _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p))); }
    static void storePair (float* p, __m128 x) noexcept { _mm_storel_epi64 (reinterpret_cast<__m128i*> (p), _mm_castps_si128 (x)); }

    template <typename Stage, typename State>
    PairedStage (const Stage& stage, const State& state) noexcept
    {
        for (std::size_t i = 0; i < kPairs; ++i)
            coefficient[i] = loadPair (stage.coefficients + 2 * i);
        for (std::size_t i = 0; i <= kPairs; ++i)
            history[i] = loadPair (state.history + 2 * i);
    }

    template <typename State>
    void storeTo (State& state) const noexcept
    {
        for (std::size_t i = 0; i <= kPairs; ++i)
            storePair (state.history + 2 * i, history[i]);
    }

    // Both chains through all their sections: lanes 0 and 1 of x are the chains' inputs.
    __m128 run (__m128 x) noexcept
    {
        return runSectionLanes<kPairs> (coefficient, history, x);
    }

    // Upsampling: both chains take the input (in lane 0); the earlier output comes out in lane 0,
    // the later in lane 1.
    __m128 up2 (__m128 input) noexcept { return run (_mm_shuffle_ps (input, input, _MM_SHUFFLE (0, 0, 0, 0))); }

    // Downsampling of the earlier sample in lane 1 and the later in lane 0 (the even chain takes the
    // later one): the mean of the chains, in lane 0.
    __m128 down2 (__m128 laterThenEarlier) noexcept
    {
        const __m128 chains = run (laterThenEarlier);
        return _mm_mul_ss (_mm_set_ss (0.5f), _mm_add_ss (chains, _mm_shuffle_ps (chains, chains, _MM_SHUFFLE (1, 1, 1, 1))));
    }
};

// guardSample on four lanes: non-finite to 0, finite limited to ±1e15.
inline __m128 guardSamples (__m128 x) noexcept
{
    const __m128 largest = _mm_set1_ps (1.0e15f);
    const __m128 finite = _mm_cmplt_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), x), _mm_set1_ps (std::numeric_limits<float>::infinity()));
    const __m128 limited = _mm_min_ps (_mm_max_ps (x, _mm_sub_ps (_mm_setzero_ps(), largest)), largest);
    return _mm_and_ps (finite, limited);
}

// Lane 0 of low and lane 0 of high into lanes 0 and 1.
inline __m128 lowLanes (__m128 low, __m128 high) noexcept { return _mm_unpacklo_ps (low, high); }

// The counts of the engine's designs (filter: A 8, B 4; distortion: A 8, B 4, C 4): these run paired.
constexpr std::size_t kCountA = 8;
constexpr std::size_t kCountB = 4;
constexpr std::size_t kCountC = 4;
} // namespace
#endif

bool HalfBandOversampler::runsPaired (int stageCount) const noexcept
{
#if ZEM_SIMD_FLOAT4_SSE
    return coefficientsOf (0).coefficientCount == (int) kCountA && coefficientsOf (1).coefficientCount == (int) kCountB
           && (stageCount < 3 || coefficientsOf (2).coefficientCount == (int) kCountC);
#else
    (void) stageCount;
    return false;
#endif
}

void HalfBandOversampler::up4 (float input, std::array<float, 4>& output) noexcept
{
#if ZEM_SIMD_FLOAT4_SSE
    if (pairedUp4)
    {
        PairedStage<kCountA> a (coefficientsOf (0), stages[0].upState);
        PairedStage<kCountB> b (coefficientsOf (1), stages[1].upState);
        const __m128 atTwice = a.up2 (_mm_set_ss (guardSample (input)));
        const __m128 first = b.up2 (atTwice);
        const __m128 second = b.up2 (_mm_shuffle_ps (atTwice, atTwice, _MM_SHUFFLE (1, 1, 1, 1)));
        _mm_storeu_ps (output.data(), _mm_movelh_ps (first, second));
        a.storeTo (stages[0].upState);
        b.storeTo (stages[1].upState);
        return;
    }
#endif

    float atTwice[2];
    runUp2 (0, guardSample (input), atTwice[0], atTwice[1]);
    runUp2 (1, atTwice[0], output[0], output[1]);
    runUp2 (1, atTwice[1], output[2], output[3]);
}

float HalfBandOversampler::down4 (const std::array<float, 4>& input) noexcept
{
#if ZEM_SIMD_FLOAT4_SSE
    if (pairedUp4)
    {
        PairedStage<kCountB> b (coefficientsOf (1), stages[1].downState);
        PairedStage<kCountA> a (coefficientsOf (0), stages[0].downState);
        const __m128 guarded = guardSamples (_mm_loadu_ps (input.data()));
        const __m128 first = b.down2 (_mm_shuffle_ps (guarded, guarded, _MM_SHUFFLE (0, 0, 0, 1)));
        const __m128 second = b.down2 (_mm_shuffle_ps (guarded, guarded, _MM_SHUFFLE (0, 0, 2, 3)));
        const float result = _mm_cvtss_f32 (a.down2 (lowLanes (second, first)));
        b.storeTo (stages[1].downState);
        a.storeTo (stages[0].downState);
        return result;
    }
#endif
    const float first = runDown2 (1, guardSample (input[0]), guardSample (input[1]));
    const float second = runDown2 (1, guardSample (input[2]), guardSample (input[3]));
    return runDown2 (0, first, second);
}

#if ZEM_SIMD_FLOAT4_SSE
namespace
{
// One sample through the three paired stages of the 8x path, up (input already guarded) or down,
// the stages' states staying wherever the caller keeps them: in registers for a whole run.
inline void upEightTimes (PairedStage<kCountA>& a, PairedStage<kCountB>& b, PairedStage<kCountC>& c, float input, float* output) noexcept
{
    const __m128 atTwice = a.up2 (_mm_set_ss (input));
    const __m128 atFourFirst = b.up2 (atTwice);
    const __m128 atFourSecond = b.up2 (_mm_shuffle_ps (atTwice, atTwice, _MM_SHUFFLE (1, 1, 1, 1)));
    const __m128 out0 = c.up2 (atFourFirst);
    const __m128 out1 = c.up2 (_mm_shuffle_ps (atFourFirst, atFourFirst, _MM_SHUFFLE (1, 1, 1, 1)));
    const __m128 out2 = c.up2 (atFourSecond);
    const __m128 out3 = c.up2 (_mm_shuffle_ps (atFourSecond, atFourSecond, _MM_SHUFFLE (1, 1, 1, 1)));
    _mm_storeu_ps (output, _mm_movelh_ps (out0, out1));
    _mm_storeu_ps (output + 4, _mm_movelh_ps (out2, out3));
}

inline float downEightTimes (PairedStage<kCountC>& c, PairedStage<kCountB>& b, PairedStage<kCountA>& a, const float* input) noexcept
{
    const __m128 low = guardSamples (_mm_loadu_ps (input));
    const __m128 high = guardSamples (_mm_loadu_ps (input + 4));
    const __m128 atFour0 = c.down2 (_mm_shuffle_ps (low, low, _MM_SHUFFLE (0, 0, 0, 1)));
    const __m128 atFour1 = c.down2 (_mm_shuffle_ps (low, low, _MM_SHUFFLE (0, 0, 2, 3)));
    const __m128 atFour2 = c.down2 (_mm_shuffle_ps (high, high, _MM_SHUFFLE (0, 0, 0, 1)));
    const __m128 atFour3 = c.down2 (_mm_shuffle_ps (high, high, _MM_SHUFFLE (0, 0, 2, 3)));
    const __m128 first = b.down2 (lowLanes (atFour1, atFour0));
    const __m128 second = b.down2 (lowLanes (atFour3, atFour2));
    return _mm_cvtss_f32 (a.down2 (lowLanes (second, first)));
}
} // namespace
#endif

void HalfBandOversampler::up8 (float input, std::array<float, 8>& output) noexcept
{
    up8Run (&input, output.data(), 1);
}

float HalfBandOversampler::down8 (const std::array<float, 8>& input) noexcept
{
    float output;
    down8Run (input.data(), &output, 1);
    return output;
}

void HalfBandOversampler::up8Run (const float* input, float* output, int count) noexcept
{
#if ZEM_SIMD_FLOAT4_SSE
    if (pairedUp8)
    {
        PairedStage<kCountA> a (coefficientsOf (0), stages[0].upState);
        PairedStage<kCountB> b (coefficientsOf (1), stages[1].upState);
        PairedStage<kCountC> c (coefficientsOf (2), stages[2].upState);
        for (int i = 0; i < count; ++i)
            upEightTimes (a, b, c, guardSample (input[i]), output + 8 * i);
        a.storeTo (stages[0].upState);
        b.storeTo (stages[1].upState);
        c.storeTo (stages[2].upState);
        return;
    }
#endif
    for (int i = 0; i < count; ++i)
    {
        float atTwice[2];
        runUp2 (0, guardSample (input[i]), atTwice[0], atTwice[1]);

        float atFourTimes[4];
        runUp2 (1, atTwice[0], atFourTimes[0], atFourTimes[1]);
        runUp2 (1, atTwice[1], atFourTimes[2], atFourTimes[3]);

        float* const out = output + 8 * i;
        for (int k = 0; k < 4; ++k)
            runUp2 (2, atFourTimes[k], out[2 * k], out[2 * k + 1]);
    }
}

void HalfBandOversampler::down8Run (const float* input, float* output, int count) noexcept
{
#if ZEM_SIMD_FLOAT4_SSE
    if (pairedUp8)
    {
        PairedStage<kCountC> c (coefficientsOf (2), stages[2].downState);
        PairedStage<kCountB> b (coefficientsOf (1), stages[1].downState);
        PairedStage<kCountA> a (coefficientsOf (0), stages[0].downState);
        for (int i = 0; i < count; ++i)
            output[i] = downEightTimes (c, b, a, input + 8 * i);
        c.storeTo (stages[2].downState);
        b.storeTo (stages[1].downState);
        a.storeTo (stages[0].downState);
        return;
    }
#endif
    for (int i = 0; i < count; ++i)
    {
        const float* const in = input + 8 * i;
        float atFourTimes[4];
        for (int k = 0; k < 4; ++k)
            atFourTimes[k] = runDown2 (2, guardSample (in[2 * k]), guardSample (in[2 * k + 1]));

        const float first = runDown2 (1, atFourTimes[0], atFourTimes[1]);
        const float second = runDown2 (1, atFourTimes[2], atFourTimes[3]);
        output[i] = runDown2 (0, first, second);
    }
}

bool HalfBandOversampler::atRest() const noexcept
{
    for (const auto& stage : stages)
        for (const auto* state : { &stage.upState, &stage.downState })
            for (const float value : state->history)
                if (value != 0.0f)
                    return false;
    return true;
}

int HalfBandOversampler::getCoefficientCount (HalfBandStage stage) const noexcept
{
    return (*coefficients)[stage].coefficientCount;
}

float HalfBandOversampler::getCoefficient (HalfBandStage stage, int index) const noexcept
{
    const auto& s = (*coefficients)[stage];
    return (index >= 0 && index < s.coefficientCount) ? s.coefficients[(size_t) index] : 0.0f;
}
