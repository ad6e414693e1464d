#pragma once

#include "engine/voice/Dco.h"

#include <type_traits>

// The oscillator's per-sample step, written once over a lane type: float for a lone oscillator
// (Dco::process), the baseline eight-lane type and the AVX one for a voice block's eight lanes
// (VoiceLanes.cpp, VoiceLanesAvx.cpp). Every lane computes with the same correctly rounded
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
// The sub pulses of step: one on the half or the quarter phase, or two on the quarter phase.
template <typename V>
ZEM_DCO_STEP_INLINE Dco::SubPulses<V> Dco::subPulses (DcoRows& r, int j, V frequency, V halfPhase, V quarterPhase, float inverseSampleRate,
                                                      SubOscMode mode) noexcept
{
    using lanes::both, lanes::laneBits, lanes::lessOrEqual, lanes::select, lanes::load, lanes::store, lanes::onlyWhere; // or the lane type's own
    constexpr bool kStoreAtOnce = ! std::is_same_v<V, float>; // see step
    const V one (1.0f), minusOne (-1.0f);
    SubPulses<V> sub;
    const bool halfSub = mode == SubOscMode::oneOctaveDown;
    sub.twoSubs = mode != SubOscMode::oneOctaveDown && mode != SubOscMode::twoOctavesDown;
    sub.frequency = frequency * V (halfSub ? kOneOctaveDown : kTwoOctavesDown);
    if constexpr (kStoreAtOnce)
        store (sub.frequency, r.subFrequency + j);
    const V subRawPhase = halfSub ? halfPhase : quarterPhase;
    const auto subWraps = lessOrEqual (one, subRawPhase);
    sub.wrapBits = laneBits (subWraps);
    sub.phase = select (subWraps, subRawPhase - one, subRawPhase);
    if constexpr (kStoreAtOnce)
        store (sub.phase, r.subPhase + j);
    sub.polarity = select (subWraps, one, load<V> (r.subPolarity + j));
    const auto subHigh = lessOrEqual (one, sub.polarity);
    sub.sub2Polarity = sub.twoSubs ? select (subWraps, one, load<V> (r.sub2Polarity + j)) : load<V> (r.sub2Polarity + j);
    const auto sub2High = lessOrEqual (one, sub.sub2Polarity);
    const V subScale = onlyWhere ([&] { return BlepPulse::widthScaleFor (sub.frequency, inverseSampleRate); }, subHigh, sub.twoSubs ? sub2High : subHigh);
    const V subWidth (sub.twoSubs ? kSubQuarterPulseWidth : (halfSub ? kSubOneOctaveDownWidth : kSubTwoOctavesDownWidth));
    sub.threshold = onlyWhere ([&] { return BlepPulse::thresholdFor (subWidth, subScale); }, subHigh);
    if constexpr (kStoreAtOnce)
        store (sub.threshold, r.subThreshold + j);
    const auto subFalls = both (lessOrEqual (sub.threshold, sub.phase), subHigh);
    sub.fallBits = laneBits (subFalls);
    sub.polarity = select (subFalls, minusOne, sub.polarity);

    sub.sub2FallBits = 0;
    sub.sub2Threshold = V (0.0f);
    if (sub.twoSubs)
    {
        sub.sub2Threshold = onlyWhere ([&] { return BlepPulse::thresholdFor (V (kSubThreeQuartersPulseWidth), subScale); }, sub2High);
        if constexpr (kStoreAtOnce)
            store (sub.sub2Threshold, r.sub2Threshold + j);
        const auto sub2Falls = both (lessOrEqual (sub.sub2Threshold, sub.phase), sub2High);
        sub.sub2FallBits = laneBits (sub2Falls);
        sub.sub2Polarity = select (sub2Falls, minusOne, sub.sub2Polarity);
    }
    return sub;
}

