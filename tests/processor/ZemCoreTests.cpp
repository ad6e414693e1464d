#include "ProcessorTestRig.h"

#include "engine/arpseq/ArpSeqController.h"
#include "engine/notes/VoiceController.h"
#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "processor/PresetStepper.h"
#include "processor/ZemMidiProcessorBase.h"
#include "processor/settings/ZemProperties.h"

#include <gtest/gtest.h>

namespace
{
juce::MidiBuffer midiOf (std::initializer_list<std::pair<int, juce::MidiMessage>> events)
{
    juce::MidiBuffer buffer;
    for (const auto& [position, message] : events)
        buffer.addEvent (message, position);
    return buffer;
}

juce::MidiMessage noteOn (int note, int velocity = 100, int channel = 1) { return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity); }
juce::MidiMessage noteOff (int note, int channel = 1) { return juce::MidiMessage::noteOff (channel, note); }
juce::MidiMessage controller (int number, int value, int channel = 1) { return juce::MidiMessage::controllerEvent (channel, number, value); }
} // namespace

TEST (ZemCore, AnswersHostsAsAStereoSynthWithOneProgram)
{
    ProcessorTestRig rig;
    auto& core = *rig.core;
    EXPECT_EQ (core.getName(), "ZEM Grumblor");
    EXPECT_EQ (core.getNumPrograms(), 1);
    EXPECT_EQ (core.getProgramName (3), "default");
    EXPECT_EQ (core.getTotalNumInputChannels(), 0);
    EXPECT_EQ (core.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (core.getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (core.acceptsMidi());
    EXPECT_TRUE (core.producesMidi());
    EXPECT_TRUE (core.supportsMPE());
    EXPECT_EQ (core.getOutputChannelName (0), "1");

    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (core.checkBusesLayoutSupported (layout));
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_TRUE (core.isBusesLayoutSupported (layout)); // input buses are not examined
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    EXPECT_FALSE (core.isBusesLayoutSupported (layout));
    layout.outputBuses.clear();
    EXPECT_FALSE (core.isBusesLayoutSupported (layout));

    core.changeProgramName (3, "Renamed");
    EXPECT_EQ (core.getCurrentProgramName(), "Renamed");
}

TEST (ZemCore, StartsFromTheInstalledDefaultPresetWithoutACurrentPath)
{
    ProcessorTestRig rig;
    EXPECT_EQ (rig.core->getCurrentProgramName(), "default");
    EXPECT_TRUE (rig.core->getCurrentPresetPath().isEmpty());
    EXPECT_EQ (rig.core->lastBpm, 120.0f);
}

TEST (ZemCore, ANoteSoundsOnBothChannelsAndIsEchoedAtItsSample)
{
    ProcessorTestRig rig;
    const auto audio = rig.render (24000, midiOf ({ { 100, noteOn (60, 127) }, { 700, controller (7, 90) }, { 12000, noteOff (60) } }));

    EXPECT_GT (peakOf (audio), 0.01f);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        ASSERT_EQ (audio.getSample (0, i), audio.getSample (1, i)) << "sample " << i;
    EXPECT_EQ (audio.getMagnitude (0, 0, 100), 0.0f); // nothing before the note

    ASSERT_EQ (rig.echoed.size(), 2u);
    EXPECT_EQ (rig.echoed[0].samplePosition, 100);
    EXPECT_TRUE (rig.echoed[0].isOn);
    EXPECT_EQ (rig.echoed[0].velocity, 127);
    EXPECT_EQ (rig.echoed[0].channel, 1);
    EXPECT_EQ (rig.echoed[1].samplePosition, 12000);
    EXPECT_FALSE (rig.echoed[1].isOn);
    EXPECT_TRUE (rig.unexpectedOutput.empty()); // the controller was not passed through
}

TEST (ZemCore, MidiOutputCanBeSwitchedOff)
{
    ProcessorTestRig rig;
    rig.core->getProperties().setMidiOutputDisabled (true);
    const auto audio = rig.render (4096, midiOf ({ { 10, noteOn (60) }, { 2000, noteOff (60) } }));
    EXPECT_GT (peakOf (audio), 0.01f);
    EXPECT_TRUE (rig.echoed.empty());
    rig.core->getProperties().setMidiOutputDisabled (false);
}

TEST (ZemCore, SustainHoldsTheSoundAndAllNotesOffReleasesEveryNote)
{
    ProcessorTestRig rig;
    rig.setParameter (ParameterIds::adsrsustain, 1.0f);
    rig.setParameter (ParameterIds::adsrrelease, 0.0f);
    rig.render (4800, midiOf ({ { 10, noteOn (60) }, { 100, controller (64, 127) }, { 200, noteOff (60) } }));

    // The key-up is echoed at once; the pedal keeps the voice sounding until it goes up.
    ASSERT_EQ (rig.echoed.size(), 2u);
    EXPECT_EQ (rig.echoed[1].samplePosition, 200);
    EXPECT_GT (peakOf (rig.render (4800)), 0.01f);
    rig.render (4800, midiOf ({ { 0, controller (64, 0) } }));
    EXPECT_LT (peakOf (rig.render (4800)), 1.0e-4f);

    for (const int panicController : { 120, 123 })
    {
        rig.echoed.clear();
        rig.render (4800, midiOf ({ { 0, noteOn (64) }, { 1000, controller (panicController, 0, 5) } }));
        ASSERT_EQ (rig.echoed.size(), 2u) << panicController;
        EXPECT_FALSE (rig.echoed[1].isOn);
        EXPECT_LT (peakOf (rig.render (4800)), 1.0e-4f);
    }
}

TEST (ZemCore, WheelsReachTheirParametersThroughTheQueueOrAtOnceOffline)
{
    ProcessorTestRig rig;
    rig.render (512, midiOf ({ { 10, juce::MidiMessage::pitchWheel (1, 16383) }, { 20, controller (1, 127) } }));
    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::pitchwheel), 0.5f); // waits for the message thread
    rig.core->getMidiProcessor().applyQueuedChanges();
    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::pitchwheel), 1.0f);
    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::modulationwheel), 1.0f);

    rig.core->setNonRealtime (true);
    rig.render (512, midiOf ({ { 10, juce::MidiMessage::pitchWheel (1, 0) } }));
    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::pitchwheel), 0.0f);
}

