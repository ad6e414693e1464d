#include "engine/voice/Dco.h"

#include "engine/dsp/CpuLanes.h"
#include "engine/voice/DcoLanesAvx.h"

#include <algorithm>
#include <cmath>
#include <iterator>

Dco::Dco()
{
    clearState();
    prepare (44100.0f);
}

void Dco::prepare (float sampleRateHz) noexcept
{
    leaveLanes();
    sampleRate = sampleRateHz;
    inverseSampleRate = 1.0f / sampleRateHz;
    NoiseGenerator noiseAtRate; // its low-pass coefficient at this rate; other rates keep the last one
    if (sampleRateHz > 0.0f)
    {
        noiseAtRate.prepare (sampleRateHz);
        own.noiseCoefficient = noiseAtRate.getCoefficient();
    }
    jitterSmoother.prepare (sampleRateHz);
}

void Dco::restartAfterRateChange() noexcept
{
    leaveLanes();
    own.frequency[0] = 0.0f;
    own.stage1[0] = 0.0f; // NoiseGenerator::clearFirstStage
    jitterSmoother.reset();
    own.jitter[0] = jitterSmoother.getState();
}

void Dco::reset() noexcept
{
    leaveLanes();
    jitterSmoother.reset();
    clearState();
}

void Dco::clearState() noexcept
{
    const float noiseCoefficient = own.noiseCoefficient;
    own = {};
    own.pulsePolarity[0] = own.subPolarity[0] = own.sub2Polarity[0] = 1.0f;
    own.seed[0] = 1; // NoiseGenerator::reset
    own.noiseCoefficient = noiseCoefficient;
    own.jitter[0] = jitterSmoother.getState();
}

void Dco::realignSubPhases() noexcept
{
    leaveLanes();
    const float h = own.phase[0];
    if (std::abs (h - 2.0f * own.halfPhase[0]) < kRealignWithin)
        own.halfPhase[0] = h * 0.5f;
    if (std::abs (h - 4.0f * own.quarterPhase[0]) < kRealignWithin)
        own.quarterPhase[0] = h * 0.25f;
}

namespace
{
// Lane i of one oscillator's rows into lane j of another's: everything kept between samples, the
// rings from their current slots on into the target's from its current slots on.
template <int kFrom, int kTo>
void copyLane (const DcoRows<kFrom>& from, int i, DcoRows<kTo>& to, int j) noexcept
{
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
    BlepRing::copySlots (from.pulseRing + i, kFrom, from.ringIndex, to.pulseRing + j, kTo, to.ringIndex);
    BlepRing::copySlots (from.sawRing + i, kFrom, from.ringIndex, to.sawRing + j, kTo, to.ringIndex);
    BlepRing::copySlots (from.subRing + i, kFrom, from.ringIndex, to.subRing + j, kTo, to.ringIndex);
    BlepRing::copySlots (from.sub2Ring + i, kFrom, from.sub2RingIndex, to.sub2Ring + j, kTo, to.sub2RingIndex);
    to.frequency[j] = from.frequency[i];
    to.pulseOut[j] = from.pulseOut[i];
    to.sawOut[j] = from.sawOut[i];
    to.subOut[j] = from.subOut[i];
    to.noiseOut[j] = from.noiseOut[i];
}
} // namespace

void Dco::enterLanes (DcoLaneRows& r, Dco* const* group, int lanes) noexcept
{
    // Out of any group the oscillators are in now (this one's rows included: they belong to the
    // group's first oscillator).
    for (int i = 0; i < lanes; ++i)
        group[i]->leaveLanes();

    // Unused lanes hold a still, silent oscillator: its jumps (it does wrap, slowly) are never
    // corrected, as no lane past the group's is looked at.
    constexpr int kLanes = DcoLaneRows::kLanes;
    for (int i = lanes; i < kLanes; ++i)
    {
        r.members[i] = nullptr;
        r.pitch[i] = r.envelope[i] = r.jitter[i] = 0.0f;
        r.phase[i] = r.halfPhase[i] = r.quarterPhase[i] = 0.0f;
        r.pulsePolarity[i] = r.subPolarity[i] = r.sub2Polarity[i] = -1.0f;
        r.stage1[i] = r.stage2[i] = 0.0f;
        r.seed[i] = 0;
        r.frequency[i] = r.pulseOut[i] = r.sawOut[i] = r.subOut[i] = r.noiseOut[i] = 0.0f;
        for (float* ring : { r.pulseRing, r.sawRing, r.subRing, r.sub2Ring })
            for (int k = 0; k < DcoLaneRows::kTaps; ++k)
                ring[k * kLanes + i] = 0.0f;
    }
    r.ringIndex = r.sub2RingIndex = 0;
    for (int i = 0; i < lanes; ++i)
    {
        Dco& d = *group[i];
        r.members[i] = &d;
        copyLane (d.own, 0, r, i);
        d.link.home = &r;
        d.link.lane = i;
    }
    r.noiseCoefficient = group[0]->own.noiseCoefficient;
    r.count = lanes;
}

void Dco::dissolve (DcoLaneRows& r) noexcept
{
    for (int i = 0; i < r.count; ++i)
    {
        Dco& d = *r.members[i];
        d.own.ringIndex = d.own.sub2RingIndex = 0;
        copyLane (r, i, d.own, 0);
        d.link.home = nullptr;
        r.members[i] = nullptr;
    }
    r.count = 0;
}

