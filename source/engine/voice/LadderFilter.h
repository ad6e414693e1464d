#pragma once

#include "engine/dsp/OnePoleSmoother.h"
#include "engine/dsp/LaneMath.h"
#include "engine/oversampling/HalfBandOversampler.h"
#include "engine/oversampling/SampleGuard.h"
#include "engine/voice/LadderCoefficients.h"
#include "engine/voice/LadderCore.h"

#include <array>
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

// The voice's resonant low-pass: the ladder core run four times oversampled between two half-band
// resamplers, with its cutoff from the modulated control value, keyboard tracking and frequency
// modulation from one oscillator source. Near the top of the range the loop gain is eased off, so
// the resonance does not scream where the oversampled ladder runs out of room.
class LadderFilter
{
public:
    LadderFilter();

    void prepare (float sampleRateHz) noexcept;

    // Stages, resamplers, smoothing and modulation back to construction; keeps the rate.
    void reset() noexcept;

    // What a rate change has always restarted, and only that: the stages (but for the loop
    // estimate's previous input), the key tracking smoothing and the resamplers.
    void restartAfterRateChange() noexcept;

    // One voice sample. cutoffControl: the modulated cutoff control m (0 ≈ 3.6 Hz, 1 ≈ 20 kHz, any
    // value, clamped in Hz); voicePitchSemitones: the voice's pitch for keyboard tracking;
    // fmSource: the chosen oscillator source's sample (0 when none is on).
    float process (float x, float cutoffControl, float voicePitchSemitones, float fmSource, const FilterSettings& settings) noexcept
    {
        prepareSample (x, cutoffControl, voicePitchSemitones, fmSource, settings);
        runLadder();
        return finishSample();
    }

    // process() in three parts, so that the voice can do other work between them: the part before
    // the ladder (FM and key tracking smoothing, resampling up), the ladder and what follows it
    // (cutoff and loop gains, four ladder steps, resampling down), and the result. Each
    // prepareSample must be followed by one runLadder (or the block's steps of a group that
    // includes this filter, takeGroupSteps below) and then one finishSample. A filter whose steps a
    // group took the sample before leaves its resampling up to the group's next takeGroupSteps,
    // which does it four filters at a time; runLadder and takeLoneSteps do it where it was left.
    void prepareSample (float x, float cutoffControl, float voicePitchSemitones, float fmSource, const FilterSettings& settings) noexcept;
    // prepareSample in its two independent parts: what the coefficients are worked out from, which
    // a voice whose oscillator does not modulate the cutoff can prepare before the oscillator runs,
    // and the input.
    void prepareCoefficientInputs (float cutoffControl, float voicePitchSemitones, float fmSource, const FilterSettings& settings) noexcept;
    void prepareInput (float x) noexcept;
    void runLadder() noexcept;
    float finishSample() const noexcept { return output; }

    // runLadder in parts for a lone filter, so that its voice can interleave the four ladder steps,
    // one long chain of dependent operations, with other work: the ladder's input (resampled up)
    // and coefficients are taken out of the filter, since the next prepareSample overwrites them;
    // then the steps one by one on stages held in registers; then the resampling down. In place of
    // runLadder, and the same as it.
    struct LoneSteps
    {
        std::array<float, 4> upsampled; // the oversampled input, in time order
        float inputGain, gain, feedback, firstLoopFactor, otherLoopFactor;
        bool twelveDb;
    };
    LoneSteps takeLoneSteps() noexcept;
    ladder::StagesInLanes loadStages() const noexcept { return ladder::StagesInLanes::load (core.state); }
    void loneStep (ladder::StagesInLanes& stages, const LoneSteps& steps, std::size_t i) noexcept
    {
        const auto out = ladder::step (stages, steps.upsampled[i] * steps.inputGain, steps.gain, steps.feedback,
                                       i == 0 ? steps.firstLoopFactor : steps.otherLoopFactor);
        kept[i] = steps.twelveDb ? out.twoPole : out.fourPole;
    }
    // The ladder of a sample whose steps were taken out before (takeLoneSteps), on stages the
    // caller keeps in lanes from one sample to the next (loadStages, then storeStages when done):
    // the four steps and the resampling down, the same as runLadder. Returns the sample's result,
    // which is waited on at once.
    float stepTakenSample (ladder::StagesInLanes& stages, const LoneSteps& steps) noexcept
    {
        for (std::size_t i = 0; i < 4; ++i)
            loneStep (stages, steps, i);
        return finishTakenSample (stages);
    }
    // stepTakenSample after its four loneSteps: the check and the resampling down.
    float finishTakenSample (ladder::StagesInLanes& stages) noexcept
    {
        if (! LadderCore::lanesFinite ({ stages.stages, SimdFloat4 (stages.previousInput) }))
        {
            // As runLadder's check after its steps: the ladder starts afresh.
            core.reset();
            kept = {};
            stages = loadStages();
        }
        output = downsampler.down4OneByOne (kept);
        return output;
    }
    void storeStages (const ladder::StagesInLanes& stages) noexcept { stages.store (core.state); }

