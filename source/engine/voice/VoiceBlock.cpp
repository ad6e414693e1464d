#include "engine/voice/VoiceBlock.h"

#include "engine/voice/SynthVoiceSample.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace
{
// A lane mask's true: all bits set.
float allBits() noexcept
{
    const std::uint32_t bits = 0xFFFFFFFFu;
    float mask;
    std::memcpy (&mask, &bits, sizeof (mask));
    return mask;
}
} // namespace

VoiceBlock::VoiceBlock() noexcept
{
    prepare();
}

void VoiceBlock::prepare() noexcept
{
    laneSteps = &VoiceLaneSteps::inUse();
}

void VoiceBlock::takeOn (SynthVoice* const* voices, int count) noexcept
{
    jassert (count <= kMaxVoices);
    voicesTakenOn = std::min (count, kMaxVoices);
    for (int k = 0; k < voicesTakenOn; ++k)
    {
        auto& voice = *voices[k];
        auto& lanes = laneGroups[(std::size_t) (k / VoiceLanes::kLanes)];
        const int j = k % VoiceLanes::kLanes;
        voice.dco.moveToLane (lanes.oscillators, j);
        voice.filter.moveToLane (lanes.filters, j);
        lanes.members[j] = &voice.dco;
        lanes.voiceBits |= 1 << j;
        voice.blockLane = k;
    }
    // Lanes without a voice step too (their results unread): they take the first lane's rate and
    // resampler design, so that what they compute stays finite.
    for (auto& lanes : laneGroups)
    {
        auto& filters = lanes.filters;
        filters.sectionsA = laneGroups[0].filters.sectionsA;
        filters.sectionsB = laneGroups[0].filters.sectionsB;
        for (int j = 0; j < VoiceLanes::kLanes; ++j)
            if (lanes.members[j] == nullptr)
                for (int k = FilterRows::kRateInputs; k < FilterRows::kInputCount; ++k)
                    filters.inputs[k][j] = laneGroups[0].filters.inputs[k][0];
    }
}

void VoiceBlock::render (SynthVoice* const* voices, int count, const VoiceSampleInputs* inputs, float* sums, int sampleCount) noexcept
{
    jassert (count <= voicesTakenOn && sampleCount >= 1 && sampleCount <= kMaxSamples);
    if (count <= 0)
        return;
    // Most blocks play with the engine on, without MPE, MTS-ESP or the filter's FM: their voices'
    // samples then leave out what only those read.
    const auto& tuning = voices[0]->engineState->tuning;
    bool plain = true;
    for (int i = 0; i < sampleCount && plain; ++i)
        plain = SynthVoice::PlainValues::covers (*inputs[i].snapshot, tuning);
    if (plain)
        renderWith<SynthVoice::PlainValues> (voices, count, inputs, sums, sampleCount);
    else
        renderWith<SynthVoice::SharedValues> (voices, count, inputs, sums, sampleCount);
}

template <typename Values>
void VoiceBlock::renderWith (SynthVoice* const* voices, int count, const VoiceSampleInputs* inputs, float* sums, int sampleCount) noexcept
{
    int groups = 0; // the lane groups of the voices rendered
    for (int k = 0; k < count; ++k)
        groups |= 1 << (voices[k]->blockLane / VoiceLanes::kLanes);
    groupCount = 0;
    for (int g = 0; g < kLaneGroups; ++g)
        if (((groups >> g) & 1) != 0)
        {
            renderedGroups[(std::size_t) groupCount++] = &laneGroups[(std::size_t) g];
            clearRuns (laneGroups[(std::size_t) g], sampleCount);
        }
    setAside (voices, count, sampleCount);

    // A sample at a time: what every voice reads from the engine, worked out once; its voices' own
    // part, its oscillators, its filters' inputs; its ladders' four steps then run between those
    // parts of the next sample. The voices' amplifiers and the sum follow over the whole sub-block.
    const auto& tuning = voices[0]->engineState->tuning;
    for (int i = 0; i < sampleCount; ++i)
    {
        const Values values (*inputs[i].snapshot, tuning);
        const auto settings = SynthVoice::dcoSettings (*inputs[i].snapshot, inputs[i].pitchInstabilitySemitones);
        startVoices (voices, count, values, i);
        if (i > 0)
            stepLanes (laneSteps->laneSample, settings, i);
        else
        {
            stepLanes (laneSteps->oscillators, settings, 0);
            stepLanes (laneSteps->filterInputs, 0);
            stepLanes (laneSteps->firstLadderStep, 0);
        }
    }
    stepLanes (laneSteps->lastLadderSteps, sampleCount - 1);
    finishVoices (voices, count, sums, sampleCount);
    for (int a = 0; a < groupCount; ++a)
        if (setAsideLanes (*renderedGroups[(std::size_t) a]) != 0)
            laneSteps->putBack (*renderedGroups[(std::size_t) a], setAsideLanes (*renderedGroups[(std::size_t) a]));
}

