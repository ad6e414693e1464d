#pragma once

#include "engine/voice/Dco.h"
#include "engine/voice/LadderFilter.h"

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

    // A sub-block's samples, one row per sample: where the voices run (bit j and lane j, all bits
    // set), what the oscillators take and their mixes, the filters' coefficient inputs (the voices'
    // own; the FM is worked out in the lanes, the rate's are the rows') and their outputs; and what
    // every lane reads of the sample: the FM source and depth and the filter's slope.
    int runsBits[kMaxSamples] {};
    alignas (32) float runs[kMaxSamples][kLanes] {};
    alignas (32) float pitch[kMaxSamples][kLanes] {}, envelope[kMaxSamples][kLanes] {};
    alignas (32) float oscillator[kMaxSamples][kLanes] {};
    alignas (32) float inputs[kMaxSamples][FilterRows::kRateInputs][kLanes] {};
    alignas (32) float filtered[kMaxSamples][kLanes] {};
    int fmChoice[kMaxSamples] {}; // 0: none, 1: the pulse, 2: the saw, 3: the sub, 4: the noise
    float fmIntensity[kMaxSamples] {};
    bool twelveDb[kMaxSamples] {};
};

// The lane steps of a sub-block of sampleCount samples, one loop over the samples for all eight
// lanes, written once over a lane type (VoiceLaneSteps.h) and built for two: the baseline x86-64
// type and, in a file of its own built for AVX, the AVX type. In each sample, for the lanes that
// run: the oscillators (settings[i]), the FM smoothing and the filters. The filters' ladders are
// one long chain of dependent steps from sample to sample; the oscillators of the next sample
// overlap it.
struct VoiceLaneSteps
{
    void (*run) (VoiceLanes& lanes, const DcoSettings* settings, int sampleCount) noexcept;

    // The AVX steps where the processor has them and they are in use (see CpuLanes.h), else the
    // baseline ones: chosen when a voice block is made or prepared.
    static const VoiceLaneSteps& inUse() noexcept;
};

#if defined(ZEM_LADDER_AVX)
// The AVX steps (VoiceLanesAvx.cpp); only where the processor has AVX.
const VoiceLaneSteps& avxVoiceLaneSteps() noexcept;
#endif