// A bend is heard from its own sample on, in real time as offline, without waiting for the
// parameter's delivery on the message thread.
TEST (ZemCore, APitchBendSoundsFromItsSample)
{
    constexpr int kBendAt = 700;
    for (const bool offline : { false, true })
    {
        SCOPED_TRACE (offline ? "offline" : "real time");
        std::vector<juce::AudioBuffer<float>> takes;
        for (const bool bend : { false, true })
        {
            ProcessorTestRig rig;
            rig.core->setNonRealtime (offline);
            auto midi = midiOf ({ { 0, noteOn (57) } });
            if (bend)
                midi.addEvent (juce::MidiMessage::pitchWheel (1, 16383), kBendAt);
            takes.push_back (rig.render (2048, midi));
        }
        int firstDifference = -1;
        for (int i = 0; i < 2048 && firstDifference < 0; ++i)
            if (takes[0].getSample (0, i) != takes[1].getSample (0, i))
                firstDifference = i;
        EXPECT_GE (firstDifference, kBendAt);
        EXPECT_LT (firstDifference, kBendAt + 16) << "the bend sounds late";
    }
}

// The parameters hear of the wheels later; by then the wheel may have moved on, and delivering the
// older value must not take the sound back to it, not even for a moment.
TEST (ZemCore, LateWheelParameterDeliveriesNeverTakeTheSoundBack)
{
    struct Watcher final : juce::AudioProcessorValueTreeState::Listener
    {
        EngineState& state;
        std::vector<float> bendsHeard, wheelsHeard;
        explicit Watcher (EngineState& s) : state (s) {}
        void parameterChanged (const juce::String&, float) override
        {
            bendsHeard.push_back (state.pitchBend.load());
            wheelsHeard.push_back (state.modulationWheel.load());
        }
    };

    ProcessorTestRig rig;
    auto& state = rig.core->getSynthEngine().getEngineState();
    Watcher watcher (state);
    auto& tree = *rig.core->getParams().noHostTreeState;
    tree.addParameterListener (ParameterIds::pitchwheel, &watcher);
    tree.addParameterListener (ParameterIds::modulationwheel, &watcher);

    rig.render (512, midiOf ({ { 10, juce::MidiMessage::pitchWheel (1, 16383) }, { 10, controller (1, 127) } }));
    EXPECT_FLOAT_EQ (state.pitchBend.load(), 1.0f);
    EXPECT_FLOAT_EQ (state.modulationWheel.load(), 1.0f);
    rig.render (512, midiOf ({ { 10, juce::MidiMessage::pitchWheel (1, 0) }, { 10, controller (1, 0) } }));

    rig.core->getMidiProcessor().applyQueuedChanges();
    tree.removeParameterListener (ParameterIds::pitchwheel, &watcher);
    tree.removeParameterListener (ParameterIds::modulationwheel, &watcher);

    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::pitchwheel), 0.0f);
    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::modulationwheel), 0.0f);
    ASSERT_FALSE (watcher.bendsHeard.empty());
    for (size_t i = 0; i < watcher.bendsHeard.size(); ++i)
    {
        EXPECT_FLOAT_EQ (watcher.bendsHeard[i], -1.0f) << "delivery " << i;
        EXPECT_FLOAT_EQ (watcher.wheelsHeard[i], 0.0f) << "delivery " << i;
    }

    // A move that MIDI did not cause (the editor's wheel) still moves the sound.
    rig.core->getParams().getParameter (ParameterIds::pitchwheel)->setValueNotifyingHost (0.75f);
    EXPECT_FLOAT_EQ (state.pitchBend.load(), 0.5f);
}

