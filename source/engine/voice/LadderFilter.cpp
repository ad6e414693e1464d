#include "engine/voice/LadderFilter.h"

#include "engine/dsp/FastMath.h"
#include "engine/oversampling/SampleGuard.h"
#include "engine/dsp/LaneMath.h"
#include "engine/voice/LadderStepsAvx.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kOversampling = 4.0f;

// The cutoff curve: c1 = 2^((m + 0.15) × 12.425) Hz runs from about 3.6 Hz at control 0 to 20 kHz
// at 1; the offset is added in double, whose rounding the stored sound depends on.
constexpr double kControlOffset = 0.15;
constexpr float kOctavesPerControl = 12.4252052f;
// 1 / 7040 Hz (440 Hz four octaves up): log2 of c1 over it is the cutoff in octaves from there.
constexpr float kInverseReferenceHz = 0.00014204545f;
// Frequency modulation moves the cutoff by four octaves per unit; 48 semitones above 440 Hz undo
// the 7040 Hz reference; keyboard tracking pivots on a voice pitch of 48 (36 after the 12 the
// filter's smoother takes off), so that note leaves the cutoff alone.
constexpr float kFmSemitones = 48.0f;
constexpr float kReferenceSemitones = 48.0f;
constexpr float kKeyTrackingPivot = 36.0f;
// Twelve semitones an octave and their inverse, in double; the first and the trim below are a few
// parts per million off 12 and 1, which keeps the stored sound's exact roundings of the chain.
constexpr double kSemitonesPerOctave = 12.0000286;
constexpr double kOctavesPerSemitone = 0.0833333333333333;
constexpr float kPitchTrim = 0.999997616f;
constexpr float kConcertPitchHz = 440.0f;
// Loop-gain easing near the top: none below 35 % of the highest cutoff, then q = 0.6 × ratio − 0.21
// rising to its most (0.21) at 70 %, where the oversampled ladder runs out of room.
constexpr float kEaseStartRatio = 0.35f;
constexpr float kEaseEndRatio = 0.7f;
constexpr float kEaseSlope = 0.6f;
constexpr float kMostEase = 0.21f;
constexpr float kPi = 3.14159274f;
// Loop gain at full resonance: 40 / 7, enough above the four-pole ladder's self-oscillation point
// of 4 to make it ring through the stages' saturation.
constexpr float kFullFeedback = 5.714286f;
// Scales of the loop estimate that drives the input saturation: 160 × r × (1 − q) for the first of
// a sample's four steps, whose last stage still holds the previous sample; 28 × k for the others.
constexpr float kFirstLoopFactor = 160.0f;
constexpr float kOtherLoopFactorPerFeedback = 28.0f;
// Input level: the easing dips it by up to 37 % at low resonance; the gain grows with the resonance
// so the passband level moves less; the correction switch lifts the middle resonances by up to 1.75.
constexpr float kEasedInputDip = 0.37f;
constexpr float kInputGainPerResonance = 0.05525f;
constexpr float kInputGainAtNoResonance = 0.0357499979f;
constexpr float kCorrectionPeak = 1.75f;
constexpr float kCorrectionSlope = 1.5f;
constexpr float kCorrectionCentre = 0.5f;
// Each of the four oversampled steps takes a quarter of the input gain.
constexpr float kShareOfEachStep = 0.25f;

// What the four ladder steps of a sample need, from the cutoff control and the resonance.
template <typename V>
struct LadderCoefficients
{
    V gain;      // prewarped stage gain G
    V feedback;  // loop gain k
    V firstLoopFactor, otherLoopFactor;
    V inputGain; // applied to each oversampled input
    V cutoffHz;  // at the quarter scale, after clamping
};

