#pragma once

#include "engine/voice/DcoStep.h"
#include "engine/voice/LadderFilterStep.h"
#include "engine/voice/VoiceLanes.h"

// The bodies of VoiceLaneSteps over a lane type V of eight lanes, for the file that builds them
// (VoiceLanes.cpp, VoiceLanesAvx.cpp). nextWhite: the lane type's noise step (see Dco::step).
namespace voiceLaneSteps
{
template <typename V, typename NextWhite>
void oscillators (VoiceLanes& l, const DcoSettings* settings, int sampleCount, NextWhite&& nextWhite) noexcept
{
    auto& rows = l.oscillators;
    for (int i = 0; i < sampleCount; ++i)
    {
        const int bits = l.runsBits[i];
        if (bits == 0)
            continue;
        if (bits != rows.alignedLanes)
            Dco::alignRings (rows, bits);
        const V runs = V::load (l.runs[i]);
        // Added to 0, as the voice's own step adds the mix to its sample.
        const V mix = V (0.0f) + Dco::step (rows, 0, l.members, bits, runs, V::load (l.pitch[i]), V::load (l.envelope[i]), settings[i], nextWhite);
        mix.store (l.oscillator[i]);
        const float* const sources[] { nullptr, rows.pulseOut, rows.sawOut, rows.subOut, rows.noiseOut };
        const float* source = sources[l.fmChoice[i]];
        (source != nullptr ? V::load (source) : V (0.0f)).store (l.fmSource[i]);
    }
}

template <typename V>
void filters (VoiceLanes& l, int sampleCount) noexcept
{
    using lanes::lessOrEqual, lanes::lessThan;
    auto& rows = l.filters;
    const V limit = V::load (rows.inputs[FilterRows::kRateInputs]), rate = V::load (rows.inputs[FilterRows::kRateInputs + 1]);
    const V zero (0.0f);
    const V allTrue = lessOrEqual (zero, zero), allFalse = lessThan (zero, zero);
    for (int i = 0; i < sampleCount; ++i)
    {
        if (l.runsBits[i] == 0)
            continue;
        const V in[FilterRows::kInputCount] { V::load (l.inputs[i][0]), V::load (l.inputs[i][1]), V::load (l.inputs[i][2]), V::load (l.inputs[i][3]),
                                              V::load (l.inputs[i][4]), V::load (l.inputs[i][5]), limit, rate };
        const V twoPole = l.twelveDb[i] ? allTrue : allFalse;
        filterStep::sample (rows, 0, V::load (l.oscillator[i]), in, twoPole, V::load (l.runs[i])).store (l.filtered[i]);
    }
}
} // namespace voiceLaneSteps