    // For a caller that steps several filters' ladders side by side in lanes (ladder::step over a
    // lane type, each filter's steps taken out with takeLoneSteps): the ladder's state to load and
    // store; the check runLadder makes after its steps, which starts a ladder whose state is not
    // finite afresh (true when it did: the sample's outputs then count as 0); and the resampling
    // down of the sample's four outputs, which returns its result (several filters' resamplings
    // overlap).
    ladder::State<float>& ladderState() noexcept { return core.state; }
    bool restartLadderIfNotFinite() noexcept
    {
        if (core.isFinite())
            return false;
        core.reset();
        return true;
    }
    float resampleDown (const std::array<float, 4>& outputs) noexcept
    {
        kept = outputs;
        output = downsampler.down4 (kept);
        return output;
    }

#if defined(ZEM_LADDER_AVX)
    // Up to eight filters' ladders stepped side by side in the lanes of one AVX register (lanes
    // beyond the group repeat its filters), for a group of voices that interleaves the steps with
    // other work as a lone voice does; only where groupStepsInUse. takeGroupSteps resamples up the
    // prepared filters that left it to the group and takes the ladders' input and coefficients out
    // of them, worked out in lanes (and kept in their caches); loadGroupStages loads their stages
    // into lanes, groupStep steps them, the stages kept in memory between the steps; and
    // resampleGroupDown resamples the outputs down. Each filter ends as its own runLadder would
    // leave it; the caller checks the stages and stores them back.
    struct GroupSteps
    {
        alignas (32) float input[4][8]; // lane j: filter j's oversampled input times its input gain, in time order
        alignas (32) float gain[8];
        alignas (32) float feedback[8];
        alignas (32) float firstLoopFactor[8];
        alignas (32) float otherLoopFactor[8];
        alignas (32) float twoPole[8]; // all bits set in the lanes that keep the two-pole output
    };
    struct GroupStages
    {
        alignas (32) float stage[4][8];
        alignas (32) float previousInput[8];
        alignas (32) float kept[4][8];
        // The stages before a sample's first step, while groupStep runs its steps one by one.
        alignas (32) float before[5][8];
    };
    static constexpr int kFewestInGroup = 3;
    static bool groupStepsInUse() noexcept;
    // count: 1 to 8 (lanes beyond the group repeat its filters).
    static void takeGroupSteps (LadderFilter* const* group, int count, GroupSteps& steps) noexcept;
    // count: 1 to 8 (lanes beyond the group repeat its filters' stages).
    static void loadGroupStages (LadderFilter* const* group, int count, GroupStages& stages) noexcept;
    // Step i (0..3) of a sample, so that a caller can do other work between the steps while the
    // ladders' long chain runs; after step 3, lanes whose runs are 0 (a voice silent in the
    // sample, a lane left empty) have their stages back as they were before step 0.
    static void groupStep (GroupStages& stages, const GroupSteps& steps, const float* runs, std::size_t i) noexcept;
    // resampleDown (not alone) for count filters, filter j's four outputs at outputs[j], four
    // filters at a time in the lanes of one AVX register; each filter's finishSample() then returns its
    // result.
    static void resampleDownInQuads (LadderFilter* const* filters, int count, const float (*outputs)[4]) noexcept;
    // The same for a group whose outputs are the stages' kept rows after groupStep's last step
    // (lane j: filter j), turned into the filters four at a time.
    static void resampleGroupDown (LadderFilter* const* group, int count, const GroupStages& stages) noexcept;
#endif

