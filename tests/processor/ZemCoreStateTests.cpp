#include "ProcessorTestRig.h"

#include "engine/arpseq/ArpSeqController.h"
#include "engine/notes/VoiceController.h"
#include "engine/synth/SynthEngine.h"
#include "processor/state/OutsideText.h"
#include "support/PatternEdits.h"

#include <gtest/gtest.h>

namespace
{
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
    juce::MemoryBlock saved;
    std::vector<float> values;
    {
        ProcessorTestRig rig;
        rig.setParameter (ParameterIds::arpmode, 6.0f);
        rig.setParameter (ParameterIds::mainsyncmode, 2.0f);
        rig.setParameter (ParameterIds::filtercutoff, 0.123456f);
        rig.setParameter (ParameterIds::arpseqlength, 37.5f / 96.0f);
        rig.core->getParams().midiMap[21].store ((int) ParameterIndex::filterresonance);
        editPatternStep (patternOf (*rig.core), 3, [] (SeqStep& s) { s.slide = true; s.noteOffset = -5; });
        saved = stateOf (*rig.core);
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

    EXPECT_TRUE (stateOf (*restored.core) == saved);
}

TEST (ZemCoreState, AMissingOrBrokenPresetFileOnlyNamesTheCurrentPreset)
{
    ProcessorTestRig rig;
    rig.setParameter (ParameterIds::volume, 0.2f);
    const auto before = stateOf (*rig.core);

    const auto broken = rig.home.scratch ("presets").getChildFile ("Broken.grumblor");
    broken.replaceWithText ("<zem version=\"3.0\" volume=\"0.9\"");
    const auto missing = rig.home.scratch ("presets").getChildFile ("Missing.grumblor");

    for (const auto& file : { broken, missing })
    {
        rig.core->loadPresetFile (file, true, false);
        EXPECT_EQ (rig.core->getCurrentPresetPath(), file.getFullPathName());
        EXPECT_EQ (rig.core->getCurrentProgramName(), file.getFileNameWithoutExtension());
        EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::volume), 0.2f);
    }

    // A sequencer-only load of a missing file changes nothing at all.
    rig.core->loadPresetFile (missing.getSiblingFile ("Other.grumblor"), true, true);
    EXPECT_EQ (rig.core->getCurrentPresetPath(), missing.getFullPathName());
    rig.core->changeProgramName (0, "Startup");
    rig.core->setCurrentPresetPath ({});
    (void) before;
}

// The framework reads "zzq" and an over-long "1" as "zzq1", and its pool of names then serves
// the damaged spelling for the real one until it is cleared: a name read so from a damaged file
// would be written in place of the real one by every later save, and a host could no longer load
// the state. (The name is one the plug-in never uses, so nothing else holds its spelling.)
TEST (ZemCoreState, AMalformedNameInOutsideTextNeverStandsInForARealOne)
{
    ProcessorTestRig rig;
    rig.setParameter (ParameterIds::volume, 0.25f);
    const auto spellingOf = [] (const char* name) { return std::string (juce::Identifier (name).toString().toRawUTF8()); };

    // A preset file: it is not UTF-8, so its bytes are Windows-1252 letters.
    const auto file = rig.home.scratch ("presets").getChildFile ("Damaged.grumblor");
    const char preset[] = "<zem version=\"3.0\"><programs><program volume=\"0.125\" zzq\xC0\xB1=\"1\"/></programs></zem>";
    file.replaceWithData (preset, sizeof (preset) - 1);
    rig.core->loadPresetFile (file, true, false);
    EXPECT_EQ (spellingOf ("zzq1"), "zzq1");

    // A host's state: an over-long form is not UTF-8 the plug-in writes, so the state is not loaded.
    const auto before = stateOf (*rig.core);
    const std::string text = "<zem version=\"3.0\"><programs><program volume=\"0.5\" zzr\xC0\xB1=\"1\"/></programs></zem>";
    juce::MemoryOutputStream hostState;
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
    file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<zem version="3.0">
  <programs><program programname="Something else" volume="0.125" arpmode="0.5"/></programs>
</zem>)");

    rig.core->loadPreset (file.getFullPathName());
    EXPECT_EQ (rig.core->getCurrentProgramName(), "Quiet Bass");
    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::volume), 0.125f);
    EXPECT_FLOAT_EQ (rig.getParameter (ParameterIds::arpmode), 3.0f);
}
