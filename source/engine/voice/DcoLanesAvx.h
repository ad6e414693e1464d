#pragma once

#include "engine/voice/Dco.h"

// The vector parts of Dco::processLanes for eight oscillators in one 8-lane AVX register per value,
// for processors that have AVX: bit for bit what the SSE lanes compute, in about half the
// instructions. Built where ZEM_LADDER_AVX is defined (see LadderStepsAvx.h); only call them where
// the processor has AVX.
namespace dcoLanesAvx
{
// Both read and write the voices' own values directly, in the first lanes (1 .. 8) only: the
// pitches and envelopes, and the mixes into samples (set, not added to).
void findJumps (DcoLaneRows& rows, const float* pitches, const float* envelopes, int lanes, const Dco& first,
                const DcoSettings& settings) noexcept;
void mixOutputs (DcoLaneRows& rows, float* samples, int lanes, const DcoSettings& settings) noexcept; // with the noise's next white samples
} // namespace dcoLanesAvx
