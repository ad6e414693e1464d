#include "ProcessorTestRig.h"

#include "engine/arpseq/ArpSeqController.h"
#include "engine/notes/VoiceController.h"
#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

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

    // Continue starts the count again: the first clock after it is a downbeat and steps, and the
    // next step comes clocksPerStep clocks later.
    rig.echoed.clear();
    juce::MidiBuffer more;
    more.addEvent (juce::MidiMessage::midiClock(), 100); // one clock into a new count
    more.addEvent (juce::MidiMessage::midiContinue(), 200);
    for (int clock = 1; clock <= clocksPerStep + 1; ++clock)
        more.addEvent (juce::MidiMessage::midiClock(), 200 + clock * kClockSpacing);
    const int continueAt = rig.renderedSamples + 200;
    rig.render (200 + (clocksPerStep + 2) * kClockSpacing, more);
    auto after = noteOnPositions (rig);
    after.erase (std::remove_if (after.begin(), after.end(), [&] (int p) { return p < continueAt; }), after.end());
    ASSERT_EQ (after.size(), 2u);
    EXPECT_EQ (after[0] - continueAt, kClockSpacing);
    EXPECT_EQ (after[1] - continueAt, (clocksPerStep + 1) * kClockSpacing);
}

namespace
{
// Steps of the arpeggiator holding a chord struck at sample 0, at 120 BPM and 48 kHz, for the
// given division row, with the step clock fed by `setUp` (which arranges transport or MIDI).
std::vector<int> chordSteps (int divisionRow, int syncMode, int numSamples,
                             const std::function<void (ProcessorTestRig&, juce::MidiBuffer&)>& setUp)
{
    ProcessorTestRig rig (48000.0, 512);
    startArpeggiator (rig, syncMode);
    rig.setParameter (ParameterIds::arpseqtempo, (float) divisionRow / 11.0f);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100), 0);
    setUp (rig, midi);
    rig.render (numSamples, midi);
    rig.core->setPlayHead (nullptr);
    return noteOnPositions (rig);
}
} // namespace

// A MIDI clock master at 120 BPM sends a clock every 1000 samples at 48 kHz; its first clock after
// Start or Continue is the downbeat. The arpeggiator must step where it steps when the host plays
// from the same downbeat at the same tempo, for every division whose step is a whole number of
// clocks. (The fastest dotted and triplet rows step every (int) (6 / factor) clocks, which a host
// position has no counterpart for.)
TEST (ZemCoreSync, MidiClockStepsOnTheHostGridFromTheFirstClockAfterStartOrContinue)
{
    constexpr int kClockSpacing = 1000;
    constexpr int kLength = 96000; // one bar
    struct Case { const char* division; int row; int clocksPerStep; };
    const Case cases[] { { "1/8", 0, 12 },  { "1/16.", 1, 9 }, { "1/8T", 2, 8 },  { "1/16", 3, 6 },
                         { "1/16T", 5, 4 }, { "1/32", 6, 3 },  { "1/32T", 8, 2 }, { "1/64", 9, 2 } };

    FakePlayHead transport;
    const auto hostPlaysFromZero = [&] (ProcessorTestRig& rig, juce::MidiBuffer&)
    {
        rig.core->setPlayHead (&transport);
        rig.beforeBlock = [&transport] (int sample)
        {
            juce::AudioPlayHead::PositionInfo info;
            info.setBpm (120.0);
            info.setIsPlaying (true);
            info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
            info.setPpqPosition ((double) sample / 24000.0);
            transport.position = info;
        };
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.division);
        const auto hostSteps = chordSteps (c.row, kHostMode, kLength, hostPlaysFromZero);
        const int stepLength = c.clocksPerStep * kClockSpacing;
        ASSERT_EQ ((int) hostSteps.size(), (kLength + stepLength - 1) / stepLength);
        for (size_t i = 0; i < hostSteps.size(); ++i)
            ASSERT_NEAR (hostSteps[i], (int) i * c.clocksPerStep * kClockSpacing, 1) << "host step " << i;

        // Start at the downbeat, then a clock on every 1000th sample from there.
        const auto startedSteps = chordSteps (c.row, kMidiClockMode, kLength, [] (ProcessorTestRig&, juce::MidiBuffer& midi)
        {
            midi.addEvent (juce::MidiMessage::midiStart(), 0);
            for (int at = 0; at < kLength; at += kClockSpacing)
                midi.addEvent (juce::MidiMessage::midiClock(), at);
        });
        EXPECT_EQ (startedSteps, hostSteps) << "from Start";

        // Clocks out of step with the bar before Start, as a master may send them while stopped;
        // Start with its clocks from sample 4000; Stop after 30 clocks; Continue at 40250 with
        // clocks from there. Each start and continue puts the grid on its first clock.
        constexpr int kStartAt = 4000, kStopAfterClocks = 30, kContinueAt = 40250;
        const auto restartedSteps = chordSteps (c.row, kMidiClockMode, kLength, [] (ProcessorTestRig&, juce::MidiBuffer& midi)
        {
            for (int at = 300; at < kStartAt; at += kClockSpacing)
                midi.addEvent (juce::MidiMessage::midiClock(), at);
            midi.addEvent (juce::MidiMessage::midiStart(), kStartAt);
            for (int clock = 0; clock < kStopAfterClocks; ++clock)
                midi.addEvent (juce::MidiMessage::midiClock(), kStartAt + clock * kClockSpacing);
            midi.addEvent (juce::MidiMessage::midiStop(), kStartAt + kStopAfterClocks * kClockSpacing - 500);
            midi.addEvent (juce::MidiMessage::midiContinue(), kContinueAt);
            for (int at = kContinueAt; at < kLength; at += kClockSpacing)
                midi.addEvent (juce::MidiMessage::midiClock(), at);
        });
        std::vector<int> expected;
        for (int clock = 0; clock < kStopAfterClocks; clock += c.clocksPerStep)
            expected.push_back (kStartAt + clock * kClockSpacing);
        for (int at = kContinueAt; at < kLength; at += c.clocksPerStep * kClockSpacing)
            expected.push_back (at);
        std::vector<int> fromStart;
        for (const int step : restartedSteps)
            if (step >= kStartAt)
                fromStart.push_back (step);
        EXPECT_EQ (fromStart, expected) << "from Start after clocks, Stop and Continue";
    }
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
