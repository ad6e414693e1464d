/*
 * Tests SynthEngine through a fixture that owns the parameter tree, a MIDI output queue and an
 * engine that has been prepared at 44.1 kHz and given every parameter. Tests drive the engine in
 * two ways: through parameterChanged with plain values, or through the tree, which notifies the
 * engine while it is attached. Notes go in through the voice controller. Samples are rendered one
 * at a time, and the MIDI queue advances once per sample. The tests cover the mapping into engine
 * units, dependent parameter pairs, voice count, MIDI learn, sound and rate fallback, detaching on
 * destruction, the volume glide, and block rendering with renderVoices and finishSamples, which
 * must match processSample bit for bit.
 */
#include "engine/midi/MidiOutputQueue.h"
#include "engine/notes/ManualVoiceController.h"
#include "engine/notes/VoiceController.h"
#include "engine/state/EngineState.h"
#include "engine/synth/ParameterCurves.h"
#include "engine/synth/SynthEngine.h"
#include "engine/tuning/MtsClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

namespace
{
// Members are built in the order they are declared, so params and midiOutput exist before engine
// is made and are destroyed after it.
struct EngineFixture : testing::Test
{
    AudioProcessorDummy owner;
    Params params { owner };
    MidiOutputQueue midiOutput;
    std::unique_ptr<SynthEngine> engine = makeEngine (44100.0f);

    std::unique_ptr<SynthEngine> makeEngine (float rateHz)
    {
        // Each engine gets its own MtsClient over an empty function table.
        auto e = std::make_unique<SynthEngine> (params, midiOutput, rateHz, std::make_unique<MtsClient> (MtsFunctionTable {}));
        e->prepare (rateHz);
        // Delivering every parameter after prepare makes the engine's state match the tree before
        // the first sample.
        e->deliverAllParameters();
        return e;
    }

    EngineState& state() { return engine->getEngineState(); }

    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = params.getParameter (id);
        // convertTo0to1 maps the plain value into the parameter's normalised range;
        // setValueNotifyingHost then makes the tree call its listeners, the engine among them.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Renders samples and returns the peak level.
    float render (int numSamples)
    {
        float peak = 0.0f;
        for (int i = 0; i < numSamples; ++i)
        {
            const float sample = engine->processSample();
            // Every sample must be finite, whatever the parameters are.
            EXPECT_TRUE (std::isfinite (sample));
            peak = std::max (peak, std::abs (sample));
            // The MIDI queue is kept in step with the audio, one sample at a time.
            midiOutput.advanceSample();
        }
        midiOutput.reset();
        return peak;
    }
};
} // namespace

// Calls parameterChanged directly with plain values, including NaN and values outside the range,
// and reads the engine field each one must set. Examples: octave transpose 0, 0.25 and 0.75 give
// -12, 0 and 12 semitones; NaN volume falls back to the gain for 0.5; sync mode 2.6 rounds to 3
// and 9 is held at 3; release -4 clamps to 0.
TEST_F (EngineFixture, MapsParameterValuesToEngineUnits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        // A reference to the identifier string held in ParameterIds.
        const juce::String& id;
        float value;
        std::function<float (EngineState&)> field;
        float expected;
    };
    const Case cases[] {
        { ParameterIds::volume, 1.0f, [] (EngineState& s) { return (float) s.volume; }, 136.8f },
        { ParameterIds::volume, nan, [] (EngineState& s) { return (float) s.volume; }, ParameterCurves::volumeGain (0.5f) },
        { ParameterIds::octavetranspose, 0.0f, [] (EngineState& s) { return (float) s.octaveTranspose; }, -12.0f },
        { ParameterIds::octavetranspose, 0.25f, [] (EngineState& s) { return (float) s.octaveTranspose; }, 0.0f },
        { ParameterIds::octavetranspose, 0.75f, [] (EngineState& s) { return (float) s.octaveTranspose; }, 12.0f },
        { ParameterIds::dcorange, 0.0f, [] (EngineState& s) { return (float) s.dcoRange; }, -24.0f },
        { ParameterIds::dcorange, 1.0f, [] (EngineState& s) { return (float) s.dcoRange; }, 12.0f },
        { ParameterIds::portamentomode, 0.6f, [] (EngineState& s) { return (float) EngineModes::toIndex (s.portamentoMode.load()); }, 1.0f },
        { ParameterIds::adsrmode, 0.24f, [] (EngineState& s) { return (float) EngineModes::toIndex (s.adsrMode.load()); }, 0.0f },
        { ParameterIds::mainsyncmode, 2.6f, [] (EngineState& s) { return (float) EngineModes::toIndex (s.mainSyncMode.load()); }, 3.0f },
        { ParameterIds::mainsyncmode, 9.0f, [] (EngineState& s) { return (float) EngineModes::toIndex (s.mainSyncMode.load()); }, 3.0f },
        { ParameterIds::filterresonance, 1.0f, [] (EngineState& s) { return (float) s.resonance; }, 1.0f },
        { ParameterIds::engineoff, 0.5f, [] (EngineState& s) { return s.engineOff ? 1.0f : 0.0f; }, 1.0f },
        { ParameterIds::polymode, 0.5f, [] (EngineState& s) { return s.polyMode ? 1.0f : 0.0f; }, 0.0f },
        { ParameterIds::pitchwheel, 0.0f, [] (EngineState& s) { return (float) s.pitchBend; }, -1.0f },
        { ParameterIds::mtsEnabled, 0.5f, [] (EngineState& s) { return s.tuning.mtsEnabled ? 1.0f : 0.0f; }, 1.0f },
        { ParameterIds::adsrrelease, -4.0f, [] (EngineState& s) { return (float) s.release; }, 0.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id + " = " + juce::String (c.value));
        // This path bypasses the tree, so the values reach the engine unconverted.
        engine->parameterChanged (c.id, c.value);
        EXPECT_NEAR (c.field (state()), c.expected, 1.0e-4f);
    }
}

