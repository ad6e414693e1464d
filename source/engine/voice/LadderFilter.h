#pragma once

#include "engine/dsp/OnePoleSmoother.h"
#include "engine/oversampling/HalfBandOversampler.h"

#include <cmath>
#include <cstddef>
#include <limits>

// What the filter reads from the engine each sample (filled by the voice).
struct FilterSettings
{
    float fmIntensity = 0.0f;        // smoothed, 0..1
    float keyboardTracking = 0.0f;   // smoothed, 0..1
    float resonance = 0.0f;          // 0..1
    bool volumeCorrection = false;
    bool twelveDb = false;
};

// The state of eight filters, one row per value with one lane per filter: filter j keeps its
// values in lane j of every row for as long as it lives. The lane step (LadderFilterStep.h) reads
// and writes a lone filter's lane and a group's eight lanes alike.
struct FilterRows
{
    static constexpr int kLanes = 8;
    // The resamplers' sections (the filter's design: 8 in stage A, 4 in B) and their histories:
    // each chain's last input, then each section's last output.
    static constexpr int kSectionsA = 8, kSectionsB = 4;
    static constexpr int kHistoryA = kSectionsA + 2, kHistoryB = kSectionsB + 2;
    // The coefficients' inputs in the order of ladder::ladderCoefficients (cutoff control, FM, key
    // pitch, key tracking amount, resonance, volume correction (1 when on), cutoff limit, rate) and
    // the coefficients in the order of the cache's values.
    static constexpr int kInputCount = 8, kRateInputs = 6;
    enum Coefficient
    {
        kGain,
        kFeedback,
        kFirstLoopFactor,
        kOtherLoopFactor,
        kInputGain,
        kCutoffHz,
        kCoefficientCount
    };

    // The ladder: its four stages and the scaled input of its last step.
    alignas (32) float stage[4][kLanes] {};
    alignas (32) float previousInput[kLanes] {};
    // The resamplers' allpass histories, up and down.
    alignas (32) float upA[kHistoryA][kLanes] {}, upB[kHistoryB][kLanes] {};
    alignas (32) float downA[kHistoryA][kLanes] {}, downB[kHistoryB][kLanes] {};
    // The inputs of a lone filter's sample (the voice's own step fills the first six; the last two
    // change only with the rate).
    alignas (32) float inputs[kInputCount][kLanes] {};
    // The coefficients of the last sample and the inputs they came from: held notes with settled
    // controls give the same inputs sample after sample, whose coefficients are then taken from
    // here (bit for bit what the formulas would give again). Compared as bit patterns, so -0 and
    // 0, or two NaNs, count as different inputs; an empty cache holds a signalling NaN as its
    // cutoff limit, which the float arithmetic that works the limit out never gives.
    alignas (32) float cachedInputs[kInputCount][kLanes] {};
    alignas (32) float cached[kCoefficientCount][kLanes] {};
    // The frequency modulation, smoothed; the last result, resampled down.
    alignas (32) float fm[kLanes] {};
    alignas (32) float output[kLanes] {};
    // The resamplers' coefficients, each in every lane of a row: made once from the design's one
    // definition, and shared by all filters.
    const float (*sectionsA)[kLanes] = nullptr;
    const float (*sectionsB)[kLanes] = nullptr;

    // Lane j back to an empty cache.
    void forgetCache (int j) noexcept { cachedInputs[kRateInputs][j] = std::numeric_limits<float>::signaling_NaN(); }
};

// The voice's resonant low-pass: the ladder core run four times oversampled between two half-band
// resamplers, with its cutoff from the modulated control value, keyboard tracking and frequency
// modulation from one oscillator source. Near the top of the range the loop gain is eased off, so
// the resonance does not scream where the oversampled ladder runs out of room.
//
// The state the lanes step lives in a lane of FilterRows: the filter's own rows while it stands
// alone, and a lane of its voice block's rows from the moment the block takes its voice on
// (moveToLane). The key tracking smoother and the FM smoothing, worked out by the voice's own
// part of the sample, stay here.
class LadderFilter
{
public:
    LadderFilter();
    LadderFilter (const LadderFilter& other) noexcept;
    LadderFilter& operator= (const LadderFilter& other) noexcept;

