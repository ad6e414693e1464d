/*
 * Tests how a saved XML document is applied to a StateTestRig holding parameters, preset metadata,
 * the MIDI map, the sequencer pattern, the tuning table and MPE settings. Each test builds a
 * document with documentWith (and stepsXml for steps), loads it with rig.load, and checks what
 * changed, what was kept and what listeners were told. NotificationRecorder captures every value a
 * parameter passes to its listeners, so tests can show that broken or out-of-range values are
 * corrected before they are announced. Locks and a sequencer-only load mode narrow what a load may
 * touch.
 */
#include "StateTestRig.h"
#include "support/PatternEdits.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// A document of the given version whose program carries the given attributes and children.
juce::String documentWith (const juce::String& programAttributes, const juce::String& programChildren = {}, const juce::String& version = "3.0")
{
    // The empty <midimap/> is a placeholder that tests swap for real entries with replace. The
    // default version 3.0 keeps older-document slide shifting out of these tests.
    return "<zem version=\"" + version + "\"><programs><program " + programAttributes + ">" + programChildren
           + "</program></programs><midimap/></zem>";
}

// Concatenates count self-closing step elements with the attributes returned for each index; a
// count of 0 gives an empty string.
juce::String stepsXml (int count, const std::function<juce::String (int)>& attributesOfStep)
{
    juce::String xml;
    for (int i = 0; i < count; ++i)
        xml << "<step " << attributesOfStep (i) << "/>";
    return xml;
}

// Records every value a parameter hands to its listeners (the host hears the same value).
struct NotificationRecorder final : juce::AudioProcessorParameter::Listener
{
    // Registers itself on construction and unregisters in the destructor, so it must not outlive
    // the parameter.
    explicit NotificationRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~NotificationRecorder() override { parameter.removeListener (this); }
    // Only value changes are recorded, in order; gestures are ignored.
    void parameterValueChanged (int, float newValue) override { values.push_back (newValue); }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessorParameter& parameter;
    std::vector<float> values;
};
} // namespace

// Both an empty string and a root that is not <zem> leave metadata and parameters untouched, yet
// exactly one change message is still sent.
TEST (StateReader, ADocumentThatIsNotOursChangesNothingButAnnouncesAChange)
{
    for (const auto& text : { juce::String(), juce::String ("<notzem version=\"3.0\"><programs><program volume=\"0.9\"/></programs></notzem>") })
    {
        StateTestRig rig;
        rig.params.presetMetadata.author = "kept";
        rig.load (text);
        EXPECT_EQ (rig.changeMessages, 1);
        EXPECT_EQ (rig.params.presetMetadata.author, "kept");
        // 0.5 is the volume the rig starts with, not the foreign document's 0.9.
        EXPECT_FLOAT_EQ (rig.normalised (ParameterIds::volume), 0.5f);
    }
}

