/*
 * Drives the arpeggiator/sequencer step clock. The constructor, prepare, updateRate and
 * followHostTransport set the increment in steps per sample. midiClockTick and triggerExternalStep
 * flag external steps. tick runs once per sample: it detects a boundary, starts the shuffle wait,
 * and fires once the delay has passed. gateLengthRunsOut must follow tick on the same sample, and
 * tickWithoutEvent copies Timing so that a sample with an event can be taken again.
 */
#include "engine/arpseq/ArpSeqClock.h"

#include "engine/arpseq/ArpSeqRate.h"
#include "engine/state/TempoBpm.h"
#include "params/PublishedRate.h"

#include <cmath>

namespace
{
constexpr float kFallbackSampleRateHz = 44100.0f;
constexpr double kSecondsPerMinute = 60.0;
constexpr float kMidiClocksPerSixteenth = 6.0f; // 24 clocks per quarter note
// Every clocks-per-step count (12, 9, 8, 6, 4, 3, 2, 1) divides it, so the wrapped count keeps
// each division's grid.
constexpr int kMidiClockCycle = 72;

// Every later division by the rate relies on this to avoid zero or NaN.
float sanitisedSampleRate (float rateHz) noexcept
{
    return std::isfinite (rateHz) && rateHz > 0.0f ? rateHz : kFallbackSampleRateHz;
}
} // namespace

ArpSeqClock::ArpSeqClock (float rateHz) noexcept
{
    sampleRateHz = sanitisedSampleRate (rateHz);
    // 13 steps per second until the first rate arrives.
    increment = 13.0 / (double) sampleRateHz.load();
}

void ArpSeqClock::prepare (float rateHz) noexcept
{
    const auto oldRateHz = (double) sampleRateHz.load();
    const auto newRateHz = sanitisedSampleRate (rateHz);
    sampleRateHz = newRateHz;
    // For example, 0.001 steps per sample at 44100 Hz becomes 0.0005 at 88200 Hz.
    increment = increment.load() * oldRateHz / (double) newRateHz;
}

void ArpSeqClock::updateRate (float rateNorm, bool syncEnabled, float tempoBpm, PublishedRate& rateText) noexcept
{
    const auto rateHz = (double) sampleRateHz.load();
    if (syncEnabled)
    {
        if (TempoBpm::isAcceptable (tempoBpm))
            bpm = (double) tempoBpm;
        const auto& division = ArpSeqRate::kDivisions[(std::size_t) ArpSeqRate::divisionIndexFor (rateNorm)];
        factor = division.factor;
        // For example, factor 1 at 120 BPM and 44100 Hz gives 480 / 2646000 ≈ 0.000181 steps per
        // sample: 8 steps per second, or one step every 5512.5 samples.
        increment = (double) division.factor * kStepsPerBeat * bpm.load() / (rateHz * kSecondsPerMinute);
        synced = true;
        rateText.publishDivision (division.name);
    }
    else
    {
        const auto stepsPerSecond = ArpSeqRate::freeStepsPerSecondFor (rateNorm);
        // For example, 10 steps per second at 44100 Hz advances one step per 4410 samples.
        increment = (double) stepsPerSecond / rateHz;
        synced = false;
        rateText.publishFree (stepsPerSecond);
    }
}

void ArpSeqClock::followHostTransport (double hostBpm, bool hostIsPlaying, bool timeSignatureIsValid, double ppqPosition) noexcept
{
    if (! TempoBpm::isAcceptable (hostBpm))
        return;

    bpm = hostBpm;
    // The tempo is taken even while the host is stopped; the increment and phase are only taken
    // while it plays.
    if (! hostIsPlaying || ! timeSignatureIsValid || ! std::isfinite (ppqPosition))
        return;

    const auto stepsPerBeat = kStepsPerBeat * (double) factor.load();
    increment = hostBpm * stepsPerBeat / ((double) sampleRateHz.load() * kSecondsPerMinute);

    // The fraction is taken in double: a float position loses whole samples after a few minutes.
    const auto stepPosition = ppqPosition * stepsPerBeat;
    // For example, ppq 2.3 with factor 1 gives 9.2 steps, so the phase is about 0.2.
    auto newPhase = stepPosition - std::floor (stepPosition);
    // A fraction a hair below 1 comes from rounding at an exact boundary, so it counts as the
    // boundary itself.
    if (newPhase > 1.0 - kBoundaryToleranceSteps)
        newPhase = 0.0;

    // The previous block ended just before a boundary that this block starts after.
    if (timing.phase >= 0.95 && newPhase < 0.5)
        timing.hostWrapPending = true;
    timing.phase = newPhase;
}

