#include "engine/midi/MidiOutputQueue.h"
#include "engine/mpe/ZemMpeProcessor.h"
#include "engine/state/EngineState.h"
#include "engine/tuning/FakeMtsMaster.h"
#include "engine/voice/SynthVoice.h"
#include "engine/voice/VoiceBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <vector>

// Rendering voices together, stage by stage over blocks of samples, must sound exactly like
// rendering them one after another a sample at a time: every stage computes each voice with the
// same correctly rounded operations, so the sums are compared for equality, not within a tolerance.
namespace
{
struct VoiceBank
{
    VoiceBank (int count, float sampleRateHz, std::unique_ptr<MtsClient> tuningMaster = {}) : state (std::move (tuningMaster))
    {
        state.prepare (sampleRateHz);
        state.fineTune = 0.5f;
        state.dcoRange = -12.0f;
        state.cutoff = 0.5f;
        state.resonance = 0.85f;
        state.sawVolume = 0.8f;
        state.pulseVolume = 0.4f;
        state.subOscVolume = 0.3f;
        state.noiseVolume = 0.1f;
        state.filterEnvelopeAmount = 0.4f;
        state.fmSaw = true;
        state.fmIntensity = 0.3f;
        state.keyboardTracking = 0.5f;
        state.sustain = 0.7f;
        state.decay = 0.2f;
        state.release = 0.02f;
        state.vcaMode = true;
        midi.reset();
        for (int i = 0; i < count; ++i)
        {
            voices.push_back (std::make_unique<SynthVoice> (sampleRateHz, &state, &midi));
            pointers.push_back (voices.back().get());
        }
    }