// Written over a lane type (see LaneMath.h), so that one filter and several side by side compute
// the same values.
template <typename V>
LadderCoefficients<V> ladderCoefficients (V cutoffControl, V fm, V keyPitch, V keyAmount, V resonance, V volumeCorrection,
                                          V maxCutoffHz, V sampleRateHz) noexcept
{
    using namespace lanes;

    // Cutoff at the quarter scale: c1 / 4, shifted by four octaves per unit of FM and by
    // (voice pitch − 48) × tracking semitones.
    const V c1 = pow2 (addInDouble (cutoffControl, kControlOffset) * V (kOctavesPerControl));
    const V l = log2 (c1 * V (kInverseReferenceHz) / V (kOversampling));
    const V h = mulAddScaleInDouble (V (kFmSemitones) * fm + V (kReferenceSemitones) + (keyPitch - V (kKeyTrackingPivot)) * keyAmount,
                                     kSemitonesPerOctave, l, kOctavesPerSemitone)
                * V (kPitchTrim);
    const V f = V (kConcertPitchHz) * pow2 (h);

    // Near the top of the range the loop gain is eased off.
    const V ratio = f / maxCutoffHz;
    const V q = select (lessOrEqual (ratio, V (kEaseStartRatio)), V (0.0f),
                        select (lessThan (V (kEaseEndRatio), ratio), V (kMostEase), V (kEaseSlope) * ratio - V (kMostEase)));

    const V positive = select (lessThan (f, V (0.0f)), V (0.0f), f);
    const V clamped = select (lessThan (positive, maxCutoffHz), positive, maxCutoffHz);

    LadderCoefficients<V> out;
    out.cutoffHz = select (notEqual (clamped, f), clamped, f);
    out.gain = tan (V (kPi) * clamped / sampleRateHz);

    // A resonance outside 0..1 (or not a number) would make the loop unstable or poison the state.
    const V r = select (lessOrEqual (V (0.0f), resonance), select (lessThan (V (1.0f), resonance), V (1.0f), resonance), V (0.0f));
    out.feedback = V (kFullFeedback) * r * (V (1.0f) - q);
    out.firstLoopFactor = V (kFirstLoopFactor) * r * (V (1.0f) - q);
    out.otherLoopFactor = V (kOtherLoopFactorPerFeedback) * out.feedback;

    // Input level: less gain without resonance, more with it, so that the passband level moves less
    // with the resonance; the correction switch flattens it further around the middle.
    const V oneMinusR = V (1.0f) - r;
    const V oneMinusR2 = oneMinusR * oneMinusR;
    const V inputScale = V (1.0f) + q * (V (kEasedInputDip) * oneMinusR2 * oneMinusR2 * oneMinusR - V (kEasedInputDip));
    const V inputGain = V (kInputGainPerResonance) * r + V (kInputGainAtNoResonance);
    const V correction = select (notEqual (volumeCorrection, V (0.0f)),
                                 V (kCorrectionPeak) - V (kCorrectionSlope) * absolute (r - V (kCorrectionCentre)), V (1.0f));
    out.inputGain = V (kShareOfEachStep) * inputScale * inputGain * correction;
    return out;
}

// Whether the processor runs AVX (and this build has the AVX ladder steps): asked once, when the
// engine's code is loaded, so the audio thread only reads a flag.
bool processorHasAvx() noexcept
{
#if defined(ZEM_LADDER_AVX) && (defined(__GNUC__) || defined(__clang__))
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx") != 0;
#else
    return false;
#endif
}

const bool kProcessorHasAvx = processorHasAvx();
bool avxLanes = kProcessorHasAvx;
} // namespace

bool LadderFilter::useAvxLanes (bool wanted) noexcept
{
    avxLanes = wanted && kProcessorHasAvx;
    return avxLanes;
}

LadderFilter::LadderFilter()
{
    prepare (44100.0f);
}

void LadderFilter::prepare (float sampleRateHz) noexcept
{
    sampleRate = sampleRateHz;
    maxCutoffHz = (1.5f * sampleRateHz + 1000.0f) / kOversampling;
    keyTrackingSmoother.prepare (sampleRateHz);
    // The cached coefficients were clamped at the old rate's limit.
    cache.valid = false;
}

