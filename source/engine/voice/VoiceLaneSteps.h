#pragma once

#include "engine/voice/DcoStep.h"
#include "engine/voice/LadderFilterStep.h"
#include "engine/voice/VoiceLanes.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

// A ladder step is inlined where the lane step calls it, so that the ladders' state stays in
// registers between the steps; GCC judges it too large to do on its own.
#if defined(__GNUC__) || defined(__clang__)
    #define ZEM_LADDER_STEP_INLINE __attribute__ ((always_inline)) inline
#else
    #define ZEM_LADDER_STEP_INLINE inline
#endif

// The bodies of VoiceLaneSteps over a lane type V of eight lanes, for the file that builds them
// (VoiceLanes.cpp, VoiceLanesAvx.cpp). nextWhite: the lane type's noise step (see Dco::step).
namespace voiceLaneSteps
{
// The oscillators of sample i: their mixes (added to 0, as the voice's own step adds the mix to its
// sample) and the FM source the filters read.
template <typename V, typename M, typename NextWhite>
inline V oscillators (VoiceLanes& l, const DcoSettings& settings, int i, int bits, M runs, V& fmSource, NextWhite&& nextWhite) noexcept
{
    auto& rows = l.oscillators;
    if (bits != rows.alignedLanes)
        Dco::alignRings (rows, bits);
    const V mix = V (0.0f) + Dco::step (rows, 0, l.members, bits, runs, V::load (l.pitch[i]), V::load (l.envelope[i]), settings, nextWhite);
    const float* const sources[] { nullptr, rows.pulseOut, rows.sawOut, rows.subOut, rows.noiseOut };
    const float* source = sources[l.fmChoice[i]];
    fmSource = source != nullptr ? V::load (source) : V (0.0f);
    return mix;
}

// The lanes a lane type V steps: all eight, or the lower four where only they run in a sample (the
// others then stay as they are).
template <typename V>
constexpr int kWidth = (int) (sizeof (V) / sizeof (float));
template <typename V>
constexpr int kWidthBits = (1 << kWidth<V>) - 1;

// Whether only the lower half of the lanes runs in sample i (none may).
inline bool lowerHalfOnly (const VoiceLanes& l, int i) noexcept
{
    return (l.runsBits[i] >> (VoiceLanes::kLanes / 2)) == 0;
}

// Whether every lane of the voices rendered that V steps runs in the sample (bits): the lanes'
// state is then stored as it is, with no lane to keep (the others are set aside, see
// VoiceLanes::renderedBits).
template <typename V>
inline bool everyVoiceRuns (const VoiceLanes& l, int bits) noexcept
{
    return ((bits | ~(l.voiceBits & l.renderedBits)) & kWidthBits<V>) == kWidthBits<V>;
}

template <typename V, typename M, typename NextWhite>
void oscillatorStep (VoiceLanes& l, const DcoSettings& settings, int i, int bits, M runs, NextWhite&& nextWhite) noexcept
{
    V fmSource;
    oscillators (l, settings, i, bits, runs, fmSource, nextWhite).store (l.oscillator[i]);
    filterStep::smoothFm (l.filters, 0, fmSource, l.fmIntensity[i], runs).store (l.fm[i]);
}

template <typename V, typename NextWhite>
void oscillatorStep (VoiceLanes& l, const DcoSettings& settings, int i, NextWhite&& nextWhite) noexcept
{
    const int bits = l.runsBits[i];
    if (bits == 0)
        return;
    if (everyVoiceRuns<V> (l, bits))
        oscillatorStep<V> (l, settings, i, bits, lanes::EveryLane {}, nextWhite);
    else
        oscillatorStep<V> (l, settings, i, bits, V::load (l.runs[i]), nextWhite);
}

// held: the lanes whose coefficient inputs count for the cache, those that run (the others' inputs
// are left over from other samples).
template <typename V, typename M>
void filterInputs (VoiceLanes& l, int i, M runs, V held) noexcept
{
    auto& rows = l.filters;
    const V in[FilterRows::kInputCount] { V::load (l.inputs[i][0]), V::load (l.fm[i]),
                                          V::load (l.inputs[i][2]), V::load (l.inputs[i][3]),
                                          V::load (l.inputs[i][4]), V::load (l.inputs[i][5]),
                                          V::load (rows.inputs[FilterRows::kRateInputs]), V::load (rows.inputs[FilterRows::kRateInputs + 1]) };
    V upsampled[4];
    filterStep::upsample (rows, 0, V::load (l.oscillator[i]), runs, upsampled);
    const auto c = filterStep::coefficients (rows, 0, in, held);
    auto& steps = l.ladderSteps[i];
    for (int k = 0; k < 4; ++k)
        (upsampled[k] * c.inputGain).store (steps.input[k]);
    c.gain.store (steps.gain);
    c.feedback.store (steps.feedback);
    c.firstLoopFactor.store (steps.firstLoopFactor);
    c.otherLoopFactor.store (steps.otherLoopFactor);
}

template <typename V>
void filterInputs (VoiceLanes& l, int i) noexcept
{
    const int bits = l.runsBits[i];
    if (bits == 0)
        return;
    if (everyVoiceRuns<V> (l, bits))
        filterInputs<V> (l, i, lanes::EveryLane {}, V::load (l.runs[i]));
    else
        filterInputs<V> (l, i, V::load (l.runs[i]), V::load (l.runs[i]));
}

// Ladder step k of sample i on the ladders' state st, which the caller keeps in registers from step
// to step; its output kept in the rows. The first keeps the state from before it for the last, and
// how many lanes it stepped: a sample's first step and its others may step different lanes (eight
// and the lower four), as the samples they share a lane step with have them.
template <typename V>
ZEM_LADDER_STEP_INLINE void ladderStep (VoiceLanes& l, ladder::State<V>& st, int i, int k) noexcept
{
    using lanes::lessOrEqual, lanes::lessThan, lanes::select;
    if (k == 0)
    {
        for (int s = 0; s < 4; ++s)
            st.stage[(std::size_t) s].store (l.before[s]);
        st.previousInput.store (l.before[4]);
        l.firstStepLanes = kWidth<V>;
    }
    const auto& steps = l.ladderSteps[i];
    const auto out = ladder::step (st, V::load (steps.input[k]), V::load (steps.gain), V::load (steps.feedback),
                                   V::load (k == 0 ? steps.firstLoopFactor : steps.otherLoopFactor));
    const V zero (0.0f);
    select (l.twelveDb[i] ? lessOrEqual (zero, zero) : lessThan (zero, zero), out.twoPole, out.fourPole).store (l.kept[k]);
}

// After sample i's fourth ladder step: the finite check and restart, and the resampling down.
template <typename V, typename M>
inline void finishLadder (VoiceLanes& l, ladder::State<V>& st, int i, M runs, bool everyLaneRuns) noexcept
{
    constexpr std::size_t kUpper = VoiceLanes::kLanes / 2, kUpperBytes = sizeof (float) * kUpper;
    float* const rows[] { l.filters.stage[0], l.filters.stage[1], l.filters.stage[2], l.filters.stage[3], l.filters.previousInput };
    // Where the first step and the rest stepped different lanes, the upper four did not run in the
    // sample: they keep the state the rows held before it.
    if (kWidth<V> == VoiceLanes::kLanes && l.firstStepLanes < VoiceLanes::kLanes)
        for (int s = 0; s < 5; ++s)
            std::memcpy (l.before[s] + kUpper, rows[s] + kUpper, kUpperBytes);
    ladder::State<V> before;
    for (int s = 0; s < 4; ++s)
        before.stage[(std::size_t) s] = V::load (l.before[s]);
    before.previousInput = V::load (l.before[4]);
    V kept[4] { V::load (l.kept[0]), V::load (l.kept[1]), V::load (l.kept[2]), V::load (l.kept[3]) };
    filterStep::finishLadder (st, before, l.runsBits[i], runs, everyLaneRuns, kept);
    filterStep::downsample (l.filters, 0, kept, runs).store (l.filtered[i]);
    if (kWidth<V> < VoiceLanes::kLanes && l.firstStepLanes == VoiceLanes::kLanes)
        for (int s = 0; s < 5; ++s)
            std::memcpy (rows[s] + kUpper, l.before[s] + kUpper, kUpperBytes);
}

// Sample i's first ladder step alone (the first sample of a sub-block).
template <typename V>
void firstLadderStep (VoiceLanes& l, int i) noexcept
{
    if (l.runsBits[i] == 0)
        return;
    auto st = filterStep::loadLadder<V> (l.filters, 0);
    ladderStep (l, st, i, 0);
    filterStep::storeLadder (st, l.filters, 0);
}

// Sample i's last three ladder steps and what follows them (the last sample of a sub-block).
template <typename V>
void lastLadderSteps (VoiceLanes& l, int i) noexcept
{
    const int bits = l.runsBits[i];
    if (bits == 0)
        return;
    auto st = filterStep::loadLadder<V> (l.filters, 0);
    for (int k = 1; k < 4; ++k)
        ladderStep (l, st, i, k);
    if (everyVoiceRuns<V> (l, bits))
        finishLadder (l, st, i, lanes::EveryLane {}, true);
    else
        finishLadder (l, st, i, V::load (l.runs[i]), false);
    filterStep::storeLadder (st, l.filters, 0);
}

// Sample i - 1's last three ladder steps between sample i's oscillators and filter inputs, then
// sample i's first step, the ladders' state loaded once and stored once. ladderRuns, frontRuns:
// the lanes that run in each (lanes::EveryLane where every voice rendered runs).
template <typename V, typename ML, typename MF, typename NextWhite>
void laneSample (VoiceLanes& l, const DcoSettings& settings, int i, ML ladderRuns, MF frontRuns, NextWhite&& nextWhite) noexcept
{
    const bool ladder = l.runsBits[i - 1] != 0, front = l.runsBits[i] != 0;
    auto st = filterStep::loadLadder<V> (l.filters, 0);
    if (ladder)
        ladderStep (l, st, i - 1, 1);
    if (front)
        oscillatorStep<V> (l, settings, i, l.runsBits[i], frontRuns, nextWhite);
    if (ladder)
        ladderStep (l, st, i - 1, 2);
    if (front)
        filterInputs<V> (l, i, frontRuns, V::load (l.runs[i]));
    if (ladder)
    {
        ladderStep (l, st, i - 1, 3);
        finishLadder (l, st, i - 1, ladderRuns, std::is_same_v<ML, lanes::EveryLane>);
    }
    if (front)
        ladderStep (l, st, i, 0);
    filterStep::storeLadder (st, l.filters, 0);
}

// The same for the lanes that run, for i >= 1.
template <typename V, typename NextWhite>
void laneSample (VoiceLanes& l, const DcoSettings& settings, int i, NextWhite&& nextWhite) noexcept
{
    const int ladderBits = l.runsBits[i - 1], frontBits = l.runsBits[i];
    if ((ladderBits | frontBits) == 0)
        return;
    const bool ladderEvery = everyVoiceRuns<V> (l, ladderBits), frontEvery = everyVoiceRuns<V> (l, frontBits);
    const lanes::EveryLane every;
    if (ladderEvery && frontEvery)
        laneSample<V> (l, settings, i, every, every, nextWhite);
    else if (ladderEvery)
        laneSample<V> (l, settings, i, every, V::load (l.runs[i]), nextWhite);
    else if (frontEvery)
        laneSample<V> (l, settings, i, V::load (l.runs[i - 1]), every, nextWhite);
    else
        laneSample<V> (l, settings, i, V::load (l.runs[i - 1]), V::load (l.runs[i]), nextWhite);
}
// The state rows' lanes in laneBits from their copy. The rows are moved as bits (the noise seeds
// are integers), which the lane type's loads, stores and selection keep.
template <typename V>
void putBack (VoiceLanes& l, int laneBits) noexcept
{
    alignas (32) float mask[VoiceLanes::kLanes];
    for (int j = 0; j < VoiceLanes::kLanes; ++j)
    {
        const std::uint32_t bits = ((laneBits >> j) & 1) != 0 ? 0xFFFFFFFFu : 0u;
        std::memcpy (&mask[j], &bits, sizeof (bits));
    }
    const V set = V::load (mask);
    const auto blend = [set] (unsigned char* rows, const unsigned char* saved, std::size_t bytes) {
        using lanes::select;
        for (std::size_t b = 0; b < bytes; b += VoiceLanes::kRowBytes)
        {
            auto* row = reinterpret_cast<float*> (rows + b);
            select (set, V::load (reinterpret_cast<const float*> (saved + b)), V::load (row)).store (row);
        }
    };
    blend (l.oscillatorState(), l.savedOscillators, VoiceLanes::kOscillatorStateBytes);
    blend (l.filterState(), l.savedFilters, VoiceLanes::kFilterStateBytes);
}
} // namespace voiceLaneSteps

#undef ZEM_LADDER_STEP_INLINE