    EngineState state;
    MidiOutputQueue midi;
    std::vector<std::unique_ptr<SynthVoice>> voices;
    std::vector<SynthVoice*> pointers;
};

// The oscillator settings a rendering uses: the sub modes, pulse-width modulation and noise each
// take their own path through the oscillators' lanes.
struct OscillatorSetup
{
    SubOscMode subMode = SubOscMode::twoOctavesDownPulses;
    PwmMode pwmMode = PwmMode::envelope;
    float pwmDepth = 0.0f;
    bool whiteNoise = false;
    bool noiseFloor = false;
    bool sharedExpression = false; // pairs of voices follow one MPE note record, whose targets move
    bool tuningMaster = false;     // an MTS-ESP master retunes every note (while the engine has it on)
    bool shortRunOn = false;       // the shortest release and 300 samples of run-on: voices fall silent while others sound
    bool oscillatorFm = true;      // the saw modulates the cutoff; else its depth is 0 (the switch stays on)
    bool takeTurns = false;        // voice i is left out of the samples n with (n / 64) % 3 == i % 3 (as the engine leaves out sleeping voices)
    bool replay = false;           // voice i plays again from 3100 + 20 i, released at 4000 - 100 i (the upper lanes fall silent
                                   // while the lower sound), and once more from 4800 + 20 i
    bool shortBlocks = false;      // blocks too short for the lanes of voices that do not run to be set aside
};

// A tuning master that sharpens each note by its own few cents.
std::unique_ptr<MtsClient> retuningMaster()
{
    FakeMtsMaster::reset();
    for (int n = 0; n < 128; ++n)
        FakeMtsMaster::frequenciesHz[(size_t) n] = 440.0 * std::exp2 ((n - 69 + 0.03 * (n % 7)) / 12.0);
    return std::make_unique<MtsClient> (FakeMtsMaster::functions());
}

enum class Rendering
{
    inTurn,   // each voice on its own, one after the other, a sample at a time
    together, // all in one block of one sample
    inBlocks, // all in blocks of several samples, split where a voice starts or is released, as the
              // engine does; the engine's values as each sample of the block has them
};

// Voice i starts at 40 i samples and is released at 1500 + 200 i, so during the rendering the bank
// holds every mix of sounding, releasing, running-on and idle voices.
// changes: called before every sample, to move the engine's values while the voices play.
std::vector<float> renderBank (int count, Rendering rendering, bool twelveDbHalfway, const OscillatorSetup& setup = {},
                               const std::function<void (EngineState&, ZemMpeProcessor&, int)>& changes = {})
{
    VoiceBank bank (count, 48000.0f, setup.tuningMaster ? retuningMaster() : nullptr);
    bank.state.subOscMode = setup.subMode;
    bank.state.pwmMode = setup.pwmMode;
    bank.state.pwmDepth = setup.pwmDepth;
    bank.state.lfoTriangle = 0.3f;
    bank.state.whiteNoise = setup.whiteNoise;
    bank.state.noiseFloor = setup.noiseFloor;
    if (setup.shortRunOn)
        bank.state.release = 0.0f;
    if (! setup.oscillatorFm)
        bank.state.fmIntensity = 0.0f;
    ZemMpeProcessor mpe;
    mpe.prepare (48000.0f);
    if (setup.sharedExpression)
    {
        bank.state.mpeProcessor = &mpe;
        bank.state.benderFilter = 0.5f; // the records' pressure and timbre move the cutoff
        for (int note = 0; note < 128; ++note)
        {
            auto& record = mpe.getNoteState (note);
            record.pressureTarget = 0.8f;
            record.timbreTarget = 0.6f;
            record.pitchBendTarget = 0.5f;
            record.pressureFollower.setTimes (40.0f, 40.0f); // slow enough to move all through the rendering
            record.timbreFollower.setTimes (60.0f, 60.0f);
        }
    }

    constexpr int kSamples = 6000;
    std::vector<float> out ((size_t) kSamples, 0.0f);
    // A voice starts or is released, or the filter's slope changes, before these samples.
    const auto eventAt = [&] (int n)
    {
        for (int i = 0; i < count; ++i)
            if (n == 40 * i || n == 1500 + 200 * i || (setup.replay && (n == 3100 + 20 * i || n == 4000 - 100 * i || n == 4800 + 20 * i)))
                return true;
        return (twelveDbHalfway && n == 3000) || (setup.takeTurns && n % 64 == 0);
    };
    const auto leftOut = [&] (int i, int n) { return setup.takeTurns && (n / 64) % 3 == i % 3; };
    const auto block = std::make_unique<VoiceBlock>();
    if (rendering != Rendering::inTurn)
        block->takeOn (bank.pointers.data(), count);
    // Block lengths in turn, the longest included.
    constexpr int kLengths[] { 1, 7, VoiceBlock::kMaxSamples, 16, 3, 29 };
    constexpr int kShortLengths[] { 7, 2, 5, 6, 3 };
    static_assert (VoiceLanes::kSetAsideFrom == 8, "the short blocks must stay shorter");
    ParameterSnapshot snapshots[VoiceBlock::kMaxSamples];
    VoiceSampleInputs inputs[VoiceBlock::kMaxSamples];
    int blockIndex = 0;
    for (int first = 0; first < kSamples;)
    {
        const int wanted = rendering != Rendering::inBlocks ? 1
                           : setup.shortBlocks ? kShortLengths[blockIndex++ % (int) std::size (kShortLengths)]
                                               : kLengths[blockIndex++ % (int) std::size (kLengths)];
        int length = 0;
        for (int n = first; n < kSamples && length < wanted && (length == 0 || ! eventAt (n)); ++n, ++length)
        {
            if (n == first)
                for (int i = 0; i < count; ++i)
                {
                    const int expressionNote = setup.sharedExpression ? 36 + 5 * (i / 2) : 36 + 5 * i;
                    if (n == 40 * i)
                        bank.voices[(size_t) i]->noteOn (36 + 5 * i, expressionNote, false, 0.5f + 0.04f * (float) i, false);
                    if (n == 40 * i && setup.shortRunOn)
                        bank.voices[(size_t) i]->setRunOnCountForTest (bank.voices[(size_t) i]->getRunOnLimit() - 300);
                    if (n == 1500 + 200 * i || (setup.replay && n == 4000 - 100 * i))
                        bank.voices[(size_t) i]->releaseWithEcho();
                    if (setup.replay && (n == 3100 + 20 * i || n == 4800 + 20 * i))
                    {
                        bank.voices[(size_t) i]->noteOn (40 + 3 * i, 40 + 3 * i, false, 0.6f, false);
                        bank.voices[(size_t) i]->setRunOnCountForTest (bank.voices[(size_t) i]->getRunOnLimit() - 300);
                    }
                }
            if (twelveDbHalfway && n == 3000)
                bank.state.filter12db = true;
            if (changes)
                changes (bank.state, mpe, n);
            bank.state.advanceParameterSmoothers();

            if (rendering == Rendering::inTurn)
                for (int i = 0; i < count; ++i)
                    if (! leftOut (i, n))
                        bank.pointers[(size_t) i]->renderVoiceSample (out[(size_t) n]);
            snapshots[length] = bank.state.snapshot;
            inputs[length] = { &snapshots[length], bank.state.pitchInstability.getOutputSemitones() };
        }
        if (rendering != Rendering::inTurn)
        {
            std::vector<SynthVoice*> rendered;
            for (int i = 0; i < count; ++i)
                if (! leftOut (i, first))
                    rendered.push_back (bank.pointers[(size_t) i]);
            block->render (rendered.data(), (int) rendered.size(), inputs, &out[(size_t) first], length);
        }
        bank.midi.reset();
        first += length;
    }
    return out;
}
} // namespace