template <typename V, typename M, typename NextWhite>
ZEM_DCO_STEP_INLINE V Dco::step (DcoRows& r, int j, Dco* const* members, int runsBits, M runs, V pitch, V envelope, const DcoSettings& settings,
                                 NextWhite&& nextWhite) noexcept
{
    using lanes::both, lanes::laneBits, lanes::lessOrEqual, lanes::select, lanes::load, lanes::store, lanes::onlyWhere; // or the lane type's own
    const auto keep = [runs] (float* p, V value) { store (select (runs, value, load<V> (p)), p); }; // a lane that does not step keeps its state
    const V one (1.0f), minusOne (-1.0f);

    const Dco& first = *members[0]; // all run at one rate: the first one's rate-dependent factors serve all
    const V frequency = frequencyFor (pitch, load<V> (r.jitter + j), settings.pitchInstabilitySemitones);
    const V inc = first.incrementFor (frequency);
    const float inverseSampleRate = first.inverseSampleRate; // read once: the stores below could change it, as far as the compiler knows
    const V phase = load<V> (r.phase + j) + inc;
    const V halfPhase = load<V> (r.halfPhase + j) + inc * V (kOneOctaveDown);
    const V quarterPhase = load<V> (r.quarterPhase + j) + inc * V (kTwoOctavesDown);

    // Which lanes jump go into bits at once (lane i in bit i), and the values the jumps' corrections
    // need into the rows: both only matter in the few samples with a jump. Vectors store the values
    // at once (kept in registers until then they would crowd out the rest), a float only in a
    // sample with a jump.
    constexpr bool kStoreAtOnce = ! std::is_same_v<V, float>;
    const auto mainWraps = lessOrEqual (one, phase);
    const int mainWrapBits = laneBits (mainWraps);
    const V wrappedPhase = select (mainWraps, phase - one, phase);
    V pulsePolarity = select (mainWraps, one, load<V> (r.pulsePolarity + j));
    const auto mainHigh = lessOrEqual (one, pulsePolarity);
    const V mainThreshold = onlyWhere (
        [&] { return BlepPulse::thresholdFor (pulseWidthFor (envelope, settings), BlepPulse::widthScaleFor (frequency, inverseSampleRate)); }, mainHigh);
    if constexpr (kStoreAtOnce)
        store (mainThreshold, r.mainThreshold + j);
    const auto mainFalls = both (lessOrEqual (mainThreshold, wrappedPhase), mainHigh);
    const int mainFallBits = laneBits (mainFalls);
    pulsePolarity = select (mainFalls, minusOne, pulsePolarity);

    const auto sub = subPulses (r, j, frequency, halfPhase, quarterPhase, inverseSampleRate, settings.subOscMode);
    const bool twoSubs = sub.twoSubs;
    const V subFrequency = sub.frequency, subPhase = sub.phase, subThreshold = sub.threshold, sub2Threshold = sub.sub2Threshold;
    const V subPolarity = sub.polarity, sub2Polarity = sub.sub2Polarity;
    const int subWrapBits = sub.wrapBits, subFallBits = sub.fallBits, sub2FallBits = sub.sub2FallBits;
    if (twoSubs)
        keep (r.sub2Polarity + j, sub2Polarity);

    store (frequency, r.frequency + j);
    keep (r.phase + j, wrappedPhase);
    keep (r.halfPhase + j, select (lessOrEqual (one, halfPhase), halfPhase - one, halfPhase));
    keep (r.quarterPhase + j, select (lessOrEqual (one, quarterPhase), quarterPhase - one, quarterPhase));
    keep (r.pulsePolarity + j, pulsePolarity);
    keep (r.subPolarity + j, subPolarity);

    // In a sample with a jump the values the mix needs come back from the rows after the
    // corrections: held in registers across the call, they would pass through the stack in every
    // sample (no vector register survives a call).
    if (((mainWrapBits | mainFallBits | subWrapBits | subFallBits | sub2FallBits) & runsBits) != 0)
    {
        if constexpr (! kStoreAtOnce)
        {
            store (mainThreshold, r.mainThreshold + j);
            store (subFrequency, r.subFrequency + j);
            store (subPhase, r.subPhase + j);
            store (subThreshold, r.subThreshold + j);
            store (sub2Threshold, r.sub2Threshold + j);
        }
        store (inc, r.increment + j);
        r.mainWraps = mainWrapBits;
        r.mainFalls = mainFallBits;
        r.subWraps = subWrapBits;
        r.subFalls = subFallBits;
        r.sub2Falls = sub2FallBits;
        correctJumps (r, j, members, runsBits, twoSubs);
        return mixStep (r, j, runsBits, runs, load<V> (r.pulsePolarity + j), load<V> (r.subPolarity + j), load<V> (r.sub2Polarity + j),
                        load<V> (r.phase + j), load<V> (r.increment + j), twoSubs, settings, nextWhite);
    }
    return mixStep (r, j, runsBits, runs, pulsePolarity, subPolarity, sub2Polarity, wrappedPhase, inc, twoSubs, settings, nextWhite);
}

