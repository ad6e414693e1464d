#pragma once

#include "engine/dsp/LaneMath.h"
#include "engine/oversampling/AllpassSection.h"
#include "engine/voice/LadderCoefficients.h"
#include "engine/voice/LadderFilter.h"
#include "engine/voice/LadderMath.h"

#include <limits>

// One sample of the filters in the lanes of FilterRows, written once over a lane type: float for a
// lone filter's lane (LadderFilter::process), the baseline eight-lane type and the AVX one for a
// group of eight voices (VoiceLanes.cpp, VoiceLanesAvx.cpp). Every lane computes with the same
// correctly rounded operations in the same order, so a filter sounds bit for bit the same alone and
// in a group: resampled up (stage A, then B), the coefficients, the four ladder steps, the check
// that restarts a ladder whose state is not finite, resampled down (B, then A).
//
// j is the lane of a lone filter's float (0 for a group's vectors, which take all eight). runs says
// in which lanes a filter runs in the sample (a float: always): the others keep their state.
// Every function here takes the lane type, so that the AVX file's copies are its own.
namespace filterStep
{
// The value where the filter runs, else what p holds: the state of a lane that does not run stays.
template <typename V, typename M>
inline void keep (float* p, V value, M runs) noexcept
{
    using lanes::load, lanes::select, lanes::store;
    store (select (runs, value, load<V> (p)), p);
}

// What guardSample does, in every lane: non-finite to 0, finite limited to ±1e15, before a sample
// reaches a resampler's state.
template <typename V>
inline V guard (V x) noexcept
{
    using lanes::absolute, lanes::lessThan, lanes::select;
    const V largest (1.0e15f), smallest (-1.0e15f);
    const V limited = select (lessThan (largest, x), largest, select (lessThan (x, smallest), smallest, x));
    return select (lessThan (absolute (x), V (std::numeric_limits<float>::infinity())), limited, V (0.0f));
}

// Both allpass chains of a resampler stage: section i on the even chain for even i, on the odd one
// for odd i; history h holds each chain's last input, then each section's last output.
template <int kSections, typename V, typename M>
inline void runChains (const float (*coefficients)[FilterRows::kLanes], float (*h)[FilterRows::kLanes], int j, V& even, V& odd, M runs) noexcept
{
    static_assert (kSections % 2 == 0, "the chains must have equal lengths");
    using lanes::load;
    V evenLast = load<V> (h[0] + j), oddLast = load<V> (h[1] + j);
    keep (h[0] + j, even, runs);
    keep (h[1] + j, odd, runs);
    for (int i = 0; i < kSections; i += 2)
    {
        const V evenOut = load<V> (h[i + 2] + j), oddOut = load<V> (h[i + 3] + j);
        even = allpassOutput (load<V> (coefficients[i] + j), even, evenLast, evenOut);
        odd = allpassOutput (load<V> (coefficients[i + 1] + j), odd, oddLast, oddOut);
        evenLast = evenOut;
        oddLast = oddOut;
        keep (h[i + 2] + j, even, runs);
        keep (h[i + 3] + j, odd, runs);
    }
}

// Twice the rate: both chains take the sample; the earlier output comes from the even chain.
template <int kSections, typename V, typename M>
inline void up2 (const float (*coefficients)[FilterRows::kLanes], float (*h)[FilterRows::kLanes], int j, V input, V& earlier, V& later, M runs) noexcept
{
    earlier = input;
    later = input;
    runChains<kSections> (coefficients, h, j, earlier, later, runs);
}

// Half the rate: the even chain takes the later sample; the mean of the chains.
template <int kSections, typename V, typename M>
inline V down2 (const float (*coefficients)[FilterRows::kLanes], float (*h)[FilterRows::kLanes], int j, V earlier, V later, M runs) noexcept
{
    V even = later, odd = earlier;
    runChains<kSections> (coefficients, h, j, even, odd, runs);
    return V (0.5f) * (even + odd);
}

// The coefficients for the sample's inputs: from the cache where every lane that runs has the
// inputs it holds (the others' inputs are left over from other samples), else worked out (in every
// lane) and kept.
template <typename V, typename M>
inline ladder::LadderCoefficients<V> coefficients (FilterRows& r, int j, const V (&in)[FilterRows::kInputCount], M runs) noexcept
{
    using lanes::load, lanes::select, lanes::store, lanes::sameBits;
    bool held = true;
    for (int k = 0; k < FilterRows::kInputCount; ++k)
    {
        const V cachedInput = load<V> (r.cachedInputs[k] + j);
        held = sameBits (select (runs, in[k], cachedInput), cachedInput) && held;
    }
    if (held)
        return { load<V> (r.cached[FilterRows::kGain] + j),           load<V> (r.cached[FilterRows::kFeedback] + j),
                 load<V> (r.cached[FilterRows::kFirstLoopFactor] + j), load<V> (r.cached[FilterRows::kOtherLoopFactor] + j),
                 load<V> (r.cached[FilterRows::kInputGain] + j),       load<V> (r.cached[FilterRows::kCutoffHz] + j) };

    const auto c = ladder::ladderCoefficients (in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7]);
    store (c.gain, r.cached[FilterRows::kGain] + j);
    store (c.feedback, r.cached[FilterRows::kFeedback] + j);
    store (c.firstLoopFactor, r.cached[FilterRows::kFirstLoopFactor] + j);
    store (c.otherLoopFactor, r.cached[FilterRows::kOtherLoopFactor] + j);
    store (c.inputGain, r.cached[FilterRows::kInputGain] + j);
    store (c.cutoffHz, r.cached[FilterRows::kCutoffHz] + j);
    for (int k = 0; k < FilterRows::kInputCount; ++k)
        store (in[k], r.cachedInputs[k] + j);
    return c;
}