// A state or preset loaded after the wheels moved is newer than their queued deliveries: those are
// dropped, so the parameters keep what was loaded, agree with the sound, and the state saves back
// as it was loaded.
TEST (ZemCore, AStateLoadedAfterTheWheelsMovedIsNotUndoneByTheirLateDeliveries)
{
    ProcessorTestRig rig;
    auto& state = rig.core->getSynthEngine().getEngineState();
    rig.setParameter (ParameterIds::pitchwheel, 0.25f);
    rig.setParameter (ParameterIds::modulationwheel, 0.125f);
    juce::MemoryBlock saved;
    rig.core->getStateInformation (saved);

    rig.render (512, midiOf ({ { 10, juce::MidiMessage::pitchWheel (1, 16383) }, { 10, controller (1, 127) } }));
    rig.core->setStateInformation (saved.getData(), (int) saved.getSize());
    rig.core->getMidiProcessor().applyQueuedChanges();

    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::pitchwheel), 0.25f);
    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::modulationwheel), 0.125f);
    EXPECT_FLOAT_EQ (state.pitchBend.load(), -0.5f);
    EXPECT_FLOAT_EQ (state.modulationWheel.load(), 0.125f);
    juce::MemoryBlock savedAgain;
    rig.core->getStateInformation (savedAgain);
    EXPECT_TRUE (savedAgain == saved);

    // Wheels moved after the load still reach their parameters.
    rig.render (512, midiOf ({ { 10, juce::MidiMessage::pitchWheel (1, 0) } }));
    rig.core->getMidiProcessor().applyQueuedChanges();
    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::pitchwheel), 0.0f);
}