template <typename V, typename M, typename NextWhite>
ZEM_DCO_STEP_INLINE V Dco::mixStep (DcoRows& r, int j, int runsBits, M runs, V pulsePolarity, V subPolarity, V sub2Polarity, V sawPhase, V inc,
                                    bool twoSubs, const DcoSettings& settings, NextWhite&& nextWhite) noexcept
{
    using lanes::load, lanes::select, lanes::store;
    const auto keep = [runs] (float* p, V value) { store (select (runs, value, load<V> (p)), p); }; // a lane that does not step keeps its state
    constexpr int kLanes = DcoRows::kLanes;

    // The rings move on (BlepRing::advance in every lane): the current slot is cleared, the next one
    // holds the corrections due now.
    constexpr int kLast = DcoRows::kTaps - 1;
    const V zero (0.0f);
    const int current = r.ringIndex * kLanes + j, next = ((r.ringIndex + 1) & kLast) * kLanes + j;
    keep (r.pulseRing + current, zero);
    keep (r.sawRing + current, zero);
    keep (r.subRing + current, zero);
    const V pulseOutput = BlepPulse::output (load<V> (r.pulseRing + next), pulsePolarity);
    const V sawOutputs = sawOutput (load<V> (r.sawRing + next), sawPhase, inc);
    V subOutput = BlepPulse::output (load<V> (r.subRing + next), subPolarity);
    r.ringIndex = (r.ringIndex + 1) & kLast;
    if (twoSubs)
    {
        const int current2 = r.sub2RingIndex * kLanes + j, next2 = ((r.sub2RingIndex + 1) & kLast) * kLanes + j;
        keep (r.sub2Ring + current2, zero);
        subOutput = twoSubPulses (subOutput, BlepPulse::output (load<V> (r.sub2Ring + next2), sub2Polarity));
        r.sub2RingIndex = (r.sub2RingIndex + 1) & kLast;
    }

    // The noise's next white samples (after the jumps: a wrap moves the seed on first).
    const V white = nextWhite (r.seed + j, runsBits, runs);
    V noise = white;
    if (! settings.whiteNoise)
    {
        V stage1 = load<V> (r.stage1 + j), stage2 = load<V> (r.stage2 + j);
        noise = NoiseGenerator::lowpass (white, stage1, stage2, r.noiseCoefficient);
        keep (r.stage1 + j, stage1);
        keep (r.stage2 + j, stage2);
    }
    const V noiseOutput = V (kNoiseScale) * noise;

    store (pulseOutput, r.pulseOut + j);
    store (sawOutputs, r.sawOut + j);
    store (subOutput, r.subOut + j);
    store (noiseOutput, r.noiseOut + j);
    return mix (noiseOutput, pulseOutput, sawOutputs, subOutput, settings);
}

// Inlined into the voice, which fills the settings just before: they then stay in registers instead
// of passing through memory.
ZEM_DCO_STEP_INLINE void Dco::process (float& sample, float pitchSemitones, float envelope, const DcoSettings& settings) noexcept
{
    Dco* const self[] { this };
    const auto nextWhite = [] (int32_t* seed, int, bool) { // NoiseGenerator::nextWhite on the seed in the rows
        *seed = NoiseGenerator::seedAfter (*seed);
        return NoiseGenerator::whiteFromSeed (*seed);
    };
    rows->alignedLanes |= 1 << lane; // a lone oscillator steps every sample it is asked for
    sample += step (*rows, lane, self, 1, true, pitchSemitones, envelope, settings, nextWhite);
}

#undef ZEM_DCO_STEP_INLINE
