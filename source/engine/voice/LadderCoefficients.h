#pragma once

#include "engine/dsp/LaneMath.h"

// The ladder filter's coefficients for one sample (stage gain, loop gain, loop estimate factors,
// input gain, clamped cutoff) from its control inputs, written once over a lane type (see
// LaneMath.h): one filter, or eight side by side in the baseline lanes or in an AVX register, all
// compute the same values.
namespace ladder
{
inline constexpr float kOversampling = 4.0f;

// The cutoff curve: c1 = 2^((m + 0.15) × 12.425) Hz runs from about 3.6 Hz at control 0 to 20 kHz
// at 1; the offset is added in double, whose rounding the stored sound depends on.
inline constexpr double kControlOffset = 0.15;
inline constexpr float kOctavesPerControl = 12.4252052f;
// 1 / 7040 Hz (440 Hz four octaves up): log2 of c1 over it is the cutoff in octaves from there.
inline constexpr float kInverseReferenceHz = 0.00014204545f;
// Frequency modulation moves the cutoff by four octaves per unit; 48 semitones above 440 Hz undo
// the 7040 Hz reference; keyboard tracking pivots on a voice pitch of 48 (36 after the 12 the
// filter's smoother takes off), so that note leaves the cutoff alone.
inline constexpr float kFmSemitones = 48.0f;
inline constexpr float kReferenceSemitones = 48.0f;
inline constexpr float kKeyTrackingPivot = 36.0f;
// Twelve semitones an octave and their inverse, in double; the first and the trim below are a few
// parts per million off 12 and 1, which keeps the stored sound's exact roundings of the chain.
inline constexpr double kSemitonesPerOctave = 12.0000286;
inline constexpr double kOctavesPerSemitone = 0.0833333333333333;
inline constexpr float kPitchTrim = 0.999997616f;
inline constexpr float kConcertPitchHz = 440.0f;
// Loop-gain easing near the top: none below 35 % of the highest cutoff, then q = 0.6 × ratio − 0.21
// rising to its most (0.21) at 70 %, where the oversampled ladder runs out of room.
inline constexpr float kEaseStartRatio = 0.35f;
inline constexpr float kEaseEndRatio = 0.7f;
inline constexpr float kEaseSlope = 0.6f;
inline constexpr float kMostEase = 0.21f;
inline constexpr float kPi = 3.14159274f;
// Loop gain at full resonance: 40 / 7, enough above the four-pole ladder's self-oscillation point
// of 4 to make it ring through the stages' saturation.
inline constexpr float kFullFeedback = 5.714286f;
// Scales of the loop estimate that drives the input saturation: 160 × r × (1 − q) for the first of
// a sample's four steps, whose last stage still holds the previous sample; 28 × k for the others.
inline constexpr float kFirstLoopFactor = 160.0f;
inline constexpr float kOtherLoopFactorPerFeedback = 28.0f;
// Input level: the easing dips it by up to 37 % at low resonance; the gain grows with the resonance
// so the passband level moves less; the correction switch lifts the middle resonances by up to 1.75.
inline constexpr float kEasedInputDip = 0.37f;
inline constexpr float kInputGainPerResonance = 0.05525f;
inline constexpr float kInputGainAtNoResonance = 0.0357499979f;
inline constexpr float kCorrectionPeak = 1.75f;
inline constexpr float kCorrectionSlope = 1.5f;
inline constexpr float kCorrectionCentre = 0.5f;
// Each of the four oversampled steps takes a quarter of the input gain.
inline constexpr float kShareOfEachStep = 0.25f;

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

// The formulas in four parts: the cutoff curve (2^x), its shift by FM and key tracking (log2), the
// cutoff in Hz (2^x), and the gains (the tangent among them). Written over a lane type (see
// LaneMath.h), so that one filter and several side by side compute the same values.
template <typename V>
struct CoefficientParts
{
    // The inputs, in the order of ladderCoefficients' parameters.
    V cutoffControl, fm, keyPitch, keyAmount, resonance, volumeCorrection, maxCutoffHz, sampleRateHz;
    // What each part leaves the next, and what the last leaves.
    V c1 {}, h {}, f {};
    LadderCoefficients<V> out {};

