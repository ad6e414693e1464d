#pragma once

#include "engine/voice/Dco.h"

// The vector step of Dco::processLanes, written once over a lane type: SimdFloat4 and SimdFloat8 in
// Dco.cpp, the AVX lane type in DcoLanesAvx.cpp. Each lane computes with the same correctly rounded
// operations as Dco::process does on floats.

// The choice between two values by a condition from a comparison (all-ones or all-zero lanes), as
// the lane type's select makes it (the AVX lanes' is one blend, found by argument-dependent lookup).
template <typename V>
inline V pickLanes (V condition, V ifTrue, V ifFalse) noexcept
{
    using lanes::select; // or the lane type's own
    return select (condition, ifTrue, ifFalse);
}

// One sample of the oscillators in the first lanes of the rows (BlepPulse::jumps for each pulse; a
// level is only ever 1 or −1, so "at least 1" is "equal to 1"; the main phase after its wrap is the
// saw's phase too). The values stay in registers from the phases to the mix; only the state the next
// sample needs goes back into the rows, and the values the jumps' corrections need only in the
// samples that have a jump in a group's lane (a few in a hundred), which correctLaneJumps then
// inserts one oscillator at a time. nextWhite (seeds) moves the generators' seeds on and returns
// their white samples, in the lane type's own way. Returns the mixes.
template <typename V, typename NextWhite>
V Dco::stepLanes (DcoLaneRows& r, V pitch, V envelope, const Dco& first, const DcoSettings& settings, NextWhite&& nextWhite) noexcept
{
    using lanes::both, lanes::laneBits, lanes::lessOrEqual; // or the lane type's own
    const V one (1.0f), minusOne (-1.0f);

    const V frequency = frequencyFor (pitch, V::load (r.jitter), settings.pitchInstabilitySemitones);
    const V inc = first.incrementFor (frequency);
    const float inverseSampleRate = first.inverseSampleRate; // read once: the stores below could change it, as far as the compiler knows
    const V phase = V::load (r.phase) + inc;
    const V halfPhase = V::load (r.halfPhase) + inc * V (0.5f);
    const V quarterPhase = V::load (r.quarterPhase) + inc * V (0.25f);

    // Which lanes jump go into bits at once (lane i in bit i), and the values the jumps' corrections
    // need into the rows: both only matter in the few samples with a jump, and kept in vector
    // registers until then they would crowd out the rest.
    const V mainWraps = lessOrEqual (one, phase);
    const int mainWrapBits = laneBits (mainWraps);
    const V wrappedPhase = pickLanes (mainWraps, phase - one, phase);
    const V mainThreshold = BlepPulse::thresholdFor (pulseWidthFor (envelope, settings), BlepPulse::widthScaleFor (frequency, inverseSampleRate));
    mainThreshold.store (r.mainThreshold);
    V mainLevel = pickLanes (mainWraps, one, V::load (r.pulseLevel));
    const V mainFalls = both (lessOrEqual (mainThreshold, wrappedPhase), lessOrEqual (one, mainLevel));
    const int mainFallBits = laneBits (mainFalls);
    mainLevel = pickLanes (mainFalls, minusOne, mainLevel);

    // The sub pulses: one on the half or the quarter phase, or two on the quarter phase.
    const auto mode = settings.subOscMode;
    const bool halfSub = mode == SubOscMode::oneOctaveDown;
    const bool twoSubs = mode != SubOscMode::oneOctaveDown && mode != SubOscMode::twoOctavesDown;
    const V subFrequency = frequency * V (halfSub ? 0.5f : 0.25f);
    subFrequency.store (r.subFrequency);
    const V subRawPhase = halfSub ? halfPhase : quarterPhase;
    const V subWraps = lessOrEqual (one, subRawPhase);
    const int subWrapBits = laneBits (subWraps);
    const V subPhase = pickLanes (subWraps, subRawPhase - one, subRawPhase);
    subPhase.store (r.subPhase);
    const V subScale = BlepPulse::widthScaleFor (subFrequency, inverseSampleRate);
    const V subThreshold = BlepPulse::thresholdFor (V (twoSubs ? kSubQuarterPulseWidth : (halfSub ? kSubOneOctaveDownWidth : kSubTwoOctavesDownWidth)), subScale);
    subThreshold.store (r.subThreshold);
    V subLevel = pickLanes (subWraps, one, V::load (r.subLevel));
    const V subFalls = both (lessOrEqual (subThreshold, subPhase), lessOrEqual (one, subLevel));
    const int subFallBits = laneBits (subFalls);
    subLevel = pickLanes (subFalls, minusOne, subLevel);

    V sub2Level = V::load (r.sub2Level);
    int sub2FallBits = 0;
    if (twoSubs)
    {
        const V sub2Threshold = BlepPulse::thresholdFor (V (kSubThreeQuartersPulseWidth), subScale);
        sub2Threshold.store (r.sub2Threshold);
        sub2Level = pickLanes (subWraps, one, sub2Level);
        const V sub2Falls = both (lessOrEqual (sub2Threshold, subPhase), lessOrEqual (one, sub2Level));
        sub2FallBits = laneBits (sub2Falls);
        sub2Level = pickLanes (sub2Falls, minusOne, sub2Level);
        sub2Level.store (r.sub2Level);
    }

    frequency.store (r.frequency);
    wrappedPhase.store (r.phase);
    pickLanes (lessOrEqual (one, halfPhase), halfPhase - one, halfPhase).store (r.halfPhase);
    pickLanes (lessOrEqual (one, quarterPhase), quarterPhase - one, quarterPhase).store (r.quarterPhase);
    mainLevel.store (r.pulseLevel);
    subLevel.store (r.subLevel);

    // In a sample with a jump the values the mix needs come back from the rows after the
    // corrections: held in registers across the call, they would pass through the stack in every
    // sample (no vector register survives a call).
    if (((mainWrapBits | mainFallBits | subWrapBits | subFallBits | sub2FallBits) & ((1 << r.count) - 1)) != 0)
    {
        inc.store (r.increment);
        r.mainWraps = mainWrapBits;
        r.mainFalls = mainFallBits;
        r.subWraps = subWrapBits;
        r.subFalls = subFallBits;
        r.sub2Falls = sub2FallBits;
        correctLaneJumps (r, twoSubs);
        return mixLanes (r, V::load (r.pulseLevel), V::load (r.subLevel), V::load (r.sub2Level), V::load (r.phase), V::load (r.increment), settings,
                         nextWhite);
    }
    return mixLanes (r, mainLevel, subLevel, sub2Level, wrappedPhase, inc, settings, nextWhite);
}