// Whether every stage and the previous input are finite (neither infinite nor NaN), in each lane.
template <typename V>
inline auto isFinite (const ladder::State<V>& st) noexcept
{
    using lanes::absolute, lanes::both, lanes::lessThan;
    const V infinity (std::numeric_limits<float>::infinity());
    auto finite = lessThan (absolute (st.previousInput), infinity);
    for (const V& s : st.stage)
        finite = both (finite, lessThan (absolute (s), infinity));
    return finite;
}

// Frequency modulation: a quarter-sample smoothing of the squared-intensity source, restarted
// wherever the source is exactly 0 (and where it is not finite). Returns the FM input.
template <typename V, typename M>
inline V smoothFm (FilterRows& r, int j, V source, float intensity, M runs) noexcept
{
    using lanes::absolute, lanes::both, lanes::lessThan, lanes::load, lanes::notEqual, lanes::select;
    const V zero (0.0f);
    V a = zero;
    if (intensity > 0.0f)
        a = select (notEqual (source, zero), V (intensity) * V (intensity) * source, zero);
    V fm = select (notEqual (a, zero), (V (3.0f) * a + load<V> (r.fm + j)) * V (0.25f), zero);
    fm = select (lessThan (absolute (fm), V (std::numeric_limits<float>::infinity())), fm, zero);
    keep (r.fm + j, fm, runs);
    return fm;
}

// Resampled up: the input guarded, then stage A to twice the rate and B to four times.
template <typename V, typename M>
inline void upsample (FilterRows& r, int j, V x, M runs, V (&upsampled)[4]) noexcept
{
    constexpr int kA = FilterRows::kSectionsA, kB = FilterRows::kSectionsB;
    V atTwice[2];
    up2<kA> (r.sectionsA, r.upA, j, guard (x), atTwice[0], atTwice[1], runs);
    up2<kB> (r.sectionsB, r.upB, j, atTwice[0], upsampled[0], upsampled[1], runs);
    up2<kB> (r.sectionsB, r.upB, j, atTwice[1], upsampled[2], upsampled[3], runs);
}

