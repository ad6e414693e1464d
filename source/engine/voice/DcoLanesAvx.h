#pragma once

#include "engine/voice/Dco.h"

// The vector parts of Dco::processLanes for eight oscillators in one 8-lane AVX register per value,
// for processors that have AVX: bit for bit what the SSE lanes compute, in about half the
// instructions. Built where ZEM_LADDER_AVX is defined (see LadderStepsAvx.h); only call them where
// the processor has AVX.
namespace dcoLanesAvx
{
void findJumps (DcoLaneRows& rows, const Dco& first, const DcoSettings& settings) noexcept;
void mixOutputs (DcoLaneRows& rows, const DcoSettings& settings) noexcept; // with the noise's next white samples
} // namespace dcoLanesAvx
