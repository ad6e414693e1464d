#pragma once

#include "engine/voice/Dco.h"

// The vector step of Dco::processLanes for eight oscillators in one 8-lane AVX register per value,
// for processors that have AVX: bit for bit what the SSE lanes compute, in about half the
// instructions. Built where ZEM_LADDER_AVX is defined (see LadderStepsAvx.cpp); only call it where
// the processor has AVX.
namespace dcoLanesAvx
{
// One sample of the group of oscillators (1 .. 8) in the rows, if the rows hold that group (else it
// returns false and does nothing). Reads and writes the voices' own values directly, in the first
// lanes only: the pitches and envelopes, and the mixes into samples (set, not added to).
bool step (DcoLaneRows& rows, Dco* const* group, int lanes, const float* pitches, const float* envelopes, float* samples,
           const DcoSettings& settings) noexcept;
} // namespace dcoLanesAvx