// Each field in a pair depends on two parameters; changing either one must recompute the field
// from the current value of both, whatever order they were set in.
TEST_F (EngineFixture, CrossReadPairsDependOnlyOnTheCurrentValues)
{
    setParameter (ParameterIds::filterenvelopevalue, 1.0f);
    // Without the full-range flag, full scale maps to 0.63.
    EXPECT_NEAR (state().filterEnvelopeAmount, 0.63f, 1.0e-6f);
    setParameter (ParameterIds::filterenvelopevaluefullrange, 1.0f);
    EXPECT_NEAR (state().filterEnvelopeAmount, 1.0f, 1.0e-6f);

    setParameter (ParameterIds::dcolfovaluesnap, 1.0f);
    setParameter (ParameterIds::dcolfovalue, 0.2f);
    EXPECT_FLOAT_EQ (state().dcoLfoDepth, 1.0f);
    // Only the snap flag changes here; the depth must be recomputed from the stored 0.2, giving
    // the unsnapped 1.4388.
    setParameter (ParameterIds::dcolfovaluesnap, 0.0f);
    EXPECT_NEAR (state().dcoLfoDepth, 1.4388f, 1.0e-3f);
}

// A poly-mode value of 0.3 sets six voices, yet the polyMode flag stays false; moving to 1.0 keeps
// six voices and must not ask for a reset.
TEST_F (EngineFixture, PolyModeSetsTheVoiceCountApartFromThePolyFlag)
{
    auto& voices = engine->getVoiceController().getManualVoices();
    EXPECT_EQ ((int) voices.voiceCount, 1);
    setParameter (ParameterIds::polymode, 0.3f);
    EXPECT_EQ ((int) voices.voiceCount, 6);
    EXPECT_FALSE (state().polyMode); // the arpeggiator still takes the keys
    // Clearing the request first means the next check sees only what the second change does.
    voices.resetRequest.store (false);
    setParameter (ParameterIds::polymode, 1.0f);
    EXPECT_FALSE (voices.resetRequest.load()); // same count: no reset
}

// A MIDI learn delete must clear the entries of the MIDI map, and every parameter change must
// become the last-changed index; after prepare the test expects the arpeggiator tempo's index.
TEST_F (EngineFixture, EveryChangeBecomesTheMidiLearnTargetAndLearnDeleteClearsTheMap)
{
    params.midiMap[7].store (12);
    setParameter (ParameterIds::midilearndelete, 1.0f);
    EXPECT_EQ (params.midiMap[7].load(), 0);

    engine->parameterChanged (ParameterIds::modulation, 0.3f);
    EXPECT_EQ (engine->getLastChangedParameterIndex(), (int) ParameterIndex::modulation);

    engine->prepare (48000.0f);
    EXPECT_EQ (engine->getLastChangedParameterIndex(), (int) ParameterIndex::arpseqtempo);
}

