/*
 * Tests the inputs of a render: MidiFilePhrase reading a standard MIDI file into a TimedPhrase,
 * TimedPhrase::addBlockEvents placing events in blocks, the built-in DemoPhrase, and PresetState
 * wrapping a preset as hosted VST3 state and reading preset files. MIDI files are built in memory
 * by twoTrackMidiFile and read through readPhrase, so most tests need no files on disk.
 * TemporaryFolder is used where a path has to appear in an error. Expected times come from the
 * file's tempo: at 600000 µs per quarter and 960 ticks per quarter, one tick is 0.000625 s.
 */
#include "DemoPhrase.h"
#include "MidiFilePhrase.h"
#include "PresetState.h"
#include "support/UniqueTemporaryFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
// A standard MIDI file made in code: a tempo track at 100 BPM (960 ticks per quarter) and two
// note tracks whose events interleave in time.
juce::MemoryBlock twoTrackMidiFile (bool withNotes = true)
{
    juce::MidiMessageSequence tempoTrack, bass, lead;
    // 60000000 / 600000 = 100 BPM, which the merge test reads back as tempoBpm.
    tempoTrack.addEvent (juce::MidiMessage::tempoMetaEvent (600000).withTimeStamp (0)); // 0.6 s per quarter
    // A meta event on the tempo track, which the reader must leave out of the phrase.
    tempoTrack.addEvent (juce::MidiMessage::textMetaEvent (3, "tempo").withTimeStamp (0));
    if (withNotes)
    {
        // Timestamps are in ticks: 480 is 0.3 s, 960 is 0.6 s and 1920 is 1.2 s at this tempo.
        bass.addEvent (juce::MidiMessage::noteOn (1, 33, (juce::uint8) 100).withTimeStamp (0));
        bass.addEvent (juce::MidiMessage::noteOff (1, 33).withTimeStamp (960));
        lead.addEvent (juce::MidiMessage::noteOn (2, 69, (juce::uint8) 90).withTimeStamp (480));
        lead.addEvent (juce::MidiMessage::controllerEvent (2, 1, 64).withTimeStamp (960));
        lead.addEvent (juce::MidiMessage::noteOff (2, 69).withTimeStamp (1920));
    }
    else
        bass.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100).withTimeStamp (0));

    juce::MidiFile file;
    file.setTicksPerQuarterNote (960);
    file.addTrack (tempoTrack);
    file.addTrack (bass);
    file.addTrack (lead);
    juce::MemoryOutputStream out;
    // Format 1 keeps the three tracks separate, so the reader has to merge them.
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}

std::optional<TimedPhrase> readPhrase (const juce::MemoryBlock& bytes, juce::String& error)
{
    // false makes the stream read the block in place without copying it; the block outlives the
    // stream because both stay within this call.
    juce::MemoryInputStream in (bytes, false);
    return MidiFilePhrase::read (in, error);
}

struct TemporaryFolder
{
    TemporaryFolder() { root.createDirectory(); }
    ~TemporaryFolder() { root.deleteRecursively(); }
    const juce::File root = createUniqueTemporaryFolder ("zem-render-input");
};
} // namespace

TEST (RenderMidiFile, MergesTracksInTimeOrderFollowingTheTempoAndDropsMetaEvents)
{
    juce::String error;
    const auto phrase = readPhrase (twoTrackMidiFile(), error);
    ASSERT_TRUE (phrase.has_value()) << error;
    EXPECT_NEAR (phrase->tempoBpm, 100.0, 1.0e-9);

    struct Expected { double timeSec; bool noteOn; int noteNumber; };
    // At 0.6 s the bass note-off comes before the lead's controller, the order of their tracks.
    const Expected expected[] { { 0.0, true, 33 }, { 0.3, true, 69 }, { 0.6, false, 33 }, { 0.6, false, -1 /* CC 1 */ }, { 1.2, false, 69 } };
    ASSERT_EQ (phrase->events.getNumEvents(), 5);
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE (i);
        const auto& message = phrase->events.getEventPointer (i)->message;
        EXPECT_FALSE (message.isMetaEvent());
        EXPECT_NEAR (message.getTimeStamp(), expected[i].timeSec, 1.0e-9);
        EXPECT_EQ (message.isNoteOn(), expected[i].noteOn);
        if (expected[i].noteNumber >= 0)
            EXPECT_EQ (message.getNoteNumber(), expected[i].noteNumber);
        else
            EXPECT_TRUE (message.isController());
    }
    // The end is the time of the last event, the lead note-off at 1.2 s.
    EXPECT_NEAR (phrase->endSec(), 1.2, 1.0e-9);
}

