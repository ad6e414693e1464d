#include "engine/midi/MidiOutputQueue.h"
#include "engine/notes/ManualVoiceController.h"
#include "engine/notes/VoiceController.h"
#include "engine/state/EngineState.h"
#include "engine/synth/ParameterCurves.h"
#include "engine/synth/SynthEngine.h"
#include "engine/tuning/MtsClient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
struct EngineFixture : testing::Test
{
    AudioProcessorDummy owner;
    Params params { owner };
    MidiOutputQueue midiOutput;
    std::unique_ptr<SynthEngine> engine = makeEngine (44100.0f);

    std::unique_ptr<SynthEngine> makeEngine (float rateHz)
    {
        auto e = std::make_unique<SynthEngine> (params, midiOutput, rateHz, std::make_unique<MtsClient> (MtsFunctionTable {}));
        e->prepare (rateHz);
        e->deliverAllParameters();
        return e;
    }

    EngineState& state() { return engine->getEngineState(); }

    void setParameter (const juce::String& id, float value)
    {
        auto* parameter = params.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Renders samples and returns the peak level.
    float render (int numSamples)
    {
        float peak = 0.0f;
        for (int i = 0; i < numSamples; ++i)
        {
            const float sample = engine->processSample();
            EXPECT_TRUE (std::isfinite (sample));
            peak = std::max (peak, std::abs (sample));
            midiOutput.advanceSample();
        }
        midiOutput.reset();
        return peak;
    }
};
} // namespace

TEST_F (EngineFixture, MapsParameterValuesToEngineUnits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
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
        engine->parameterChanged (c.id, c.value);
        EXPECT_NEAR (c.field (state()), c.expected, 1.0e-4f);
    }
}

TEST_F (EngineFixture, CrossReadPairsDependOnlyOnTheCurrentValues)
{
    setParameter (ParameterIds::filterenvelopevalue, 1.0f);
    EXPECT_NEAR (state().filterEnvelopeAmount, 0.63f, 1.0e-6f);
    setParameter (ParameterIds::filterenvelopevaluefullrange, 1.0f);
    EXPECT_NEAR (state().filterEnvelopeAmount, 1.0f, 1.0e-6f);

    setParameter (ParameterIds::dcolfovaluesnap, 1.0f);
    setParameter (ParameterIds::dcolfovalue, 0.2f);
    EXPECT_FLOAT_EQ (state().dcoLfoDepth, 1.0f);
    setParameter (ParameterIds::dcolfovaluesnap, 0.0f);
    EXPECT_NEAR (state().dcoLfoDepth, 1.4388f, 1.0e-3f);
}

TEST_F (EngineFixture, PolyModeSetsTheVoiceCountApartFromThePolyFlag)
{
    auto& voices = engine->getVoiceController().getManualVoices();
    EXPECT_EQ ((int) voices.voiceCount, 1);
    setParameter (ParameterIds::polymode, 0.3f);
    EXPECT_EQ ((int) voices.voiceCount, 6);
    EXPECT_FALSE (state().polyMode); // the arpeggiator still takes the keys
    voices.resetRequest.store (false);
    setParameter (ParameterIds::polymode, 1.0f);
    EXPECT_FALSE (voices.resetRequest.load()); // same count: no reset
}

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
    EXPECT_EQ (render (2000), 0.0f); // silence before any note

    engine->getVoiceController().noteOn (1, 57, 0.8f);
    const float clean = render (8820);
    EXPECT_GT (clean, 0.01f);
    EXPECT_LT (clean, 1.0f);

    setParameter (ParameterIds::distortionamount, 1.0f);
    EXPECT_GT (render (8820), 0.01f);

    engine->getVoiceController().noteOff (57);
    render (44100);
}

TEST_F (EngineFixture, SampleRatesThatAreNotPositiveRunAt44100)
{
    for (const float rate : { 0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        engine->prepare (rate);
        EXPECT_EQ (engine->getSampleRate(), 44100.0f);
    }
}

TEST_F (EngineFixture, DetachesFromBothTreesBeforeItGoes)
{
    // Attached, the engine answers "MIDI learn delete" by clearing the map, which outlives it.
    params.midiMap[20] = (int) ParameterIndex::volume;
    setParameter (ParameterIds::midilearndelete, 1.0f);
    ASSERT_EQ (params.midiMap[20].load(), 0);
    setParameter (ParameterIds::midilearndelete, 0.0f);

    engine.reset();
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
    EXPECT_LT (peakOver (*engine, midiOutput, 10), 0.05f * steady);
    render (24000);
    EXPECT_GT (peakOver (*engine, midiOutput, 4800), 0.5f * steady);
}
