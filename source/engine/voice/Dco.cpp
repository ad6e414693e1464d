/*
 * Holds the oscillator's out-of-line work: construction, copying its state between lanes of
 * DcoRows, preparing for a rate, resets, and the two ring steps around the per-sample step.
 * copyLane carries everything one lane keeps into another rows' lane, so copying, assigning and
 * moving to a voice block all go through it. Before each step, alignRings must turn the rings of
 * lanes that paused to the shared index. After the step flags jumps, correctJumps adds their
 * band-limited corrections and, on each main wrap, moves the noise seed and the pitch jitter on.
 */
#include "engine/voice/DcoStep.h"
#include "engine/voice/Dco.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace
{
// Lane i of one oscillator's rows into lane j of another's: everything kept between samples, the
// rings from their current slots on into the target's from its current slots on.
void copyLane (const DcoRows& from, int i, DcoRows& to, int j) noexcept
{
    constexpr int kLanes = DcoRows::kLanes;
    to.jitter[j] = from.jitter[i];
    to.phase[j] = from.phase[i];
    to.halfPhase[j] = from.halfPhase[i];
    to.quarterPhase[j] = from.quarterPhase[i];
    to.pulsePolarity[j] = from.pulsePolarity[i];
    to.subPolarity[j] = from.subPolarity[i];
    to.sub2Polarity[j] = from.sub2Polarity[i];
    to.stage1[j] = from.stage1[i];
    to.stage2[j] = from.stage2[i];
    to.seed[j] = from.seed[i];
    // A lane that stopped keeps its corrections where they were when it stopped.
    const bool fromAligned = ((from.alignedLanes >> i) & 1) != 0;
    // An aligned lane's pending slots start at the shared index, and a stopped lane's start where
    // it stopped, so the copy keeps each correction the same number of samples away from being
    // due.
    const int ringIndex = fromAligned ? from.ringIndex : from.stoppedAt[i];
    const int sub2RingIndex = fromAligned ? from.sub2RingIndex : from.sub2StoppedAt[i];
    BlepRing::copySlots (from.pulseRing + i, kLanes, ringIndex, to.pulseRing + j, kLanes, to.ringIndex);
    BlepRing::copySlots (from.sawRing + i, kLanes, ringIndex, to.sawRing + j, kLanes, to.ringIndex);
    BlepRing::copySlots (from.subRing + i, kLanes, ringIndex, to.subRing + j, kLanes, to.ringIndex);
    BlepRing::copySlots (from.sub2Ring + i, kLanes, sub2RingIndex, to.sub2Ring + j, kLanes, to.sub2RingIndex);
    // The copied slots begin at the target's current index, so the lane counts as stopped there;
    // if it steps in the target's next sample, alignRings turns its rings by zero.
    to.alignedLanes &= ~(1 << j);
    to.stoppedAt[j] = to.ringIndex;
    to.sub2StoppedAt[j] = to.sub2RingIndex;
    to.frequency[j] = from.frequency[i];
    to.pulseOut[j] = from.pulseOut[i];
    to.sawOut[j] = from.sawOut[i];
    to.subOut[j] = from.subOut[i];
    to.noiseOut[j] = from.noiseOut[i];
}

// Lane j's ring turned on by `by` slots: what was due at a slot is due `by` slots later.
void turnRing (float* ring, int j, int by) noexcept
{
    // The mask needs kTaps to be a power of two (16).
    constexpr int kLanes = DcoRows::kLanes, kTaps = DcoRows::kTaps;
    float slots[kTaps];
    for (int k = 0; k < kTaps; ++k)
        slots[k] = ring[k * kLanes + j];
    // With by = 3, slot 14 moves to slot 1. A negative by (the index wrapped after the stop) is
    // reduced modulo 16 by the mask: by = −11 acts as by = 5.
    for (int k = 0; k < kTaps; ++k)
        ring[((k + by) & (kTaps - 1)) * kLanes + j] = slots[k];
}
} // namespace