void LadderFilter::restartAfterRateChange() noexcept
{
    // The stages start afresh; the previous input of the loop estimate is left as it was.
    const float previousInput = core.state.previousInput;
    core.reset();
    core.state.previousInput = previousInput;
    keyTrackingSmoother.reset();
    upsampler.reset();
    downsampler.reset();
}

void LadderFilter::reset() noexcept
{
    core.reset();
    pending = {};
    cache = {};
    kept = {};
    keyTrackingSmoother.reset();
    upsampler.reset();
    downsampler.reset();
    fm = 0.0f;
    cutoffHz = 0.0f;
    keyPitch = 0.0f;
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

    upsampler.up4 (guardSample (x), pending.upsampled);
    keyPitch = keyTrackingSmoother.process (voicePitchSemitones - 12.0f);

    pending.cutoffControl = cutoffControl;
    pending.keyAmount = settings.keyboardTracking;
    pending.resonance = settings.resonance;
    pending.volumeCorrection = settings.volumeCorrection ? 1.0f : 0.0f;
    pending.twelveDb = settings.twelveDb;
}

bool LadderFilter::CoefficientCache::holds (const std::array<float, kInputCount>& candidate) const noexcept
{
    return valid && std::memcmp (inputs.data(), candidate.data(), sizeof (inputs)) == 0;
}

std::array<float, LadderFilter::CoefficientCache::kInputCount> LadderFilter::coefficientInputs() const noexcept
{
    return { pending.cutoffControl, fm, keyPitch, pending.keyAmount, pending.resonance, pending.volumeCorrection, maxCutoffHz, sampleRate };
}

void LadderFilter::runLadder() noexcept
{
    const auto inputs = coefficientInputs();
    if (! cache.holds (inputs))
    {
        const auto k = ladderCoefficients (inputs[0], inputs[1], inputs[2], inputs[3], inputs[4], inputs[5], inputs[6], inputs[7]);
        cache = { inputs, k.gain, k.feedback, k.firstLoopFactor, k.otherLoopFactor, k.inputGain, k.cutoffHz, true };
    }

    const auto& k = cache;
    cutoffHz = k.cutoffHz;
    for (size_t i = 0; i < 4; ++i)
    {
        const auto out = core.step (pending.upsampled[i] * k.inputGain, k.gain, k.feedback, i == 0 ? k.firstLoopFactor : k.otherLoopFactor);
        kept[i] = pending.twelveDb ? out.twoPole : out.fourPole;
    }
}

