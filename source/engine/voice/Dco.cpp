#include "engine/voice/Dco.h"

#include "engine/dsp/CpuLanes.h"
#include "engine/voice/DcoLanes.h"
#include "engine/voice/DcoLanesAvx.h"

#include <algorithm>
#include <cmath>

Dco::Dco()
{
    prepare (44100.0f);
}

void Dco::prepare (float sampleRateHz) noexcept
{
    sampleRate = sampleRateHz;
    inverseSampleRate = 1.0f / sampleRateHz;
    pulse.prepare (sampleRateHz);
    sub.prepare (sampleRateHz);
    sub2.prepare (sampleRateHz);
    noise.prepare (sampleRateHz);
    jitterSmoother.prepare (sampleRateHz);
}

void Dco::restartAfterRateChange() noexcept
{
    frequencyHz = 0.0f;
    noise.clearFirstStage();
    jitterSmoother.reset();
}

void Dco::reset() noexcept
{
    jitterSmoother.reset();
    pulse.reset();
    sub.reset();
    sub2.reset();
    saw.reset();
    noise.reset();
    phase = halfPhase = quarterPhase = 0.0f;
    frequencyHz = 0.0f;
    pulseOut = sawOut = subOut = noiseOut = 0.0f;
}

void Dco::realignSubPhases() noexcept
{
    const float h = phase;
    if (std::abs (h - 2.0f * halfPhase) < 0.6f)
        halfPhase = h * 0.5f;
    if (std::abs (h - 4.0f * quarterPhase) < 0.6f)
        quarterPhase = h * 0.25f;
}

void Dco::processGroup (Dco* const* group, int lanes, const float* pitchSemitones, const float* envelopes, float* samples,
                        const DcoSettings& settings) noexcept
{
    DcoLaneRows r;

    // Unused lanes hold a still, low oscillator with both pulses low: they never wrap or fall, so
    // they have no jumps to correct. Whole rows are filled first (a few vector stores), then the
    // oscillators' state goes into the lanes they use.
    const SimdFloat8 zero (0.0f), low (-1.0f);
    for (float* row : { r.pitch, r.envelope, r.jitter, r.phase, r.halfPhase, r.quarterPhase, r.stage1, r.stage2, r.pulseCorrection, r.sawCorrection,
                        r.subCorrection, r.sub2Correction, r.white })
        zero.store (row);
    for (float* row : { r.pulseLevel, r.subLevel, r.sub2Level })
        low.store (row);
    for (int i = 0; i < lanes; ++i)
    {
        const Dco& d = *group[i];
        r.pitch[i] = pitchSemitones[i];
        r.envelope[i] = envelopes[i];
        r.jitter[i] = d.jitterSmoother.getState();
        r.phase[i] = d.phase;
        r.halfPhase[i] = d.halfPhase;
        r.quarterPhase[i] = d.quarterPhase;
        r.pulseLevel[i] = d.pulse.getLevel();
        r.subLevel[i] = d.sub.getLevel();
        r.sub2Level[i] = d.sub2.getLevel();
        r.stage1[i] = d.noise.getStage1();
        r.stage2[i] = d.noise.getStage2();
    }
    // Eight lanes in one AVX register cost what four cost, where the processor has AVX; else four
    // SSE lanes, or eight in two SSE halves (two interleaved chains) for more than four.
    const bool avx = cpuLanes::avxInUse();
    const int laneCount = avx || lanes > 4 ? 8 : 4;
    r.mainWraps = r.mainFalls = r.subWraps = r.subFalls = r.sub2Falls = 0;
    r.noiseCoefficient = group[0]->noise.getCoefficient();

    // All oscillators run at the same rate: the first one's rate-dependent factors serve all.
    const Dco& first = *group[0];
#if defined(ZEM_LADDER_AVX)
    if (avx)
        dcoLanesAvx::findJumps (r, first, settings);
    else
#endif
        if (laneCount == 8)
        findJumps<SimdFloat8> (r, 0, first, settings);
    else
        findJumps<SimdFloat4> (r, 0, first, settings);

    // The jumps, one oscillator at a time, in the order process makes them.
    const int live = (1 << lanes) - 1;
    const bool twoSubs = settings.subOscMode != SubOscMode::oneOctaveDown && settings.subOscMode != SubOscMode::twoOctavesDown;
    if (((r.mainWraps | r.mainFalls | r.subWraps | r.subFalls | r.sub2Falls) & live) != 0)
    {
        for (int i = 0; i < lanes; ++i)
        {
            const int bit = 1 << i;
            Dco& d = *group[i];
            if ((r.mainWraps & bit) != 0)
                d.pulse.rise (r.phase[i], r.frequency[i]);
            if ((r.mainFalls & bit) != 0)
                d.pulse.fall (r.phase[i], r.mainThreshold[i], r.frequency[i]);
            if ((r.mainWraps & bit) != 0)
                d.insertSawWrap (r.phase[i], r.frequency[i]);
            if ((r.subWraps & bit) != 0)
                d.sub.rise (r.subPhase[i], r.subFrequency[i]);
            if ((r.subFalls & bit) != 0)
                d.sub.fall (r.subPhase[i], r.subThreshold[i], r.subFrequency[i]);
            if (twoSubs && (r.subWraps & bit) != 0)
                d.sub2.rise (r.subPhase[i], r.subFrequency[i]);
            if ((r.sub2Falls & bit) != 0)
                d.sub2.fall (r.subPhase[i], r.sub2Threshold[i], r.subFrequency[i]);
            if ((r.mainWraps & bit) != 0)
                d.moveJitterOnWrap();
        }
    }

    // The corrections due now and the noise's next white sample, one oscillator at a time.
    for (int i = 0; i < lanes; ++i)
    {
        Dco& d = *group[i];
        r.pulseCorrection[i] = d.pulse.advance();
        r.sawCorrection[i] = d.saw.advance();
        r.subCorrection[i] = d.sub.advance();
        if (twoSubs)
            r.sub2Correction[i] = d.sub2.advance();
        r.white[i] = NoiseGenerator::whiteFromSeed (d.noise.nextSeed());
    }

#if defined(ZEM_LADDER_AVX)
    if (avx)
        dcoLanesAvx::mixOutputs (r, settings);
    else
#endif
        if (laneCount == 8)
        mixOutputs<SimdFloat8> (r, 0, settings);
    else
        mixOutputs<SimdFloat4> (r, 0, settings);

    // Back into the oscillators.
    for (int i = 0; i < lanes; ++i)
    {
        Dco& d = *group[i];
        d.frequencyHz = r.frequency[i];
        d.phase = r.phase[i];
        d.halfPhase = r.halfPhase[i];
        d.quarterPhase = r.quarterPhase[i];
        d.pulseOut = r.pulseOut[i];
        d.sawOut = r.sawOut[i];
        d.subOut = r.subOut[i];
        d.noiseOut = r.noiseOut[i];
        d.noise.setStages (r.stage1[i], r.stage2[i]);
        samples[i] = r.sample[i];
    }
}

void Dco::processLanes (Dco* const* oscillators, int count, const float* pitchSemitones, const float* envelopes, float* samples,
                        const DcoSettings& settings) noexcept
{
    for (int first = 0; first < count; first += DcoLaneRows::kLanes)
        processGroup (oscillators + first, std::min (DcoLaneRows::kLanes, count - first), pitchSemitones + first, envelopes + first,
                      samples + first, settings);
}