void VoiceBlock::setAside (SynthVoice* const* voices, int count, int sampleCount) noexcept
{
    const bool longEnough = sampleCount >= VoiceLanes::kSetAsideFrom;
    for (auto& lanes : laneGroups)
        lanes.renderedBits = longEnough ? 0 : -1;
    if (longEnough)
        for (int k = 0; k < count; ++k)
            laneGroups[(std::size_t) (voices[k]->blockLane / VoiceLanes::kLanes)].renderedBits |= 1 << (voices[k]->blockLane % VoiceLanes::kLanes);
    for (int a = 0; a < groupCount; ++a)
    {
        auto& lanes = *renderedGroups[(std::size_t) a];
        if (setAsideLanes (lanes) == 0)
            continue;
        std::memcpy (lanes.savedOscillators, lanes.oscillatorState(), VoiceLanes::kOscillatorStateBytes);
        std::memcpy (lanes.savedFilters, lanes.filterState(), VoiceLanes::kFilterStateBytes);
    }
}

void VoiceBlock::clearRuns (VoiceLanes& lanes, int sampleCount) noexcept
{
    std::fill_n (lanes.runsBits, sampleCount, 0);
    std::fill_n (&lanes.runs[0][0], sampleCount * VoiceLanes::kLanes, 0.0f);
}

template <typename Values>
void VoiceBlock::startVoices (SynthVoice* const* voices, int count, const Values& v, int i) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        auto& lanes = laneGroups[(std::size_t) (voices[k]->blockLane / VoiceLanes::kLanes)];
        lanes.fmChoice[i] = v.fmChoice();
        lanes.fmIntensity[i] = v.filterSettings().fmIntensity;
        lanes.twelveDb[i] = v.filterSettings().twelveDb;
        startVoice (*voices[k], voiceRows[(std::size_t) k], v, i);
    }
}

template <typename Values>
void VoiceBlock::startVoice (SynthVoice& voice, VoiceRows& rows, const Values& v, int i) noexcept
{
    using Step = SynthVoice::SampleStep;
    auto& start = rows.start[i];
    auto& lanes = laneGroups[(std::size_t) (voice.blockLane / VoiceLanes::kLanes)];
    const int j = voice.blockLane % VoiceLanes::kLanes;
    start.step = voice.skipSilentSample (v) ? Step::silent : voice.startSample (v, start, lanes.pitch[i][j], lanes.envelope[i][j]);
    rows.envelope[i] = voice.pendingEnvelope; // the amplitude envelope's step
    if (start.step == Step::silent)
        return;
    // The voice's own part of the rest of its sample: nothing in it waits for the lanes.
    voice.continueSample (v, start, &lanes.inputs[i][0][j], VoiceLanes::kLanes);
    rows.level[i] = voice.pendingLevel;
    lanes.runsBits[i] |= 1 << j;
    lanes.runs[i][j] = allBits();
}

void VoiceBlock::finishVoices (SynthVoice* const* voices, int count, float* sums, int sampleCount) noexcept
{
    // A voice at a time over the sub-block: each sample still adds its voices in voice order.
    for (int k = 0; k < count; ++k)
    {
        auto& voice = *voices[k];
        const auto& rows = voiceRows[(std::size_t) k];
        const auto& lanes = laneGroups[(std::size_t) (voice.blockLane / VoiceLanes::kLanes)];
        const int j = voice.blockLane % VoiceLanes::kLanes;
        for (int i = 0; i < sampleCount; ++i)
            if (rows.start[i].step == SynthVoice::SampleStep::audible)
                sums[i] += voice.finishAmplifier (lanes.filtered[i][j], rows.level[i], rows.envelope[i]);
    }
}