template <int kLanes>
void Dco::correctJumps (DcoRows<kLanes>& r, Dco* const* members, int count, bool twoSubs) noexcept
{
    // In the order BlepPulse::jumps makes them.
    for (int i = 0; i < count; ++i)
    {
        const int bit = 1 << i;
        Dco& d = *members[i];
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
        if (twoSubs && (r.subWraps & bit) != 0)
            BlepRing::addStep (r.sub2Ring + i, kLanes, r.sub2RingIndex, 1.0f, BlepPulse::riseDelay (r.subPhase[i], r.subFrequency[i], d.sampleRate));
        if ((r.sub2Falls & bit) != 0)
            BlepRing::addStep (r.sub2Ring + i, kLanes, r.sub2RingIndex, -1.0f,
                               BlepPulse::fallDelay (r.subPhase[i], r.sub2Threshold[i], r.subFrequency[i], d.sampleRate));
        // The wrap moves the generator on, and the pitch jitter towards its next target.
        if ((r.mainWraps & bit) != 0)
        {
            r.seed[i] = NoiseGenerator::seedAfter (r.seed[i]);
            d.moveJitter (r.seed[i]);
            r.jitter[i] = d.jitterSmoother.getState();
        }
    }
}

template void Dco::correctJumps (DcoRows<1>&, Dco* const*, int, bool) noexcept;
template void Dco::correctJumps (DcoRows<DcoLaneRows::kLanes>&, Dco* const*, int, bool) noexcept;

namespace
{
// The noise generators' next white samples in SSE lanes (NoiseGenerator::nextWhite in each).
template <typename V>
V nextWhiteInLanes (int32_t* seeds) noexcept
{
    alignas (16) float white[sizeof (V) / sizeof (float)];
    for (size_t i = 0; i < std::size (white); ++i)
    {
        seeds[i] = NoiseGenerator::seedAfter (seeds[i]);
        white[i] = NoiseGenerator::whiteFromSeed (seeds[i]);
    }
    return V::load (white);
}
} // namespace

// Out of line: the AVX step is the usual one, and this one's frame would burden it.
#if defined(__GNUC__) || defined(__clang__)
__attribute__ ((noinline))
#endif
void Dco::stepInSseLanes (DcoLaneRows& r, const float* pitchSemitones, const float* envelopes, float* samples,
                          const DcoSettings& settings) noexcept
{
    // Four SSE lanes, or eight in two SSE halves (two interleaved chains) for more than four.
    const int lanes = r.count;
    for (int i = 0; i < lanes; ++i)
    {
        r.pitch[i] = pitchSemitones[i];
        r.envelope[i] = envelopes[i];
    }
    if (lanes > 4)
        (SimdFloat8 (0.0f) + step (r, r.members, lanes, SimdFloat8::load (r.pitch), SimdFloat8::load (r.envelope), settings, nextWhiteInLanes<SimdFloat8>))
            .store (r.sample);
    else
        (SimdFloat4 (0.0f) + step (r, r.members, lanes, SimdFloat4::load (r.pitch), SimdFloat4::load (r.envelope), settings, nextWhiteInLanes<SimdFloat4>))
            .store (r.sample);
    for (int i = 0; i < lanes; ++i)
        samples[i] = r.sample[i];
}

void Dco::processLanes (Dco* const* oscillators, int count, const float* pitchSemitones, const float* envelopes, float* samples,
                        const DcoSettings& settings) noexcept
{
#if defined(ZEM_LADDER_AVX)
    // The usual case first, with nothing to keep across the call: one group of up to eight, in AVX
    // lanes, which holds its state in its rows from the last sample.
    if (count > 0 && count <= DcoLaneRows::kLanes && cpuLanes::avxInUse()
        && dcoLanesAvx::step (oscillators[0]->link.own, oscillators, count, pitchSemitones, envelopes, samples, settings))
        return;
#endif
    processGroups (oscillators, count, pitchSemitones, envelopes, samples, settings);
}

void Dco::processGroups (Dco* const* oscillators, int count, const float* pitchSemitones, const float* envelopes, float* samples,
                         const DcoSettings& settings) noexcept
{
    for (int offset = 0; offset < count; offset += DcoLaneRows::kLanes)
    {
        Dco* const* group = oscillators + offset;
        const int lanes = std::min (DcoLaneRows::kLanes, count - offset);

        // The group's state stays in its first oscillator's rows while the same oscillators step
        // together. All oscillators run at the same rate: the first one's rate-dependent factors
        // serve all. Eight lanes in one AVX register cost what four cost, where the processor has AVX.
        DcoLaneRows& r = group[0]->link.own;
#if defined(ZEM_LADDER_AVX)
        if (cpuLanes::avxInUse())
        {
            const float *pitches = pitchSemitones + offset, *envelopesHere = envelopes + offset;
            if (! dcoLanesAvx::step (r, group, lanes, pitches, envelopesHere, samples + offset, settings))
            {
                enterLanes (r, group, lanes);
                dcoLanesAvx::step (r, group, lanes, pitches, envelopesHere, samples + offset, settings);
            }
            continue;
        }
#endif
        bool sameGroup = r.count == lanes;
        for (int i = 0; i < lanes && sameGroup; ++i)
            sameGroup = r.members[i] == group[i];
        if (! sameGroup)
            enterLanes (r, group, lanes);
        stepInSseLanes (r, pitchSemitones + offset, envelopes + offset, samples + offset, settings);
    }
}