TEST (ZemCore, MidiLearnMapsTheLastTouchedParameterAndRelearningMovesIt)
{
    ProcessorTestRig rig;
    auto& map = rig.core->getParams().midiMap;
    rig.core->setNonRealtime (true); // learned values apply at once
    rig.render (64); // the first block takes the host's sample rate, which touches "arpseqtempo"

    rig.setParameter (ParameterIds::midilearn, 1.0f);
    rig.setParameter (ParameterIds::volume, 0.7f);
    rig.render (64, midiOf ({ { 0, controller (20, 64) } }));
    EXPECT_EQ (map[20].load(), (int) ParameterIndex::volume);

    rig.setParameter (ParameterIds::filtercutoff, 0.4f);
    rig.render (64, midiOf ({ { 0, controller (21, 64) } }));
    rig.setParameter (ParameterIds::volume, 0.7f);
    rig.render (64, midiOf ({ { 0, controller (22, 64) } })); // volume moves from 20 to 22
    EXPECT_EQ (map[20].load(), 0);
    EXPECT_EQ (map[21].load(), (int) ParameterIndex::filtercutoff);
    EXPECT_EQ (map[22].load(), (int) ParameterIndex::volume);

    rig.setParameter (ParameterIds::midilearn, 0.0f);
    rig.render (64, midiOf ({ { 0, controller (22, 0) }, { 1, controller (21, 127) } }));
    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::volume), 0.0f);
    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::filtercutoff), 1.0f);

    map[30].store (9999); // a document may carry any number: it drives nothing
    rig.render (64, midiOf ({ { 0, controller (30, 127) } }));

    rig.setParameter (ParameterIds::midilearndelete, 1.0f);
    for (const auto& entry : map)
        EXPECT_EQ (entry.load(), 0);
}

TEST (ZemCore, ProgramChangeLoadsThatEntryOfTheSortedPresetList)
{
    ProcessorTestRig rig;
    const auto files = PresetStepper::collectPresetFiles (*rig.core);
    ASSERT_GE (files.size(), 2);

    rig.render (64, midiOf ({ { 0, juce::MidiMessage::programChange (1, 1) } }));
    rig.core->servePendingProgramChange();
    EXPECT_EQ (rig.core->getCurrentPresetPath(), files[1].getFullPathName());
    EXPECT_EQ (rig.core->getCurrentProgramName(), files[1].getFileNameWithoutExtension());

    rig.render (64, midiOf ({ { 0, juce::MidiMessage::programChange (1, 127) } })); // beyond the list
    rig.core->servePendingProgramChange();
    EXPECT_EQ (rig.core->getCurrentPresetPath(), files[1].getFullPathName());

    rig.core->getProperties().setMidiProgramChangeDisabled (true);
    rig.render (64, midiOf ({ { 0, juce::MidiMessage::programChange (1, 0) } }));
    rig.core->servePendingProgramChange();
    EXPECT_EQ (rig.core->getCurrentPresetPath(), files[1].getFullPathName());
    rig.core->getProperties().setMidiProgramChangeDisabled (false);
}

TEST (ZemCore, AKeyOnTheVeryFirstSampleSounds)
{
    // The start-up delivery of the parameters asks for a release of every voice; it must not
    // swallow a key that arrives on the first sample.
    ProcessorTestRig rig;
    const auto audio = rig.render (9600, midiOf ({ { 0, noteOn (60) } }));
    EXPECT_GT (audio.getMagnitude (0, 4800, 4800), 0.01f);
    ASSERT_EQ (rig.echoed.size(), 1u);
    EXPECT_TRUE (rig.echoed[0].isOn);
}

