#include "engine/voice/DcoLanesAvx.h"

// Built with AVX enabled (see CMakeLists.txt), under the same rule as LadderStepsAvx.cpp: every
// function this file instantiates takes the file's own lane type, so no inline function built for
// AVX can stand in for the baseline copy another file uses.
#if defined(__AVX__)
    #include "engine/dsp/Avx8.h"
    #include "engine/voice/DcoLanes.h"

void dcoLanesAvx::findJumps (DcoLaneRows& rows, const Dco& first, const DcoSettings& settings) noexcept
{
    Dco::findJumps<Avx8> (rows, 0, first, settings);
}

void dcoLanesAvx::mixOutputs (DcoLaneRows& rows, const DcoSettings& settings) noexcept
{
    // NoiseGenerator::nextWhite in every lane, written out here rather than called: an inline
    // function built for AVX must not stand in for the baseline one.
    for (int i = 0; i < DcoLaneRows::kLanes; ++i)
    {
        rows.seed[i] = (int32_t) ((uint32_t) rows.seed[i] * NoiseGenerator::kMultiplier);
        rows.white[i] = (float) rows.seed[i] * NoiseGenerator::kWhiteScale;
    }
    Dco::mixOutputs<Avx8> (rows, 0, settings);
}
#else
    #error "DcoLanesAvx.cpp must be built with AVX enabled"
#endif