TEST (StateReader, WithoutAProgramOnlyTheMetadataChanges)
{
    struct Case { const char* text; int changeMessages; };
    // A root with no programs element sends one change message; an empty programs element sends
    // none.
    const Case cases[] { { "<zem author=\"New\"/>", 1 }, { "<zem author=\"New\"><programs/></zem>", 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        StateTestRig rig;
        rig.params.presetMetadata.description = "old";
        rig.params.presetMetadata.favourite = true;
        rig.pattern().clearChanged();
        rig.load (c.text);
        EXPECT_EQ (rig.changeMessages, c.changeMessages);
        EXPECT_EQ (rig.params.presetMetadata.author, "New");
        // Metadata fields the root omits are reset rather than kept, unlike a direct
        // readPresetMetadata call.
        EXPECT_EQ (rig.params.presetMetadata.description, "");
        EXPECT_FALSE (rig.params.presetMetadata.favourite);
        // A missing tags attribute gives one empty entry, whereas tags="" gives none.
        EXPECT_EQ (rig.params.presetMetadata.tags, juce::StringArray { juce::String() });
        // The pattern is not marked changed when there is no program to read.
        EXPECT_FALSE (rig.pattern().isChanged());
    }
}

TEST (StateReader, MissingAttributesKeepTheCurrentValueAndStillNotifyTheHost)
{
    StateTestRig rig;
    rig.setNormalised (ParameterIds::filtercutoff, 0.42f);
    rig.setNormalised (ParameterIds::fmsaw, 1.0f);
    rig.setNormalised (ParameterIds::panic, 1.0f);
    NotificationRecorder cutoff (rig.parameter (ParameterIds::filtercutoff));

    // Only volume is in the document.
    rig.load (documentWith ("volume=\"0.8\""));

    EXPECT_FLOAT_EQ (rig.normalised (ParameterIds::volume), 0.8f);
    EXPECT_FLOAT_EQ (rig.normalised (ParameterIds::filtercutoff), 0.42f);
    // Cutoff keeps 0.42 but is announced exactly once with that value, so the host still hears it.
    ASSERT_EQ (cutoff.values.size(), 1u);
    EXPECT_FLOAT_EQ (cutoff.values[0], 0.42f);
    // Parameters that older documents lack start from off, and a load never leaves a panic pending.
    EXPECT_EQ (rig.normalised (ParameterIds::fmsaw), 0.0f);
    EXPECT_EQ (rig.normalised (ParameterIds::panic), 0.0f);
    EXPECT_EQ (rig.changeMessages, 1);
    EXPECT_TRUE (rig.pattern().isChanged());
}

// Each row flips one parameter in the document and checks whether the load takes it. MIDI-learn,
// preset stepping and the lock switches are never read. The arp/seq group is skipped under the
// arp/seq lock and mtsEnabled under the tuning lock. seqrecord is read even with both locks on.
TEST (StateReader, ControlsAndLockedParametersAreNeverTakenFromTheDocument)
{
    struct Case { const char* id; bool arpSeqLock; bool tuningLock; bool restored; };
    const Case cases[] {
        { "midilearn", false, false, false },  { "midilearndelete", false, false, false },
        { "presetup", false, false, false },   { "presetdown", false, false, false },
        { "midilock", false, false, false },   { "arpseqlock", false, false, false },
        { "arpenabled", true, false, false },  { "seqenabled", true, false, false },
        { "arpseqsyncenabled", true, false, false }, { "arpmode", true, false, false },
        { "arpseqtempo", true, false, false }, { "arpseqhold", true, false, false },
        { "arpseqlength", true, false, false }, { "arpseqshuffle", true, false, false },
        { "arpmode", false, false, true },     { "arpseqshuffle", false, false, true },
        { "mtsEnabled", false, true, false },  { "mtsEnabled", false, false, true },
        { "seqrecord", true, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << (c.arpSeqLock ? " with arp/seq lock" : "") << (c.tuningLock ? " with tuning lock" : ""));
        StateTestRig rig;
        rig.setNormalised (ParameterIds::arpseqlock, c.arpSeqLock ? 1.0f : 0.0f);
        rig.tuning().locked = c.tuningLock;
        const float before = rig.normalised (c.id);
        // Choosing the opposite of the current value makes any restored value show up as a change.
        const float inDocument = before > 0.5f ? 0.0f : 1.0f;

        // The program's version="1.0" does not count; the root's 3.0 decides, which is why arpmode
        // is restored as written rather than migrated.
        rig.load (documentWith (juce::String (c.id) + "=\"" + juce::String (inDocument) + "\" version=\"1.0\"", {}, "3.0"));
        EXPECT_EQ (rig.normalised (c.id), c.restored ? inDocument : before);
    }
}

TEST (StateReader, ParameterValuesAreFiniteAndWithinRangeBeforeTheHostHearsThem)
{
    struct Case { const char* text; float expected; };   // expected < 0: the value before the load
    // A negative expected value means the value from before the load. Finite values outside 0..1
    // are clamped, so 1e40 gives 1. Non-finite values such as 1e999, which overflows, keep the old
    // value, as do both huge-exponent forms. Text with no number reads as 0.
    const Case cases[] { { "nan", -1.0f }, { "inf", -1.0f }, { "-inf", -1.0f }, { "1e999", -1.0f }, { "-1e40", 0.0f },
                         { "1e40", 1.0f }, { "1.5", 1.0f }, { "-0.2", 0.0f }, { "abc", 0.0f }, { "0.25", 0.25f },
                         { "1e99999999999", -1.0f }, { "1e-99999999999", -1.0f }, { "2.5e-1", 0.25f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        StateTestRig rig;
        rig.setNormalised (ParameterIds::filtercutoff, 0.42f);
        NotificationRecorder cutoff (rig.parameter (ParameterIds::filtercutoff));

        rig.load (documentWith (juce::String ("filtercutoff=\"") + c.text + "\""));

        const float expected = c.expected < 0.0f ? 0.42f : c.expected;
        EXPECT_FLOAT_EQ (rig.normalised (ParameterIds::filtercutoff), expected);
        // Every notification must carry the final value, not just the last one, so no bad value
        // reaches a listener in passing.
        ASSERT_FALSE (cutoff.values.empty());
        for (const float notified : cutoff.values)
            EXPECT_FLOAT_EQ (notified, expected);
    }
}

// Without programname the name becomes "Not Saved" and the category "No category". The path
// attribute sets the current preset path here because none is set yet.
TEST (StateReader, ProgramNameCategoryAndPathFollowTheirRules)
{
    StateTestRig rig;
    rig.load (documentWith ("path=\"/a/Doc.grumblor\""));
    EXPECT_EQ (rig.params.programName, "Not Saved");
    EXPECT_EQ (rig.params.category, "No category");
    EXPECT_EQ (rig.params.currentPresetPath, "/a/Doc.grumblor");

    // A current preset keeps its path; a passed name wins over the document's.
    rig.load (documentWith ("path=\"/b/Other.grumblor\" programname=\"In Doc\" category=\"Lead\""), "From File");
    // The earlier path stays because the rig already has a current preset path.
    EXPECT_EQ (rig.params.currentPresetPath, "/a/Doc.grumblor");
    // The name passed to load wins over the document's programname.
    EXPECT_EQ (rig.params.programName, "From File");
    EXPECT_EQ (rig.params.category, "Lead");
}

TEST (StateReader, MetadataIsReadFromTheRootAttributes)
{
    struct Case { const char* rootAttributes; juce::StringArray tags; const char* soundbank; };
    const Case cases[] {
        { "tags=\"bass  acid\" soundbank=\"Bank\"", { "bass", "", "acid" }, "Bank" },
        { "tags=\"\"", {}, "" },
        { "", { "" }, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rootAttributes);
        StateTestRig rig;
        rig.load (juce::String ("<zem ") + c.rootAttributes + " author=\"Au\"><programs><program/></programs></zem>");
        EXPECT_EQ (rig.params.presetMetadata.tags, c.tags);
        EXPECT_EQ (rig.params.presetMetadata.soundbank, c.soundbank);
        EXPECT_EQ (rig.params.presetMetadata.folder, c.soundbank);
        EXPECT_EQ (rig.params.presetMetadata.author, "Au");
    }

    // On its own the metadata reader keeps what the document does not name.
    PresetMetadata metadata;
    metadata.author = "kept author";
    metadata.soundbank = "kept bank";
    metadata.tags = { "kept" };
    const auto root = juce::parseXML ("<zem description=\"d\"/>");
    // Called directly, readPresetMetadata keeps fields the root does not name, and a null root
    // changes nothing.
    StateDocument::readPresetMetadata (root.get(), metadata);
    StateDocument::readPresetMetadata (nullptr, metadata);
    EXPECT_EQ (metadata.author, "kept author");
    EXPECT_EQ (metadata.soundbank, "kept bank");
    EXPECT_EQ (metadata.tags, juce::StringArray { "kept" });
    EXPECT_EQ (metadata.description, "d");
}

// The map is indexed by controller number and holds a parameter index. Any child element naming
// both a controller and a parameter in range is taken, whatever its tag, so 74 maps to 26, 255 to
// 76 and 7 to 12. Out-of-range or overflowing numbers and parameter 0 are dropped, and the
// existing entries at 5 and 6 stay.
TEST (StateReader, MidiMapTakesOnlyEntriesThatNameAControllerAndAParameter)
{
    StateTestRig rig;
    rig.params.midiMap[5] = 10;
    rig.params.midiMap[6] = 11;
    const auto document = documentWith ("").replace ("<midimap/>",
        "<midimap>"
        "<map param=\"26\" controllernumber=\"74\"/>"
        "<map param=\"76\" controllernumber=\"255\"/>"
        "<map param=\"30\" controllernumber=\"300\"/>"
        "<map param=\"30\" controllernumber=\"-1\"/>"
        "<map param=\"77\" controllernumber=\"1\"/>"
        "<map param=\"-4\" controllernumber=\"2\"/>"
        "<map param=\"0\" controllernumber=\"6\"/>"
        "<map param=\"99999999999\" controllernumber=\"3\"/>"
        "<map param=\"30\" controllernumber=\"4294967370\"/>"
        "<anything param=\"12\" controllernumber=\"7\"/>"
        "</midimap>");
    rig.load (document);

    std::vector<int> expected (Params::kMidiMapSize, 0);
    expected[5] = 10;
    expected[6] = 11;
    expected[74] = 26;
    expected[255] = 76;
    expected[7] = 12;
    for (int c = 0; c < Params::kMidiMapSize; ++c)
        EXPECT_EQ (rig.params.midiMap[(size_t) c].load(), expected[(size_t) c]) << "controller " << c;

    // The MIDI lock keeps the map as it is.
    rig.setNormalised (ParameterIds::midilock, 1.0f);
    rig.load (documentWith ("").replace ("<midimap/>", "<midimap><map param=\"40\" controllernumber=\"74\"/></midimap>"));
    EXPECT_EQ (rig.params.midiMap[74].load(), 26);
}

// The step count is held to 1..96: zero, negative and non-numeric counts give 1, and larger ones
// give 96. Step children beyond the pattern are ignored, and steps with no child keep their
// previous values.
TEST (StateReader, SequencerCountsAndChildrenAreHeldToThePattern)
{
    struct Case { const char* numberOfSteps; int children; int expectedSteps; };
    const Case cases[] { { "16", 16, 16 }, { "0", 4, 1 }, { "-3", 4, 1 }, { "500", 200, 96 }, { "99999999999999", 96, 96 },
                         { "nan", 4, 1 }, { "64", 64, 64 }, { "-2147483648", 4, 1 },
                         { "4294967312", 96, 96 } };   // wraps around to 16 if read as a 32-bit int

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "numberofsteps " << c.numberOfSteps << ", " << c.children << " children");
        StateTestRig rig;
        // Every step is first given noteOffset 99, so steps the document leaves alone stand out.
        auto prepared = rig.pattern().getSteps();
        for (auto& s : prepared)
            s.noteOffset = 99;
        rig.pattern().replaceSteps (prepared);

        const auto steps = stepsXml (c.children, [] (int i) { return "noteoffset=\"" + juce::String (i % 12) + "\""; });
        rig.load (documentWith ("", "<sequencer numberofsteps=\"" + juce::String (c.numberOfSteps) + "\">" + steps + "</sequencer>"));

        EXPECT_EQ (rig.pattern().getNumberOfSteps(), c.expectedSteps);
        for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
            EXPECT_EQ (viewedStep (rig.pattern(), i).noteOffset, i < c.children ? i % 12 : 99) << "step " << i;
    }
}

