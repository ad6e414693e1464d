#include "ProcessorTestRig.h"

#include "engine/arpseq/ArpSeqController.h"
#include "engine/notes/VoiceController.h"
#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"

#include <gtest/gtest.h>

namespace
{
enum SyncModeValue
{
    kHostMode = 1,
    kMidiClockMode = 2,
    kExternal16Mode = 3,
};

// The arpeggiator on, synced, in the given sync mode, every step half a step long (a full-length
// step ties into the next one). Tests hold two keys: a single key is held, not struck per step.
void startArpeggiator (ProcessorTestRig& rig, int syncMode)
{
    auto& pattern = rig.core->getSynthEngine().getVoiceController().getArpSeq().getPattern();
    for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
        pattern.step (i).length = 0.5f;

    rig.setParameter (ParameterIds::arpenabled, 1.0f);
    rig.setParameter (ParameterIds::arpseqsyncenabled, 1.0f);
    rig.setParameter (ParameterIds::mainsyncmode, (float) syncMode);
}

std::vector<int> noteOnPositions (const ProcessorTestRig& rig, int noteNumber = -1)
{
    std::vector<int> positions;
    for (const auto& note : rig.echoed)
        if (note.isOn && (noteNumber < 0 || note.noteNumber == noteNumber))
            positions.push_back (note.samplePosition);
    return positions;
}

int stepFactorClocks (ProcessorTestRig& rig)
{
    return (int) (6.0f / rig.core->getSynthEngine().getVoiceController().getArpSeq().getClock().getFactor());
}
} // namespace

TEST (ZemCoreSync, MidiClockStepsEveryFewClocksAndStartResetsTheCount)
{
    ProcessorTestRig rig;
    startArpeggiator (rig, kMidiClockMode);
    const int clocksPerStep = stepFactorClocks (rig);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::midiStart(), 10);
    constexpr int kClockSpacing = 500;
    constexpr int kClocks = 96;
    for (int clock = 1; clock <= kClocks; ++clock)
        midi.addEvent (juce::MidiMessage::midiClock(), 10 + clock * kClockSpacing);
    rig.render (10 + (kClocks + 2) * kClockSpacing, midi);

    const auto positions = noteOnPositions (rig);
    ASSERT_GE (positions.size(), 2u);
    // After the first clock step, one step every clocksPerStep clocks, on the clock's sample
    // or the one after it.
    for (size_t i = 2; i < positions.size(); ++i)
        EXPECT_NEAR (positions[i] - positions[i - 1], clocksPerStep * kClockSpacing, 1) << "step " << i;
    EXPECT_NEAR ((double) positions.size(), (double) kClocks / clocksPerStep, 1.0);

    // Continue starts the count again: the next step comes clocksPerStep clocks after it.
    rig.echoed.clear();
    juce::MidiBuffer more;
    more.addEvent (juce::MidiMessage::midiClock(), 100); // one clock into a new count
    more.addEvent (juce::MidiMessage::midiContinue(), 200);
    for (int clock = 1; clock <= clocksPerStep; ++clock)
        more.addEvent (juce::MidiMessage::midiClock(), 200 + clock * kClockSpacing);
    const int continueAt = rig.renderedSamples + 200;
    rig.render (200 + (clocksPerStep + 1) * kClockSpacing, more);
    const auto after = noteOnPositions (rig);
    ASSERT_FALSE (after.empty());
    EXPECT_NEAR (after.back() - continueAt, clocksPerStep * kClockSpacing, 1);
}

TEST (ZemCoreSync, ChannelSixteenNotesStepTheSequenceAndAreNotPlayed)
{
    ProcessorTestRig rig;
    startArpeggiator (rig, kExternal16Mode);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    for (const int position : { 5000, 10000, 15000 })
    {
        midi.addEvent (juce::MidiMessage::noteOn (16, 100, (juce::uint8) 100), position);
        midi.addEvent (juce::MidiMessage::noteOff (16, 100), position + 100);
    }
    rig.render (20000, midi);

    EXPECT_TRUE (noteOnPositions (rig, 100).empty()); // the trigger notes are not echoed
    const auto steps = noteOnPositions (rig);
    ASSERT_GE (steps.size(), 3u);
    const std::vector<int> lastThree (steps.end() - 3, steps.end());
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR (lastThree[i], 5000 * (int) (i + 1), 1);
}

TEST (ZemCoreSync, HostModeFollowsTheTransportOneStepPerSixteenth)
{
    constexpr double kRateHz = 48000.0;
    constexpr double kBpm = 120.0;
    ProcessorTestRig rig (kRateHz, 512);
    startArpeggiator (rig, kHostMode);
    ASSERT_FLOAT_EQ (rig.core->getSynthEngine().getVoiceController().getArpSeq().getClock().getFactor(), 1.0f); // "1/16"

    FakePlayHead transport;
    rig.core->setPlayHead (&transport);
    rig.beforeBlock = [&] (int sample)
    {
        juce::AudioPlayHead::PositionInfo info;
        info.setBpm (kBpm);
        info.setIsPlaying (true);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        info.setPpqPosition ((double) sample * kBpm / 60.0 / kRateHz);
        transport.position = info;
    };

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    rig.render ((int) (kRateHz * 4.0), midi); // two bars

    const auto steps = noteOnPositions (rig);
    ASSERT_GE (steps.size(), 30u);
    for (size_t i = 2; i < steps.size(); ++i)
        EXPECT_NEAR (steps[i] - steps[i - 1], 6000, 1) << "step " << i;
    rig.core->setPlayHead (nullptr);
}