TEST (SynthVoiceBatch, RenderingTogetherEqualsRenderingInTurn)
{
    // 1: one lane of a group; 3, 6 and 8: one group of eight lanes; 13 and 20: two and three
    // groups. Eight lanes run in one AVX register where the processor has AVX, and in two SSE
    // halves everywhere: both are compared.
    for (const bool avx : { false, true })
    {
        const bool avxUsed = LadderFilter::useAvxLanes (avx);
        for (const int count : { 1, 3, 6, 8, 13, 20 })
        {
            for (const bool twelveDb : { false, true })
            {
                SCOPED_TRACE (testing::Message() << count << " voices, 12 dB from halfway: " << twelveDb << ", AVX: " << avxUsed);
                const auto inTurn = renderBank (count, Rendering::inTurn, twelveDb);
                float peak = 0.0f;
                for (const float x : inTurn)
                    peak = std::max (peak, std::abs (x));
                EXPECT_GT (peak, 1.0e-3f);
                EXPECT_EQ (inTurn, renderBank (count, Rendering::together, twelveDb));
                EXPECT_EQ (inTurn, renderBank (count, Rendering::inBlocks, twelveDb));
            }
        }
    }
    LadderFilter::useAvxLanes (true); // back to the default
}

TEST (SynthVoiceBatch, VoicesRenderedInBlocksSoundAsInTurn)
{
    // Blocks of several samples: each stage runs over the block for all voices, and voices fall
    // silent within a block while others sound. Voices that share an MPE record step it in voice
    // order, a sample at a time.
    for (const int count : { 1, 2, 4, 6, 8, 12 })
        for (const bool twelveDb : { false, true })
            for (const bool sharedExpression : { false, true })
                for (const bool oscillatorFm : { true, false })
                {
                    SCOPED_TRACE (testing::Message() << count << " voices, 12 dB from halfway: " << twelveDb << ", shared expression: " << sharedExpression
                                                     << ", oscillator FM: " << oscillatorFm);
                    OscillatorSetup setup;
                    setup.sharedExpression = sharedExpression;
                    setup.shortRunOn = true;
                    setup.oscillatorFm = oscillatorFm;
                    const auto inTurn = renderBank (count, Rendering::inTurn, twelveDb, setup);
                    EXPECT_EQ (inTurn, renderBank (count, Rendering::inBlocks, twelveDb, setup));
                }
}