// In step 0 a NaN velocity gives 0.5, an infinite length 1.0 and a huge note offset the maximum.
// In step 1, -1e40 gives velocity 0, length 7 reads as 1.0 and a huge negative offset gives the
// minimum. An empty step gets velocity 0.5 and length 1.0.
TEST (StateReader, StepFieldsOutOfRangeOrNotFiniteTakeSafeValues)
{
    StateTestRig rig;
    rig.load (documentWith ("", "<sequencer numberofsteps=\"4\">"
                                "<step velocity=\"nan\" length=\"inf\" noteoffset=\"100000\"/>"
                                "<step velocity=\"-1e40\" length=\"7\" noteoffset=\"-100000\"/>"
                                "<step velocity=\"0.25\" pause=\"true\"/>"
                                "<step/>"
                                "</sequencer>"));
    const auto& p = rig.pattern().getSteps();
    EXPECT_EQ (p[0].velocity, 0.5f);
    EXPECT_EQ (p[0].length, 1.0f);
    EXPECT_EQ (p[0].noteOffset, SeqStep::kMaxNoteOffsetSemitones);
    EXPECT_EQ (p[1].velocity, 0.0f);
    EXPECT_EQ (p[1].length, 1.0f);
    EXPECT_EQ (p[1].noteOffset, SeqStep::kMinNoteOffsetSemitones);
    EXPECT_EQ (p[2].velocity, 0.25f);
    EXPECT_TRUE (p[2].pause);
    EXPECT_EQ (p[3].velocity, 0.5f);
    EXPECT_EQ (p[3].length, 1.0f);
}