// The ladder's state from the rows and back.
template <typename V>
inline ladder::State<V> loadLadder (const FilterRows& r, int j) noexcept
{
    using lanes::load;
    ladder::State<V> st;
    for (int k = 0; k < 4; ++k)
        st.stage[(std::size_t) k] = load<V> (r.stage[k] + j);
    st.previousInput = load<V> (r.previousInput + j);
    return st;
}

template <typename V>
inline void storeLadder (const ladder::State<V>& st, FilterRows& r, int j) noexcept
{
    using lanes::store;
    for (int k = 0; k < 4; ++k)
        store (st.stage[(std::size_t) k], r.stage[k] + j);
    store (st.previousInput, r.previousInput + j);
}

// The four oversampled ladder steps on the state st; the outputs kept (the two-pole or the
// four-pole).
template <typename V, typename M>
inline void stepLadder (ladder::State<V>& st, const V (&upsampled)[4], const ladder::LadderCoefficients<V>& c, M twoPole, V (&kept)[4]) noexcept
{
    using lanes::select;
    for (int i = 0; i < 4; ++i)
    {
        const auto out = ladder::step (st, upsampled[i] * c.inputGain, c.gain, c.feedback, i == 0 ? c.firstLoopFactor : c.otherLoopFactor);
        kept[i] = select (twoPole, out.twoPole, out.fourPole);
    }
}

// After the steps: a ladder whose state is not finite starts afresh, its outputs 0 (for the lanes
// that run, runsBits: bit j for lane j; a float's 1); the lanes that do not run get back their
// state from before. Rare, so the usual case is one test.
template <typename V, typename M>
inline void finishLadder (ladder::State<V>& st, const ladder::State<V>& before, int runsBits, M runs, bool everyLaneRuns, V (&kept)[4]) noexcept
{
    using lanes::laneBits, lanes::select;
    const auto finite = isFinite (st);
    if ((laneBits (finite) & runsBits) != runsBits)
    {
        const V zero (0.0f);
        for (auto& s : st.stage)
            s = select (finite, s, zero);
        st.previousInput = select (finite, st.previousInput, zero);
        for (auto& k : kept)
            k = select (finite, k, zero);
    }
    if (everyLaneRuns)
        return;
    for (std::size_t k = 0; k < 4; ++k)
        st.stage[k] = select (runs, st.stage[k], before.stage[k]);
    st.previousInput = select (runs, st.previousInput, before.previousInput);
}

// Resampled down: stage B to twice the rate, then A to the rate.
template <typename V, typename M>
inline V downsample (FilterRows& r, int j, const V (&kept)[4], M runs) noexcept
{
    constexpr int kA = FilterRows::kSectionsA, kB = FilterRows::kSectionsB;
    const V first = down2<kB> (r.sectionsB, r.downB, j, guard (kept[0]), guard (kept[1]), runs);
    const V second = down2<kB> (r.sectionsB, r.downB, j, guard (kept[2]), guard (kept[3]), runs);
    const V output = down2<kA> (r.sectionsA, r.downA, j, first, second, runs);
    keep (r.output + j, output, runs);
    return output;
}

// One sample of the ladder state st (kept in registers by a caller that steps many): x in, the
// filtered sample out. in: the coefficient inputs. everyLaneRuns: no lane keeps its state.
template <typename V, typename M>
inline V sample (FilterRows& r, int j, ladder::State<V>& st, V x, const V (&in)[FilterRows::kInputCount], M twoPole, int runsBits, M runs,
                 bool everyLaneRuns) noexcept
{
    V upsampled[4], kept[4];
    upsample (r, j, x, runs, upsampled);
    const auto c = coefficients (r, j, in, runs);
    const ladder::State<V> before = st;
    stepLadder (st, upsampled, c, twoPole, kept);
    finishLadder (st, before, runsBits, runs, everyLaneRuns, kept);
    return downsample (r, j, kept, runs);
}
} // namespace filterStep
