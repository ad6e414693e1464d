#pragma once

// Whether the engine's eight-lane steps (the filters' ladders, the oscillators) run in one AVX
// register, or in two SSE halves: bit for bit the same. AVX where the processor has it and this
// build has the AVX files (the default), asked once when the engine's code is loaded, so the audio
// thread only reads a flag.
namespace cpuLanes
{
bool avxInUse() noexcept;

// Test seam, so the tests can compare the two; returns whether AVX is now used.
bool useAvx (bool wanted) noexcept;
} // namespace cpuLanes
