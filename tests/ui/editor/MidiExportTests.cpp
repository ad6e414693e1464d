/*
 * Checks the MIDI export box in two ways. The static createMidiFile turns the first steps of a
 * sequencer pattern into file bytes, which are compared byte for byte against hand-written
 * expected tracks. A drag gesture on the box writes one such file into its folder and hands it to
 * startDrag, or reports a problem instead. The drag test wires the box to an EditorTestRig's core,
 * so the written bytes can be checked against the engine's current pattern. A screenshot test
 * draws the box on its own.
 */
#include "support/GuiHarness.h"
#include "ui/editor/EditorTestRig.h"
#include "ui/editor/ZemMidiExportUi.h"

#include "engine/arpseq/ArpSeqController.h"
#include "engine/notes/VoiceController.h"
#include "engine/synth/SynthEngine.h"

#include <gtest/gtest.h>

namespace
{
// Turns a hex string into bytes; JUCE's hex loader skips characters that are not hex digits, so
// the spaces in the expected tracks only aid reading.
juce::MemoryBlock bytesOf (const juce::String& hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString (hex);
    return block;
}

// The header, the track header with its length, then the track's events.
juce::String fileWithTrack (const juce::String& trackHex)
{
    // The length is counted after parsing, so spaces do not count: the bare end-of-track case
    // "00FF2F00" is 4 bytes and gets the length field "00000004", always written as eight hex
    // digits.
    const auto trackBytes = bytesOf (trackHex).getSize();
    return "4D546864 00000006 0001 0001 03C0 4D54726B " + juce::String::toHexString ((int) trackBytes).paddedLeft ('0', 8) + " " + trackHex;
}

// The defaults give a step on offset 0, at velocity 0.5, with length 1.0.
SeqStep plainStep (int offset = 0, float velocity = 0.5f, float length = 1.0f)
{
    SeqStep s;
    s.noteOffset = offset;
    s.velocity = velocity;
    s.length = length;
    return s;
}
} // namespace

TEST (MidiExport, FileBytesForSmallPatterns)
{
    auto held = plainStep();
    held.slideAdsr = true;
    auto paused = plainStep();
    paused.pause = true;

    // Each case lists the steps placed at the start of the pattern, the factor passed to
    // createMidiFile, and the expected track events.
    struct Case { const char* what; std::vector<SeqStep> steps; float factor; const char* track; };
    const Case cases[] {
        { "one step", { plainStep() }, 1.0f, "00 903C41 8170 803C7F 00FF2F00" },
        { "half length", { plainStep (0, 0.5f, 0.5f) }, 1.0f, "00 903C41 78 803C7F 00FF2F00" },
        { "held envelope overlaps by a tenth", { held }, 1.0f, "00 903C41 8208 803C7F 00FF2F00" },
        { "two held steps share one status byte", { held, held }, 1.0f, "00 903C41 8170 3C41 18 803C7F 8170 3C7F 00FF2F00" },
        { "velocity 1 is 127, 0 is 1", { plainStep (0, 1.0f), plainStep (0, 0.0f) }, 1.0f,
          "00 903C7F 8170 803C7F 00 903C01 8170 803C7F 00FF2F00" },
        { "keys wrap into 0..127", { plainStep (84), plainStep (-72) }, 1.0f, "00 901041 8170 80107F 00 907441 8170 80747F 00FF2F00" },
        { "a pause leaves a step's gap", { paused, plainStep() }, 1.0f, "8170 903C41 8170 803C7F 00FF2F00" },
        { "only pauses", { paused, paused }, 1.0f, "00FF2F00" },
        { "eighths", { plainStep(), plainStep() }, 0.5f, "00 903C41 8360 803C7F 00 903C41 8360 803C7F 00FF2F00" },
        { "sixteenth triplets", { plainStep(), plainStep() }, 1.5f, "00 903C41 8120 803C7F 00 903C41 8120 803C7F 00FF2F00" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The rest of the pattern keeps its defaults; only the number of case steps is passed, so
        // later steps must not appear in the file.
        auto steps = SeqPattern::defaultSteps();
        for (size_t i = 0; i < c.steps.size(); ++i)
            steps[i] = c.steps[i];
        const auto file = ZemMidiExportUi::createMidiFile (steps, (int) c.steps.size(), c.factor);
        // Both sides go through upper-case hex, so a mismatch prints as readable bytes rather than
        // as two memory blocks.
        EXPECT_EQ (juce::String::toHexString (file.getData(), (int) file.getSize()).toUpperCase(),
                   juce::String::toHexString (bytesOf (fileWithTrack (c.track)).getData(), (int) bytesOf (fileWithTrack (c.track)).getSize()).toUpperCase());
    }
}

TEST (MidiExport, OneFilePerDragGestureAndNoDragWhenTheWriteFails)
{
    EditorTestRig rig;
    // The temporary file only supplies a unique path, which is then made into the export folder.
    juce::TemporaryFile folderHolder;
    const auto folder = folderHolder.getFile();
    ASSERT_TRUE (folder.createDirectory());

    ZemMidiExportUi box;
    box.core = rig.core.get();
    box.folder = folder;
    box.setBounds (0, 0, 124, 28);
    std::vector<juce::File> dragged;
    juce::StringArray problems;
    // Both hooks record into locals, so the test sees which file the box would hand to the system
    // drag and which message it would show.
    box.startDrag = [&] (const juce::File& f) { dragged.push_back (f); };
    box.reportProblem = [&] (const juce::String& m) { problems.add (m); };
    gui::OnScreen screen (box);

    gui::drag (box, { 10.0f, 10.0f }, { 100.0f, 20.0f });
    ASSERT_EQ (dragged.size(), 1u);
    EXPECT_TRUE (dragged[0].existsAsFile());
    EXPECT_EQ (dragged[0].getFileExtension(), ".mid");
    // The exported name must be 32 characters before the extension, and the second gesture below
    // must produce a different file.
    EXPECT_EQ (dragged[0].getFileNameWithoutExtension().length(), 32);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1);
    juce::MemoryBlock written;
    dragged[0].loadFileAsData (written);
    auto& pattern = rig.core->getSynthEngine().getVoiceController().getArpSeq().getPattern();
    // The file holds what createMidiFile makes from the engine's own pattern at factor 1.0.
    EXPECT_EQ (written, ZemMidiExportUi::createMidiFile (pattern.getSteps(), pattern.getNumberOfSteps(), 1.0f));

    gui::drag (box, { 10.0f, 10.0f }, { 100.0f, 20.0f });
    EXPECT_EQ (dragged.size(), 2u); // a new gesture, a new file
    EXPECT_NE (dragged[0], dragged[1]);
    EXPECT_TRUE (problems.isEmpty());

    // A folder that cannot take the file: no drag, the reason, and nothing left behind.
    box.folder = folder.getChildFile ("missing").getChildFile ("deeper");
    // The target is two levels below a folder that does not exist, so the box must not start a
    // drag and must report the failed write once.
    gui::drag (box, { 10.0f, 10.0f }, { 100.0f, 20.0f });
    EXPECT_EQ (dragged.size(), 2u);
    ASSERT_EQ (problems.size(), 1);
    EXPECT_TRUE (problems[0].contains ("could not be written")) << problems[0];
    // Removes the export folder together with both files written above.
    folder.deleteRecursively();
}

TEST (MidiExport, Screenshots)
{
    // No core or folder is set here; the box is only drawn.
    ZemMidiExportUi box;
    box.setBounds (0, 0, 124, 28);
    gui::snapshots (box, "MidiExportBox");
}
