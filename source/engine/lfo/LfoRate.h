#pragma once

// How the "lforate" parameter becomes a rate: freely from 0.02 to 30 Hz, or as one of 32 tempo
// divisions from "16/1" (sixteen bars per cycle) to "1/16T".
namespace LfoRate
{
constexpr int kDivisionCount = 32;

struct Division
{
    const char* text;  // a string literal, kept by address by the published rate text
    double hzPerBpm;   // rate in Hz at a tempo of 1 BPM
};

// rateNorm is clamped to 0..1 (NaN counts as 0).
double freeRateHz (double rateNorm) noexcept;

// Index 0..31 of the division chosen by rateNorm (nearest of 32 even steps); clamped like above.
int divisionIndex (double rateNorm) noexcept;

// index is clamped to 0..31.
const Division& division (int index) noexcept;
} // namespace LfoRate
