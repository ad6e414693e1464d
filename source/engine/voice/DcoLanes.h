#pragma once

#include "engine/voice/Dco.h"

// The vector parts of Dco::processLanes, written once over a lane type: SimdFloat4 and SimdFloat8
// in Dco.cpp, the AVX lane type in DcoLanesAvx.cpp. Each lane computes with the same correctly
// rounded operations as Dco::process does on floats.

// The choice between two values by a condition from a comparison (all-ones or all-zero lanes), as
// the lane type's select makes it (the AVX lanes' is one blend, found by argument-dependent lookup).
template <typename V>
inline V pickLanes (V condition, V ifTrue, V ifFalse) noexcept
{
    using lanes::select; // or the lane type's own
    return select (condition, ifTrue, ifFalse);
}

// Frequencies, phases, pulse thresholds and levels, and which lanes wrap or fall (BlepPulse::process
// for each pulse; a level is only ever 1 or −1, so "at least 1" is "equal to 1"). The main phase
// after its wrap is the saw's phase too.
template <typename V>
void Dco::findJumps (DcoLaneRows& r, int offset, V pitch, V envelope, const Dco& first, const DcoSettings& settings) noexcept
{
    using lanes::both, lanes::laneBits, lanes::lessOrEqual; // or the lane type's own
    const int i = offset;
    const V one (1.0f), minusOne (-1.0f);

    const V frequency = frequencyFor (pitch, V::load (r.jitter + i), settings.pitchInstabilitySemitones);
    const V inc = first.incrementFor (frequency);
    const V phase = V::load (r.phase + i) + inc;
    const V halfPhase = V::load (r.halfPhase + i) + inc * V (0.5f);
    const V quarterPhase = V::load (r.quarterPhase + i) + inc * V (0.25f);

    const V mainWraps = lessOrEqual (one, phase);
    const V wrappedPhase = pickLanes (mainWraps, phase - one, phase);
    const V mainThreshold = BlepPulse::thresholdFor (pulseWidthFor (envelope, settings), first.widthScaleFor (frequency));
    V mainLevel = pickLanes (mainWraps, one, V::load (r.pulseLevel + i));
    const V mainFalls = both (lessOrEqual (mainThreshold, wrappedPhase), lessOrEqual (one, mainLevel));
    mainLevel = pickLanes (mainFalls, minusOne, mainLevel);

    // The sub pulses: one on the half or the quarter phase, or two on the quarter phase.
    const auto mode = settings.subOscMode;
    const bool halfSub = mode == SubOscMode::oneOctaveDown;
    const bool twoSubs = mode != SubOscMode::oneOctaveDown && mode != SubOscMode::twoOctavesDown;
    const V subFrequency = frequency * V (halfSub ? 0.5f : 0.25f);
    const V subRawPhase = halfSub ? halfPhase : quarterPhase;
    const V subWraps = lessOrEqual (one, subRawPhase);
    const V subPhase = pickLanes (subWraps, subRawPhase - one, subRawPhase);
    const V subScale = first.widthScaleFor (subFrequency);
    const V subThreshold = BlepPulse::thresholdFor (V (twoSubs ? 0.250070006f : (halfSub ? 0.500100017f : 0.500069976f)), subScale);
    V subLevel = pickLanes (subWraps, one, V::load (r.subLevel + i));
    const V subFalls = both (lessOrEqual (subThreshold, subPhase), lessOrEqual (one, subLevel));
    subLevel = pickLanes (subFalls, minusOne, subLevel);

    int sub2FallBits = 0;
    if (twoSubs)
    {
        const V sub2Threshold = BlepPulse::thresholdFor (V (0.750699997f), subScale);
        V sub2Level = pickLanes (subWraps, one, V::load (r.sub2Level + i));
        const V sub2Falls = both (lessOrEqual (sub2Threshold, subPhase), lessOrEqual (one, sub2Level));
        sub2Level = pickLanes (sub2Falls, minusOne, sub2Level);
        sub2Threshold.store (r.sub2Threshold + i);
        sub2Level.store (r.sub2Level + i);
        sub2FallBits = laneBits (sub2Falls) << i;
    }

    frequency.store (r.frequency + i);
    inc.store (r.increment + i);
    wrappedPhase.store (r.phase + i);
    pickLanes (lessOrEqual (one, halfPhase), halfPhase - one, halfPhase).store (r.halfPhase + i);
    pickLanes (lessOrEqual (one, quarterPhase), quarterPhase - one, quarterPhase).store (r.quarterPhase + i);
    mainThreshold.store (r.mainThreshold + i);
    mainLevel.store (r.pulseLevel + i);
    subFrequency.store (r.subFrequency + i);
    subPhase.store (r.subPhase + i);
    subThreshold.store (r.subThreshold + i);
    subLevel.store (r.subLevel + i);

    r.mainWraps |= laneBits (mainWraps) << i;
    r.mainFalls |= laneBits (mainFalls) << i;
    r.subWraps |= laneBits (subWraps) << i;
    r.subFalls |= laneBits (subFalls) << i;
    r.sub2Falls |= sub2FallBits;
}

// The rings' corrections due now, the outputs from them and the levels, the noise's low-pass and the
// mix, which it returns. Called once per sample (it moves the rings on).
template <typename V>
V Dco::mixOutputs (DcoLaneRows& r, int offset, const DcoSettings& settings) noexcept
{
    const int i = offset;
    constexpr int kLanes = DcoLaneRows::kLanes, kLast = DcoLaneRows::kTaps - 1;

    // The rings move on (BlepRing::advance in every lane): the current slot is cleared, the next
    // one holds the corrections due now.
    const V zero (0.0f);
    const int current = r.ringIndex * kLanes + i, next = ((r.ringIndex + 1) & kLast) * kLanes + i;
    zero.store (r.pulseRing + current);
    zero.store (r.sawRing + current);
    zero.store (r.subRing + current);
    const V pulseOutput = BlepPulse::output (V::load (r.pulseRing + next), V::load (r.pulseLevel + i));
    const V sawOutputs = sawOutput (V::load (r.sawRing + next), V::load (r.phase + i), V::load (r.increment + i));
    V subOutput = BlepPulse::output (V::load (r.subRing + next), V::load (r.subLevel + i));
    r.ringIndex = (r.ringIndex + 1) & kLast;
    const auto mode = settings.subOscMode;
    if (mode != SubOscMode::oneOctaveDown && mode != SubOscMode::twoOctavesDown)
    {
        const int current2 = r.sub2RingIndex * kLanes + i, next2 = ((r.sub2RingIndex + 1) & kLast) * kLanes + i;
        zero.store (r.sub2Ring + current2);
        subOutput = twoSubPulses (subOutput, BlepPulse::output (V::load (r.sub2Ring + next2), V::load (r.sub2Level + i)));
        r.sub2RingIndex = (r.sub2RingIndex + 1) & kLast;
    }

    const V white = V::load (r.white + i);
    V noise = white;
    if (! settings.whiteNoise)
    {
        V stage1 = V::load (r.stage1 + i), stage2 = V::load (r.stage2 + i);
        noise = NoiseGenerator::lowpass (white, stage1, stage2, r.noiseCoefficient);
        stage1.store (r.stage1 + i);
        stage2.store (r.stage2 + i);
    }
    const V noiseOutput = V (2.0f) * noise;

    pulseOutput.store (r.pulseOut + i);
    sawOutputs.store (r.sawOut + i);
    subOutput.store (r.subOut + i);
    noiseOutput.store (r.noiseOut + i);
    return V (0.0f) + mix (noiseOutput, pulseOutput, sawOutputs, subOutput, settings);
}
