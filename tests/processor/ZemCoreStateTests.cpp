/*
 * Tests ZemCore's saving and loading. A host state restores into a fresh instance and saves back
 * to the same bytes. A broken, foreign or missing preset file changes nothing, and preset stepping
 * passes over files that fail to load. Malformed names in outside text leave identifier spellings
 * intact, and a loaded preset takes its file's name. Each test runs in a ProcessorTestRig, whose
 * temporary home keeps presets and settings off the machine.
 */
#include "ProcessorTestRig.h"

#include "engine/arpseq/ArpSeqController.h"
#include "engine/notes/VoiceController.h"
#include "engine/synth/SynthEngine.h"
#include "processor/PresetStepper.h"
#include "processor/settings/ZemProperties.h"
#include "processor/state/OutsideText.h"
#include "support/PatternEdits.h"

#include <gtest/gtest.h>

namespace
{
// Comparing two of these blobs checks every saved value at once.
juce::MemoryBlock stateOf (ZemCore& core)
{
    juce::MemoryBlock state;
    core.getStateInformation (state);
    return state;
}

SeqPattern& patternOf (ZemCore& core) { return core.getSynthEngine().getVoiceController().getArpSeq().getPattern(); }
} // namespace

TEST (ZemCoreState, HostStateRestoresIntoAFreshInstanceAndSavesIdentically)
{
    // These outlive the first rig, so the second instance restores from nothing but the saved
    // bytes.
    juce::MemoryBlock saved;
    std::vector<float> values;
    {
        ProcessorTestRig rig;
        rig.setParameter (ParameterIds::arpmode, 6.0f);
        rig.setParameter (ParameterIds::mainsyncmode, 2.0f);
        rig.setParameter (ParameterIds::filtercutoff, 0.123456f);
        // A length of 37.5 / 96 comes back as 37 steps, not 38.
        rig.setParameter (ParameterIds::arpseqlength, 37.5f / 96.0f);
        // Entry 21 of the MIDI map must travel in the host state alongside the parameters.
        rig.core->getParams().midiMap[21].store ((int) ParameterIndex::filterresonance);
        editPatternStep (patternOf (*rig.core), 3, [] (SeqStep& s) { s.slide = true; s.noteOffset = -5; });
        saved = stateOf (*rig.core);
        // Normalised values of all parameters, compared in order after the restore.
        for (auto* parameter : rig.core->getParameters())
            values.push_back (parameter->getValue());
    }

    ProcessorTestRig restored;
    restored.core->setStateInformation (saved.getData(), (int) saved.getSize());
    const auto& parameters = restored.core->getParameters();
    ASSERT_EQ ((size_t) parameters.size(), values.size());
    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_FLOAT_EQ (parameters[i]->getValue(), values[(size_t) i]) << parameters[i]->getName (100);
    EXPECT_EQ (restored.core->getParams().midiMap[21].load(), (int) ParameterIndex::filterresonance);
    EXPECT_EQ (patternOf (*restored.core).getNumberOfSteps(), 37);
    EXPECT_TRUE (viewedStep (patternOf (*restored.core), 3).slide);
    EXPECT_EQ (viewedStep (patternOf (*restored.core), 3).noteOffset, -5);

    // Saving again must give identical bytes, so a round trip neither drops nor reorders anything.
    EXPECT_TRUE (stateOf (*restored.core) == saved);
}

TEST (ZemCoreState, AFileThatIsNotAPresetChangesNothing)
{
    ProcessorTestRig rig;
    const auto folder = rig.home.scratch ("presets");
    const auto good = folder.getChildFile ("Good.grumblor");
    good.replaceWithText (R"(<zem version="3.0"><programs><program volume="0.2"/></programs></zem>)");
    // A known good preset is loaded first, so each refused load can be checked against a fixed
    // path, name and state.
    ASSERT_TRUE (rig.core->loadPresetFile (good, true, false));
    const auto before = stateOf (*rig.core);

    struct Case
    {
        const char* name;
        const char* text; // nullptr: no such file
    };
    // The cases are an unclosed tag, a cut-off document, no program, a wrong root element, plain
    // text, an empty file and no file at all.
    const Case cases[] {
        { "Broken.grumblor", "<zem version=\"3.0\" volume=\"0.9\"" },
        { "Cut Off.grumblor", "<zem version=\"3.0\"><programs><program volume=\"0.9\"/>" },
        { "No Program.grumblor", "<zem version=\"3.0\" author=\"Someone\"><programs/></zem>" },
        { "Foreign.grumblor", "<other><programs><program volume=\"0.9\"/></programs></other>" },
        { "Text.grumblor", "volume = 0.9" },
        { "Empty.grumblor", "" },
        { "Missing.grumblor", nullptr },
    };
    for (const auto& c : cases)
    {
        const auto file = folder.getChildFile (c.name);
        if (c.text != nullptr)
            file.replaceWithText (c.text);
        // Both a full load and a sequencer-only load must refuse the file.
        for (const bool sequencerOnly : { false, true })
        {
            EXPECT_FALSE (rig.core->loadPresetFile (file, true, sequencerOnly)) << c.name;
            EXPECT_EQ (rig.core->getCurrentPresetPath(), good.getFullPathName()) << c.name;
            EXPECT_EQ (rig.core->getCurrentProgramName(), "Good") << c.name;
            // A refused load leaves the whole state blob as it was, not just the path and name.
            EXPECT_TRUE (stateOf (*rig.core) == before) << c.name;
        }
        // Loading by path must refuse the file too.
        EXPECT_FALSE (rig.core->loadPreset (file.getFullPathName())) << c.name;
        EXPECT_EQ (rig.core->getCurrentProgramName(), "Good") << c.name;
    }
    // Clears the current preset path before the rig's temporary home is removed.
    rig.core->setCurrentPresetPath ({});
}

