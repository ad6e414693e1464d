#pragma once

#include "engine/voice/DcoStep.h"
#include "engine/voice/LadderFilterStep.h"
#include "engine/voice/VoiceLanes.h"

// The bodies of VoiceLaneSteps over a lane type V of eight lanes, for the file that builds them
// (VoiceLanes.cpp, VoiceLanesAvx.cpp). nextWhite: the lane type's noise step (see Dco::step).
namespace voiceLaneSteps
{
// The oscillators of sample i: their mixes (added to 0, as the voice's own step adds the mix to its
// sample) and the FM source the filters read.
template <typename V, typename NextWhite>
inline V oscillators (VoiceLanes& l, const DcoSettings& settings, int i, int bits, V runs, V& fmSource, NextWhite&& nextWhite) noexcept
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

template <typename V, typename NextWhite>
void run (VoiceLanes& l, const DcoSettings* settings, int sampleCount, NextWhite&& nextWhite) noexcept
{
    using lanes::lessOrEqual, lanes::lessThan;
    auto& rows = l.filters;
    const V limit = V::load (rows.inputs[FilterRows::kRateInputs]), rate = V::load (rows.inputs[FilterRows::kRateInputs + 1]);
    const V zero (0.0f);
    const V allTrue = lessOrEqual (zero, zero), allFalse = lessThan (zero, zero);
    // The ladders' state stays in registers over the sub-block.
    auto st = filterStep::loadLadder<V> (rows, 0);
    for (int i = 0; i < sampleCount; ++i)
    {
        const int bits = l.runsBits[i];
        if (bits == 0)
            continue;
        const V runs = V::load (l.runs[i]);
        V fmSource;
        const V oscillator = oscillators (l, settings[i], i, bits, runs, fmSource, nextWhite);
        oscillator.store (l.oscillator[i]);
        const V in[FilterRows::kInputCount] { V::load (l.inputs[i][0]), filterStep::smoothFm (rows, 0, fmSource, l.fmIntensity[i], runs),
                                              V::load (l.inputs[i][2]), V::load (l.inputs[i][3]),
                                              V::load (l.inputs[i][4]), V::load (l.inputs[i][5]),
                                              limit,                     rate };
        const V twoPole = l.twelveDb[i] ? allTrue : allFalse;
        filterStep::sample (rows, 0, st, oscillator, in, twoPole, bits, runs, (bits | ~l.voiceBits) == -1).store (l.filtered[i]);
    }
    filterStep::storeLadder (st, rows, 0);
}
} // namespace voiceLaneSteps