// The rest of the lane step, once the jumps' corrections are in the rings: the outputs and the mix.
template <typename V, typename NextWhite>
inline V Dco::mixLanes (DcoLaneRows& r, V mainLevel, V subLevel, V sub2Level, V sawPhase, V inc, const DcoSettings& settings,
                        NextWhite&& nextWhite) noexcept
{
    const bool twoSubs = settings.subOscMode != SubOscMode::oneOctaveDown && settings.subOscMode != SubOscMode::twoOctavesDown;

    // The rings move on (BlepRing::advance in every lane): the current slot is cleared, the next one
    // holds the corrections due now.
    constexpr int kLanes = DcoLaneRows::kLanes, kLast = DcoLaneRows::kTaps - 1;
    const V zero (0.0f);
    const int current = r.ringIndex * kLanes, next = ((r.ringIndex + 1) & kLast) * kLanes;
    zero.store (r.pulseRing + current);
    zero.store (r.sawRing + current);
    zero.store (r.subRing + current);
    const V pulseOutput = BlepPulse::output (V::load (r.pulseRing + next), mainLevel);
    const V sawOutputs = sawOutput (V::load (r.sawRing + next), sawPhase, inc);
    V subOutput = BlepPulse::output (V::load (r.subRing + next), subLevel);
    r.ringIndex = (r.ringIndex + 1) & kLast;
    if (twoSubs)
    {
        const int current2 = r.sub2RingIndex * kLanes, next2 = ((r.sub2RingIndex + 1) & kLast) * kLanes;
        zero.store (r.sub2Ring + current2);
        subOutput = twoSubPulses (subOutput, BlepPulse::output (V::load (r.sub2Ring + next2), sub2Level));
        r.sub2RingIndex = (r.sub2RingIndex + 1) & kLast;
    }

    // The noise's next white samples (after the jumps: a wrap moves the seed on first).
    const V white = nextWhite (r.seed);
    V noise = white;
    if (! settings.whiteNoise)
    {
        V stage1 = V::load (r.stage1), stage2 = V::load (r.stage2);
        noise = NoiseGenerator::lowpass (white, stage1, stage2, r.noiseCoefficient);
        stage1.store (r.stage1);
        stage2.store (r.stage2);
    }
    const V noiseOutput = V (2.0f) * noise;

    pulseOutput.store (r.pulseOut);
    sawOutputs.store (r.sawOut);
    subOutput.store (r.subOut);
    noiseOutput.store (r.noiseOut);
    return V (0.0f) + mix (noiseOutput, pulseOutput, sawOutputs, subOutput, settings);
}
