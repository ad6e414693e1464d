/*
 * Resets one note's expression record: prepare rescales the bend smoother for a new sample rate,
 * and startNote retimes the followers and zeroes every value and target.
 */
#include "engine/mpe/MpeNoteState.h"

void MpeNoteState::prepare (float newSampleRateHz) noexcept
{
    timbreFollower.prepare (newSampleRateHz);
    pressureFollower.prepare (newSampleRateHz);

    auto& s = pitchBendSmoother;
    s.sampleRate = newSampleRateHz;
    // A rate of 0 from a host gives a scaled amount of 0 and so a smoother that follows at once.
    s.scaledAmount = newSampleRateHz > 0.0f ? s.amount * newSampleRateHz / 44100.0f : 0.0f;
    // Keeps the smoothing time fixed in seconds: at 88200 Hz scaledAmount is 400 and the
    // coefficient 1/401, while an amount of 0 gives 1, which follows at once.
    s.coefficient = 1.0f / (s.scaledAmount + 1.0f);
    pitchBend = 0.0f;
}

void MpeNoteState::startNote() noexcept
{
    const auto riseMs = settings != nullptr ? settings->rise.load (std::memory_order_relaxed) * 2000.0f : 200.0f;
    const auto fallMs = settings != nullptr ? settings->fall.load (std::memory_order_relaxed) * 2000.0f : 200.0f;
    timbreFollower.setTimes (riseMs, fallMs);
    pressureFollower.setTimes (riseMs, fallMs);

    timbreFollower.value = 0.0f;
    pressureFollower.value = 0.0f;
    pitchBend = 0.0f;
    pressureTarget = 0.0f;
    timbreTarget = 0.0f;
    masterBend = 0.0f;
    pitchBendTarget = 0.0f;
}
