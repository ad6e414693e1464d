#pragma once

#include "engine/voice/SynthVoice.h"
#include "engine/voice/VoiceLanes.h"

#include <array>

// What the voices read from the engine in one sample besides their own state.
struct VoiceSampleInputs
{
    const ParameterSnapshot* snapshot = nullptr; // the parameters as the sample has them
    float pitchInstabilitySemitones = 0.0f;      // the oscillators' shared drift
};

// Renders the voices it has taken on over a sub-block of samples. Voice k lives in lane k (lane
// k % 8 of lane group k / 8) from the moment it is taken on: its oscillator's and filter's state
// is kept there, in rows of eight lanes (VoiceLanes), and the lane steps work on it where it is.
// One renderer for any number of voices, in three stages:
//   1. each voice's own part of its sample (glide, pitch, envelopes, smoothers, the expression
//      record, the filter's coefficient inputs but the FM, the amplifier's level): every voice in
//      turn, in voice order, since voices that play one note share its record; it says which lanes
//      run in the sample;
//   2. the lanes, eight voices at a time (VoiceLaneSteps): the oscillators, the FM smoothing, the
//      filters' resampling up and coefficients, and their ladders and resampling down;
//   3. over the sub-block, the DC blocker and the amplifier of each sounding voice, and the sum in
//      voice order.
// Stages 1 and 2 go a sample at a time. The ladders' steps are the one long chain of dependent
// operations, so they run spread over the next sample's stages 1 and 2, which then overlap them: a
// sample's first step after its filter inputs, its last three in the next sample's lane step,
// between its oscillators and filter inputs, the ladders' state kept in registers throughout.
// A lane whose voice does not run in a sample keeps its state. Every sample computes exactly what
// SynthVoice::renderVoiceSample computes for each voice in turn. Nothing may change a voice within
// a sub-block: note starts and releases, the LFO gate and the rest of the players' work come
// between sub-blocks.
//
// The rows are members, so an owner keeps one block renderer (about 100 kB) and no rendering
// allocates. Audio thread only, but for takeOn.
class VoiceBlock
{
public:
    static constexpr int kMaxSamples = VoiceLanes::kMaxSamples;
    static constexpr int kMaxVoices = 24;
    static constexpr int kLaneGroups = kMaxVoices / VoiceLanes::kLanes;

    VoiceBlock() noexcept;

    // Takes the voices on, voice k into lane k, for as long as both live: before they play (their
    // owners do it as they make them). count: up to kMaxVoices.
    void takeOn (SynthVoice* const* voices, int count) noexcept;

    // Chooses the lane type from the processor (AVX where it has it, see CpuLanes.h).
    void prepare() noexcept;

    // count distinct voices this block has taken on, in the order it took them on (0..kMaxVoices),
    // over sampleCount samples (1..kMaxSamples): sums[i] gets sample i of the voices added, in that
    // order. Voices left out do not run.
    void render (SynthVoice* const* voices, int count, const VoiceSampleInputs* inputs, float* sums, int sampleCount) noexcept;

private:
    // What one voice's stages hand on besides its lanes, a row per sample.
    struct VoiceRows
    {
        SynthVoice::SampleStart start[kMaxSamples];
        float level[kMaxSamples];     // the amplifier's level ...
        double envelope[kMaxSamples]; // ... and envelope
    };

    template <typename Values>
    void renderWith (SynthVoice* const* voices, int count, const VoiceSampleInputs* inputs, float* sums, int sampleCount) noexcept;
    // Stage 1 for sample i, and for a voice.
    template <typename Values>
    void startVoices (SynthVoice* const* voices, int count, const Values& values, int i) noexcept;
    template <typename Values>
    void startVoice (SynthVoice& voice, VoiceRows& rows, const Values& values, int i) noexcept;
    static void clearRuns (VoiceLanes& lanes, int sampleCount) noexcept;
    // The lanes of the lane groups rendered whose voices are not among voices, set aside for a
    // sub-block of sampleCount samples where it is long enough (see VoiceLanes::renderedBits).
    void setAside (SynthVoice* const* voices, int count, int sampleCount) noexcept;
    static int setAsideLanes (const VoiceLanes& lanes) noexcept { return lanes.voiceBits & ~lanes.renderedBits; }
    // A lane step in the lane groups of the voices rendered.
    template <typename... Parameters, typename... Arguments>
    void stepLanes (void (*step) (VoiceLanes&, Parameters...) noexcept, const Arguments&... arguments) noexcept
    {
        for (int a = 0; a < groupCount; ++a)
            step (*renderedGroups[(std::size_t) a], arguments...);
    }
    // Stage 3 over the sub-block's sampleCount samples.
    void finishVoices (SynthVoice* const* voices, int count, float* sums, int sampleCount) noexcept;

    std::array<VoiceLanes, kLaneGroups> laneGroups {};
    std::array<VoiceRows, kMaxVoices> voiceRows {};
    std::array<VoiceLanes*, kLaneGroups> renderedGroups {}; // the lane groups of the voices rendered
    int groupCount = 0;
    const VoiceLaneSteps* laneSteps;
    int voicesTakenOn = 0;
};
