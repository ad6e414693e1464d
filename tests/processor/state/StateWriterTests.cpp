/*
 * Pins down what the state writer produces: element and attribute order, how reals and integers
 * are written as text, how tags are cleaned, how a given name is used, and the host binary
 * wrapping. Each test builds a fresh StateTestRig, adjusts a few values, calls save and inspects
 * the juce::XmlElement it returns. Some checks also read the rig afterwards, because saving can
 * update its stored tags and program name.
 */
#include "StateTestRig.h"
#include "support/PatternEdits.h"

#include <gtest/gtest.h>

namespace
{
// Assumes the document has programs/program; on a document without them this dereferences null.
const juce::XmlElement& programOf (const juce::XmlElement& document)
{
    return *document.getChildByName ("programs")->getChildByName ("program");
}

// Keeps document order, so comparing StringArrays also checks element order.
juce::StringArray childNames (const juce::XmlElement& element)
{
    juce::StringArray names;
    for (const auto* child : element.getChildIterator())
        names.add (child->getTagName());
    return names;
}
} // namespace

TEST (StateWriter, WritesTheElementsInTheirOrderWithEveryStoredParameter)
{
    StateTestRig rig;
    const auto document = rig.save();

    EXPECT_EQ (document.getTagName(), "zem");
    EXPECT_EQ (document.getStringAttribute ("curprogram"), "0");
    EXPECT_EQ (document.getStringAttribute ("version"), "3.0");
    EXPECT_EQ (childNames (document), (juce::StringArray { "programs", "midimap" }));
    EXPECT_EQ (document.getChildByName ("midimap")->getNumChildElements(), 0);

    const auto& program = programOf (document);
    EXPECT_EQ (childNames (program), (juce::StringArray { "sequencer", "tuningtable", "MpeSettings" }));
    // All 96 step elements and 128 tuning entries are written, whatever the active step count.
    EXPECT_EQ (program.getChildByName ("sequencer")->getNumChildElements(), 96);
    EXPECT_EQ (program.getChildByName ("tuningtable")->getNumChildElements(), 128);

    // The three identity attributes, then every host parameter but the lock, in index order.
    juce::StringArray expected { "path", "programname", "category" };
    // Attribute order is part of the format. The lock parameter is the only host parameter left
    // out.
    for (int index = 0; index < kNumHostParameters; ++index)
        if (juce::String (kParameterTable[(size_t) index].id) != "arpseqlock")
            expected.add (kParameterTable[(size_t) index].id);
    juce::StringArray written;
    for (int i = 0; i < program.getNumAttributes(); ++i)
        written.add (program.getAttributeName (i));
    EXPECT_EQ (written, expected);
}

