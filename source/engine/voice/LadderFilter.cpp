#include "engine/voice/LadderFilter.h"

#include "engine/dsp/FastMath.h"
#include "engine/oversampling/SampleGuard.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kOversampling = 4.0f;
}

LadderFilter::LadderFilter()
{
    setSampleRate (44100.0f);
}

void LadderFilter::setSampleRate (float sampleRateHz) noexcept
{
    sampleRate = sampleRateHz;
    maxCutoffHz = (1.5f * sampleRateHz + 1000.0f) / kOversampling;
    // The stages start afresh; the previous input of the loop estimate is left as it was.
    const float previousInput = core.state.previousInput;
    core.reset();
    core.state.previousInput = previousInput;
    keyTrackingSmoother.setSampleRate (sampleRateHz);
    upsampler.reset();
    downsampler.reset();
}

float LadderFilter::cutoffHzForControl (float cutoffControl) noexcept
{
    return fastPow2 ((float) ((double) cutoffControl + 0.15) * 12.4252052f);
}

void LadderFilter::prepareSample (float x, float cutoffControl, float voicePitchSemitones, float fmSource, const FilterSettings& settings) noexcept
{
    // Frequency modulation: a quarter-sample smoothing of the squared-intensity source, restarted
    // whenever the source is exactly 0.
    float a = 0.0f;
    if (settings.fmIntensity > 0.0f && fmSource != 0.0f)
        a = settings.fmIntensity * settings.fmIntensity * fmSource;
    fm = a != 0.0f ? (3.0f * a + fm) * 0.25f : 0.0f;
    if (! std::isfinite (fm))
        fm = 0.0f;

    std::array<float, 4> upsampled {};
    upsampler.up4 (guardSample (x), upsampled);

    keyPitch = keyTrackingSmoother.process (voicePitchSemitones - 12.0f);
    const float keyAmount = settings.keyboardTracking;

    // Cutoff at the quarter scale: c1 / 4, shifted by four octaves per unit of FM and by
    // (voice pitch − 48) × tracking semitones.
    const float c1 = cutoffHzForControl (cutoffControl);
    const float l = fastLog2 (c1 * 0.00014204545f / kOversampling);
    const float h = (float) (((double) (48.0f * fm + 48.0f + (keyPitch - 36.0f) * keyAmount) + 12.0000286 * (double) l)
                             * 0.0833333333333333)
                    * 0.999997616f;
    const float f = 440.0f * fastPow2 (h);
    cutoffHz = f;

    const float ratio = f / maxCutoffHz;
    const float q = ratio <= 0.35f ? 0.0f : (ratio > 0.7f ? 0.21f : 0.6f * ratio - 0.21f);

    const float clamped = std::min (maxCutoffHz, std::max (f, 0.0f));
    if (clamped != f)
        cutoffHz = clamped;

    const float gain = fastTan (3.14159274f * clamped / sampleRate);

    // A resonance outside 0..1 (or not a number) would make the loop unstable or poison the state.
    const float r = settings.resonance >= 0.0f ? std::min (settings.resonance, 1.0f) : 0.0f;
    const float feedback = 5.714286f * r * (1.0f - q);
    const float firstLoopFactor = 160.0f * r * (1.0f - q);
    const float otherLoopFactor = 28.0f * feedback;

    // Input level: less gain without resonance, more with it, so that the passband level moves less
    // with the resonance; the correction switch flattens it further around the middle.
    const float oneMinusR = 1.0f - r;
    const float oneMinusR2 = oneMinusR * oneMinusR;
    const float inputScale = 1.0f + q * (0.37f * oneMinusR2 * oneMinusR2 * oneMinusR - 0.37f);
    const float inputGain = 0.05525f * r + 0.0357499979f;
    const float correction = settings.volumeCorrection ? 1.75f - 1.5f * std::abs (r - 0.5f) : 1.0f;
    const float totalGain = 0.25f * inputScale * inputGain * correction;

    pending.gain = gain;
    pending.feedback = feedback;
    pending.firstLoopFactor = firstLoopFactor;
    pending.otherLoopFactor = otherLoopFactor;
    pending.twelveDb = settings.twelveDb;
    for (size_t i = 0; i < 4; ++i)
        pending.v[i] = upsampled[i] * totalGain;
}