// Before 3.0 a slide on child n belongs to step n-1, and child 0's slide wraps to the last played
// step, after the count is held to range. With 16 steps child 5 goes to step 4 and child 0 to step
// 15. A count of 0 becomes 1, so child 0 wraps to step 0. A count of 400 becomes 96, giving step
// 95.
TEST (StateReader, OlderDocumentsMoveSlidesOneStepBackWrappingToTheLastPlayedStep)
{
    struct Case { const char* version; const char* numberOfSteps; int children; int slideStep; int adsrStep; int wrapStep; };
    // Child 0 carries a slide, child 5 a slide with slide envelope.
    const Case cases[] {
        { "3.0", "16", 16, 5, 5, 0 },
        { "2.0", "16", 16, 4, 4, 15 },
        { "2.0", "16", 96, 4, 4, 15 },   // the child beyond the played steps must not wipe the wrapped slide
        { "2.0", "0", 8, 4, 4, 0 },      // the count is held to 1 before the wrap uses it
        { "2.0", "400", 96, 4, 4, 95 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "version " << c.version << ", numberofsteps " << c.numberOfSteps << ", " << c.children << " children");
        StateTestRig rig;
        const auto steps = stepsXml (c.children, [] (int i) {
            return juce::String (i == 0 ? "slide=\"1\"" : i == 5 ? "slide=\"1\" slideadsr=\"1\"" : "");
        });
        rig.load (documentWith ("", "<sequencer numberofsteps=\"" + juce::String (c.numberOfSteps) + "\">" + steps + "</sequencer>", c.version));

        for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
        {
            EXPECT_EQ (viewedStep (rig.pattern(), i).slide, i == c.slideStep || i == c.wrapStep) << "step " << i;
            EXPECT_EQ (viewedStep (rig.pattern(), i).slideAdsr, i == c.adsrStep) << "step " << i;
        }
    }
}