    // Whether groups of eight ladders (and the voices' oscillators) step in one AVX register, where
    // the processor has AVX (the default there), or in SSE lanes: bit for bit the same. Test seam,
    // so the tests can compare the two; returns whether AVX is now used.
    static bool useAvxLanes (bool wanted) noexcept;

    // The last cutoff at the quarter scale (Hz), after clamping: the ladder runs at four times the
    // rate with prewarping at the base rate, so the audible cutoff is four times this value.
    float getCutoffHz() const noexcept { return cache.values[CoefficientCache::kCutoffHz]; }

private:
    // What the ladder steps of one sample need besides the filter's own state, set by prepareSample.
    struct LadderInputs
    {
        float input = 0.0f;                // the input sample, while its upsampling (which guards it) waits
        std::array<float, 4> upsampled {}; // the oversampled input, in time order
        // What the coefficients are worked out from, in the order of ladderCoefficients: cutoff
        // control, FM, key pitch, key tracking amount, resonance, volume correction (1 when on),
        // cutoff limit and rate. Kept together, so that it is the cache's key as it stands and
        // several filters' inputs turn into lanes as whole rows.
        alignas (16) std::array<float, 8> coefficientInputs {};
        bool twelveDb = false;
    };

    // The coefficients of the last sample and the inputs they came from. Held notes with settled
    // controls give the same inputs sample after sample; their coefficients are then taken from
    // here instead of being worked out again (bit for bit what the formulas would give again).
    struct CoefficientCache
    {
        static constexpr std::size_t kInputCount = 8;
        // Where each coefficient sits in values: the order of ladder::LadderCoefficients, two spare
        // at the end. One row, so that several filters' caches turn into lanes and back as whole rows.
        enum Slot : std::size_t
        {
            kGain,
            kFeedback,
            kFirstLoopFactor,
            kOtherLoopFactor,
            kInputGain,
            kCutoffHz,
            kSlotCount = 8
        };
        // Inputs that no candidate matches: the cutoff limit is worked out in float arithmetic,
        // which never gives a signalling NaN. An empty cache holds these, so a lookup is only the
        // comparison of the inputs (a group of filters compares all its lanes' at once).
        static constexpr std::array<float, kInputCount> kNoInputs { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, std::numeric_limits<float>::signaling_NaN(),
                                                                    0.0f };
        alignas (16) std::array<float, kInputCount> inputs = kNoInputs;
        alignas (16) std::array<float, kSlotCount> values {};

        // Compares bit patterns: -0 and 0, or two NaNs, count as different inputs.
        bool holds (const std::array<float, kInputCount>& candidate) const noexcept;
        // c at the slots of a row (a float row, or a row of lanes), the two spare 0.
        template <typename Lanes>
        static void toSlots (const ladder::LadderCoefficients<Lanes>& c, Lanes* row) noexcept
        {
            row[kGain] = c.gain;
            row[kFeedback] = c.feedback;
            row[kFirstLoopFactor] = c.firstLoopFactor;
            row[kOtherLoopFactor] = c.otherLoopFactor;
            row[kInputGain] = c.inputGain;
            row[kCutoffHz] = c.cutoffHz;
            row[kCutoffHz + 1] = row[kCutoffHz + 2] = Lanes (0.0f);
        }
        void forget() noexcept { inputs = kNoInputs; }
    };