TEST (SynthVoiceBatch, VoicesLeftOutOfBlocksKeepTheirStateAsInTurn)
{
    // The engine renders only the voices awake: a block leaves the others' lanes as they are, in
    // short blocks lane by lane and in long ones by setting them aside. Voices in the same lane
    // group and in others, sounding and silent, each left out in turn.
    for (const int count : { 3, 6, 12 })
        for (const bool twelveDb : { false, true })
        {
            SCOPED_TRACE (testing::Message() << count << " voices, 12 dB from halfway: " << twelveDb);
            OscillatorSetup setup;
            setup.takeTurns = true;
            setup.shortRunOn = true;
            const auto inTurn = renderBank (count, Rendering::inTurn, twelveDb, setup);
            EXPECT_EQ (inTurn, renderBank (count, Rendering::inBlocks, twelveDb, setup));
        }
}

TEST (SynthVoiceBatch, AVoiceThatFellSilentAmongOthersPlaysOnFromItsOwnStateAsInTurn)
{
    // Voices in the upper half of a lane group fall silent while the lower half sounds, in blocks
    // that step them lane by lane, and play again later from the state they kept: the lanes'
    // steps change between eight lanes and the lower four as they do.
    for (const bool avx : { false, true })
    {
        const bool avxUsed = LadderFilter::useAvxLanes (avx);
        for (const int count : { 6, 8 })
            for (const bool twelveDb : { false, true })
            {
                SCOPED_TRACE (testing::Message() << count << " voices, 12 dB from halfway: " << twelveDb << ", AVX: " << avxUsed);
                OscillatorSetup setup;
                setup.shortRunOn = true;
                setup.replay = true;
                setup.shortBlocks = true;
                const auto inTurn = renderBank (count, Rendering::inTurn, twelveDb, setup);
                EXPECT_EQ (inTurn, renderBank (count, Rendering::inBlocks, twelveDb, setup));
            }
    }
    LadderFilter::useAvxLanes (true); // back to the default
}

TEST (SynthVoiceBatch, OscillatorLanesEqualTheirOwnStepsInEverySetup)
{
    // 3 and 6 voices in one group of eight lanes, in one AVX register or two SSE halves.
    const OscillatorSetup setups[] {
        { SubOscMode::twoOctavesDown, PwmMode::manual, 0.6f, false, false, false },
        { SubOscMode::oneOctaveDown, PwmMode::lfo, 0.8f, true, true, false },
        { SubOscMode::twoOctavesDownPulses, PwmMode::envelope, 1.0f, false, true, false },
        { SubOscMode::oneOctaveDown, PwmMode::envelope, 0.5f, true, false, true },
    };
    for (const bool avx : { false, true })
    {
        const bool avxUsed = LadderFilter::useAvxLanes (avx);
        for (const int count : { 3, 6 })
        {
            for (size_t k = 0; k < std::size (setups); ++k)
            {
                SCOPED_TRACE (testing::Message() << "setup " << k << ", " << count << " voices, AVX: " << avxUsed);
                const auto inTurn = renderBank (count, Rendering::inTurn, false, setups[k]);
                EXPECT_EQ (inTurn, renderBank (count, Rendering::inBlocks, false, setups[k]));
            }
        }
    }
    LadderFilter::useAvxLanes (true); // back to the default
}

