#include "engine/dsp/CpuLanes.h"

#include <cstdlib>
#include <cstring>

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

// ZEM_CPU_LANES=baseline in the environment keeps the baseline lanes on a processor with AVX, so
// that renders of the built plug-in can be compared between the two. Read once, as the library loads.
bool baselineLanesWanted() noexcept
{
    const char* wanted = std::getenv ("ZEM_CPU_LANES");
    return wanted != nullptr && std::strcmp (wanted, "baseline") == 0;
}

const bool kProcessorHasAvx = processorHasAvx();
bool avxLanes = kProcessorHasAvx && ! baselineLanesWanted();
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
