#pragma once

#include <cmath>

// One-pole high-pass at 6.2 Hz after the filter: the ladder's bias terms and asymmetric
// saturation leave a DC offset that would otherwise shift the VCA's output.
class DcBlocker
{
public:
    void prepare (float sampleRateHz) noexcept
    {
        const float g = std::tan (3.14159265f * cutoffHz / sampleRateHz);
        coefficient = g / (1.0f + g);
    }

    void reset() noexcept { state = 0.0f; }

    float process (float x) noexcept
    {
        // A non-finite sample would stay in the state for good; it is treated as silence.
        if (! std::isfinite (x))
            x = 0.0f;
        const float d = (x - state) * coefficient;
        const float lowpassed = state + d;
        state = lowpassed + d;
        return x - lowpassed;
    }

private:
    float cutoffHz = 6.2f;
    float coefficient = 0.0f;
    float state = 0.0f;
};
