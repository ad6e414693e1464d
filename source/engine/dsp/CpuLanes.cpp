#include "engine/dsp/CpuLanes.h"

namespace
{
bool processorHasAvx() noexcept
{
#if defined(ZEM_LADDER_AVX) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
#else
    return false;
#endif
}

const bool kProcessorHasAvx = processorHasAvx();
bool avxLanes = kProcessorHasAvx;
} // namespace

bool cpuLanes::avxInUse() noexcept
{
    return avxLanes;
}

bool cpuLanes::useAvx (bool wanted) noexcept
{
    avxLanes = wanted && kProcessorHasAvx;
    return avxLanes;
}
