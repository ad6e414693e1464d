#pragma once

#include "engine/voice/DcoStep.h"
#include "engine/voice/LadderFilterStep.h"
#include "engine/voice/VoiceLanes.h"

#include <cstdint>
#include <cstring>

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

template <typename V>
void ladderStep (VoiceLanes& l, int i, int k) noexcept
{
    using lanes::lessOrEqual, lanes::lessThan, lanes::select;
    const int bits = l.runsBits[i];
    if (bits == 0)
        return;
    auto& rows = l.filters;
    auto st = filterStep::loadLadder<V> (rows, 0);
    if (k == 0)
    {
        for (int s = 0; s < 4; ++s)
            st.stage[(std::size_t) s].store (l.before[s]);
        st.previousInput.store (l.before[4]);
    }
    const auto& steps = l.ladderSteps[i];
    const auto out = ladder::step (st, V::load (steps.input[k]), V::load (steps.gain), V::load (steps.feedback),
                                   V::load (k == 0 ? steps.firstLoopFactor : steps.otherLoopFactor));
    const V zero (0.0f);
    select (l.twelveDb[i] ? lessOrEqual (zero, zero) : lessThan (zero, zero), out.twoPole, out.fourPole).store (l.kept[k]);
    if (k == 3)
    {
        ladder::State<V> before;
        for (int s = 0; s < 4; ++s)
            before.stage[(std::size_t) s] = V::load (l.before[s]);
        before.previousInput = V::load (l.before[4]);
        V kept[4] { V::load (l.kept[0]), V::load (l.kept[1]), V::load (l.kept[2]), V::load (l.kept[3]) };
        if (everyVoiceRuns<V> (l, bits))
        {
            filterStep::finishLadder (st, before, bits, lanes::EveryLane {}, true, kept);
            filterStep::downsample (rows, 0, kept, lanes::EveryLane {}).store (l.filtered[i]);
        }
        else
        {
            const V runs = V::load (l.runs[i]);
            filterStep::finishLadder (st, before, bits, runs, false, kept);
            filterStep::downsample (rows, 0, kept, runs).store (l.filtered[i]);
        }
    }
    filterStep::storeLadder (st, rows, 0);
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
