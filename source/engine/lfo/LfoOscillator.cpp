/*
 * Builds the sine, triangle and square tables once in single precision and keeps each position's
 * start and step in double precision for interpolation. The rate in Hz becomes an increment of
 * table positions per sample, scaled by the stored sample rate. Restart puts the phase back to 0
 * and draws a new held value.
 */
#include "engine/lfo/LfoOscillator.h"

#include <cmath>

LfoOscillator::LfoOscillator()
{
    std::array<float, kTableLength> sineTable {}, triangleTable {}, squareTable {};
    for (int i = 0; i < kTableLength; ++i)
    {
        // The argument is formed in single precision, as the tables always were; the last entry is
        // therefore about 1.75e-7 rather than 0.
        const float angle = (float) i * 0.0245436933f;
        sineTable[(size_t) i] = (float) std::sin ((double) angle);

        // 0 -> 1 at a quarter -> -1 at three quarters -> 0.
        float tri = 0.0f;
        // Example: i = 32 gives 0.5, i = 192 gives (192 − 256) / 64 = −1, and i = 256 gives 0.
        if (i < 64)
            tri = (float) i / 64.0f;
        else if (i < 192)
            tri = (float) (128 - i) / 64.0f;
        else if (i < 256)
            tri = (float) (i - 256) / 64.0f;
        triangleTable[(size_t) i] = tri;

        // Position 256 is set to 1, so segment 255 ramps from −1 back to 1, just as segment 127
        // ramps from 1 to −1.
        squareTable[(size_t) i] = (i < 128 || i == 256) ? 1.0f : -1.0f;
    }

    // Reads position i + 1, which is why the tables hold one entry more than there are segments.
    const auto segment = [] (const std::array<float, kTableLength>& table, int i)
    {
        const double here = table[(size_t) i];
        const double next = table[(size_t) i + 1];
        return Segment { here, next - here };
    };
    for (int i = 0; i < kSegments; ++i)
    {
        sineTriangle[(size_t) i] = { segment (sineTable, i), segment (triangleTable, i) };
        square[(size_t) i] = segment (squareTable, i);
    }
}

void LfoOscillator::prepare (float sampleRateHz) noexcept
{
    // Written as a negation so that NaN fails the test and is rejected as well.
    if (! (std::isfinite (sampleRateHz) && sampleRateHz > 0.0f))
        return;
    sampleRate.store ((double) sampleRateHz, std::memory_order_relaxed);
    noise.prepare (sampleRateHz);
    noise.clearFirstStage();
}

void LfoOscillator::setRateHz (double rateHz) noexcept
{
    // Example: 2 Hz at 44100 Hz gives 2 × 255 / 44100 ≈ 0.0116 positions per sample.
    const double newIncrement = rateHz * kCycleLength / getSampleRate();
    increment.store ((std::isfinite (newIncrement) && newIncrement > 0.0) ? newIncrement : 0.0, std::memory_order_relaxed);
}

void LfoOscillator::restart() noexcept
{
    phase = 0.0;
    // The next tick reads position 0 without a wrap, so the new held value is drawn here.
    holdValue = random.nextBipolar();
}