void ArpSeqClock::midiClockTick() noexcept
{
    // For example, factor 2 gives 3 clocks per step and factor 0.5 gives 12. A factor above 6
    // would truncate to 0, hence the floor of 1.
    auto clocksPerStep = (int) (kMidiClocksPerSixteenth / factor.load());
    if (clocksPerStep < 1)
        clocksPerStep = 1;
    if (midiClockCount % clocksPerStep == 0)
        timing.externalStepPending = true;
    midiClockCount = (midiClockCount + 1) % kMidiClockCycle;
}

void ArpSeqClock::restart() noexcept
{
    if (hostMode)
    {
        if (timing.phase > 0.5)
            timing.skipNextWrap = true;
    }
    else
    {
        // A phase of 1.0 meets the boundary test on the very next tick.
        timing.phase = 1.0;
        timing.skipNextWrap = false;
    }
    timing.shuffleElapsedSteps = 0.0;
    timing.stepElapsedSteps = 0.0;
    timing.gateReleased = false;
    timing.shuffleWaiting = false;
    timing.hostWrapPending = false;
}

void ArpSeqClock::startShuffleWait() noexcept
{
    timing.gateReleased = false;
    timing.shuffleWaiting = true;
    timing.shuffleElapsedSteps = 0.0;
}

bool ArpSeqClock::tick (double delaySteps) noexcept
{
    // The pending host wrap starts the shuffle wait without subtracting 1 from the phase, because
    // followHostTransport has already set the phase to the new position.
    if (timing.hostWrapPending)
    {
        timing.hostWrapPending = false;
        startShuffleWait();
    }
    else if (externalSteps && synced)
    {
        // Externally clocked steps have no length of their own, so their gate is never timed.
        if (! timing.externalStepPending)
            return false;
        timing.externalStepPending = false;
        timing.gateReleased = true;
        return true;
    }
    else if (timing.phase >= 1.0 - kBoundaryToleranceSteps)
    {
        // Subtracting 1 keeps the overshoot, so the step grid does not drift.
        timing.phase -= 1.0;
        if (timing.skipNextWrap && hostMode)
            timing.skipNextWrap = false;
        else
            startShuffleWait();
    }

    bool fired = false;
    // With a delay of 0, this fires on the same sample the boundary was seen: the elapsed time 0
    // passes the test 0 >= -1e-9.
    if (timing.shuffleWaiting && timing.shuffleElapsedSteps >= delaySteps - kBoundaryToleranceSteps)
    {
        fired = true;
        timing.gateReleased = false;
        timing.shuffleWaiting = false;
        timing.shuffleElapsedSteps = 0.0;
        timing.stepElapsedSteps = 0.0;
    }

    // The advance comes after the firing test, so the counters describe the end of this sample,
    // which gateLengthRunsOut expects.
    const auto inc = increment.load();
    timing.phase += inc;
    timing.stepElapsedSteps += inc;
    if (timing.shuffleWaiting)
        timing.shuffleElapsedSteps += inc;
    return fired;
}

bool ArpSeqClock::tickWithoutEvent (double delaySteps, const SeqStep& currentStep) noexcept
{
    const auto before = timing;
    const bool fired = tick (delaySteps);
    if (! fired && ! gateLengthRunsOut (currentStep, false))
        return true;
    // Restoring the whole Timing copy undoes the phase, the flags and the elapsed counts together.
    timing = before;
    return false;
}

bool ArpSeqClock::gateLengthRunsOut (const SeqStep& currentStep, bool stepFiredNow) noexcept
{
    if (stepFiredNow || currentStep.slideAdsr || timing.gateReleased)
        return false;

    // stepElapsedSteps now holds the time at the end of this sample, so a length of half a step
    // releases on the sample that starts exactly half a step after the strike.
    const auto lengthSteps = (double) currentStep.length;
    // For example, with length 0.5 and an increment of 0.01, the release comes on the sample whose
    // end reaches about 0.51.
    if (timing.stepElapsedSteps <= lengthSteps + kBoundaryToleranceSteps)
        return false;

    // gateReleased is set for tied lengths too, so the check passes only once per step, but only
    // lengths below the tie length report a release.
    timing.gateReleased = true;
    return currentStep.length < SeqStep::kTieLengthNorm;
}
