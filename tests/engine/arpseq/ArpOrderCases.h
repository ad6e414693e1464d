#pragma once

#include "engine/state/EngineModes.h"

#include <vector>

// The keys G, C and E pressed in that order, and the cycle each arpeggiator mode plays from them
// (the random order is tested on its own).
namespace ArpOrderCases
{
constexpr int kC = 60, kE = 64, kG = 67, kA = 69;

struct OrderCase
{
    ArpMode mode;
    std::vector<int> cycle;
};

inline const std::vector<OrderCase>& cyclesForKeysGCE()
{
    static const std::vector<OrderCase> cases {
        { ArpMode::up, { kC, kE, kG } },
        { ArpMode::upDown, { kC, kE, kG, kE } },
        { ArpMode::upDownRepeat, { kC, kE, kG, kG, kE, kC } },
        { ArpMode::down, { kG, kE, kC } },
        { ArpMode::mostRecentFirst, { kE, kC, kG } },
        { ArpMode::asPlayed, { kG, kC, kE } },
    };
    return cases;
}
} // namespace ArpOrderCases
