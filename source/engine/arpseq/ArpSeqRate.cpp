/*
 * Turns the normalised rate parameter, with NaN read as 0 and other values limited to 0..1, into a
 * division row or a free step rate.
 */
#include "engine/arpseq/ArpSeqRate.h"

#include <algorithm>
#include <cmath>

namespace ArpSeqRate
{
namespace
{
    float clampNorm (float v) noexcept { return std::isnan (v) ? 0.0f : std::clamp (v, 0.0f, 1.0f); }
} // namespace

int divisionIndexFor (float rateNorm) noexcept
{
    // Rounds to the nearest of the twelve rows: 0.5 gives floor (6.0) = 6.
    const auto i = (int) std::floor (11.0f * clampNorm (rateNorm) + 0.5f);
    return std::clamp (i, 0, (int) kDivisions.size() - 1);
}

float freeStepsPerSecondFor (float rateNorm) noexcept
{
    constexpr double kLn20 = 2.995732273553991;
    // This is 20^v, so v = 1 gives 1 + 24 * 19 / 19 = 25 steps per second.
    const auto pow20 = (float) std::exp (kLn20 * (double) clampNorm (rateNorm));
    return kMinFreeStepsPerSecond + (kMaxFreeStepsPerSecond - kMinFreeStepsPerSecond) * (pow20 - 1.0f) / 19.0f;
}
} // namespace ArpSeqRate