TEST (RenderMidiFile, RefusesFilesThatAreNotMidiOrHoldNoNotes)
{
    struct Case { const char* name; juce::MemoryBlock bytes; const char* errorMentions; };
    const Case cases[] {
        { "text", juce::MemoryBlock ("hello, world", 12), "not a standard MIDI file" },
        { "empty", juce::MemoryBlock(), "not a standard MIDI file" },
        { "cut short", juce::MemoryBlock (twoTrackMidiFile().getData(), 20), "not a standard MIDI file" },
        { "no notes", twoTrackMidiFile (false), "holds no notes" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::String error;
        EXPECT_FALSE (readPhrase (c.bytes, error).has_value());
        EXPECT_TRUE (error.contains (c.errorMentions)) << error;
    }
}

TEST (RenderMidiFile, LoadingNamesTheFileInItsError)
{
    TemporaryFolder folder;
    const auto file = folder.root.getChildFile ("notes.mid");
    file.replaceWithText ("not midi");
    juce::String error;
    EXPECT_FALSE (MidiFilePhrase::load (file, error).has_value());
    EXPECT_TRUE (error.contains (file.getFullPathName()) && error.contains ("not a standard MIDI file")) << error;
}

TEST (RenderPhrase, EventsLandOnTheSameSampleWhateverTheBlockSize)
{
    juce::String error;
    auto phrase = readPhrase (twoTrackMidiFile(), error);
    ASSERT_TRUE (phrase.has_value()) << error;
    // Two events one sample apart and one on a block edge of every size below.
    phrase->events.addEvent (juce::MidiMessage::noteOn (3, 60, (juce::uint8) 1).withTimeStamp (4095.0 / 48000.0));
    // At 48000 Hz these land on samples 4095 and 4096, the last sample of one 4096-sample block
    // and the first of the next.
    phrase->events.addEvent (juce::MidiMessage::noteOn (3, 61, (juce::uint8) 1).withTimeStamp (4096.0 / 48000.0));

    const auto positionsFor = [&] (int blockSize)
    {
        std::vector<std::pair<juce::int64, int>> positions; // (sample, note number or controller)
        // Two seconds at 48000 Hz, enough to reach the last event at sample 57600.
        const juce::int64 total = 48000 * 2;
        for (juce::int64 start = 0; start < total; start += blockSize)
        {
            juce::MidiBuffer block;
            // The last block may be short: with 441, 96000 = 217 × 441 + 303, so it holds 303
            // samples; with 100000 there is one block of 96000.
            const int length = (int) std::min<juce::int64> (blockSize, total - start);
            phrase->addBlockEvents (block, 48000.0, start, length);
            for (const auto metadata : block)
            {
                // Positions are relative to the block and must fall inside its given length.
                EXPECT_LT (metadata.samplePosition, length);
                const auto message = metadata.getMessage();
                positions.emplace_back (start + metadata.samplePosition, message.isController() ? -1 : message.getNoteNumber());
            }
        }
        return positions;
    };

    // 0.3 s, 0.6 s and 1.2 s at 48000 Hz give samples 14400, 28800 and 57600.
    const std::vector<std::pair<juce::int64, int>> expected {
        { 0, 33 }, { 4095, 60 }, { 4096, 61 }, { 14400, 69 }, { 28800, 33 }, { 28800, -1 }, { 57600, 69 }
    };
    // Block sizes that put the event times at block starts, in the middle of blocks, and beyond
    // the whole render.
    for (const int blockSize : { 1, 64, 441, 4096, 100000 })
    {
        SCOPED_TRACE (blockSize);
        EXPECT_EQ (positionsFor (blockSize), expected);
    }
}

TEST (RenderPhrase, DemoIsAFewSecondsOfBassWhoseEveryNoteEnds)
{
    const auto demo = DemoPhrase::make();
    EXPECT_GT (demo.endSec(), 3.0);
    EXPECT_LT (demo.endSec(), 10.0);
    EXPECT_GT (demo.tempoBpm, 0.0);

    // The count goes up on each note-on and down on each note-off, so it must never fall below
    // zero and must end at zero.
    std::map<int, int> sounding; // note number -> note-ons not yet ended
    int notes = 0;
    for (int i = 0; i < demo.events.getNumEvents(); ++i)
    {
        const auto& message = demo.events.getEventPointer (i)->message;
        ASSERT_TRUE (message.isNoteOnOrOff());
        if (message.isNoteOn())
        {
            ++notes;
            ++sounding[message.getNoteNumber()];
            EXPECT_LT (message.getNoteNumber(), 60) << "a bass line";
        }
        else
            --sounding[message.getNoteNumber()];
        // Checked after every event, so a note-off that comes too early fails at its own
        // timestamp.
        ASSERT_GE (sounding[message.getNoteNumber()], 0) << "note-off before its note-on at " << message.getTimeStamp();
    }
    EXPECT_GT (notes, 16);
    for (const auto& [noteNumber, count] : sounding)
        EXPECT_EQ (count, 0) << "note " << noteNumber << " never ends";
}

TEST (RenderPreset, HostedStateCarriesThePresetDocumentToThePluginUnchanged)
{
    const auto preset = juce::parseXML (R"(<zem version="3.0" volume="0.25" author="someone"><sequencer steps="16"/></zem>)");
    ASSERT_NE (preset, nullptr);
    // Builds the plug-in state from the preset document, then wraps it the way a VST3 host stores
    // component state.
    const auto hostState = PresetState::toHostedVst3State (PresetState::toPluginState (*preset));

    // Unwrapped as JUCE's VST3 host does before it hands the component its state.
    const auto wrapper = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    ASSERT_NE (wrapper, nullptr);
    EXPECT_TRUE (wrapper->hasTagName ("VST3PluginState"));
    auto* component = wrapper->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    juce::MemoryBlock pluginState;
    // The component state is stored as base64 text inside the IComponent element.
    ASSERT_TRUE (pluginState.fromBase64Encoding (component->getAllSubText()));

    // What the plug-in's own setStateInformation then reads.
    const auto received = juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), (int) pluginState.getSize());
    ASSERT_NE (received, nullptr);
    // false means the attributes must also keep their order.
    EXPECT_TRUE (received->isEquivalentTo (preset.get(), false));
}

