#pragma once

#include <cstdint>

// The LFO's own source of random values: a linear congruential generator whose draws are 15-bit
// integers (0..32767). It is private to each LFO, so its sequence does not depend on what any other
// code draws, needs no lock, and repeats from construction, which keeps renders reproducible.
class LfoRandom
{
public:
    static constexpr int kLargestDraw = 32767;

    // Next integer in 0..32767.
    int nextDraw() noexcept
    {
        state = state * 1103515245u + 12345u;
        return (int) ((state >> 16) & 0x7FFFu);
    }

    // Next value in -1..1: a draw r taken as r * 2 / 32767 - 1.
    double nextBipolar() noexcept { return (double) nextDraw() * 6.10370189e-05 - 1.0; }

private:
    uint32_t state = 1;
};
