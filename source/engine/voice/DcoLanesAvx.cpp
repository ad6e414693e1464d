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
    Dco::mixOutputs<Avx8> (rows, 0, settings);
}
#else
    #error "DcoLanesAvx.cpp must be built with AVX enabled"
#endif