TEST_F (EngineFixture, AHeldNoteSoundsFromTheDefaultParametersAndDistortionStaysFinite)
{
    // No note is held yet, so the output must be exactly zero.
    EXPECT_EQ (render (2000), 0.0f); // silence before any note

    engine->getVoiceController().noteOn (1, 57, 0.8f);
    // 8820 samples, 0.2 s at 44.1 kHz, must peak above 0.01 and below 1.
    const float clean = render (8820);
    EXPECT_GT (clean, 0.01f);
    EXPECT_LT (clean, 1.0f);

    setParameter (ParameterIds::distortionamount, 1.0f);
    EXPECT_GT (render (8820), 0.01f);

    engine->getVoiceController().noteOff (57);
    // Renders one second of release, so the per-sample finiteness check also covers the fade after
    // noteOff.
    render (44100);
}

// Zero, negative and NaN rates must all leave the engine running at 44.1 kHz.
TEST_F (EngineFixture, SampleRatesThatAreNotPositiveRunAt44100)
{
    for (const float rate : { 0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        engine->prepare (rate);
        EXPECT_EQ (engine->getSampleRate(), 44100.0f);
    }
}

// Destroying the engine must remove it as a listener on both trees, because the tree and the MIDI
// map outlive it.
TEST_F (EngineFixture, DetachesFromBothTreesBeforeItGoes)
{
    // Attached, the engine answers "MIDI learn delete" by clearing the map, which outlives it.
    params.midiMap[20] = (int) ParameterIndex::volume;
    setParameter (ParameterIds::midilearndelete, 1.0f);
    ASSERT_EQ (params.midiMap[20].load(), 0);
    // Moving back to 0 makes the next store of 1 a change again.
    setParameter (ParameterIds::midilearndelete, 0.0f);

    engine.reset();
    // The entry is set again, so a call that still reached the engine would show as a zero.
    params.midiMap[20] = (int) ParameterIndex::volume;
    setParameter (ParameterIds::midilearndelete, 1.0f);
    EXPECT_EQ (params.midiMap[20].load(), (int) ParameterIndex::volume) << "the host tree still calls the destroyed engine";

    // The wheels' tree has nothing that outlives the engine to show it; a call would reach freed
    // memory, which the sanitizer builds of these tests report.
    setParameter (ParameterIds::volume, 0.9f);
    setParameter (ParameterIds::pitchwheel, 0.9f);
    setParameter (ParameterIds::modulationwheel, 0.9f);
}

namespace
{
// Peak level over a window of rendered samples.
float peakOver (SynthEngine& engine, MidiOutputQueue& midiOutput, int numSamples)
{
    // Works like the fixture's render but takes any engine and leaves out the per-sample
    // finiteness check.
    float peak = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        peak = std::max (peak, std::abs (engine.processSample()));
        midiOutput.advanceSample();
    }
    midiOutput.reset();
    return peak;
}
} // namespace

// Full sustain holds the note at a steady level. After volume goes to 0, a time constant of about
// 1000 samples leaves about e^-0.3 ≈ 0.74 of the gain after 300 samples, hence the check against
// 0.3; after 6300 more samples only e^-6.3 ≈ 0.002 remains, hence the check against 0.01.
TEST_F (EngineFixture, VolumeChangesGlideAndARateChangeFadesIn)
{
    setParameter (ParameterIds::adsrsustain, 1.0f);
    engine->getVoiceController().noteOn (1, 45, 1.0f);
    render (22050);
    const float steady = peakOver (*engine, midiOutput, 4410);

    // The master gain glides (a time constant of about 1000 samples) instead of jumping.
    setParameter (ParameterIds::volume, 0.0f);
    EXPECT_GT (peakOver (*engine, midiOutput, 300), 0.3f * steady);
    render (6000);
    EXPECT_LT (peakOver (*engine, midiOutput, 4410), 0.01f * steady);

    // After a sample-rate change the gain starts again from 0.
    setParameter (ParameterIds::volume, 0.5f);
    render (22050);
    engine->prepare (48000.0f);
    // After prepare, the first 10 samples must stay below 5 percent of the steady level, since the
    // gain starts again from 0.
    EXPECT_LT (peakOver (*engine, midiOutput, 10), 0.05f * steady);
    render (24000);
    // 24000 samples, half a second at 48 kHz, must bring the level back above half of steady.
    EXPECT_GT (peakOver (*engine, midiOutput, 4800), 0.5f * steady);
}

