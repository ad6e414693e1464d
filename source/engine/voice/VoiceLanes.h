#pragma once

#include "engine/voice/Dco.h"
#include "engine/voice/LadderFilter.h"

#include <cstddef>

// Eight voices side by side, voice j in lane j: their oscillators' and filters' state (the rows),
// and what the stages of a sub-block hand on, a row of eight lanes per sample.
struct VoiceLanes
{
    static constexpr int kLanes = 8;
    static constexpr int kMaxSamples = 32;

    // The voices' state, in their lanes for as long as they live.
    DcoRows oscillators;
    FilterRows filters;
    Dco* members[kLanes] {}; // the oscillator in each lane (null where none)
    int voiceBits = 0;       // the lanes with a voice (bit j for lane j)
    // The lanes of the voices a sub-block renders (bit j for lane j; all bits: every lane with a
    // voice). Where the sub-block is long enough (kSetAsideFrom samples), the other lanes with a
    // voice are set aside for it: their state is saved before and put back after, so that a
    // sample in which every rendered voice runs steps all lanes with plain stores. In a shorter
    // one every lane with a voice counts, and one that does not run keeps its state sample by
    // sample.
    static constexpr int kSetAsideFrom = 8;
    int renderedBits = -1;

    // A sub-block's samples, one row per sample: where the voices run (bit j and lane j, all bits
    // set), what the oscillators take and their mixes, the filters' coefficient inputs (the voices'
    // own; the FM is worked out in the lanes, the rate's are the rows') and their outputs; and what
    // every lane reads of the sample: the FM source and depth and the filter's slope.
    int runsBits[kMaxSamples] {};
    alignas (32) float runs[kMaxSamples][kLanes] {};
    alignas (32) float pitch[kMaxSamples][kLanes] {}, envelope[kMaxSamples][kLanes] {};
    alignas (32) float oscillator[kMaxSamples][kLanes] {}, fm[kMaxSamples][kLanes] {};
    alignas (32) float inputs[kMaxSamples][FilterRows::kRateInputs][kLanes] {};
    alignas (32) float filtered[kMaxSamples][kLanes] {};
    int fmChoice[kMaxSamples] {}; // 0: none, 1: the pulse, 2: the saw, 3: the sub, 4: the noise
    float fmIntensity[kMaxSamples] {};
    bool twelveDb[kMaxSamples] {};

    // What a sample's four ladder steps take: the oversampled input times the input gain, in time
    // order, and the coefficients; and while they run, the stages from before the first and the
    // outputs kept.
    struct LadderSteps
    {
        alignas (32) float input[4][kLanes];
        alignas (32) float gain[kLanes], feedback[kLanes], firstLoopFactor[kLanes], otherLoopFactor[kLanes];
    };
    LadderSteps ladderSteps[kMaxSamples] {};
    alignas (32) float before[5][kLanes] {};
    alignas (32) float kept[4][kLanes] {};
    int firstStepLanes = kLanes; // the lanes a sample's first ladder step stepped (8, or the lower 4)

    // The rows of state that the lane steps move, lane by lane: the oscillators' (from the jitter
    // to the rings) and the filters' (from the ladder to the output); and a copy of them, from
    // which the lanes set aside get their state back.
    static constexpr std::size_t kOscillatorStateBytes = offsetof (DcoRows, ringIndex) - offsetof (DcoRows, jitter);
    static constexpr std::size_t kFilterStateBytes = offsetof (FilterRows, sectionsA) - offsetof (FilterRows, stage);
    static constexpr std::size_t kRowBytes = sizeof (float) * kLanes;
    static_assert (kOscillatorStateBytes % kRowBytes == 0 && kFilterStateBytes % kRowBytes == 0);
    unsigned char* oscillatorState() noexcept { return reinterpret_cast<unsigned char*> (&oscillators) + offsetof (DcoRows, jitter); }
    unsigned char* filterState() noexcept { return reinterpret_cast<unsigned char*> (&filters) + offsetof (FilterRows, stage); }
    alignas (32) unsigned char savedOscillators[kOscillatorStateBytes] {};
    alignas (32) unsigned char savedFilters[kFilterStateBytes] {};
};

// The lane steps of a sample, for the lanes that run in it (none where none does), written once
// over a lane type (VoiceLaneSteps.h) and built for two: the baseline x86-64 type and, in a file of
// its own built for AVX, the AVX type; each in two widths, the eight lanes or, in a sample where
// only the lower four run, those four (the others stay as they are). The filters' ladders are the one long chain of dependent
// steps, from sample to sample; their steps come one at a time, so that a caller can put other
// work between them, which then overlaps the chain.
struct VoiceLaneSteps
{
    // Sample i's oscillators and the FM smoothing; then the filters' resampling up and their
    // coefficients, what the ladders take.
    void (*oscillators) (VoiceLanes& lanes, const DcoSettings& settings, int i) noexcept;
    void (*filterInputs) (VoiceLanes& lanes, int i) noexcept;
    // Sample i's first ladder step, after its filter inputs: the first sample of a sub-block.
    void (*firstLadderStep) (VoiceLanes& lanes, int i) noexcept;
    // Sample i - 1's last three ladder steps, with sample i's oscillators and filter inputs between
    // them, then sample i's first ladder step (i >= 1), the ladders' state in registers throughout;
    // after a sample's last step, the check that restarts a ladder whose state is not finite and
    // the resampling down: the filters' outputs.
    void (*laneSample) (VoiceLanes& lanes, const DcoSettings& settings, int i) noexcept;
    // Sample i's last three ladder steps and what follows them: the last sample of a sub-block.
    void (*lastLadderSteps) (VoiceLanes& lanes, int i) noexcept;
    // The lanes in laneBits (bit j for lane j) get back the state saved in lanes.
    void (*putBack) (VoiceLanes& lanes, int laneBits) noexcept;

    // The AVX steps where the processor has them and they are in use (see CpuLanes.h), else the
    // baseline ones: chosen when a voice block is made or prepared.
    static const VoiceLaneSteps& inUse() noexcept;
};

#if defined(ZEM_LADDER_AVX)
// The AVX steps (VoiceLanesAvx.cpp); only where the processor has AVX.
const VoiceLaneSteps& avxVoiceLaneSteps() noexcept;
#endif
