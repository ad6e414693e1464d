#pragma once

// Pure mappings from an MPE controller to the value that a note's expression follows.

/** Pressure curve: x is the key pressure 0..1, shape is MpeSettings::pressureScale 0..1
    (0 square, 0.5 linear, 1 inverted square). Returns 0..1; every shape maps 0 to 0 and 1 to 1. */
inline float mpePressureCurve (float x, float shape) noexcept
{
    const auto y = shape <= 0.5f ? ((0.5f - shape) * x + shape) * x
                                 : x * (1.0f - shape) + (shape - 0.5f) * (1.0f - (1.0f - x) * (1.0f - x));
    return 2.0f * y;
}

/** Timbre mapping: x is the timbre controller as a signed value -1..1 (centre 0). Bipolar
    timbre keeps it; otherwise it is moved to 0..1 with the centre at 0.5. */
inline float mpeTimbreMapping (float x, bool bipolar) noexcept
{
    return bipolar ? x : 0.5f * x + 0.5f;
}