TEST (SynthVoiceBatch, ALadderThatIsNotFiniteStartsAfreshInBlocksAsInTurn)
{
    // A ladder whose state is not finite after its steps starts afresh in its lane, in the AVX or
    // the baseline lanes, as its voice's own step starts it; the other lanes run on.
    constexpr int kBlocks = 12, kPoisonedBlock = 5;
    for (const bool avx : { false, true })
    {
        const bool avxUsed = LadderFilter::useAvxLanes (avx);
        for (const int count : { 1, 2, 6, 9 })
            for (const int poisoned : { 0, count - 1 })
            {
                // Each of the ladder's values in turn (stages 0..3, the previous input), with NaN,
                // an infinity or its negative.
                const int field = (2 * count + poisoned) % 5;
                const float poisons[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                        -std::numeric_limits<float>::infinity() };
                const float poison = poisons[(count + 2 * poisoned) % 3];
                SCOPED_TRACE (testing::Message() << count << " voices, voice " << poisoned << " poisoned in " << field << " with " << poison
                                                 << ", AVX: " << avxUsed);
                VoiceBank inTurn (count, 48000.0f), inBlocks (count, 48000.0f);
                for (auto* bank : { &inTurn, &inBlocks })
                    for (int i = 0; i < count; ++i)
                        bank->voices[(size_t) i]->noteOn (40 + 3 * i, 40 + 3 * i, false, 0.7f, false);
                const auto block = std::make_unique<VoiceBlock>();
                block->takeOn (inBlocks.pointers.data(), count);
                ParameterSnapshot snapshots[VoiceBlock::kMaxSamples];
                VoiceSampleInputs inputs[VoiceBlock::kMaxSamples];
                std::vector<float> turnOut (kBlocks * VoiceBlock::kMaxSamples, 0.0f), blockOut (turnOut.size(), 0.0f);
                for (int b = 0; b < kBlocks; ++b)
                {
                    if (b == kPoisonedBlock)
                        for (auto* bank : { &inTurn, &inBlocks })
                            bank->voices[(size_t) poisoned]->getFilterForTest().ladderStateForTest (field) = poison;
                    const int first = b * VoiceBlock::kMaxSamples;
                    for (int i = 0; i < VoiceBlock::kMaxSamples; ++i)
                    {
                        inTurn.state.advanceParameterSmoothers();
                        for (auto* voice : inTurn.pointers)
                            voice->renderVoiceSample (turnOut[(size_t) (first + i)]);
                        inBlocks.state.advanceParameterSmoothers();
                        snapshots[i] = inBlocks.state.snapshot;
                        inputs[i] = { &snapshots[i], inBlocks.state.pitchInstability.getOutputSemitones() };
                    }
                    block->render (inBlocks.pointers.data(), count, inputs, &blockOut[(size_t) first], VoiceBlock::kMaxSamples);
                    inTurn.midi.reset();
                    inBlocks.midi.reset();
                }
                for (const float x : turnOut)
                    ASSERT_TRUE (std::isfinite (x));
                EXPECT_EQ (turnOut, blockOut);
            }
    }
    LadderFilter::useAvxLanes (true); // back to the default
}

TEST (SynthVoiceBatch, NoVoicesLeaveTheSumAlone)
{
    float sum = 0.25f;
    EngineState state;
    const VoiceSampleInputs inputs { &state.snapshot, 0.0f };
    std::make_unique<VoiceBlock>()->render (nullptr, 0, &inputs, &sum, 1);
    EXPECT_EQ (sum, 0.25f);
}