// Clears first so the lane has its construction state, then prepares at 44100 Hz so the noise
// coefficient is set before any prepare call.
Dco::Dco()
{
    clearState();
    prepare (44100.0f);
}

// rows and lane still hold their initial values here (own rows, lane 0), so the assignment fills
// this oscillator's own lane 0.
Dco::Dco (const Dco& other) noexcept
{
    *this = other;
}

Dco& Dco::operator= (const Dco& other) noexcept
{
    // The other's state into this one's lane, wherever that is (a new one's: its own rows).
    if (this != &other)
    {
        // The coefficient is one value for every lane of the target rows, so this also sets it for
        // the other oscillators there.
        rows->noiseCoefficient = other.rows->noiseCoefficient;
        copyLane (*other.rows, other.lane, *rows, lane);
        jitterSmoother = other.jitterSmoother;
        sampleRate = other.sampleRate;
        inverseSampleRate = other.inverseSampleRate;
        pitchJitterEnabled = other.pitchJitterEnabled;
    }
    return *this;
}

void Dco::moveToLane (DcoRows& target, int j) noexcept
{
    target.noiseCoefficient = rows->noiseCoefficient;
    copyLane (*rows, lane, target, j);
    // The old lane's values stay behind in the old rows; only this oscillator stops pointing at
    // them.
    rows = &target;
    lane = j;
}

void Dco::prepare (float sampleRateHz) noexcept
{
    sampleRate = sampleRateHz;
    inverseSampleRate = 1.0f / sampleRateHz;
    NoiseGenerator noiseAtRate; // its low-pass coefficient at this rate; other rates keep the last one
    if (sampleRateHz > 0.0f)
    {
        noiseAtRate.prepare (sampleRateHz);
        rows->noiseCoefficient = noiseAtRate.getCoefficient();
    }
    jitterSmoother.prepare (sampleRateHz);
}

void Dco::restartAfterRateChange() noexcept
{
    // The next step recomputes the frequency from the pitch.
    rows->frequency[lane] = 0.0f;
    rows->stage1[lane] = 0.0f; // NoiseGenerator::clearFirstStage
    jitterSmoother.reset();
    // The jitter row must mirror the smoother, because step reads the row and not the smoother.
    rows->jitter[lane] = jitterSmoother.getState();
}

void Dco::reset() noexcept
{
    jitterSmoother.reset();
    clearState();
}

void Dco::clearState() noexcept
{
    DcoRows cleared;
    cleared.pulsePolarity[0] = cleared.subPolarity[0] = cleared.sub2Polarity[0] = 1.0f;
    cleared.seed[0] = 1; // NoiseGenerator::reset
    cleared.jitter[0] = jitterSmoother.getState();
    // Lane 0 of a fresh DcoRows supplies zero phases, rings and outputs, with the pulses high and
    // seed 1.
    copyLane (cleared, 0, *rows, lane);
}

void Dco::realignSubPhases() noexcept
{
    auto& r = *rows;
    const float h = r.phase[lane];
    // With phase 0.30 and halfPhase 0.16, the gap is |0.30 − 0.32| = 0.02, so halfPhase becomes
    // 0.15. With halfPhase 0.65, the gap is 1.0 and the sub is left alone.
    if (std::abs (h - 2.0f * r.halfPhase[lane]) < kRealignWithin)
        r.halfPhase[lane] = h * 0.5f;
    if (std::abs (h - 4.0f * r.quarterPhase[lane]) < kRealignWithin)
        r.quarterPhase[lane] = h * 0.25f;
}

