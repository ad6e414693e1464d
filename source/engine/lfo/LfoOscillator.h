#pragma once

#include "engine/dsp/NoiseGenerator.h"
#include "engine/lfo/LfoRandom.h"
#include "engine/state/EngineModes.h"

#include <array>
#include <atomic>
#include <cmath>

// The LFO's waveform generator: a phase running over table positions 0..255 (one cycle), read
// from sine, triangle and square tables by linear interpolation, plus a random value held for a
// cycle and low-passed noise. The sine and the triangle are computed on every tick whatever
// waveform is chosen, because vibrato, the LFO-gated envelopes and the pulse-width modulation use
// them directly.
//
// processSample and restart run on the audio thread. The rate and sample rate may be set from
// any thread (they are atomics); the triangle value may be read from any thread.
class LfoOscillator
{
public:
    static constexpr double kCycleLength = 255.0;
    static constexpr int kTableLength = 257;

    LfoOscillator();

    // sampleRateHz must be finite and positive; other values are ignored.
    void prepare (float sampleRateHz) noexcept;
    double getSampleRate() const noexcept { return sampleRate.load (std::memory_order_relaxed); }

    // Cycles per second; a negative or non-finite rate stops the phase.
    void setRateHz (double rateHz) noexcept;
    double getIncrement() const noexcept { return increment.load (std::memory_order_relaxed); }

    // Back to the start of the cycle with a new random value.
    void restart() noexcept;

    // One tick; returns the value of the chosen waveform, -1..1 (noise may exceed that slightly).
    // Inline: it runs every sample, whether or not anything listens.
    inline double processSample (LfoWaveform waveform) noexcept;
    // A tick whose values nothing reads: it moves on what processSample moves on (the phase, the
    // random value drawn at a wrap, the noise filter) and works out nothing else.
    inline void skipSample (LfoWaveform waveform) noexcept;

    double getValue() const noexcept { return value; }
    double getTriangleValue() const noexcept { return triangleValue.load (std::memory_order_relaxed); }
    double getSineValue() const noexcept { return sineValue; }
    double getHoldValue() const noexcept { return holdValue; }
    double getPhase() const noexcept { return phase; }
    bool hasWrapped() const noexcept { return wrapped; }

private:
    // One table position: the value there and the step to the next position, both worked out
    // once in double precision from the single-precision tables, so a tick interpolates with one
    // multiply and one add instead of converting and subtracting two table entries each time. The
    // step is the same difference the tick would take, so the result is the same to the bit.
    struct Segment
    {
        double start = 0.0, step = 0.0;

        double at (double fraction) const noexcept { return start + step * fraction; }
    };

    // Sine and triangle side by side: every tick reads both.
    struct SineTriangle
    {
        Segment sine, triangle;
    };

    static constexpr int kSegments = kTableLength - 1;

    // The tick's position in the cycle (0..255); moves the phase on and sets wrapped.
    inline double nextPosition() noexcept;
    // The random or noise waveform's value at a tick (any waveform but the triangle and rectangle):
    // draws the random value at a wrap, steps the noise filter.
    inline double nextHeldOrNoise (LfoWaveform waveform) noexcept;

    std::array<SineTriangle, kSegments> sineTriangle {};
    std::array<Segment, kSegments> square {};

    double phase = 0.0;
    std::atomic<double> increment { kCycleLength / 44100.0 };
    std::atomic<double> sampleRate { 44100.0 };

    double value = 0.0;
    std::atomic<double> triangleValue { 0.0 };
    double sineValue = 0.0;
    bool wrapped = false;
    double holdValue = 0.0;

    NoiseGenerator noise;
    LfoRandom random;
};

inline double LfoOscillator::nextPosition() noexcept
{
    bool wrappedNow = false;
    double position = phase;
    if (position > kCycleLength)
    {
        position -= kCycleLength;
        wrappedNow = true;
        // One subtraction suffices for any real rate; an increment beyond a whole cycle (a rate
        // above the sample rate) must still land inside the tables.
        if (position > kCycleLength)
            position = std::fmod (position, kCycleLength);
    }
    wrapped = wrappedNow;
    phase = position + getIncrement();
    return position;
}

inline double LfoOscillator::nextHeldOrNoise (LfoWaveform waveform) noexcept
{
    if (waveform == LfoWaveform::random)
    {
        if (wrapped)
            holdValue = random.nextBipolar();
        return holdValue;
    }
    return (double) noise.nextLowpassed() * 1.7;
}

inline double LfoOscillator::processSample (LfoWaveform waveform) noexcept
{
    const double position = nextPosition();
    // position is 0..255 here, so index + 1 is at most the last table position.
    const int index = (int) position;
    const double fraction = position - index;

    const auto& segments = sineTriangle[(size_t) index];
    const double tri = segments.triangle.at (fraction);
    triangleValue.store (tri, std::memory_order_relaxed);
    sineValue = segments.sine.at (fraction);

    double result;
    switch (waveform)
    {
        case LfoWaveform::triangle:
            result = tri;
            break;
        case LfoWaveform::rectangle:
            result = square[(size_t) index].at (fraction);
            break;
        case LfoWaveform::random:
        case LfoWaveform::noise:
        default:
            result = nextHeldOrNoise (waveform);
            break;
    }
    value = result;
    return result;
}

inline void LfoOscillator::skipSample (LfoWaveform waveform) noexcept
{
    nextPosition();
    if (waveform != LfoWaveform::triangle && waveform != LfoWaveform::rectangle)
        nextHeldOrNoise (waveform);
}
