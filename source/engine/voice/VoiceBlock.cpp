#include "engine/voice/VoiceBlock.h"

#include "engine/voice/SynthVoiceSample.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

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

void VoiceBlock::fillSlot (GroupSample& sample, int slot, const LadderFilter::LoneSteps& steps) noexcept
{
    auto& s = sample.steps;
    for (int i = 0; i < 4; ++i)
        s.input[i][slot] = steps.upsampled[(std::size_t) i] * steps.inputGain;
    s.gain[slot] = steps.gain;
    s.feedback[slot] = steps.feedback;
    s.firstLoopFactor[slot] = steps.firstLoopFactor;
    s.otherLoopFactor[slot] = steps.otherLoopFactor;
    s.twoPole[slot] = steps.twelveDb ? allBits() : 0.0f;
    sample.runs[slot] = allBits();
}

void VoiceBlock::clearSlot (GroupSample& sample, int slot) noexcept
{
    sample.runs[slot] = 0.0f;
}

void VoiceBlock::finishGroupSample (Group& group, int slot, int sample, LadderFilter& filter, const float (&outputs)[4]) noexcept
{
    auto& lane = lanes[(std::size_t) group.voices[slot]];
    if (lane.start[sample].step != SynthVoice::SampleStep::silent)
        lane.output[sample] = filter.resampleDown ({ outputs[0], outputs[1], outputs[2], outputs[3] });
}

void VoiceBlock::stepGroupLadders (SynthVoice* const* voices, Group& group, int sampleCount) noexcept
{
    using V = SimdFloat8;
    // Lanes left empty load and store the first voice's stages; what they compute is thrown away.
    LadderFilter* filters[kGroupLanes];
    for (int slot = 0; slot < kGroupLanes; ++slot)
        filters[slot] = &voices[group.voices[slot < group.count ? slot : 0]]->filter;
    alignas (16) float unused[4] {};
    const auto load = [&] (ladder::State<V>& st)
    {
        const float* rows[kGroupLanes];
        alignas (16) float previous[kGroupLanes];
        for (int slot = 0; slot < kGroupLanes; ++slot)
        {
            rows[slot] = filters[slot]->ladderState().stage.data();
            previous[slot] = filters[slot]->ladderState().previousInput;
        }
        loadTransposed4 (rows, st.stage.data());
        st.previousInput = V::load (previous);
    };
    const auto store = [&] (const ladder::State<V>& st)
    {
        float* rows[kGroupLanes];
        alignas (16) float previous[kGroupLanes];
        for (int slot = 0; slot < kGroupLanes; ++slot)
            rows[slot] = slot < group.count ? filters[slot]->ladderState().stage.data() : unused;
        storeTransposed4 (st.stage.data(), rows);
        st.previousInput.store (previous);
        for (int slot = 0; slot < group.count; ++slot)
            filters[slot]->ladderState().previousInput = previous[slot];
    };

    ladder::State<V> st;
    load (st);
    for (int i = 0; i < sampleCount; ++i)
    {
        const auto& s = group.samples[i].steps;
        const ladder::State<V> before = st;
        const V gain = V::load (s.gain), feedback = V::load (s.feedback), twoPole = V::load (s.twoPole);
        V kept[4];
        for (std::size_t k = 0; k < 4; ++k)
        {
            const auto out = ladder::step (st, V::load (s.input[k]), gain, feedback, V::load (k == 0 ? s.firstLoopFactor : s.otherLoopFactor));
            kept[k] = lanes::select (twoPole, out.twoPole, out.fourPole);
        }
        // A voice silent in this sample keeps its stages.
        const V runs = V::load (group.samples[i].runs);
        for (std::size_t k = 0; k < 4; ++k)
            st.stage[k] = lanes::select (runs, st.stage[k], before.stage[k]);
        st.previousInput = lanes::select (runs, st.previousInput, before.previousInput);

        alignas (16) float outputs[kGroupLanes][4];
        float* keptRows[kGroupLanes];
        for (int slot = 0; slot < kGroupLanes; ++slot)
            keptRows[slot] = outputs[slot];
        storeTransposed4 (kept, keptRows);
        if (! LadderCore::lanesFinite ({ st.stage[0].low, st.stage[1].low, st.stage[2].low, st.stage[3].low, st.previousInput.low, st.stage[0].high,
                                         st.stage[1].high, st.stage[2].high, st.stage[3].high, st.previousInput.high }))
        {
            // As each filter's own check after its steps: a ladder whose state is not finite starts afresh.
            store (st);
            for (int slot = 0; slot < group.count; ++slot)
                if (filters[slot]->restartLadderIfNotFinite())
                    std::fill (outputs[slot], outputs[slot] + 4, 0.0f);
            load (st);
        }
        for (int slot = 0; slot < group.count; ++slot)
            finishGroupSample (group, slot, i, *filters[slot], outputs[slot]);
    }
    store (st);
}

