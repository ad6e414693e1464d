#include "engine/voice/Dco.h"

#include "engine/dsp/CpuLanes.h"
#include "engine/voice/DcoLanes.h"
#include "engine/voice/DcoLanesAvx.h"

#include <algorithm>
#include <cmath>
#include <iterator>

Dco::Dco()
{
    prepare (44100.0f);
}

void Dco::prepare (float sampleRateHz) noexcept
{
    leaveLanes();
    sampleRate = sampleRateHz;
    inverseSampleRate = 1.0f / sampleRateHz;
    noise.prepare (sampleRateHz);
    jitterSmoother.prepare (sampleRateHz);
}

void Dco::restartAfterRateChange() noexcept
{
    leaveLanes();
    frequencyHz = 0.0f;
    noise.clearFirstStage();
    jitterSmoother.reset();
}

void Dco::reset() noexcept
{
    leaveLanes();
    jitterSmoother.reset();
    pulseLevel = subLevel = sub2Level = 1.0f;
    for (float* ring : { pulseRing, sawRing, subRing, sub2Ring })
        std::fill (ring, ring + blep::kTaps, 0.0f);
    ringIndex = sub2RingIndex = 0;
    noise.reset();
    phase = halfPhase = quarterPhase = 0.0f;
    frequencyHz = 0.0f;
    pulseOut = sawOut = subOut = noiseOut = 0.0f;
}

void Dco::realignSubPhases() noexcept
{
    leaveLanes();
    const float h = phase;
    if (std::abs (h - 2.0f * halfPhase) < 0.6f)
        halfPhase = h * 0.5f;
    if (std::abs (h - 4.0f * quarterPhase) < 0.6f)
        quarterPhase = h * 0.25f;
}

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
        r.pulseLevel[i] = r.subLevel[i] = r.sub2Level[i] = -1.0f;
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
        r.jitter[i] = d.jitterSmoother.getState();
        r.phase[i] = d.phase;
        r.halfPhase[i] = d.halfPhase;
        r.quarterPhase[i] = d.quarterPhase;
        r.pulseLevel[i] = d.pulseLevel;
        r.subLevel[i] = d.subLevel;
        r.sub2Level[i] = d.sub2Level;
        r.stage1[i] = d.noise.getStage1();
        r.stage2[i] = d.noise.getStage2();
        r.seed[i] = d.noise.getSeed();
        BlepRing::copySlots (d.pulseRing, 1, d.ringIndex, r.pulseRing + i, kLanes, 0);
        BlepRing::copySlots (d.sawRing, 1, d.ringIndex, r.sawRing + i, kLanes, 0);
        BlepRing::copySlots (d.subRing, 1, d.ringIndex, r.subRing + i, kLanes, 0);
        BlepRing::copySlots (d.sub2Ring, 1, d.sub2RingIndex, r.sub2Ring + i, kLanes, 0);
        r.frequency[i] = d.frequencyHz;
        r.pulseOut[i] = d.pulseOut;
        r.sawOut[i] = d.sawOut;
        r.subOut[i] = d.subOut;
        r.noiseOut[i] = d.noiseOut;
        d.link.home = &r;
        d.link.lane = i;
    }
    r.noiseCoefficient = group[0]->noise.getCoefficient();
    r.count = lanes;
}

void Dco::dissolve (DcoLaneRows& r) noexcept
{
    constexpr int kLanes = DcoLaneRows::kLanes;
    for (int i = 0; i < r.count; ++i)
    {
        Dco& d = *r.members[i];
        d.phase = r.phase[i];
        d.halfPhase = r.halfPhase[i];
        d.quarterPhase = r.quarterPhase[i];
        d.pulseLevel = r.pulseLevel[i];
        d.subLevel = r.subLevel[i];
        d.sub2Level = r.sub2Level[i];
        d.noise.setStages (r.stage1[i], r.stage2[i]);
        d.noise.setSeed (r.seed[i]);
        BlepRing::copySlots (r.pulseRing + i, kLanes, r.ringIndex, d.pulseRing, 1, 0);
        BlepRing::copySlots (r.sawRing + i, kLanes, r.ringIndex, d.sawRing, 1, 0);
        BlepRing::copySlots (r.subRing + i, kLanes, r.ringIndex, d.subRing, 1, 0);
        BlepRing::copySlots (r.sub2Ring + i, kLanes, r.sub2RingIndex, d.sub2Ring, 1, 0);
        d.ringIndex = d.sub2RingIndex = 0;
        d.frequencyHz = r.frequency[i];
        d.pulseOut = r.pulseOut[i];
        d.sawOut = r.sawOut[i];
        d.subOut = r.subOut[i];
        d.noiseOut = r.noiseOut[i];
        d.link.home = nullptr;
        r.members[i] = nullptr;
    }
    r.count = 0;
}

void Dco::correctLaneJumps (DcoLaneRows& r, bool twoSubs) noexcept
{
    // In the order process makes them.
    constexpr int kLanes = DcoLaneRows::kLanes;
    for (int i = 0; i < r.count; ++i)
    {
        const int bit = 1 << i;
        Dco& d = *r.members[i];
        if ((r.mainWraps & bit) != 0)
            BlepRing::addStep (r.pulseRing + i, kLanes, r.ringIndex, 1.0f, BlepPulse::riseDelay (r.phase[i], r.frequency[i], d.sampleRate));
        if ((r.mainFalls & bit) != 0)
            BlepRing::addStep (r.pulseRing + i, kLanes, r.ringIndex, -1.0f,
                               BlepPulse::fallDelay (r.phase[i], r.mainThreshold[i], r.frequency[i], d.sampleRate));
        if ((r.mainWraps & bit) != 0)
            BlepRing::addStep (r.sawRing + i, kLanes, r.ringIndex, 1.0f, d.sawWrapDelay (r.phase[i], r.frequency[i]));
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
        if ((r.mainWraps & bit) != 0)
        {
            r.seed[i] = NoiseGenerator::seedAfter (r.seed[i]);
            d.moveJitter (r.seed[i]);
            r.jitter[i] = d.jitterSmoother.getState();
        }
    }
}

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
    const Dco& first = *r.members[0];
    if (lanes > 4)
        stepLanes (r, SimdFloat8::load (r.pitch), SimdFloat8::load (r.envelope), first, settings, nextWhiteInLanes<SimdFloat8>).store (r.sample);
    else
        stepLanes (r, SimdFloat4::load (r.pitch), SimdFloat4::load (r.envelope), first, settings, nextWhiteInLanes<SimdFloat4>).store (r.sample);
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
