#include "engine/voice/BlepGenerators.h"

#include <algorithm>

void BlepRing::addStep (float* slots, int stride, int index, float sign, float delaySamples) noexcept
{
    const auto& table = blep::table();

    // The delay comes from phase / frequency and can be anything when the frequency is tiny or the
    // input is not finite; only 0 .. 16 samples reach the table, and the conversion to an index
    // must stay defined.
    const float delay = delaySamples >= 0.0f ? std::min (delaySamples, (float) blep::kTaps) : 0.0f;
    const float offset = delay * (float) blep::kOversampling;
    int k = (int) offset;
    const float t = offset - (float) k;

    for (int i = 0; i < blep::kTaps; ++i, k += blep::kOversampling)
    {
        if (k + 1 >= blep::kTableSize)
            break;
        const float stepValue = table[(size_t) k] + (table[(size_t) k + 1] - table[(size_t) k]) * t;
        slots[(size_t) (((index + i) & (blep::kTaps - 1)) * stride)] += sign * (1.0f - stepValue);
    }
}