void VoiceBlock::render (SynthVoice* const* voices, int count, const VoiceSampleInputs* inputs, float* sums, int sampleCount) noexcept
{
    jassert (count <= kMaxVoices && sampleCount >= 1 && sampleCount <= kMaxSamples);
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
    using Step = SynthVoice::SampleStep;
    const int n = sampleCount;

    // What every voice reads from the engine, worked out once a sample.
    const auto& tuning = voices[0]->engineState->tuning;
    // Rows made for the block's samples only: a block of one sample clears nothing for the others.
    alignas (Values) unsigned char valueRows[kMaxSamples][sizeof (Values)];
    alignas (DcoSettings) unsigned char settingRows[kMaxSamples][sizeof (DcoSettings)];
    const auto values = [&valueRows] (int i) -> const Values& { return *std::launder (reinterpret_cast<const Values*> (valueRows[i])); };
    const auto oscillatorSettings = [&settingRows] (int i) -> const DcoSettings&
    { return *std::launder (reinterpret_cast<const DcoSettings*> (settingRows[i])); };
    for (int i = 0; i < n; ++i)
    {
        new (valueRows[i]) Values (*inputs[i].snapshot, tuning);
        new (settingRows[i]) DcoSettings (SynthVoice::dcoSettings (*inputs[i].snapshot, inputs[i].pitchInstabilitySemitones));
    }

    // 1. The starts of a sample: voices that play one note step its expression record in turn.
    // The lambdas below copy what they capture into locals first: stores through the voices could
    // alias a captured reference, which would then be loaded again for every voice.
    const auto startVoices = [&] (int i)
    {
        SynthVoice* const* const vs = voices;
        const int voiceCount = count;
        const Values& v = values (i);
        for (int k = 0; k < voiceCount; ++k)
        {
            auto& voice = *vs[k];
            auto& lane = lanes[(std::size_t) k];
            auto& start = lane.start[i];
            if (voice.skipSilentSample (v))
                start.step = Step::silent;
            else
                start.step = voice.startSample (v, start, lane.oscillatorPitch[i], lane.filterEnvelope[i]);
            lane.envelope[i] = voice.pendingEnvelope; // the amplitude envelope's step
        }
    };

    // Where each running voice's ladder steps: in a lane of a group. A group's sample i is in its
    // row i & rowMask: the groups that step their ladders a sample behind the rest need two rows.
    int groupCount = 0;
    int rowMask = ~0;
#if defined(ZEM_LADDER_AVX)
    const bool groupsInLanes = LadderFilter::groupStepsInUse();
#endif
    const auto formGroups = [&]
    {
        for (int k = 0; k < count; ++k)
        {
            auto& lane = lanes[(std::size_t) k];
            if (! lane.runs)
                continue;
            if (groupCount == 0 || groups[(std::size_t) groupCount - 1].count == kGroupLanes)
                groups[(std::size_t) groupCount++].count = 0;
            auto& group = groups[(std::size_t) groupCount - 1];
            lane.group = groupCount - 1;
            lane.slot = group.count;
            group.voices[group.count++] = k;
        }
        for (int g = 0; g < groupCount; ++g)
        {
            auto& group = groups[(std::size_t) g];
            for (int slot = 0; slot < kGroupLanes; ++slot)
                group.allRun[slot] = slot < group.count ? allBits() : 0.0f;
        }
        // The empty lanes of the last group do not run (its voices' lanes are set every sample).
        auto& last = groups[(std::size_t) groupCount - 1];
        for (int i = 0; i < n && (i & rowMask) == i; ++i)
            std::fill (last.samples[i].runs, last.samples[i].runs + kGroupLanes, 0.0f);
    };

    // 2. The rest of a sample but the ladders, for the running voices: their oscillators (side by
    // side in lanes where there are enough of them), their filters' coefficients and input and
    // their levels; then each group's ladder steps, taken out of its filters together (resampled up
    // and worked out in lanes) where all its voices run in the sample, else one filter at a time.
    // between (0..2) comes between its parts: another sample's ladder steps may run there.
    const auto continueVoices = [&] (int i, auto&& between)
    {
        SynthVoice* const* const vs = voices;
        const int voiceCount = count, groupTotal = groupCount, row = i & rowMask;
        const Values& v = values (i);
        int which[kMaxVoices];
        Dco* oscillators[kMaxVoices];
        float pitches[kMaxVoices], envelopes[kMaxVoices], oscillatorOutputs[kMaxVoices];
        bool someSilent[kMaxGroups] {}; // a group with a voice silent in the sample
        int r = 0;
        for (int k = 0; k < voiceCount; ++k)
        {
            auto& lane = lanes[(std::size_t) k];
            if (! lane.runs)
                continue;
            if (lane.start[i].step == Step::silent)
            {
                clearSlot (groups[(std::size_t) lane.group].samples[row], lane.slot);
                someSilent[lane.group] = true;
                continue;
            }
            which[r] = k;
            oscillators[r] = &vs[k]->dco;
            pitches[r] = lane.oscillatorPitch[i];
            envelopes[r] = lane.filterEnvelope[i];
            oscillatorOutputs[r] = 0.0f;
            ++r;
        }
        // The oscillators in lanes load the rows just stored element by element: work between
        // keeps those loads from waiting on the stores.
        between (0);
        if (r >= Dco::kFewestForLanes)
            Dco::processLanes (oscillators, r, pitches, envelopes, oscillatorOutputs, oscillatorSettings (i));
        else
            for (int j = 0; j < r; ++j)
                oscillators[j]->process (oscillatorOutputs[j], pitches[j], envelopes[j], oscillatorSettings (i));
        between (1);
        for (int j = 0; j < r; ++j)
        {
            auto& voice = *vs[which[j]];
            auto& lane = lanes[(std::size_t) which[j]];
            voice.continueSample (v, lane.start[i], oscillatorOutputs[j]);
            lane.level[i] = voice.pendingLevel;
        }
        between (2);
        for (int g = 0; g < groupTotal; ++g)
        {
            auto& group = groups[(std::size_t) g];
            auto& sample = group.samples[row];
#if defined(ZEM_LADDER_AVX)
            // Where the processor has AVX, the groups step in lanes and their filters are gathered.
            if (! someSilent[g] && groupsInLanes)
            {
                std::memcpy (sample.runs, group.allRun, sizeof (sample.runs));
                // The lanes beyond the group repeat its filters' steps; they do not run, so those
                // steps change nothing.
                LadderFilter::takeGroupSteps (group.filters, group.count, sample.steps);
                continue;
            }
#endif
            for (int slot = 0; slot < group.count; ++slot)
                if (lanes[(std::size_t) group.voices[slot]].start[i].step != Step::silent)
                    fillSlot (sample, slot, vs[group.voices[slot]]->filter.takeLoneSteps());
        }
    };

    // Which voices may run: a voice silent at the start of the block stays so unless the engine is
    // switched on again within it (nothing else changes a voice within a block), so this is known
    // before the starts. One that turns out silent throughout has nothing to step.
    int mayRun = 0;
    for (int k = 0; k < count; ++k)
    {
        const auto& voice = *voices[k];
        bool runs = ! voice.isSilentWith (values (0).engineOff());
        for (int i = 1; i < n && ! runs; ++i)
            runs = ! voice.ampEnvelope.isIdle() && ! values (i).engineOff();
        lanes[(std::size_t) k].runs = runs;
        mayRun += runs ? 1 : 0;
    }
    if (mayRun == 0)
    {
        for (int i = 0; i < n; ++i)
            startVoices (i);
        return;
    }

    // A lone voice: stages 1 to 3 in one loop, each sample's ladder steps between the parts of the
    // next sample, which the ladder's long chain then overlaps; stages 4 and 5 follow each sample's
    // resampling down, as no other voice sounds.
    if (mayRun == 1)
    {
        int k = 0;
        while (! lanes[(std::size_t) k].runs)
            ++k;
        auto& lane = lanes[(std::size_t) k];
        auto& voice = *voices[k];
        auto& filter = voice.filter;
        auto stages = filter.loadStages();
        int waiting = -1; // the sample whose ladder steps wait
        LadderFilter::LoneSteps steps {};
        const auto step = [&] (std::size_t part)
        {
            if (waiting >= 0)
                filter.loneStep (stages, steps, part);
        };
        const auto finish = [&] (float filtered)
        {
            if (lane.start[waiting].step == Step::audible)
                sums[waiting] += voice.finishAmplifier (filtered, lane.level[waiting], lane.envelope[waiting]);
        };
        for (int i = 0; i < n; ++i)
        {
            step (0);
            startVoices (i);
            const auto& start = lane.start[i];
            const bool runs = start.step != Step::silent;
            float oscillator = 0.0f;
            if (runs)
                voice.dco.process (oscillator, lane.oscillatorPitch[i], lane.filterEnvelope[i], oscillatorSettings (i));
            step (1);
            if (runs)
                voice.continueSample (values (i), start, oscillator);
            step (2);
            LadderFilter::LoneSteps next {};
            if (runs)
            {
                next = filter.takeLoneSteps();
                lane.level[i] = voice.pendingLevel;
            }
            step (3);
            if (waiting >= 0)
                finish (filter.finishTakenSample (stages));
            waiting = runs ? i : -1;
            steps = next;
        }
        if (waiting >= 0)
            finish (filter.stepTakenSample (stages, steps));
        filter.storeStages (stages);
        return;
    }

#if defined(ZEM_LADDER_AVX)
    // Where the processor has AVX, the groups' ladders step as the lone voice's do.
    if (groupsInLanes)
    {
        rowMask = 1;
        formGroups();
        renderGroupsAvx (voices, groupCount, sums, n, startVoices, continueVoices);
        return;
    }
#endif

    // Else stage by stage: 3, the ladders, is the one serial loop, a sample at a time with each
    // ladder's stages held in lanes for the whole block, then resampling down.
    formGroups();
    for (int i = 0; i < n; ++i)
        startVoices (i);
    for (int i = 0; i < n; ++i)
        continueVoices (i, [] (int) {});
    for (int g = 0; g < groupCount; ++g)
        stepGroupLadders (voices, groups[(std::size_t) g], n);
    finishVoices (voices, count, sums, n);
}

