#include "engine/voice/BlepGenerators.h"

#include <algorithm>

void BlepRing::addStep (float* slots, int stride, int index, float sign, float delaySamples) noexcept
{
    using blep::kOversampling, blep::kTaps, blep::kTableSize;

    // The delay comes from phase / frequency and can be anything when the frequency is tiny or the
    // input is not finite; only 0 .. 16 samples reach the table, and the conversion to an index
    // must stay defined.
    const float delay = delaySamples >= 0.0f ? std::min (delaySamples, (float) kTaps) : 0.0f;
    const float offset = delay * (float) kOversampling;
    const int k = (int) offset;
    const float t = offset - (float) k;

    // Tap i interpolates between table entries k + 128 i and the next one, as long as both are in
    // the table; with k = 128 q + j those are entries q + i of rows j and j + 1 of the tap-major
    // table, so the taps' corrections are worked out four at a time.
    const int taps = std::min (kTaps, (kTableSize - 1 - k + kOversampling - 1) / kOversampling);
    if (taps <= 0)
        return;
    const float* before = blep::tapMajorTable().data() + kTaps * (k % kOversampling) + k / kOversampling;
    const float* after = before + kTaps;
    alignas (16) float corrections[2 * kTaps]; // twice over, so that any 16 in a row start the ring at any slot
    for (int i = 0; i < kTaps; i += 4)
    {
        const SimdFloat4 low = SimdFloat4::load (before + i);
        const SimdFloat4 stepValue = low + (SimdFloat4::load (after + i) - low) * SimdFloat4 (t);
        const SimdFloat4 correction = SimdFloat4 (sign) * (SimdFloat4 (1.0f) - stepValue);
        correction.store (corrections + i);
        correction.store (corrections + kTaps + i);
    }

    // Slot (index + i) mod 16 takes tap i: slot s takes entry 16 + s − index of the doubled taps.
    if (taps < kTaps)
    {
        for (int i = 0; i < taps; ++i)
            slots[(size_t) (((index + i) & (kTaps - 1)) * stride)] += corrections[i];
        return;
    }
    const float* fromSlot0 = corrections + kTaps - index;
    if (stride == 1)
    {
        for (int s = 0; s < kTaps; s += 4)
            (SimdFloat4::load (slots + s) + SimdFloat4::load (fromSlot0 + s)).store (slots + s);
        return;
    }
    float* slot = slots;
    for (int s = 0; s < kTaps; ++s, slot += stride)
        *slot += fromSlot0[s];
}
