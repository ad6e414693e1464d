// A storm of random MIDI, as a broken controller, a mis-routed track or a fuzzing host sends it:
// notes on every channel, controllers (the all-sound-off, reset and all-notes-off ones among them),
// bend, pressure, program changes, clock, start and stop, system exclusive of every length, at
// random block sizes. After it, all notes off: the output must have stayed finite, every voice must
// fall silent within its release time, and every note the plug-in sent out must have been ended.
#include "processor/ProcessorTestRig.h"

#include "params/Params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

namespace
{
constexpr int kEventsPerMode = 20000; // 100,000 over the five modes
constexpr float kSilence = 1.0e-4f;
constexpr float kReleaseNorm = 0.3f;

struct Mode
{
    const char* name;
    const char* parameterId; // switched on for the mode; nullptr for mono
};

const Mode kModes[] { { "mono", nullptr }, { "poly", "polymode" }, { "arpeggiator", "arpenabled" },
                      { "sequencer", "seqenabled" }, { "MPE", "mpeEnabled" } };

juce::MidiMessage randomEvent (std::mt19937& random, int& sysexLength)
{
    const auto pick = [&random] (int n) { return (int) (random() % (unsigned) n); };
    const int channel = 1 + pick (16);
    switch (pick (20))
    {
        case 0: case 1: case 2: case 3: case 4: case 5:
            return juce::MidiMessage::noteOn (channel, pick (128), (juce::uint8) pick (128)); // velocity 0 is a note-off
        case 6: case 7: case 8: case 9:
            return juce::MidiMessage::noteOff (channel, pick (128), (juce::uint8) pick (128));
        case 10: case 11:
        {
            static constexpr int kSpecial[] { 1, 64, 120, 121, 123, 74, 7 };
            const int number = pick (2) == 0 ? kSpecial[pick (7)] : pick (128);
            return juce::MidiMessage::controllerEvent (channel, number, pick (128));
        }
        case 12: return juce::MidiMessage::pitchWheel (channel, pick (16384));
        case 13: return juce::MidiMessage::channelPressureChange (channel, pick (128));
        case 14: return juce::MidiMessage::aftertouchChange (channel, pick (128), pick (128));
        case 15: return juce::MidiMessage::programChange (channel, pick (128));
        case 16: case 17: return juce::MidiMessage::midiClock();
        case 18:
        {
            const int which = pick (3);
            return which == 0 ? juce::MidiMessage::midiStart() : which == 1 ? juce::MidiMessage::midiStop() : juce::MidiMessage::midiContinue();
        }
        default:
        {
            // Every length in turn, from an empty one to one far longer than a message holds inline.
            // One byte more than used, so that even the empty message points at memory (JUCE copies
            // from the pointer whatever the length).
            std::vector<juce::uint8> data ((size_t) sysexLength + 1);
            for (auto& byte : data)
                byte = (juce::uint8) pick (128);
            const int length = sysexLength;
            sysexLength = (sysexLength + 1) % 600;
            return juce::MidiMessage::createSysExMessage (data.data(), length);
        }
    }
}

void allNotesOff (juce::MidiBuffer& midi, int position)
{
    for (int channel = 1; channel <= 16; ++channel)
    {
        midi.addEvent (juce::MidiMessage::controllerEvent (channel, 64, 0), position);
        midi.addEvent (juce::MidiMessage::allNotesOff (channel), position);
    }
}

void switchOn (ProcessorTestRig& rig, const Mode& mode)
{
    rig.setParameter ("adsrrelease", kReleaseNorm);
    if (mode.parameterId != nullptr)
        rig.setParameter (mode.parameterId, 1.0f);
}

// Samples after a single note's release until its block falls silent: the release time to hold the
// storm to, measured with the same patch and mode.
int releaseSamples (const Mode& mode)
{
    ProcessorTestRig rig;
    switchOn (rig, mode);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 127), 0);
    midi.addEvent (juce::MidiMessage::noteOff (2, 60), 9600);
    rig.render (9600 + 512, midi);
    int samples = 0;
    while (peakOf (rig.render (512)) > kSilence && samples < 48000 * 30)
        samples += 512;
    return samples;
}
} // namespace

TEST (MidiStorm, EveryModeSurvivesAndFallsSilentAfterAllNotesOff)
{
    for (const auto& mode : kModes)
    {
        SCOPED_TRACE (mode.name);
        const int releaseTime = releaseSamples (mode);

        ProcessorTestRig rig;
        switchOn (rig, mode);
        std::mt19937 random (71);
        int sysexLength = 0;
        bool finite = true;
        for (int sent = 0; sent < kEventsPerMode && finite;)
        {
            const int blockSize = 1 + (int) (random() % 512);
            juce::MidiBuffer midi;
            const int events = (int) (random() % 24);
            for (int e = 0; e < events && sent < kEventsPerMode; ++e, ++sent)
                midi.addEvent (randomEvent (random, sysexLength), (int) (random() % (unsigned) blockSize));
            const auto audio = rig.render (blockSize, midi, blockSize);
            for (int i = 0; i < blockSize && finite; ++i)
                finite = std::isfinite (audio.getSample (0, i)) && std::isfinite (audio.getSample (1, i));
        }
        ASSERT_TRUE (finite) << "NaN or inf after " << rig.renderedSamples << " samples";

        // The storm may have moved the release through learned controllers; the measure is taken
        // at the patch's own release, so it is put back before all notes go off.
        rig.setParameter ("adsrrelease", kReleaseNorm);
        juce::MidiBuffer ending;
        allNotesOff (ending, 0);
        rig.render (512, ending);
        rig.render (releaseTime + 4800);
        EXPECT_LT (peakOf (rig.render (4800)), kSilence) << "a voice still sounds after its release time";

        // Every note the plug-in sent out was ended, and none was ended twice.
        std::map<std::pair<int, int>, int> open;
        int unbalanced = 0;
        for (const auto& note : rig.echoed)
        {
            auto& count = open[{ note.channel, note.noteNumber }];
            count += note.isOn ? 1 : -1;
            unbalanced += count < 0 ? 1 : 0;
            count = std::max (count, 0);
        }
        for (const auto& [key, count] : open)
            EXPECT_EQ (count, 0) << "note " << key.second << " on channel " << key.first << " left on";
        EXPECT_EQ (unbalanced, 0) << "note-offs without a note-on";
    }
}