#if defined(ZEM_LADDER_AVX)
template <typename Start, typename Continue>
void VoiceBlock::renderGroupsAvx (SynthVoice* const* voices, int groupCount, float* sums, int sampleCount, Start&& startVoices,
                                  Continue&& continueVoices) noexcept
{
    // Each group's stages stay in memory between the steps; lanes left empty hold copies of its
    // voices' stages, which they keep.
    for (int g = 0; g < groupCount; ++g)
    {
        auto& group = groups[(std::size_t) g];
        for (int slot = 0; slot < group.count; ++slot)
            group.filters[slot] = &voices[group.voices[slot]]->filter;
        LadderFilter::loadGroupStages (group.filters, group.count, groupStages[(std::size_t) g]);
    }

    int waiting = -1; // the sample whose ladder steps wait
    const auto step = [&] (std::size_t k)
    {
        if (waiting < 0)
            return;
        for (int g = 0; g < groupCount; ++g)
        {
            const auto& sample = groups[(std::size_t) g].samples[waiting & 1];
            LadderFilter::groupStep (groupStages[(std::size_t) g], sample.steps, sample.runs, k);
        }
    };
    // The waiting sample's end: its outputs resampled down, then stages 4 and 5, the groups (and
    // the voices in each) being in voice order.
    const auto finish = [&]
    {
        if (waiting < 0)
            return;
        for (int g = 0; g < groupCount; ++g)
            finishGroupSampleAvx (groups[(std::size_t) g], groupStages[(std::size_t) g], waiting);
        float total = sums[waiting];
        for (int g = 0; g < groupCount; ++g)
        {
            const auto& group = groups[(std::size_t) g];
            for (int slot = 0; slot < group.count; ++slot)
            {
                const auto& lane = lanes[(std::size_t) group.voices[slot]];
                if (lane.start[waiting].step == SynthVoice::SampleStep::audible)
                    total += voices[group.voices[slot]]->finishAmplifier (lane.output[waiting], lane.level[waiting], lane.envelope[waiting]);
            }
        }
        sums[waiting] = total;
    };

    for (int i = 0; i < sampleCount; ++i)
    {
        step (0);
        startVoices (i);
        continueVoices (i, [&] (int part) { step ((std::size_t) part + 1); });
        finish();
        waiting = i;
    }
    for (std::size_t k = 0; k < 4; ++k)
        step (k);
    finish();

    for (int g = 0; g < groupCount; ++g)
    {
        const auto& group = groups[(std::size_t) g];
        for (int slot = 0; slot < group.count; ++slot)
            storeSlot (groupStages[(std::size_t) g], slot, *group.filters[slot]);
    }
}