// The block's samples between its events run without looking for events, and the voices render
// in sub-blocks between the samples where the players step or the LFO gates the envelopes: every
// event must still sound (and be echoed) at its own sample, wherever it falls in the block (first
// or last sample, two on one sample, right after another), so the render is the same as in blocks
// of one sample.
TEST (ZemCore, EventsSoundAtTheirSamplesWhateverTheBlockSize)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, float>> parameters;
        juce::MidiBuffer midi;
    };
    const Case cases[] {
        { "poly notes, wheels and pedal",
          { { "polymode", 1.0f } },
          midiOf ({ { 0, noteOn (60) },
                    { 63, noteOn (64, 90) },
                    { 64, noteOn (67, 70) },
                    { 511, juce::MidiMessage::pitchWheel (1, 12000) },
                    { 512, controller (1, 100) },
                    { 700, noteOff (60) },
                    { 700, noteOn (72, 110) },
                    { 701, noteOff (64) },
                    { 1023, controller (64, 127) },
                    { 1500, noteOff (67) },
                    { 1500, controller (64, 0) },
                    { 2047, noteOff (72) } }) },
        // 25 shuffled steps a second, each restarting the LFO.
        { "arpeggiator and sequencer",
          { { "polymode", 0.0f }, { "arpseqsyncenabled", 0.0f }, { "arpseqtempo", 1.0f }, { "arpseqshuffle", 0.7f }, { "adsrsustain", 0.8f },
            { "lfotrigger", 1.0f }, { "arpenabled", 1.0f }, { "seqenabled", 1.0f } },
          midiOf ({ { 3, noteOn (60) }, { 40, noteOn (67) }, { 2500, noteOff (60) } }) },
        // A 30 Hz LFO retriggers and closes the held voices' envelopes, the pedal holds one on.
        { "LFO-gated envelopes",
          { { "polymode", 1.0f }, { "adsrmode", 0.0f }, { "lfosync", 0.0f }, { "lforate", 1.0f }, { "adsrsustain", 0.8f } },
          midiOf ({ { 0, noteOn (60) }, { 700, noteOn (64, 90) }, { 1023, controller (64, 127) }, { 1400, noteOff (60) }, { 3000, controller (64, 0) } }) },
    };

    struct Take
    {
        juce::AudioBuffer<float> audio;
        std::vector<ProcessorTestRig::Note> echoed;
    };
    constexpr int kSamples = 4096;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto renderInBlocksOf = [&c] (int blockSize)
        {
            ProcessorTestRig rig;
            for (const auto& [id, value] : c.parameters)
                rig.setParameter (id, value);
            auto audio = rig.render (kSamples, c.midi, blockSize);
            return Take { std::move (audio), rig.echoed };
        };

        const auto oneByOne = renderInBlocksOf (1);
        ASSERT_GT (oneByOne.audio.getMagnitude (0, 0, kSamples), 0.01f);
        ASSERT_GT (oneByOne.echoed.size(), 4u);
        for (const int blockSize : { 512, 37 })
        {
            SCOPED_TRACE (testing::Message() << "blocks of " << blockSize);
            const auto take = renderInBlocksOf (blockSize);
            for (int i = 0; i < kSamples; ++i)
                ASSERT_EQ (take.audio.getSample (0, i), oneByOne.audio.getSample (0, i)) << "sample " << i;
            ASSERT_EQ (take.echoed.size(), oneByOne.echoed.size());
            for (size_t n = 0; n < take.echoed.size(); ++n)
            {
                EXPECT_EQ (take.echoed[n].samplePosition, oneByOne.echoed[n].samplePosition) << "event " << n;
                EXPECT_EQ (take.echoed[n].noteNumber, oneByOne.echoed[n].noteNumber) << "event " << n;
            }
        }
    }
}

TEST (ZemCore, PrepareToPlayHandsTheRateToTheEngineBeforeAnyBlock)
{
    for (const double rateHz : { 96000.0, 22050.0 })
    {
        ProcessorTestRig rig (rateHz);
        EXPECT_EQ (rig.core->getSynthEngine().getSampleRate(), (float) rateHz);
        EXPECT_EQ (rig.core->getSynthEngine().getVoiceController().getArpSeq().getClock().getSampleRate(), (float) rateHz);
    }
}
