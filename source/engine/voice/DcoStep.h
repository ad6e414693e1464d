#pragma once

#include "engine/voice/Dco.h"

#include <type_traits>

// The oscillator's per-sample step, written once over a lane type: float for a lone oscillator
// (Dco::process), SimdFloat4 and SimdFloat8 in Dco.cpp and the AVX lane type in DcoLanesAvx.cpp for
// oscillators side by side (Dco::processLanes). Every lane computes with the same correctly rounded
// operations in the same order, so an oscillator sounds bit for bit the same alone and in a group.
//
// Every function the step calls takes the lane type, or is out of line: the AVX file instantiates
// it, and an inline function built there for AVX must not stand in for the baseline copy.

// The step is inlined where it is called (into the voice's sample, for a lone oscillator), which GCC
// judges too large to do on its own.
#if defined(__GNUC__) || defined(__clang__)
    #define ZEM_DCO_STEP_INLINE __attribute__ ((always_inline)) inline
#else
    #define ZEM_DCO_STEP_INLINE inline
#endif

// One sample of the oscillators in the first count lanes of the rows (BlepPulse::jumps for each
// pulse, as a choice in each lane: a polarity is only ever 1 or −1, so "at least 1" is "equal to 1";
// the main phase after its wrap is the saw's phase too; a pulse's fall point only matters while it
// is high, so a lone oscillator skips working it out for about half of each cycle). The values stay in registers from the
// phases to the mix; only the state the next sample needs goes back into the rows, and the values
// the jumps' corrections need, which correctJumps then inserts one oscillator at a time in the
// samples that have a jump in one of the lanes (a few in a hundred).
template <typename V, int kLanes, typename NextWhite>
ZEM_DCO_STEP_INLINE V Dco::step (DcoRows<kLanes>& r, Dco* const* members, int count, V pitch, V envelope, const DcoSettings& settings,
             NextWhite&& nextWhite) noexcept
{
    using lanes::both, lanes::laneBits, lanes::lessOrEqual, lanes::select, lanes::load, lanes::store, lanes::onlyWhere; // or the lane type's own
    const V one (1.0f), minusOne (-1.0f);

    const Dco& first = *members[0]; // all run at one rate: the first one's rate-dependent factors serve all
    const V frequency = frequencyFor (pitch, load<V> (r.jitter), settings.pitchInstabilitySemitones);
    const V inc = first.incrementFor (frequency);
    const float inverseSampleRate = first.inverseSampleRate; // read once: the stores below could change it, as far as the compiler knows
    const V phase = load<V> (r.phase) + inc;
    const V halfPhase = load<V> (r.halfPhase) + inc * V (kOneOctaveDown);
    const V quarterPhase = load<V> (r.quarterPhase) + inc * V (kTwoOctavesDown);

    // Which lanes jump go into bits at once (lane i in bit i), and the values the jumps' corrections
    // need into the rows: both only matter in the few samples with a jump. Vectors store the values
    // at once (kept in registers until then they would crowd out the rest), a float only in a
    // sample with a jump.
    constexpr bool kStoreAtOnce = ! std::is_same_v<V, float>;
    const auto mainWraps = lessOrEqual (one, phase);
    const int mainWrapBits = laneBits (mainWraps);
    const V wrappedPhase = select (mainWraps, phase - one, phase);
    V mainLevel = select (mainWraps, one, load<V> (r.pulsePolarity));
    const auto mainHigh = lessOrEqual (one, mainLevel);
    const V mainThreshold = onlyWhere (
        [&] { return BlepPulse::thresholdFor (pulseWidthFor (envelope, settings), BlepPulse::widthScaleFor (frequency, inverseSampleRate)); }, mainHigh);
    if constexpr (kStoreAtOnce)
        store (mainThreshold, r.mainThreshold);
    const auto mainFalls = both (lessOrEqual (mainThreshold, wrappedPhase), mainHigh);
    const int mainFallBits = laneBits (mainFalls);
    mainLevel = select (mainFalls, minusOne, mainLevel);

    // The sub pulses: one on the half or the quarter phase, or two on the quarter phase.
    const auto mode = settings.subOscMode;
    const bool halfSub = mode == SubOscMode::oneOctaveDown;
    const bool twoSubs = mode != SubOscMode::oneOctaveDown && mode != SubOscMode::twoOctavesDown;
    const V subFrequency = frequency * V (halfSub ? kOneOctaveDown : kTwoOctavesDown);
    if constexpr (kStoreAtOnce)
        store (subFrequency, r.subFrequency);
    const V subRawPhase = halfSub ? halfPhase : quarterPhase;
    const auto subWraps = lessOrEqual (one, subRawPhase);
    const int subWrapBits = laneBits (subWraps);
    const V subPhase = select (subWraps, subRawPhase - one, subRawPhase);
    if constexpr (kStoreAtOnce)
        store (subPhase, r.subPhase);
    V subPolarity = select (subWraps, one, load<V> (r.subPolarity));
    const auto subHigh = lessOrEqual (one, subPolarity);
    V sub2Polarity = twoSubs ? select (subWraps, one, load<V> (r.sub2Polarity)) : load<V> (r.sub2Polarity);
    const auto sub2High = lessOrEqual (one, sub2Polarity);
    const V subScale = onlyWhere ([&] { return BlepPulse::widthScaleFor (subFrequency, inverseSampleRate); }, subHigh, twoSubs ? sub2High : subHigh);
    const V subWidth (twoSubs ? kSubQuarterPulseWidth : (halfSub ? kSubOneOctaveDownWidth : kSubTwoOctavesDownWidth));
    const V subThreshold = onlyWhere ([&] { return BlepPulse::thresholdFor (subWidth, subScale); }, subHigh);
    if constexpr (kStoreAtOnce)
        store (subThreshold, r.subThreshold);
    const auto subFalls = both (lessOrEqual (subThreshold, subPhase), subHigh);
    const int subFallBits = laneBits (subFalls);
    subPolarity = select (subFalls, minusOne, subPolarity);

    int sub2FallBits = 0;
    V sub2Threshold (0.0f);
    if (twoSubs)
    {
        sub2Threshold = onlyWhere ([&] { return BlepPulse::thresholdFor (V (kSubThreeQuartersPulseWidth), subScale); }, sub2High);
        if constexpr (kStoreAtOnce)
            store (sub2Threshold, r.sub2Threshold);
        const auto sub2Falls = both (lessOrEqual (sub2Threshold, subPhase), sub2High);
        sub2FallBits = laneBits (sub2Falls);
        sub2Polarity = select (sub2Falls, minusOne, sub2Polarity);
        store (sub2Polarity, r.sub2Polarity);
    }

    store (frequency, r.frequency);
    store (wrappedPhase, r.phase);
    store (select (lessOrEqual (one, halfPhase), halfPhase - one, halfPhase), r.halfPhase);
    store (select (lessOrEqual (one, quarterPhase), quarterPhase - one, quarterPhase), r.quarterPhase);
    store (mainLevel, r.pulsePolarity);
    store (subPolarity, r.subPolarity);

    // In a sample with a jump the values the mix needs come back from the rows after the
    // corrections: held in registers across the call, they would pass through the stack in every
    // sample (no vector register survives a call).
    if (((mainWrapBits | mainFallBits | subWrapBits | subFallBits | sub2FallBits) & ((1 << count) - 1)) != 0)
    {
        if constexpr (! kStoreAtOnce)
        {
            store (mainThreshold, r.mainThreshold);
            store (subFrequency, r.subFrequency);
            store (subPhase, r.subPhase);
            store (subThreshold, r.subThreshold);
            store (sub2Threshold, r.sub2Threshold);
        }
        store (inc, r.increment);
        r.mainWraps = mainWrapBits;
        r.mainFalls = mainFallBits;
        r.subWraps = subWrapBits;
        r.subFalls = subFallBits;
        r.sub2Falls = sub2FallBits;
        correctJumps (r, members, count, twoSubs);
        return mixStep (r, load<V> (r.pulsePolarity), load<V> (r.subPolarity), load<V> (r.sub2Polarity), load<V> (r.phase), load<V> (r.increment), twoSubs,
                        settings, nextWhite);
    }
    return mixStep (r, mainLevel, subPolarity, sub2Polarity, wrappedPhase, inc, twoSubs, settings, nextWhite);
}