void VoiceBlock::loadSlot (LadderFilter::GroupStages& stages, int slot, LadderFilter& filter) noexcept
{
    const auto& st = filter.ladderState();
    for (std::size_t k = 0; k < 4; ++k)
        stages.stage[k][slot] = st.stage[k];
    stages.previousInput[slot] = st.previousInput;
}

void VoiceBlock::storeSlot (const LadderFilter::GroupStages& stages, int slot, LadderFilter& filter) noexcept
{
    auto& st = filter.ladderState();
    for (std::size_t k = 0; k < 4; ++k)
        st.stage[k] = stages.stage[k][slot];
    st.previousInput = stages.previousInput[slot];
}

void VoiceBlock::finishGroupSampleAvx (Group& group, LadderFilter::GroupStages& stages, int i) noexcept
{
    const auto& sample = group.samples[i & 1];
    // A lane holds all bits set or none.
    const bool allRun = std::memcmp (sample.runs, group.allRun, sizeof (sample.runs)) == 0;
    const bool finite =
        LadderCore::lanesFinite ({ SimdFloat4::load (stages.stage[0]), SimdFloat4::load (stages.stage[0] + 4), SimdFloat4::load (stages.stage[1]),
                                   SimdFloat4::load (stages.stage[1] + 4), SimdFloat4::load (stages.stage[2]), SimdFloat4::load (stages.stage[2] + 4),
                                   SimdFloat4::load (stages.stage[3]), SimdFloat4::load (stages.stage[3] + 4), SimdFloat4::load (stages.previousInput),
                                   SimdFloat4::load (stages.previousInput + 4) });
    if (allRun && finite)
    {
        LadderFilter::resampleGroupDown (group.filters, group.count, stages);
        for (int slot = 0; slot < group.count; ++slot)
            lanes[(std::size_t) group.voices[slot]].output[i] = group.filters[slot]->finishSample();
        return;
    }

    float outputs[kGroupLanes][4];
    for (int slot = 0; slot < group.count; ++slot)
        for (std::size_t k = 0; k < 4; ++k)
            outputs[slot][k] = stages.kept[k][slot];
    if (! finite)
    {
        // As each filter's own check after its steps: a ladder whose state is not finite starts afresh.
        for (int slot = 0; slot < group.count; ++slot)
        {
            storeSlot (stages, slot, *group.filters[slot]);
            if (group.filters[slot]->restartLadderIfNotFinite())
                std::fill (outputs[slot], outputs[slot] + 4, 0.0f);
            loadSlot (stages, slot, *group.filters[slot]);
        }
    }
    if (allRun)
    {
        LadderFilter::resampleDownInQuads (group.filters, group.count, outputs);
        for (int slot = 0; slot < group.count; ++slot)
            lanes[(std::size_t) group.voices[slot]].output[i] = group.filters[slot]->finishSample();
    }
    else
    {
        for (int slot = 0; slot < group.count; ++slot)
            finishGroupSample (group, slot, i, *group.filters[slot], outputs[slot]);
    }
}
#endif

void VoiceBlock::finishVoices (SynthVoice* const* voices, int count, float* sums, int sampleCount) noexcept
{
    using Step = SynthVoice::SampleStep;
    const int n = sampleCount;

    // 4. Each sounding voice over the samples: the DC blocker and the amplifier.
    for (int k = 0; k < count; ++k)
    {
        auto& lane = lanes[(std::size_t) k];
        if (! lane.runs)
            continue;
        auto& voice = *voices[k];
        for (int i = 0; i < n; ++i)
            if (lane.start[i].step == Step::audible)
                lane.output[i] = voice.finishAmplifier (lane.output[i], lane.level[i], lane.envelope[i]);
    }

    // 5. The sum, in voice order.
    for (int i = 0; i < n; ++i)
    {
        float total = sums[i];
        for (int k = 0; k < count; ++k)
        {
            const auto& lane = lanes[(std::size_t) k];
            if (lane.runs && lane.start[i].step == Step::audible)
                total += lane.output[i];
        }
        sums[i] = total;
    }
}