TEST (RenderPreset, ReadsPresetFilesAndRefusesOtherFiles)
{
    TemporaryFolder folder;
    struct Case { const char* name; const char* text; const char* errorMentions; /* null: accepted */ };
    const Case cases[] {
        { "preset", R"(<?xml version="1.0" encoding="UTF-8"?><zem version="3.0" volume="0.5"/>)", nullptr },
        { "not XML", "volume = 0.5", "is not an XML document" },
        { "empty", "", "is not an XML document" },
        { "other XML", "<programs><zem/></programs>", "is not a ZEM Grumblor preset (its root element is <programs>)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Spaces in the case name become dashes, so "not XML" is written to not-XML.grumblor.
        const auto file = folder.root.getChildFile (juce::String (c.name).replaceCharacter (' ', '-') + ".grumblor");
        file.replaceWithText (c.text);
        juce::String error;
        const auto document = PresetState::readPresetFile (file, error);
        if (c.errorMentions == nullptr)
        {
            ASSERT_NE (document, nullptr) << error;
            EXPECT_EQ (document->getStringAttribute ("volume"), "0.5");
        }
        else
        {
            EXPECT_EQ (document, nullptr);
            // The error must name both the problem and the file it came from.
            EXPECT_TRUE (error.contains (c.errorMentions) && error.contains (file.getFullPathName())) << error;
        }
    }
}
