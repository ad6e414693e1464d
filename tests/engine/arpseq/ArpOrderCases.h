#pragma once

#include <vector>

// The keys G, C and E pressed in that order, and the cycle each arpeggiator mode plays from them
// (mode 5, random, is tested on its own).
namespace ArpOrderCases
{
constexpr int kC = 60, kE = 64, kG = 67, kA = 69;

struct OrderCase
{
    int mode;
    std::vector<int> cycle;
};

inline const std::vector<OrderCase>& cyclesForKeysGCE()
{
    static const std::vector<OrderCase> cases {
        { 0, { kC, kE, kG } },
        { 1, { kC, kE, kG, kE } },
        { 2, { kC, kE, kG, kG, kE, kC } },
        { 3, { kG, kE, kC } },
        { 4, { kE, kC, kG } },
        { 6, { kG, kC, kE } },
    };
    return cases;
}
} // namespace ArpOrderCases
