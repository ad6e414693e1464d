#pragma once

#include "engine/voice/SynthVoice.h"

#include <array>

// What the voices read from the engine in one sample besides their own state.
struct VoiceSampleInputs
{
    const ParameterSnapshot* snapshot = nullptr; // the parameters as the sample has them
    float pitchInstabilitySemitones = 0.0f;      // the oscillators' shared drift
};

// Renders a set of voices over a sub-block of samples, stage by stage, each stage a loop over the
// samples for all voices; voice k of the set is in lane k throughout. In order:
//   1. the starts (glide, pitch, envelopes, smoothers, the expression record): a sample at a time,
//      every voice in it, in voice order, since voices that play one note share its record;
//   2. a sample at a time, the running voices: the oscillators (side by side in lanes where there
//      are enough), the filters' coefficients and input (resampled up; a group's together, in
//      lanes, where all its voices run) and the amplifiers' levels;
//   3. the ladders, the one serial loop: a sample at a time, the voices' four oversampled steps side
//      by side, each ladder's stages kept in lanes for the whole sub-block, then resampling down;
//   4. per voice over the samples: the DC blocker and the amplifier;
//   5. the sum, each sample's voices added in voice order.
// The ladders' steps are one long chain of dependent operations, so they run a sample behind the
// rest: a lone voice's steps, and the groups' where the processor has AVX, run one by one between
// the parts of the next sample's stages 1 and 2, and 4 and 5 follow each sample's resampling down.
// Every sample computes exactly what SynthVoice::renderVoiceSample computes for each voice in turn.
// Nothing may change a voice within a sub-block: note starts and releases, the LFO gate and the
// rest of the players' work come between sub-blocks.
//
// The scratch rows are members, so an owner keeps one block renderer (about 70 kB) and no
// rendering allocates. Audio thread only.
class VoiceBlock
{
public:
    static constexpr int kMaxSamples = 32;
    static constexpr int kMaxVoices = 24;

    // count distinct voices (0..kMaxVoices) over sampleCount samples (1..kMaxSamples): sums[i]
    // gets sample i of the voices added, in the order given.
    void render (SynthVoice* const* voices, int count, const VoiceSampleInputs* inputs, float* sums, int sampleCount) noexcept;

private:
    // What one voice's stages hand on, a row per sample.
    struct Lane
    {
        SynthVoice::SampleStart start[kMaxSamples];
        float oscillatorPitch[kMaxSamples], filterEnvelope[kMaxSamples]; // what the oscillator takes
        float level[kMaxSamples];                                        // the amplifier's level ...
        double envelope[kMaxSamples];                                    // ... and envelope
        float output[kMaxSamples];                                       // the filter's, then the amplifier's
        bool runs;                                                       // some sample is not silent
        int group, slot;                                                 // where its ladder steps, when in a group
    };

    // Two or more running voices step their ladders eight at a time, one voice in each lane (two
    // independent chains of four-lane vectors): a group's sample, each row a lane per voice. A lane
    // left empty (or a voice silent in the sample) does not run: it steps whatever its rows hold from
    // before (finite values: they start as zeros), its stages are kept as they were and its outputs
    // are not read.
    static constexpr int kGroupLanes = 8;
    static constexpr int kMaxGroups = (kMaxVoices + kGroupLanes - 1) / kGroupLanes;
#if defined(ZEM_LADDER_AVX)
    // Where the processor has AVX, the eight lanes step in one register (LadderFilter::groupStep).
    using GroupSteps = LadderFilter::GroupSteps;
#else
    struct GroupSteps
    {
        alignas (32) float input[4][kGroupLanes]; // the oversampled input times the input gain, in time order
        alignas (32) float gain[kGroupLanes];
        alignas (32) float feedback[kGroupLanes];
        alignas (32) float firstLoopFactor[kGroupLanes];
        alignas (32) float otherLoopFactor[kGroupLanes];
        alignas (32) float twoPole[kGroupLanes]; // all bits set where the two-pole output is kept
    };
#endif
    struct GroupSample
    {
        GroupSteps steps;
        alignas (32) float runs[kGroupLanes]; // all bits set where the voice runs in the sample
    };
    struct Group
    {
        int voices[kGroupLanes]; // indices of the voices, in lane order
        LadderFilter* filters[kGroupLanes]; // their filters
        int count;
        alignas (32) float allRun[kGroupLanes]; // runs where all its voices run: all bits set in its lanes, none beyond
        GroupSample samples[kMaxSamples]; // sample i in row i, or in row i & 1 where the ladders step a sample behind
    };

    template <typename Values>
    void renderWith (SynthVoice* const* voices, int count, const VoiceSampleInputs* inputs, float* sums, int sampleCount) noexcept;
    static void fillSlot (GroupSample& sample, int slot, const LadderFilter::LoneSteps& steps) noexcept;
    // The lane of a voice that does not run in the sample.
    static void clearSlot (GroupSample& sample, int slot) noexcept;
    void stepGroupLadders (SynthVoice* const* voices, Group& group, int sampleCount) noexcept;
    // The sample's four outputs of a group's voice (slot) resampled down, unless it is silent.
    void finishGroupSample (Group& group, int slot, int sample, LadderFilter& filter, const float (&outputs)[4]) noexcept;
    // Stages 4 and 5.
    void finishVoices (SynthVoice* const* voices, int count, float* sums, int sampleCount) noexcept;
#if defined(ZEM_LADDER_AVX)
    // Stages 1 to 3 of the groups, each sample's ladder steps (one AVX register for a group's eight
    // lanes) between the parts of the next sample: startVoices (i) and continueVoices (i, between).
    template <typename Start, typename Continue>
    void renderGroupsAvx (SynthVoice* const* voices, int groupCount, float* sums, int sampleCount, Start&& startVoices, Continue&& continueVoices) noexcept;
    static void loadSlot (LadderFilter::GroupStages& stages, int slot, LadderFilter& filter) noexcept;
    static void storeSlot (const LadderFilter::GroupStages& stages, int slot, LadderFilter& filter) noexcept;
    // After a sample's four steps (its row: sample & 1): the check of the stages and the resampling down.
    void finishGroupSampleAvx (Group& group, LadderFilter::GroupStages& stages, int sample) noexcept;
#endif

    std::array<Lane, kMaxVoices> lanes {};
    std::array<Group, kMaxGroups> groups {};
#if defined(ZEM_LADDER_AVX)
    std::array<LadderFilter::GroupStages, kMaxGroups> groupStages;
#endif
};