template <typename Lanes, int kLanes>
void LadderFilter::runLadderGroup (LadderFilter* const* group, int lanes) noexcept
{
    // Unused lanes run on harmless values and are thrown away. The four-float fields (stage states,
    // oversampled input, outputs) are gathered and scattered as whole rows, turned into lanes.
    constexpr auto kLaneCount = static_cast<std::size_t> (kLanes);
    alignas (16) float previous[kLaneCount] {};
    float unusedRow[4] {}, unusedUpsampled[4] {}, unusedOutput[4] {};
    const float* stageRows[kLaneCount];
    const float* upsampledRows[kLaneCount];
    float* outputRows[kLaneCount];
    bool cached = true;
    std::array<float, CoefficientCache::kInputCount> inputs[kLaneCount];
    for (int lane = 0; lane < kLanes; ++lane)
    {
        stageRows[lane] = unusedRow;
        upsampledRows[lane] = unusedUpsampled;
        outputRows[lane] = unusedOutput;
    }
    for (int lane = 0; lane < lanes; ++lane)
    {
        auto& f = *group[lane];
        stageRows[lane] = f.core.state.stage.data();
        upsampledRows[lane] = f.pending.upsampled.data();
        outputRows[lane] = f.kept.data();
        previous[lane] = f.core.state.previousInput;
        inputs[lane] = f.coefficientInputs();
        cached = cached && f.cache.holds (inputs[lane]);
    }

    // Coefficients, from the caches when every lane's inputs are unchanged, else worked out in lanes
    // (unused lanes on harmless values) and kept for the next sample.
    alignas (16) float gain[kLaneCount] {}, feedback[kLaneCount] {}, firstLoop[kLaneCount] {}, otherLoop[kLaneCount] {}, inputGain[kLaneCount] {};
    if (cached)
    {
        for (int lane = 0; lane < lanes; ++lane)
        {
            const auto& c = group[lane]->cache;
            gain[lane] = c.gain;
            feedback[lane] = c.feedback;
            firstLoop[lane] = c.firstLoopFactor;
            otherLoop[lane] = c.otherLoopFactor;
            inputGain[lane] = c.inputGain;
        }
    }
    else
    {
        alignas (16) float in[CoefficientCache::kInputCount][kLaneCount] {};
        for (int lane = lanes; lane < kLanes; ++lane)
        {
            in[6][lane] = 1000.0f;  // max cutoff
            in[7][lane] = 44100.0f; // rate
        }
        for (int lane = 0; lane < lanes; ++lane)
            for (size_t i = 0; i < CoefficientCache::kInputCount; ++i)
                in[i][lane] = inputs[lane][i];

        const auto k = ladderCoefficients (Lanes::load (in[0]), Lanes::load (in[1]), Lanes::load (in[2]), Lanes::load (in[3]),
                                           Lanes::load (in[4]), Lanes::load (in[5]), Lanes::load (in[6]), Lanes::load (in[7]));
        alignas (16) float cutoff[kLaneCount];
        k.gain.store (gain);
        k.feedback.store (feedback);
        k.firstLoopFactor.store (firstLoop);
        k.otherLoopFactor.store (otherLoop);
        k.inputGain.store (inputGain);
        k.cutoffHz.store (cutoff);
        for (int lane = 0; lane < lanes; ++lane)
            group[lane]->cache = { inputs[lane], gain[lane], feedback[lane], firstLoop[lane], otherLoop[lane], inputGain[lane], cutoff[lane], true };
    }

    // Each lane keeps the output of its own filter's slope.
    alignas (16) float twelveDb[kLaneCount] {};
    for (int lane = 0; lane < lanes; ++lane)
        twelveDb[lane] = group[lane]->pending.twelveDb ? 1.0f : 0.0f;

    float* stageOut[kLaneCount];
    float unusedStage[4];
    for (int lane = 0; lane < kLanes; ++lane)
        stageOut[lane] = lane < lanes ? group[lane]->core.state.stage.data() : unusedStage;

#if defined(ZEM_LADDER_AVX)
    if (kLanes == 8 && avxLanes)
    {
        ladder::runEightLaddersAvx ({ stageRows, stageOut, upsampledRows, outputRows, previous, gain, feedback, firstLoop, otherLoop, inputGain, twelveDb });
    }
    else
#endif
    {
        const auto laneGain = Lanes::load (gain), laneFeedback = Lanes::load (feedback), laneFirstLoop = Lanes::load (firstLoop),
                   laneOtherLoop = Lanes::load (otherLoop), laneInputGain = Lanes::load (inputGain);

        ladder::State<Lanes> state;
        loadTransposed4 (stageRows, state.stage.data());
        state.previousInput = Lanes::load (previous);
        Lanes up[4];
        loadTransposed4 (upsampledRows, up);
        const auto twoPoleLanes = lanes::notEqual (Lanes::load (twelveDb), Lanes (0.0f));

        Lanes kept[4];
        for (size_t i = 0; i < 4; ++i)
        {
            const auto out = ladder::step (state, up[i] * laneInputGain, laneGain, laneFeedback, i == 0 ? laneFirstLoop : laneOtherLoop);
            kept[i] = lanes::select (twoPoleLanes, out.twoPole, out.fourPole);
        }

        storeTransposed4 (state.stage.data(), stageOut);
        storeTransposed4 (kept, outputRows);
        state.previousInput.store (previous);
    }
    for (int lane = 0; lane < lanes; ++lane)
    {
        auto& f = *group[lane];
        f.core.state.previousInput = previous[lane];
        f.cutoffHz = f.cache.cutoffHz;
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