    void upsample() noexcept; // pending.input into pending.upsampled
    void keepRateInputs() noexcept; // the cutoff limit and the rate into the coefficients' inputs
    // Upsamples the filters that left it to a group's steps, four in one AVX vector; marks all as
    // run among others (and the downsamplers after the ladders, four at a time): only where the
    // processor has AVX.
    static void upsampleWaitingInQuads (LadderFilter* const* filters, int count) noexcept;
    static void downsampleKeptInQuads (LadderFilter* const* filters, int count) noexcept;
    static void upsampleQuad (LadderFilter& a, LadderFilter& b, LadderFilter& c, LadderFilter& d) noexcept;
    void stepLadder() noexcept; // the coefficients and the four ladder steps
    LoneSteps stepsFromCache() noexcept; // the coefficients (from the cache, or worked out into it) and the oversampled input
    void restartIfNotFinite() noexcept;
    void downsample() noexcept;

#if defined(ZEM_LADDER_AVX)
    // The group steps' parts built for AVX (LadderStepsAvx.cpp), as groupStep is.
    static void takeGroupStepsAvx (LadderFilter* const* group, int lanes, GroupSteps& steps) noexcept;
    static void loadGroupStagesAvx (LadderFilter* const* group, int lanes, GroupStages& stages) noexcept;
    // A group of fewer than kFewestInGroup filters as one of that many, its filters repeated (in
    // repeated, to which group then points); returns the count to step.
    static int atLeastFewestInGroup (LadderFilter* const*& group, int count, LadderFilter* (&repeated)[kFewestInGroup]) noexcept;
#endif

    LadderCore core;
    LadderInputs pending;
    CoefficientCache cache;
    std::array<float, 4> kept {}; // the ladder outputs of the sample, for the downsampler
    OnePoleSmoother keyTrackingSmoother { 4.0f };
    HalfBandOversampler upsampler { kFilterHalfBandDesign };
    HalfBandOversampler downsampler { kFilterHalfBandDesign };
    float fm = 0.0f;
    float output = 0.0f; // the sample's result, resampled down
    // Ran among other filters the sample before: its resampling up is then left to the group's next
    // takeGroupSteps (or to runLadder or takeLoneSteps, should it run alone after all).
    bool ranAmongOthers = false;

    float sampleRate = 44100.0f;
    float maxCutoffHz = (1.5f * 44100.0f + 1000.0f) / 4.0f;
    float keyPitch = 0.0f;
};

// Inline: the voice calls these every sample with settings it has just made, which then stay in registers.
inline void LadderFilter::prepareSample (float x, float cutoffControl, float voicePitchSemitones, float fmSource, const FilterSettings& settings) noexcept
{
    prepareCoefficientInputs (cutoffControl, voicePitchSemitones, fmSource, settings);
    prepareInput (x);
}

inline void LadderFilter::prepareCoefficientInputs (float cutoffControl, float voicePitchSemitones, float fmSource,
                                                   const FilterSettings& settings) noexcept
{
    // Frequency modulation: a quarter-sample smoothing of the squared-intensity source, restarted
    // whenever the source is exactly 0.
    float a = 0.0f;
    if (settings.fmIntensity > 0.0f && fmSource != 0.0f)
        a = settings.fmIntensity * settings.fmIntensity * fmSource;
    fm = a != 0.0f ? (3.0f * a + fm) * 0.25f : 0.0f;
    if (! std::isfinite (fm))
        fm = 0.0f;
    keyPitch = keyTrackingSmoother.process (voicePitchSemitones - 12.0f);

    // Element by element: gathering the row in a register first takes more instructions than it saves.
    auto& inputs = pending.coefficientInputs;
    inputs[0] = cutoffControl;
    inputs[1] = fm;
    inputs[2] = keyPitch;
    inputs[3] = settings.keyboardTracking;
    inputs[4] = settings.resonance;
    inputs[5] = (float) settings.volumeCorrection; // 1 when on
    // The cutoff limit and the rate, the last two, change only with the rate: prepare and reset set them.
    pending.twelveDb = settings.twelveDb;
}

inline void LadderFilter::prepareInput (float x) noexcept
{
    // A lone filter resamples up at once: the resampler's chain of dependent operations then
    // overlaps the voice's other work (envelopes, amplifier) instead of delaying the ladder, which
    // waits for it. Filters that run among others leave it to their group's takeGroupSteps, which
    // resamples four in the lanes of one vector, in fewer instructions. Every resampling path guards its input (non-finite
    // to 0, the magnitude limited) before it reaches a state, so x goes in as it stands.
    if (ranAmongOthers)
        pending.input = x;
    else
        upsampler.up4 (x, pending.upsampled);
}

inline void LadderFilter::upsample() noexcept
{
    upsampler.up4 (pending.input, pending.upsampled);
}