    // Cutoff at the quarter scale: c1 / 4, shifted by four octaves per unit of FM and by
    // (voice pitch − 48) × tracking semitones.
    void cutoffCurve() noexcept
    {
        using namespace lanes;
        c1 = pow2 (addInDouble (cutoffControl, kControlOffset) * V (kOctavesPerControl));
    }

    void cutoffShift() noexcept
    {
        using namespace lanes;
        const V l = log2 (c1 * V (kInverseReferenceHz) / V (kOversampling));
        h = mulAddScaleInDouble (V (kFmSemitones) * fm + V (kReferenceSemitones) + (keyPitch - V (kKeyTrackingPivot)) * keyAmount,
                                 kSemitonesPerOctave, l, kOctavesPerSemitone)
            * V (kPitchTrim);
    }

    void cutoffFrequency() noexcept
    {
        using namespace lanes;
        f = V (kConcertPitchHz) * pow2 (h);
    }

    void gains() noexcept
    {
        using namespace lanes;

        // Near the top of the range the loop gain is eased off.
        const V ratio = f / maxCutoffHz;
        const V q = select (lessOrEqual (ratio, V (kEaseStartRatio)), V (0.0f),
                            select (lessThan (V (kEaseEndRatio), ratio), V (kMostEase), V (kEaseSlope) * ratio - V (kMostEase)));

        const V positive = select (lessThan (f, V (0.0f)), V (0.0f), f);
        const V clamped = select (lessThan (positive, maxCutoffHz), positive, maxCutoffHz);

        out.cutoffHz = select (notEqual (clamped, f), clamped, f);
        out.gain = tan (V (kPi) * clamped / sampleRateHz);

        // A resonance outside 0..1 (or not a number) would make the loop unstable or poison the state.
        const V r = select (lessOrEqual (V (0.0f), resonance), select (lessThan (V (1.0f), resonance), V (1.0f), resonance), V (0.0f));
        out.feedback = V (kFullFeedback) * r * (V (1.0f) - q);
        out.firstLoopFactor = V (kFirstLoopFactor) * r * (V (1.0f) - q);
        out.otherLoopFactor = V (kOtherLoopFactorPerFeedback) * out.feedback;

        // Input level: less gain without resonance, more with it, so that the passband level moves
        // less with the resonance; the correction switch flattens it further around the middle.
        const V oneMinusR = V (1.0f) - r;
        const V oneMinusR2 = oneMinusR * oneMinusR;
        const V inputScale = V (1.0f) + q * (V (kEasedInputDip) * oneMinusR2 * oneMinusR2 * oneMinusR - V (kEasedInputDip));
        const V inputGain = V (kInputGainPerResonance) * r + V (kInputGainAtNoResonance);
        const V correction = select (notEqual (volumeCorrection, V (0.0f)),
                                     V (kCorrectionPeak) - V (kCorrectionSlope) * absolute (r - V (kCorrectionCentre)), V (1.0f));
        out.inputGain = V (kShareOfEachStep) * inputScale * inputGain * correction;
    }
};

template <typename V>
LadderCoefficients<V> ladderCoefficients (V cutoffControl, V fm, V keyPitch, V keyAmount, V resonance, V volumeCorrection,
                                          V maxCutoffHz, V sampleRateHz) noexcept
{
    CoefficientParts<V> parts { cutoffControl, fm, keyPitch, keyAmount, resonance, volumeCorrection, maxCutoffHz, sampleRateHz };
    parts.cutoffCurve();
    parts.cutoffShift();
    parts.cutoffFrequency();
    parts.gains();
    return parts.out;
}
} // namespace ladder
