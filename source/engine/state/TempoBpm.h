#pragma once

#include "engine/state/RelaxedAtomic.h"

#include <cmath>

// The tempo that synced rates follow. Hosts and MIDI clock can report nonsense (0, negative,
// NaN, absurdly high values while a transport starts); a tempo outside 1..999 BPM would turn
// step lengths into zero, infinity or NaN, so such values are refused and the last good tempo
// stays. Assignment keeps the look of a plain field: `state.tempo = hostBpm;`.
class TempoBpm
{
public:
    static constexpr float kMinBpm = 1.0f;
    static constexpr float kMaxBpm = 999.0f;
    static constexpr float kDefaultBpm = 120.0f;

    static bool isAcceptable (double bpm) noexcept { return std::isfinite (bpm) && bpm >= kMinBpm && bpm <= kMaxBpm; }

    TempoBpm() noexcept = default;

    // Returns whether the tempo was taken.
    bool trySet (double bpm) noexcept
    {
        if (! isAcceptable (bpm))
            return false;
        value = (float) bpm;
        return true;
    }

    TempoBpm& operator= (double bpm) noexcept
    {
        trySet (bpm);
        return *this;
    }

    float get() const noexcept { return value; }
    operator float() const noexcept { return value; }

private:
    RelaxedAtomic<float> value { kDefaultBpm };
};