void Dco::alignRings (DcoRows& r, int runsBits) noexcept
{
    // With alignedLanes 0b0110 and runsBits 0b0011, lane 2 stops and lane 0 resumes.
    const int stopped = r.alignedLanes & ~runsBits, resumed = runsBits & ~r.alignedLanes;
    for (int j = 0; j < DcoRows::kLanes; ++j)
    {
        if (((stopped >> j) & 1) != 0)
        {
            r.stoppedAt[j] = r.ringIndex;
            r.sub2StoppedAt[j] = r.sub2RingIndex;
        }
        else if (((resumed >> j) & 1) != 0)
        {
            // The shift is how far the shared index moved during the pause. The second sub's ring
            // has its own index, so it gets its own shift.
            const int by = r.ringIndex - r.stoppedAt[j], sub2By = r.sub2RingIndex - r.sub2StoppedAt[j];
            for (float* ring : { r.pulseRing, r.sawRing, r.subRing })
                turnRing (ring, j, by);
            turnRing (r.sub2Ring, j, sub2By);
        }
    }
    r.alignedLanes = runsBits;
}

void Dco::correctJumps (DcoRows& r, int j, Dco* const* members, int runsBits, bool twoSubs) noexcept
{
    constexpr int kLanes = DcoRows::kLanes;
    // In the order BlepPulse::jumps makes them.
    for (int m = 0; m < kLanes; ++m)
    {
        const int bit = 1 << m;
        if ((runsBits & bit) == 0)
            continue;
        // Each lane that steps needs its oscillator here; its rate sets the delays.
        Dco& d = *members[m];
        const int i = j + m;
        if ((r.mainWraps & bit) != 0)
            BlepRing::addStep (r.pulseRing + i, kLanes, r.ringIndex, 1.0f, BlepPulse::riseDelay (r.phase[i], r.frequency[i], d.sampleRate));
        if ((r.mainFalls & bit) != 0)
            BlepRing::addStep (r.pulseRing + i, kLanes, r.ringIndex, -1.0f,
                               BlepPulse::fallDelay (r.phase[i], r.mainThreshold[i], r.frequency[i], d.sampleRate));
        // The saw jumps at the main phase's wrap, as the pulse rises.
        if ((r.mainWraps & bit) != 0)
            BlepRing::addStep (r.sawRing + i, kLanes, r.ringIndex, 1.0f, BlepPulse::riseDelay (r.phase[i], r.frequency[i], d.sampleRate));
        if ((r.subWraps & bit) != 0)
            BlepRing::addStep (r.subRing + i, kLanes, r.ringIndex, 1.0f, BlepPulse::riseDelay (r.subPhase[i], r.subFrequency[i], d.sampleRate));
        if ((r.subFalls & bit) != 0)
            BlepRing::addStep (r.subRing + i, kLanes, r.ringIndex, -1.0f,
                               BlepPulse::fallDelay (r.subPhase[i], r.subThreshold[i], r.subFrequency[i], d.sampleRate));
        // The second sub rises at the same sub wrap as the first. Its ring only moves on while two
        // subs are in use.
        if (twoSubs && (r.subWraps & bit) != 0)
            BlepRing::addStep (r.sub2Ring + i, kLanes, r.sub2RingIndex, 1.0f, BlepPulse::riseDelay (r.subPhase[i], r.subFrequency[i], d.sampleRate));
        if ((r.sub2Falls & bit) != 0)
            BlepRing::addStep (r.sub2Ring + i, kLanes, r.sub2RingIndex, -1.0f,
                               BlepPulse::fallDelay (r.subPhase[i], r.sub2Threshold[i], r.subFrequency[i], d.sampleRate));
        // The wrap moves the generator on, and the pitch jitter towards its next target.
        if ((r.mainWraps & bit) != 0)
        {
            // The seed moves on before this sample's white noise is drawn. The jitter row is
            // refreshed even when jitter is disabled and moveJitter changes nothing.
            r.seed[i] = NoiseGenerator::seedAfter (r.seed[i]);
            d.moveJitter (r.seed[i]);
            r.jitter[i] = d.jitterSmoother.getState();
        }
    }
}