TEST (StateWriter, WritesRealsInTheFrameworksDecimalFormsAndIntegersAsIntegers)
{
    struct FormCase { float value; const char* text; };
    const FormCase cases[] {
        { 0.5f, "0.5" },
        { 1.0f, "1.0" },
        { 0.0f, "0.0" },
        { 0.25f, "0.25" },
        { 0.3f, "0.300000011920929" },          // the widened float, not 0.3
        { 1.0e-6f, "9.999999974752427e-7" },     // exponent form below 0.00001, of the widened float
        { 0.00000762939453125f, "7.62939453125e-6" },
        { 0.0009765625f, "0.0009765625" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        StateTestRig rig;
        // The same value goes through four write paths, so one formatting rule must cover
        // parameters, MPE settings, tuning entries and steps.
        rig.setNormalised (ParameterIds::filterresonance, c.value);
        rig.mpe.settings.rise = c.value;
        rig.tuning().setEntry (1, c.value);
        editPatternStep (rig.pattern(), 0, [&] (SeqStep& s) { s.velocity = c.value; });

        const auto document = rig.save();
        const auto& program = programOf (document);
        EXPECT_EQ (program.getStringAttribute ("filterresonance"), c.text);
        EXPECT_EQ (program.getChildByName ("MpeSettings")->getStringAttribute ("rise"), c.text);
        EXPECT_EQ (program.getChildByName ("tuningtable")->getChildElement (1)->getStringAttribute ("tuning"), c.text);
        EXPECT_EQ (program.getChildByName ("sequencer")->getChildElement (0)->getStringAttribute ("velocity"), c.text);
    }

    StateTestRig rig;
    rig.pattern().setNumberOfSteps (37);
    // Arguments set slide on, slide ADSR off, pause on and a note offset of -12, so flags must be
    // written as "1" or "0" and offsets as signed integers.
    editPatternStep (rig.pattern(), 3, [] (SeqStep& s) { s.assignFromOutside (true, false, true, -12, 0.5f, 1.0f); });
    rig.mpe.settings.bipolarTimbre = false;
    rig.params.midiMap[74] = 26;
    const auto document = rig.save();
    const auto& program = programOf (document);
    const auto* sequencer = program.getChildByName ("sequencer");
    EXPECT_EQ (sequencer->getStringAttribute ("numberofsteps"), "37");
    const auto* step = sequencer->getChildElement (3);
    EXPECT_EQ (step->getStringAttribute ("noteoffset"), "-12");
    EXPECT_EQ (step->getStringAttribute ("pause"), "1");
    EXPECT_EQ (step->getStringAttribute ("slide"), "1");
    EXPECT_EQ (step->getStringAttribute ("slideadsr"), "0");
    EXPECT_EQ (program.getChildByName ("MpeSettings")->getStringAttribute ("bipolarTimbre"), "0");
    // The single map entry written for controller 74, pointing at parameter 26.
    const auto* map = document.getChildByName ("midimap")->getChildElement (0);
    EXPECT_EQ (map->getStringAttribute ("param"), "26");
    EXPECT_EQ (map->getStringAttribute ("controllernumber"), "74");
}

TEST (StateWriter, CleansTheTagListAndWritesOnlyNonEmptyMetadata)
{
    struct TagCase { juce::StringArray stored; bool written; const char* text; juce::StringArray cleaned; };
    // Empty lists and lists of only empty strings write no attribute. Otherwise blanks are
    // dropped, and a later tag that repeats an earlier one apart from case is dropped: "bass"
    // after "Bass" goes.
    const TagCase cases[] {
        { {}, false, "", {} },
        { { "" }, false, "", {} },
        { { "Bass", "bass", "  ", "", "lead" }, true, "Bass lead", { "Bass", "lead" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.joinIntoString ("|"));
        StateTestRig rig;
        rig.params.presetMetadata.tags = c.stored;
        const auto document = rig.save();
        EXPECT_EQ (document.hasAttribute ("tags"), c.written);
        EXPECT_EQ (document.getStringAttribute ("tags"), c.text);
        // Saving also stores the cleaned list back into the params.
        EXPECT_EQ (rig.params.presetMetadata.tags, c.cleaned);
        // Default metadata is empty, so none of these attributes may appear.
        EXPECT_FALSE (document.hasAttribute ("author") || document.hasAttribute ("description") || document.hasAttribute ("soundbank"));
    }
}

TEST (StateWriter, AGivenNameBecomesTheProgramNameBeforeItIsWritten)
{
    StateTestRig rig;
    rig.params.programName = "Old";
    EXPECT_EQ (programOf (rig.save()).getStringAttribute ("programname"), "Old");
    // A name given to save replaces the program name and stays in the params afterwards, as the
    // next line checks.
    EXPECT_EQ (programOf (rig.save ("New Lead")).getStringAttribute ("programname"), "New Lead");
    EXPECT_EQ (rig.params.programName, "New Lead");
}

TEST (StateWriter, HostDataUnwrapsToTheSameDocument)
{
    StateTestRig rig;
    rig.params.presetMetadata.author = juce::String::fromUTF8 ("\xc3\x89milie"); // UTF-8 must survive the wrapping
    const auto document = rig.save();
    juce::MemoryBlock block;
    StateDocument::toBinary (document, block);
    const auto unwrapped = StateDocument::fromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (unwrapped, nullptr);
    // Passing false makes attribute order count, so wrapping and unwrapping must keep it.
    EXPECT_TRUE (unwrapped->isEquivalentTo (&document, false));
}
