/*
 * Builds the baseline table of lane-step functions that the voice engine calls once per sample.
 * Each wrapper chooses a lane type for the sample: four lanes when only the lower half runs,
 * otherwise all eight. The oscillator wrappers also supply a white-noise source that moves each
 * lane's seed on only where that lane runs. inUse returns the AVX table when it is built and the
 * processor uses it, and this table otherwise.
 */
#include "engine/voice/VoiceLanes.h"

#include "engine/dsp/CpuLanes.h"
#include "engine/voice/VoiceLaneSteps.h"

namespace
{
// NoiseGenerator::nextWhite in the lanes of V that step.
template <typename V, typename Mask>
V nextWhite (int32_t* seeds, int runsBits, Mask) noexcept
{
    // The aligned buffer lets V::load read the kWidth values (4 or 8) in one go.
    alignas (16) float white[voiceLaneSteps::kWidth<V>];
    for (int j = 0; j < voiceLaneSteps::kWidth<V>; ++j)
    {
        // Only lanes set in runsBits advance their seed. For runsBits 0b101, lanes 0 and 2 move
        // on, and every other lane reads white noise from its unchanged seed.
        if (((runsBits >> j) & 1) != 0)
            seeds[j] = NoiseGenerator::seedAfter (seeds[j]);
        white[j] = NoiseGenerator::whiteFromSeed (seeds[j]);
    }
    return V::load (white);
}

// Each step in the lower half of the lanes where only they run in the sample, else in all.
void oscillators (VoiceLanes& lanes, const DcoSettings& settings, int i) noexcept
{
    if (voiceLaneSteps::lowerHalfOnly (lanes, i))
        voiceLaneSteps::oscillatorStep<SimdFloat4> (lanes, settings, i, [] (int32_t* seeds, int bits, auto runs) { return nextWhite<SimdFloat4> (seeds, bits, runs); });
    else
        voiceLaneSteps::oscillatorStep<SimdFloat8> (lanes, settings, i, [] (int32_t* seeds, int bits, auto runs) { return nextWhite<SimdFloat8> (seeds, bits, runs); });
}

void filterInputs (VoiceLanes& lanes, int i) noexcept
{
    if (voiceLaneSteps::lowerHalfOnly (lanes, i))
        voiceLaneSteps::filterInputs<SimdFloat4> (lanes, i);
    else
        voiceLaneSteps::filterInputs<SimdFloat8> (lanes, i);
}

void firstLadderStep (VoiceLanes& lanes, int i) noexcept
{
    if (voiceLaneSteps::lowerHalfOnly (lanes, i))
        voiceLaneSteps::firstLadderStep<SimdFloat4> (lanes, i);
    else
        voiceLaneSteps::firstLadderStep<SimdFloat8> (lanes, i);
}

void lastLadderSteps (VoiceLanes& lanes, int i) noexcept
{
    if (voiceLaneSteps::lowerHalfOnly (lanes, i))
        voiceLaneSteps::lastLadderSteps<SimdFloat4> (lanes, i);
    else
        voiceLaneSteps::lastLadderSteps<SimdFloat8> (lanes, i);
}

void laneSample (VoiceLanes& lanes, const DcoSettings& settings, int i) noexcept
{
    // This step finishes sample i - 1's ladder and starts sample i, so it can use half width only
    // if both samples run in the lower half alone.
    if (voiceLaneSteps::lowerHalfOnly (lanes, i - 1) && voiceLaneSteps::lowerHalfOnly (lanes, i))
        voiceLaneSteps::laneSample<SimdFloat4> (lanes, settings, i, [] (int32_t* seeds, int bits, auto runs) { return nextWhite<SimdFloat4> (seeds, bits, runs); });
    else
        voiceLaneSteps::laneSample<SimdFloat8> (lanes, settings, i, [] (int32_t* seeds, int bits, auto runs) { return nextWhite<SimdFloat8> (seeds, bits, runs); });
}

void putBack (VoiceLanes& lanes, int laneBits) noexcept
{
    // Always eight wide, because laneBits may name any of the eight lanes.
    voiceLaneSteps::putBack<SimdFloat8> (lanes, laneBits);
}

// The initialiser order must match the order of the pointer fields in VoiceLaneSteps.
const VoiceLaneSteps kBaselineSteps { oscillators, filterInputs, firstLadderStep, laneSample, lastLadderSteps, putBack };
} // namespace

const VoiceLaneSteps& VoiceLaneSteps::inUse() noexcept
{
#if defined(ZEM_LADDER_AVX)
    // The AVX table needs both the build flag and the runtime check to pass.
    if (cpuLanes::avxInUse())
        return avxVoiceLaneSteps();
#endif
    return kBaselineSteps;
}
