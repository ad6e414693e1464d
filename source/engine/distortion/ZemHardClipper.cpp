/*
 * Clips a block in place: whole groups of four in AVX where the processor has it, then the rest
 * one sample at a time.
 */
#include "engine/distortion/ZemHardClipper.h"

#include "engine/dsp/CpuLanes.h"

void ZemHardClipper::processRun (float* samples, int count) noexcept
{
    int k = 0;
#if defined(ZEM_LADDER_AVX)
    if (cpuLanes::avxInUse())
        k = processQuadsAvx (samples, count);
#endif
    // Picks up the state the AVX pass stored.
    for (; k < count; ++k)
        samples[k] = process (samples[k]);
}

void ZemHardClipper::reset() noexcept
{
    previousInput = 0.0;
    previousAntiderivative = 0.0;
}