TEST (ZemCoreState, PresetSteppingPassesOverFilesThatDoNotLoad)
{
    ProcessorTestRig rig;
    const auto folder = rig.home.scratch ("stepped bank");
    // The specialPresetsDirectory setting points presets at the scratch folder; the assertion
    // confirms getPresetsDirectory follows it.
    rig.core->getProperties().setValue ("specialPresetsDirectory", folder.getFullPathName());
    ASSERT_EQ (juce::File (rig.core->getPresetsDirectory()), folder);
    // The names sort A to D, so the unloadable files sit before and between the two good ones.
    folder.getChildFile ("Aaa Broken.grumblor").replaceWithText ("not a preset at all");
    folder.getChildFile ("Bbb Good.grumblor").replaceWithText (R"(<zem version="3.0"><programs><program volume="0.125"/></programs></zem>)");
    folder.getChildFile ("Ccc Foreign.grumblor").replaceWithText ("<other/>");
    folder.getChildFile ("Ddd Good.grumblor").replaceWithText (R"(<zem version="3.0"><programs><program volume="0.25"/></programs></zem>)");
    // With no current preset, the first up step starts from the top of the list.
    rig.core->setCurrentPresetPath ({});

    const auto step = [&rig] (const juce::String& id)
    {
        rig.core->getParams().getParameter (id)->setValueNotifyingHost (1.0f);
        rig.core->getParams().getParameter (id)->setValueNotifyingHost (0.0f);
        rig.core->presetStepper->servePresetStep();
    };
    // Each row is one press and the program and volume expected after it. Going up skips Ccc and
    // stops at Ddd. Going down skips Ccc back to Bbb and stays there, since Aaa does not load.
    const struct
    {
        juce::String parameter;
        const char* name;
        float volume;
    } steps[] {
        { ParameterIds::presetup, "Bbb Good", 0.125f },
        { ParameterIds::presetup, "Ddd Good", 0.25f },
        { ParameterIds::presetup, "Ddd Good", 0.25f },   // the last: no wrap
        { ParameterIds::presetdown, "Bbb Good", 0.125f },
        { ParameterIds::presetdown, "Bbb Good", 0.125f }, // nothing before it loads
    };
    for (const auto& s : steps)
    {
        step (s.parameter);
        EXPECT_EQ (rig.core->getCurrentProgramName(), s.name) << s.parameter;
        EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::volume), s.volume) << s.parameter;
    }
    // Clears the current preset path before the rig's temporary home is removed.
    rig.core->setCurrentPresetPath ({});
}

// The framework reads "zzq" and an over-long "1" as "zzq1", and its pool of names then serves
// the damaged spelling for the real one until it is cleared: a name read so from a damaged file
// would be written in place of the real one by every later save, and a host could no longer load
// the state. (The name is one the plug-in never uses, so nothing else holds its spelling.)
TEST (ZemCoreState, AMalformedNameInOutsideTextNeverStandsInForARealOne)
{
    ProcessorTestRig rig;
    rig.setParameter (ParameterIds::volume, 0.25f);
    // Reads back the spelling the identifier pool hands out for a name; a pooled damaged spelling
    // would show here.
    const auto spellingOf = [] (const char* name) { return std::string (juce::Identifier (name).toString().toRawUTF8()); };

    // A preset file: it is not UTF-8, so its bytes are Windows-1252 letters.
    const auto file = rig.home.scratch ("presets").getChildFile ("Damaged.grumblor");
    // The bytes are written raw; sizeof − 1 leaves out the terminating zero.
    const char preset[] = "<zem version=\"3.0\"><programs><program volume=\"0.125\" zzq\xC0\xB1=\"1\"/></programs></zem>";
    file.replaceWithData (preset, sizeof (preset) - 1);
    // The load result is not checked; only the pooled spelling afterwards matters.
    rig.core->loadPresetFile (file, true, false);
    EXPECT_EQ (spellingOf ("zzq1"), "zzq1");

    // A host's state: an over-long form is not UTF-8 the plug-in writes, so the state is not loaded.
    const auto before = stateOf (*rig.core);
    const std::string text = "<zem version=\"3.0\"><programs><program volume=\"0.5\" zzr\xC0\xB1=\"1\"/></programs></zem>";
    juce::MemoryOutputStream hostState;
    // The host state is built by hand: a leading int, then the length of the text with its
    // terminating zero, then the text and that zero.
    hostState.writeInt (0x21324356);
    hostState.writeInt ((int) text.size() + 1);
    hostState.write (text.c_str(), text.size() + 1);
    rig.core->setStateInformation (hostState.getData(), (int) hostState.getDataSize());
    EXPECT_EQ (spellingOf ("zzr1"), "zzr1");
    EXPECT_TRUE (stateOf (*rig.core) == before);
}

TEST (ZemCoreState, LoadingAPresetFileAppliesItAndNamesItAfterTheFile)
{
    ProcessorTestRig rig;
    const auto file = rig.home.scratch ("presets").getChildFile ("Quiet Bass.grumblor");
    // The program inside is named Something else, yet the expected name is the file's name without
    // its extension.
    file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<zem version="3.0">
  <programs><program programname="Something else" volume="0.125" arpmode="0.5"/></programs>
</zem>)");

    rig.core->loadPreset (file.getFullPathName());
    EXPECT_EQ (rig.core->getCurrentProgramName(), "Quiet Bass");
    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::volume), 0.125f);
    // The file's 0.5 for arpmode reads back as 3, so the stored values are normalised and
    // converted to each parameter's range, while volume's 0.125 is unchanged.
    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::arpmode), 3.0f);
}