TEST (StateReader, TuningTableIsReadUnlessLockedAndHeldToItsEntries)
{
    juce::String entries;
    for (int i = 0; i < 300; ++i)
        entries << "<entry tuning=\"" << (i == 3 ? juce::String ("nan") : i == 4 ? juce::String ("-1e40") : juce::String (i + 0.5)) << "\"/>";
    const auto document = documentWith ("", "<tuningtable name=\"Half up\">" + entries + "</tuningtable>");

    StateTestRig rig;
    rig.load (document);
    EXPECT_EQ (rig.tuning().name, "Half up");
    for (int note = 0; note < TuningTable::kNumNotes; ++note)
    {
        // Note 3's NaN keeps its equal-tempered value 3.0, and note 4's -1e40 is held to the
        // lowest pitch. Only the first kNumNotes of the 300 entries are checked.
        const float expected = note == 3 ? 3.0f : note == 4 ? TuningTable::kLowestPitchSemitones : (float) note + 0.5f;
        EXPECT_EQ (rig.tuning().getEntry (note), expected) << "note " << note;
    }

    // Without an element the table returns to equal temperament and loses its name.
    rig.load (documentWith (""));
    EXPECT_TRUE (rig.tuning().isIdentity());
    EXPECT_EQ (rig.tuning().name, "");

    // Locked, it keeps everything.
    rig.load (document);
    // The lock is set after the load, so the table is filled first and a document without a table
    // must then leave it whole.
    rig.tuning().locked = true;
    rig.load (documentWith (""));
    EXPECT_EQ (rig.tuning().name, "Half up");
    EXPECT_EQ (rig.tuning().getEntry (60), 60.5f);
}

