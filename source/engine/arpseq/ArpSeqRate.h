#pragma once

#include <array>

// The arpeggiator/sequencer rate: twelve tempo divisions when synced, 1..25 steps per second when
// free, both picked by the normalised rate parameter.
namespace ArpSeqRate
{
struct Division
{
    const char* name; // a literal, so that it can be published by address
    float factor;     // steps per sixteenth note
};

// The fastest three divisions are deliberately slower than their names say; stored presets
// rely on these factors.
inline constexpr std::array<Division, 12> kDivisions { {
    { "1/8", 0.5f },
    { "1/16.", 0.6666667f },
    { "1/8T", 0.75f },
    { "1/16", 1.0f },
    { "1/32.", 1.3333334f },
    { "1/16T", 1.5f },
    { "1/32", 2.0f },
    { "1/64.", 2.6666667f },
    { "1/32T", 3.0f },
    { "1/64", 3.0f },
    { "1/128.", 4.0f },
    { "1/64T", 4.5f },
} };

inline constexpr float kMinFreeStepsPerSecond = 1.0f;
inline constexpr float kMaxFreeStepsPerSecond = 25.0f;

// Row of kDivisions for a rate parameter value 0..1 (out-of-range and NaN values are limited).
int divisionIndexFor (float rateNorm) noexcept;

// Free rate in steps per second for a rate parameter value 0..1: 1 + 24 (20^v - 1) / 19.
float freeStepsPerSecondFor (float rateNorm) noexcept;
} // namespace ArpSeqRate