    void prepare (float sampleRateHz) noexcept;

    // Stages, resamplers, smoothing and modulation back to construction; keeps the rate.
    void reset() noexcept;

    // What a rate change has always restarted, and only that: the stages (but for the loop
    // estimate's previous input), the key tracking smoothing and the resamplers.
    void restartAfterRateChange() noexcept;

    // One voice sample. cutoffControl: the modulated cutoff control m (0 ≈ 3.6 Hz, 1 ≈ 20 kHz, any
    // value, clamped in Hz); voicePitchSemitones: the voice's pitch for keyboard tracking;
    // fmSource: the chosen oscillator source's sample (0 when none is on).
    float process (float x, float cutoffControl, float voicePitchSemitones, float fmSource, const FilterSettings& settings) noexcept;

    // The voice's part of a sample, before the lanes step: the key tracking smoothing, and the
    // coefficient inputs but the FM (k = 0, 2..5) into inputs[k * stride].
    void prepareCoefficientInputs (float cutoffControl, float voicePitchSemitones, const FilterSettings& settings, float* inputs,
                                   std::size_t stride) noexcept;

    // The voice's own sample in two parts: prepareCoefficientInputs into laneInputs() (stride
    // FilterRows::kLanes), then step (the FM smoothing, the filter). process in two parts; a voice
    // block steps its lanes instead.
    float* laneInputs() noexcept { return &rows->inputs[0][lane]; }
    float step (float x, float fmSource, const FilterSettings& settings) noexcept;

    // The filter's state into lane j of rows, where it stays: the voice block's lanes.
    void moveToLane (FilterRows& rows, int j) noexcept;
    FilterRows& laneRows() noexcept { return *rows; }
    int laneIndex() const noexcept { return lane; }

    // The last cutoff at the quarter scale (Hz), after clamping: the ladder runs at four times the
    // rate with prewarping at the base rate, so the audible cutoff is four times this value.
    float getCutoffHz() const noexcept { return rows->cached[FilterRows::kCutoffHz][lane]; }

    // Test seam: a value of the ladder's state (stages 0..3, then the previous input), e.g. to put
    // a value that is not finite into it.
    float& ladderStateForTest (int k) noexcept { return k < 4 ? rows->stage[k][lane] : rows->previousInput[lane]; }

    // Whether voices' eight-lane steps use one AVX register where the processor has it (the
    // default there) or two SSE halves: bit for bit the same. Test seam, so the tests can compare
    // the two; returns whether AVX is now used. Voice blocks made afterwards use it.
    static bool useAvxLanes (bool wanted) noexcept;

private:
    void clearLane() noexcept;
    void keepRateInputs() noexcept; // the cutoff limit and the rate into the rows' inputs

    FilterRows own;
    FilterRows* rows = &own;
    int lane = 0;

    OnePoleSmoother keyTrackingSmoother { 4.0f };
    float keyPitch = 0.0f;
    float sampleRate = 44100.0f;
    float maxCutoffHz = (1.5f * 44100.0f + 1000.0f) / 4.0f;
};

// Inline: the voice calls it every sample with settings it has just made, which then stay in registers.
inline void LadderFilter::prepareCoefficientInputs (float cutoffControl, float voicePitchSemitones, const FilterSettings& settings, float* inputs,
                                                    std::size_t stride) noexcept
{
    keyPitch = keyTrackingSmoother.process (voicePitchSemitones - 12.0f);
    inputs[0] = cutoffControl;
    inputs[2 * stride] = keyPitch;
    inputs[3 * stride] = settings.keyboardTracking;
    inputs[4 * stride] = settings.resonance;
    inputs[5 * stride] = (float) settings.volumeCorrection; // 1 when on
}