void LadderFilter::runLadder() noexcept
{
    for (size_t i = 0; i < 4; ++i)
    {
        const auto out = core.step (pending.v[i], pending.gain, pending.feedback, i == 0 ? pending.firstLoopFactor : pending.otherLoopFactor);
        kept[i] = pending.twelveDb ? out.twoPole : out.fourPole;
    }
}

template <typename Lanes, int kLanes>
void LadderFilter::runLadderGroup (LadderFilter* const* group, int lanes) noexcept
{
    // Unused lanes run on zeros and are thrown away.
    alignas (16) float s0[kLanes] {}, s1[kLanes] {}, s2[kLanes] {}, s3[kLanes] {}, previous[kLanes] {};
    alignas (16) float gain[kLanes] {}, feedback[kLanes] {}, firstLoop[kLanes] {}, otherLoop[kLanes] {};
    alignas (16) float v[4][kLanes] {};
    for (int lane = 0; lane < lanes; ++lane)
    {
        const auto& f = *group[lane];
        s0[lane] = f.core.state.s0;
        s1[lane] = f.core.state.s1;
        s2[lane] = f.core.state.s2;
        s3[lane] = f.core.state.s3;
        previous[lane] = f.core.state.previousInput;
        gain[lane] = f.pending.gain;
        feedback[lane] = f.pending.feedback;
        firstLoop[lane] = f.pending.firstLoopFactor;
        otherLoop[lane] = f.pending.otherLoopFactor;
        for (size_t i = 0; i < 4; ++i)
            v[i][lane] = f.pending.v[i];
    }

    ladder::State<Lanes> state { Lanes::load (s0), Lanes::load (s1), Lanes::load (s2), Lanes::load (s3), Lanes::load (previous) };
    const auto g = Lanes::load (gain);
    const auto k = Lanes::load (feedback);
    const auto otherLoopFactor = Lanes::load (otherLoop);
    alignas (16) float twoPole[4][kLanes], fourPole[4][kLanes];
    for (size_t i = 0; i < 4; ++i)
    {
        const auto out = ladder::step (state, Lanes::load (v[i]), g, k, i == 0 ? Lanes::load (firstLoop) : otherLoopFactor);
        out.twoPole.store (twoPole[i]);
        out.fourPole.store (fourPole[i]);
    }

    state.s0.store (s0);
    state.s1.store (s1);
    state.s2.store (s2);
    state.s3.store (s3);
    state.previousInput.store (previous);
    for (int lane = 0; lane < lanes; ++lane)
    {
        auto& f = *group[lane];
        f.core.state = { s0[lane], s1[lane], s2[lane], s3[lane], previous[lane] };
        for (size_t i = 0; i < 4; ++i)
            f.kept[i] = f.pending.twelveDb ? twoPole[i][lane] : fourPole[i][lane];
    }
}

void LadderFilter::runLadders (LadderFilter* const* filters, int count) noexcept
{
    // Eight lanes while more than four ladders remain: two interleaved vector chains hide each
    // other's latency. A lone ladder takes the plain path, which needs no gathering.
    int first = 0;
    for (; count - first > 4; first += 8)
        runLadderGroup<SimdFloat8, 8> (filters + first, std::min (8, count - first));
    if (count - first > 1)
        runLadderGroup<SimdFloat4, 4> (filters + first, count - first);
    else if (count - first == 1)
        filters[first]->runLadder();
}

float LadderFilter::finishSample() noexcept
{
    // Should the state ever become non-finite (it cannot from finite input, but a bug upstream must
    // not silence the voice for good), start the ladder afresh.
    if (! core.isFinite())
    {
        core.reset();
        kept = {};
    }

    return downsampler.down4 (kept);
}
