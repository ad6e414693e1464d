#include "engine/voice/VoiceLanes.h"

#include "engine/dsp/CpuLanes.h"
#include "engine/voice/VoiceLaneSteps.h"

namespace
{
// NoiseGenerator::nextWhite in the lanes that step.
template <typename Mask>
SimdFloat8 nextWhite (int32_t* seeds, int runsBits, Mask) noexcept
{
    alignas (16) float white[VoiceLanes::kLanes];
    for (int j = 0; j < VoiceLanes::kLanes; ++j)
    {
        if (((runsBits >> j) & 1) != 0)
            seeds[j] = NoiseGenerator::seedAfter (seeds[j]);
        white[j] = NoiseGenerator::whiteFromSeed (seeds[j]);
    }
    return SimdFloat8::load (white);
}

void oscillators (VoiceLanes& lanes, const DcoSettings& settings, int i) noexcept
{
    voiceLaneSteps::oscillatorStep<SimdFloat8> (lanes, settings, i, [] (int32_t* seeds, int bits, auto runs) { return nextWhite (seeds, bits, runs); });
}

void filterInputs (VoiceLanes& lanes, int i) noexcept
{
    voiceLaneSteps::filterInputs<SimdFloat8> (lanes, i);
}

void ladderStep (VoiceLanes& lanes, int i, int k) noexcept
{
    voiceLaneSteps::ladderStep<SimdFloat8> (lanes, i, k);
}

void putBack (VoiceLanes& lanes, int laneBits) noexcept
{
    voiceLaneSteps::putBack<SimdFloat8> (lanes, laneBits);
}

const VoiceLaneSteps kBaselineSteps { oscillators, filterInputs, ladderStep, putBack };
} // namespace

const VoiceLaneSteps& VoiceLaneSteps::inUse() noexcept
{
#if defined(ZEM_LADDER_AVX)
    if (cpuLanes::avxInUse())
        return avxVoiceLaneSteps();
#endif
    return kBaselineSteps;
}
