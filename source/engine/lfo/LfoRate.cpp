#include "engine/lfo/LfoRate.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Divisions 0..14 are whole bars (16 down to 2) at 1 / (240 * bars) Hz per BPM; the rest are the
// dotted, straight and triplet note values. Some factors carry the rounding of the values they
// were first computed with, kept so that synced rates stay exactly as users know them.
constexpr std::array<LfoRate::Division, LfoRate::kDivisionCount> kDivisions { {
    { "16/1", 1.0 / 3840.0 },
    { "15/1", 1.0 / 3600.0 },
    { "14/1", 1.0 / 3360.0 },
    { "13/1", 1.0 / 3120.0 },
    { "12/1", 1.0 / 2880.0 },
    { "11/1", 1.0 / 2640.0 },
    { "10/1", 1.0 / 2400.0 },
    { "9/1", 1.0 / 2160.0 },
    { "8/1", 1.0 / 1920.0 },
    { "7/1", 1.0 / 1680.0 },
    { "6/1", 1.0 / 1440.0 },
    { "5/1", 1.0 / 1200.0 },
    { "4/1", 1.0 / 960.0 },
    { "3/1", 1.0 / 720.0 },
    { "2/1", 1.0 / 480.0 },
    { "1/1.", 0.002777777777708333 },
    { "2/1T", 0.003125 },
    { "1/1", 1.0 / 240.0 },
    { "1/2.", 0.005555555555416666 },
    { "1/1T", 0.00625 },
    { "1/2", 1.0 / 120.0 },
    { "1/4.", 0.011111111110833332 },
    { "1/2T", 0.0125 },
    { "1/4", 1.0 / 60.0 },
    { "1/8.", 0.022222222221666664 },
    { "1/4T", 0.025 },
    { "1/8", 1.0 / 30.0 },
    { "1/16.", 0.04444444444333333 },
    { "1/8T", 0.05 },
    { "1/16", 1.0 / 15.0 },
    { "1/32.", 0.08888888888666666 },
    { "1/16T", 0.1 },
} };

double clampNorm (double value) noexcept
{
    return value >= 0.0 ? std::min (value, 1.0) : 0.0; // NaN fails the comparison and becomes 0
}
} // namespace

double LfoRate::freeRateHz (double rateNorm) noexcept
{
    // 0.02 + 29.98 * (30^v - 1) / 29: an exponential sweep from 0.02 Hz to 30 Hz.
    return std::pow (2.0, 4.9068905956085187 * clampNorm (rateNorm)) * 1.0337931034482759 - 1.0137931034482759;
}

int LfoRate::divisionIndex (double rateNorm) noexcept
{
    return std::clamp ((int) std::floor (31.0 * clampNorm (rateNorm) + 0.5), 0, kDivisionCount - 1);
}

const LfoRate::Division& LfoRate::division (int index) noexcept
{
    return kDivisions[(size_t) std::clamp (index, 0, kDivisionCount - 1)];
}