TEST (StateReader, MpeSettingsAreReadUnlessLockedWithSafeValues)
{
    StateTestRig rig;
    rig.mpe.settings.pitchbendScale = 24.0f;
    rig.mpe.settings.pitchbendRange = 7;
    // NaN and -1e40 give 0 and fall 5 is held to 1. pressureScale, which the element lacks, reads
    // as 1.0. pitchbendRange, also absent, goes from 7 to 1, whereas pitchbendScale keeps 24.
    rig.load (documentWith ("", "<MpeSettings crossfade1=\"0.2\" crossfade2=\"nan\" rise=\"-1e40\" fall=\"5\" bipolarTimbre=\"0\"/>"));
    const auto& s = rig.mpe.settings;
    EXPECT_FLOAT_EQ (s.crossfade1.load(), 0.2f);
    EXPECT_FLOAT_EQ (s.crossfade2.load(), 0.0f);
    EXPECT_FLOAT_EQ (s.rise.load(), 0.0f);
    EXPECT_FLOAT_EQ (s.fall.load(), 1.0f);
    EXPECT_FALSE (s.bipolarTimbre.load());
    EXPECT_FLOAT_EQ (s.pressureScale.load(), 1.0f);
    EXPECT_EQ (s.pitchbendRange.load(), 1);
    EXPECT_FLOAT_EQ (s.pitchbendScale.load(), 24.0f);

    rig.mpe.settingsLocked = true;
    rig.load (documentWith (""));
    EXPECT_FLOAT_EQ (s.crossfade1.load(), 0.2f);

    rig.mpe.settingsLocked = false;
    rig.load (documentWith (""));
    // Unlocked, a document without MpeSettings resets them: crossfade1 returns to 1.0 and
    // bipolarTimbre to on.
    EXPECT_FLOAT_EQ (s.crossfade1.load(), 1.0f);
    EXPECT_TRUE (s.bipolarTimbre.load());
}

// The third argument true makes a sequencer-only load. Parameters, program name, path and MIDI map
// stay, while the pattern and tuning table are replaced even under the arp/seq lock.
TEST (StateReader, SequencerOnlyLoadsLeaveParametersNameAndMapAlone)
{
    StateTestRig rig;
    rig.setNormalised (ParameterIds::arpseqlock, 1.0f);
    rig.params.programName = "Mine";
    rig.params.currentPresetPath = "/mine.grumblor";
    rig.params.midiMap[74] = 26;

    const auto document = documentWith ("volume=\"0.9\" programname=\"Theirs\"",
                                        "<sequencer numberofsteps=\"5\"><step noteoffset=\"7\"/></sequencer>"
                                        "<tuningtable name=\"T\"/>")
                              .replace ("<midimap/>", "<midimap><map param=\"40\" controllernumber=\"74\"/></midimap>");
    // "Ignored" would become the program name in a full load.
    rig.load (document, "Ignored", true);

    EXPECT_FLOAT_EQ (rig.normalised (ParameterIds::volume), 0.5f);
    EXPECT_EQ (rig.params.programName, "Mine");
    EXPECT_EQ (rig.params.currentPresetPath, "/mine.grumblor");
    EXPECT_EQ (rig.params.midiMap[74].load(), 26);
    // The pattern is replaced whatever the lock.
    EXPECT_EQ (rig.pattern().getNumberOfSteps(), 5);
    EXPECT_EQ (viewedStep (rig.pattern(), 0).noteOffset, 7);
    EXPECT_EQ (rig.tuning().name, "T");

    // A full load under the lock keeps the pattern but marks it changed.
    rig.pattern().clearChanged();
    rig.load (documentWith ("", "<sequencer numberofsteps=\"9\"><step noteoffset=\"3\"/></sequencer>"));
    EXPECT_EQ (rig.pattern().getNumberOfSteps(), 5);
    EXPECT_EQ (viewedStep (rig.pattern(), 0).noteOffset, 7);
    // Under the arp/seq lock a full load keeps the pattern's steps but still flags the pattern as
    // changed.
    EXPECT_TRUE (rig.pattern().isChanged());
}