template <typename V, int kLanes, typename NextWhite>
ZEM_DCO_STEP_INLINE V Dco::mixStep (DcoRows<kLanes>& r, V mainLevel, V subPolarity, V sub2Polarity, V sawPhase, V inc, bool twoSubs,
                       const DcoSettings& settings, NextWhite&& nextWhite) noexcept
{
    using lanes::load, lanes::store;

    // The rings move on (BlepRing::advance in every lane): the current slot is cleared, the next one
    // holds the corrections due now.
    constexpr int kLast = DcoRows<kLanes>::kTaps - 1;
    const V zero (0.0f);
    const int current = r.ringIndex * kLanes, next = ((r.ringIndex + 1) & kLast) * kLanes;
    store (zero, r.pulseRing + current);
    store (zero, r.sawRing + current);
    store (zero, r.subRing + current);
    const V pulseOutput = BlepPulse::output (load<V> (r.pulseRing + next), mainLevel);
    const V sawOutputs = sawOutput (load<V> (r.sawRing + next), sawPhase, inc);
    V subOutput = BlepPulse::output (load<V> (r.subRing + next), subPolarity);
    r.ringIndex = (r.ringIndex + 1) & kLast;
    if (twoSubs)
    {
        const int current2 = r.sub2RingIndex * kLanes, next2 = ((r.sub2RingIndex + 1) & kLast) * kLanes;
        store (zero, r.sub2Ring + current2);
        subOutput = twoSubPulses (subOutput, BlepPulse::output (load<V> (r.sub2Ring + next2), sub2Polarity));
        r.sub2RingIndex = (r.sub2RingIndex + 1) & kLast;
    }

    // The noise's next white samples (after the jumps: a wrap moves the seed on first).
    const V white = nextWhite (r.seed);
    V noise = white;
    if (! settings.whiteNoise)
    {
        V stage1 = load<V> (r.stage1), stage2 = load<V> (r.stage2);
        noise = NoiseGenerator::lowpass (white, stage1, stage2, r.noiseCoefficient);
        store (stage1, r.stage1);
        store (stage2, r.stage2);
    }
    const V noiseOutput = V (kNoiseScale) * noise;

    store (pulseOutput, r.pulseOut);
    store (sawOutputs, r.sawOut);
    store (subOutput, r.subOut);
    store (noiseOutput, r.noiseOut);
    return mix (noiseOutput, pulseOutput, sawOutputs, subOutput, settings);
}

// Inlined into the voice, which fills the settings just before: they then stay in registers instead
// of passing through memory.
ZEM_DCO_STEP_INLINE void Dco::process (float& sample, float pitchSemitones, float envelope, const DcoSettings& settings) noexcept
{
    leaveLanes();
    Dco* const self[] { this };
    const auto nextWhite = [] (int32_t* seed) { // NoiseGenerator::nextWhite on the seed in the rows
        *seed = NoiseGenerator::seedAfter (*seed);
        return NoiseGenerator::whiteFromSeed (*seed);
    };
    sample += step (own, self, 1, pitchSemitones, envelope, settings, nextWhite);
}

#undef ZEM_DCO_STEP_INLINE