TEST (SynthVoiceBatch, EveryEngineValueReachesVoicesRenderedTogetherAsInTurn)
{
    // Voices rendered together read the engine's values once for all of them: every mode and
    // control they read must give what each voice reading them itself gives.
    using Changes = std::function<void (EngineState&, ZemMpeProcessor&, int)>;
    const auto moveLfo = [] (EngineState& s, int n)
    {
        const float x = std::sin (0.01f * (float) n);
        s.setLfoOutputs (x, 0.5f * x, std::cos (0.013f * (float) n));
    };
    const Changes changes[] {
        [&] (EngineState& s, ZemMpeProcessor&, int n)
        {
            // "Gate" mode with de-click, pulse FM, velocity to volume, filter LFO.
            s.vcaMode = false;
            s.adsrDeclick = true;
            s.fmSaw = false;
            s.fmPulse = true;
            s.velocityVolume = 0.6f;
            s.filterLfoDepth = 0.3f;
            moveLfo (s, n);
        },
        [&] (EngineState& s, ZemMpeProcessor&, int n)
        {
            // "Envelope" mode with de-click, sub FM, vibrato, transposition, oscillator LFO, wheel bend.
            s.adsrDeclick = true;
            s.attack = 0.05f;
            s.fmSaw = false;
            s.fmSubOsc = true;
            s.modulationWheel = 0.7f;
            s.benderModulation = 0.4f;
            s.octaveTranspose = 12.0f;
            s.dcoLfoDepth = 2.0f;
            s.benderDco = 0.5f;
            s.pitchBend = 0.3f * std::sin (0.002f * (float) n);
            s.velocityEnvelope = 0.5f;
            moveLfo (s, n);
        },
        [&] (EngineState& s, ZemMpeProcessor& mpe, int n)
        {
            // MPE: each record's master bend and pressure, noise FM, glide, engine off for a while.
            s.mpeEnabled = true;
            s.mpeProcessor = &mpe;
            s.fmSaw = false;
            s.fmNoise = true;
            s.benderDco = 0.5f;
            s.benderFilter = 0.4f;
            s.velocityVolume = 0.5f;
            s.portamentoMode = PortamentoMode::on;
            s.portamentoIntensity = 0.4f;
            s.pitchBend = 0.2f;
            s.engineOff = n >= 2500 && n < 2700;
            for (int note = 30; note < 70; ++note)
            {
                auto& record = mpe.getNoteState (note);
                record.masterBend = 0.25f * std::sin (0.003f * (float) (n + note));
                record.pressureTarget = 0.7f;
                record.timbreTarget = 0.3f;
            }
            moveLfo (s, n);
        },
    };
    for (size_t k = 0; k < std::size (changes); ++k)
        for (const int count : { 3, 6 })
        {
            SCOPED_TRACE (testing::Message() << "setup " << k << ", " << count << " voices");
            const auto inTurn = renderBank (count, Rendering::inTurn, false, {}, changes[k]);
            float peak = 0.0f;
            for (const float x : inTurn)
                peak = std::max (peak, std::abs (x));
            EXPECT_GT (peak, 1.0e-3f);
            EXPECT_EQ (inTurn, renderBank (count, Rendering::together, false, {}, changes[k]));
            // The MPE setup moves the records between samples, which only events do between blocks.
            if (k < 2)
            {
                EXPECT_EQ (inTurn, renderBank (count, Rendering::inBlocks, false, {}, changes[k]));
            }
        }
}

TEST (SynthVoiceBatch, VoicesWithoutFilterFmRenderTogetherAsInTurnWhateverTheEngineSwitches)
{
    // Switching the filter FM, the engine, MPE and MTS-ESP on and off while notes play must change
    // nothing against rendering the voices one by one.
    OscillatorSetup setup;
    setup.tuningMaster = true;
    const auto changes = [] (EngineState& s, ZemMpeProcessor& mpe, int n)
    {
        // Each switch on while all voices sound, one at a time.
        s.tuning.mtsEnabled = n >= 200 && n < 900;
        s.fmSaw = n >= 950 && n < 1100;
        s.engineOff = n >= 1150 && n < 1300;
        s.mpeEnabled = n >= 1350 && n < 1700;
        s.mpeProcessor = &mpe;
        s.portamentoMode = PortamentoMode::on;
        s.portamentoIntensity = 0.3f;
        s.portamentoLinear = n >= 800;
        s.pitchBend = 0.2f * std::sin (0.004f * (float) n);
        s.benderDco = 0.5f;
        const float x = std::sin (0.01f * (float) n);
        s.setLfoOutputs (x, 0.5f * x, std::cos (0.013f * (float) n));
        s.dcoLfoDepth = 1.0f;
        s.filterLfoDepth = 0.2f;
    };
    for (const int count : { 3, 6 })
    {
        SCOPED_TRACE (testing::Message() << count << " voices");
        const auto inTurn = renderBank (count, Rendering::inTurn, false, setup, changes);
        float peak = 0.0f;
        for (const float x : inTurn)
            peak = std::max (peak, std::abs (x));
        EXPECT_GT (peak, 1.0e-3f);
        EXPECT_EQ (inTurn, renderBank (count, Rendering::together, false, setup, changes));
    }
}