// Rendered as the processor renders (in runs of 64, the voices in blocks of samples between the
// events, each block ending where something changes a voice), with notes, releases, a panic, a
// second voice, the sustain pedal, a rate change, the arpeggiator and sequencer's shuffled steps and
// gate lengths, the LFO gating the envelopes and notes after the voices slept, coming in right
// after sounding samples and at the runs' edges, the output must equal sample by sample rendering
// bit for bit.
TEST_F (EngineFixture, RunsOfSamplesEqualSampleBySampleRenderingAcrossEveryChangeOfTheVoices)
{
    // A second engine on the same parameters renders one sample at a time as the reference, and
    // every event is applied to both engines.
    auto single = makeEngine (44100.0f);
    struct Event
    {
        int sample;
        std::function<void (SynthEngine&)> apply;
    };
    // Each helper returns a closure, so one event can be applied to each engine in turn.
    const auto noteOn = [] (int note, float velocity) { return [=] (SynthEngine& e) { e.getVoiceController().noteOn (1, note, velocity); }; };
    const auto noteOff = [] (int note) { return [=] (SynthEngine& e) { e.getVoiceController().noteOff (note); }; };
    const auto parameter = [] (const juce::String& id, float value) { return [=] (SynthEngine& e) { e.parameterChanged (id, value); }; };
    // Events must be sorted by sample, because the loop only ever looks at the next unapplied one;
    // events at the same sample are applied in the order listed.
    const Event events[] {
        { 0, noteOn (45, 0.9f) },
        { 37, noteOn (52, 0.7f) },
        { 63, noteOff (52) },
        { 64, noteOn (57, 0.8f) },
        { 90, [] (SynthEngine& e) { e.getVoiceController().requestReleaseAll(); } },
        { 91, noteOn (48, 1.0f) },
        { 100, [] (SynthEngine& e) { e.getVoiceController().getManualVoices().setSustain (true); } }, // wakes the silent voices
        { 110, [] (SynthEngine& e) { e.getVoiceController().getManualVoices().setSustain (false); } },
        { 120, parameter (ParameterIds::polymode, 0.3f) },
        { 121, noteOn (55, 0.6f) },
        { 160, noteOff (48) },
        { 161, noteOff (55) },
        { 200, parameter (ParameterIds::polymode, 0.0f) },
        { 200, noteOn (50, 0.5f) },
        { 230, [] (SynthEngine& e) { e.prepare (48000.0f); } },
        { 257, noteOff (50) },
        { 300, parameter (ParameterIds::arpseqtempo, 1.0f) },
        { 300, parameter (ParameterIds::arpenabled, 1.0f) },
        { 301, noteOn (60, 0.8f) },
        { 301, noteOn (64, 0.8f) },
        { 2500, noteOff (64) },
        { 2600, parameter (ParameterIds::arpenabled, 0.0f) },
        { 2700, parameter (ParameterIds::arpseqsyncenabled, 0.0f) },
        { 2700, parameter (ParameterIds::arpseqtempo, 1.0f) }, // 25 steps a second
        { 2700, parameter (ParameterIds::arpseqshuffle, 0.8f) },
        { 2700, parameter (ParameterIds::adsrsustain, 0.8f) },
        { 2700, parameter (ParameterIds::lfotrigger, 1.0f) },
        { 2700, parameter (ParameterIds::seqenabled, 1.0f) },
        { 2700, parameter (ParameterIds::arpenabled, 1.0f) },
        { 2700, [] (SynthEngine& e) // the gate lengths end the notes between the steps
          {
              for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
                  e.getVoiceController().getArpSeq().getPattern().step (i).length = 0.4f;
          } },
        { 2701, noteOn (62, 0.8f) },
        { 2701, noteOn (69, 0.8f) },
        { 6000, parameter (ParameterIds::arpenabled, 0.0f) },
        { 6000, parameter (ParameterIds::seqenabled, 0.0f) },
        { 6000, parameter (ParameterIds::lfotrigger, 0.0f) },
        { 6000, parameter (ParameterIds::adsrmode, 0.0f) },
        { 6000, parameter (ParameterIds::lforate, 1.0f) },
        { 6000, parameter (ParameterIds::polymode, 1.0f) },
        { 6001, noteOn (60, 0.8f) },
        { 6050, noteOn (67, 0.8f) },
        { 6500, [] (SynthEngine& e) { e.getVoiceController().getManualVoices().setSustain (true); } },
        { 7000, noteOff (60) },
        { 9000, [] (SynthEngine& e) { e.getVoiceController().getManualVoices().setSustain (false); } },
        { 10000, parameter (ParameterIds::engineoff, 1.0f) },
        { 10500, parameter (ParameterIds::engineoff, 0.0f) },
        // The voices fall asleep; the LFO's ticks in between must leave it where it would be.
        { 12000, parameter (ParameterIds::adsrmode, 1.0f) },
        { 12000, parameter (ParameterIds::lfowaveform, 2.0f / 3.0f) },
        { 12000, parameter (ParameterIds::filtermodulationvalue, 1.0f) },
        { 12001, noteOff (67) },
        { 40000, noteOn (57, 0.8f) },
        // The players' voices fall asleep too, and wake for the next key.
        { 41000, noteOff (57) },
        { 41000, parameter (ParameterIds::polymode, 0.0f) },
        { 41000, parameter (ParameterIds::seqenabled, 1.0f) },
        { 41000, parameter (ParameterIds::arpenabled, 1.0f) },
        { 41000, parameter (ParameterIds::adsrrelease, 0.0f) },
        { 41001, noteOn (60, 0.8f) },
        { 41001, noteOn (67, 0.8f) },
        { 43000, noteOff (60) },
        { 43000, noteOff (67) },
        { 43000, noteOff (62) }, // still held from before
        { 43000, noteOff (69) },
        { 70000, noteOn (64, 0.8f) },
    };
    // 72000 samples split into 1125 runs of 64.
    constexpr int kSamples = 72000;
    constexpr int kRun = 64;

    std::vector<float> inRuns ((size_t) kSamples), oneByOne ((size_t) kSamples);
    SynthEngine::VoiceOutput run[kRun];
    // The index of the first event not yet applied.
    size_t next = 0;
    for (int first = 0; first < kSamples; first += kRun)
    {
        const int count = std::min (kRun, kSamples - first);
        // j advances by whatever renderVoices returns, which may be fewer samples than asked for
        // when a voice block ends early.
        for (int j = 0; j < count;)
        {
            const int i = first + j;
            // Applies every event due at this sample to both engines before the sample is
            // rendered.
            for (; next < std::size (events) && events[next].sample == i; ++next)
            {
                events[next].apply (*engine);
                events[next].apply (*single);
            }
            // The block stops at the next event inside this run. In the first run, the event at 0
            // is applied and the next one is at 37, so end is 37; at 37 the end becomes 63; at 63
            // the next event is at 64, and min(64, 64 - 0) keeps the whole run.
            const int end = next < std::size (events) ? std::min (count, events[next].sample - first) : count;
            // renderVoices fills run from position j and returns how many samples it produced; the
            // reference renders exactly that many.
            const int rendered = engine->renderVoices (run + j, end - j);
            for (int k = 0; k < rendered; ++k)
                oneByOne[(size_t) (i + k)] = single->processSample();
            j += rendered;
        }
        // Once every voice block of the run is done, finishSamples turns the whole run's voice
        // outputs into final samples.
        engine->finishSamples (run, inRuns.data() + first, count);
    }

    float peak = 0.0f;
    for (int i = 0; i < kSamples; ++i)
    {
        // Compares bit patterns, so even a difference that == would accept, such as 0 and -0,
        // fails the test.
        ASSERT_EQ (std::memcmp (&inRuns[(size_t) i], &oneByOne[(size_t) i], sizeof (float)), 0)
            << "sample " << i << ": " << inRuns[(size_t) i] << " in runs, " << oneByOne[(size_t) i] << " one by one";
        peak = std::max (peak, std::abs (oneByOne[(size_t) i]));
    }
    // Makes sure the comparison did not run over silence alone.
    EXPECT_GT (peak, 0.01f);
}
