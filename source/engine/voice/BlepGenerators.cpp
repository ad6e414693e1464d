#include "engine/voice/BlepGenerators.h"

#include <algorithm>

void BlepRing::insertStep (float sign, float delaySamples) noexcept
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
        ring[(size_t) ((ringIndex + i) & (blep::kTaps - 1))] += sign * (1.0f - stepValue);
    }
}

float BlepPulse::process (float newPhase, float frequencyHz, float width) noexcept
{
    phase = newPhase;
    if (phase >= 1.0f)
    {
        phase -= 1.0f;
        level = 1.0f;
        ring.insertStep (1.0f, phase * sampleRate / frequencyHz);
    }

    // Keep the width point at least about one sample away from either wrap, so the pulse never
    // vanishes at high pitches.
    const float w = (float) (1.0 - 2.0 * (double) inverseSampleRate * (double) frequencyHz);
    const float threshold = width * w + (0.5f - 0.5f * w);

    if (phase >= threshold && level == 1.0f)
    {
        level = -1.0f;
        ring.insertStep (-1.0f, std::min ((phase - threshold) * sampleRate / frequencyHz, 1.0f));
    }

    return ring.advance() - 0.5f * level;
}
