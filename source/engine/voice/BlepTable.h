#pragma once

#include <array>

// A band-limited unit step, 16 sample periods long at 128 sub-steps per period: entry 128 × k + j
// is the step's value k + j / 128 samples after the start of the table. It is exactly 0 at the
// start and 1 at the end, with the transition near entry 1024 (8 samples in), so a generator that
// adds (1 − step) after a naive jump delays the jump by eight samples and rounds it off to the
// band the sample rate can carry.
namespace blep
{
inline constexpr int kOversampling = 128;
inline constexpr int kTaps = 16;
inline constexpr int kTableSize = kOversampling * kTaps;

// Built once, when the library loads (a function-local static, so a call before that is safe too).
const std::array<float, kTableSize>& table() noexcept;

// The same entries by sub-step: entry kTaps × j + m is table entry kOversampling × m + j, for
// j = 0 .. kOversampling (the last row continues the table one sample on), so a step's 16 taps at
// one sub-step are 16 neighbours. Entries past the table's end are 0; one more row of 0 lets a
// read of 16 start anywhere in the last row.
inline constexpr int kTapMajorSize = (kOversampling + 2) * kTaps;
const std::array<float, kTapMajorSize>& tapMajorTable() noexcept;
} // namespace blep
