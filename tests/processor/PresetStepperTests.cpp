/*
 * Tests PresetStepper against a fake preset interface that accepts every load and records each
 * path it is asked to load. A temporary folder of presets checks that collectPresetFiles gathers
 * only the .grumblor files, subfolders included, in natural order. Parameter presses, each
 * followed by servePresetStep, then check four things: where stepping starts with no current
 * preset, that only an exact 1 counts, that a press waits while MIDI learn is armed, and that
 * stepping stops at the last file.
 */
#include "params/Params.h"
#include "processor/PresetSelectorInterface.h"
#include "processor/PresetStepper.h"

#include <gtest/gtest.h>

namespace
{
// Records what the stepper asks of the preset interface.
struct FakePresetSelector final : PresetSelectorInterface
{
    juce::String presetsDirectory;
    juce::String currentPath;
    juce::StringArray loadedPaths;

    // loadPreset goes through loadPresetFile, so loads by path and by file both land in
    // loadedPaths.
    bool loadPreset (juce::String path) override { return loadPresetFile (juce::File (path), true, false); }
    juce::String getCurrentPresetPath() override { return currentPath; }
    juce::String getCurrentProgramName() override { return {}; }
    void setCurrentPresetPath (juce::String path) override { currentPath = path; }
    void setCurrentProgramName (juce::String) override {}
    juce::String getPresetsDirectory() override { return presetsDirectory; }
    // Every load succeeds and becomes the current path, so each step moves on from the file it
    // just loaded.
    bool loadPresetFile (juce::File file, bool, bool) override
    {
        loadedPaths.add (file.getFullPathName());
        currentPath = file.getFullPathName();
        return true;
    }
    juce::XmlElement createStateXml (juce::String) override { return juce::XmlElement ("zem"); }
};
} // namespace

TEST (PresetStepper, StepsFollowTheNaturalOrderWithoutWrapping)
{
    AudioProcessorDummy owner;
    Params params { owner };
    FakePresetSelector presets;
    PresetStepper stepper { params, presets };

    // The temporary file only supplies an unused path; createDirectory makes it a folder, which is
    // removed by hand at the end.
    juce::TemporaryFile tempFolder;
    const auto folder = tempFolder.getFile();
    ASSERT_TRUE (folder.createDirectory());
    for (const char* relativePath : { "a10.grumblor", "a2.grumblor", "sub/x.grumblor", "notes.txt" })
    {
        const auto file = folder.getChildFile (relativePath);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<zem/>"));
    }
    presets.presetsDirectory = folder.getFullPathName() + juce::File::getSeparatorString();

    const auto files = PresetStepper::collectPresetFiles (presets);
    // notes.txt is left out. a10 sorts after a2 because digit runs compare as numbers. The file in
    // sub sorts after both.
    ASSERT_EQ (files.size(), 3);
    EXPECT_EQ (files[0].getFileName(), "a2.grumblor");
    EXPECT_EQ (files[1].getFileName(), "a10.grumblor");
    EXPECT_EQ (files[2].getRelativePathFrom (folder), juce::String ("sub") + juce::File::getSeparatorString() + "x.grumblor");

    const auto setParameter = [&params] (const juce::String& id, float value)
    {
        auto* parameter = params.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    };
    // A press is a full 1 then 0 on the parameter, and only then is the stepper served.
    const auto press = [&] (const juce::String& id)
    {
        setParameter (id, 1.0f);
        setParameter (id, 0.0f);
        stepper.servePresetStep();
    };

    press (ParameterIds::presetdown); // no current preset: down loads nothing
    EXPECT_TRUE (presets.loadedPaths.isEmpty());
    press (ParameterIds::presetup); // no current preset: up loads the first
    EXPECT_EQ (presets.currentPath, files[0].getFullPathName());

    // Held at 0.999 and served, nothing loads, so the count stays at the one load from the
    // previous press.
    setParameter (ParameterIds::presetup, 0.999f); // only exactly 1 steps
    stepper.servePresetStep();
    EXPECT_EQ (presets.loadedPaths.size(), 1);

    setParameter (ParameterIds::midilearn, 1.0f);
    press (ParameterIds::presetup); // waits while MIDI learn is armed
    EXPECT_EQ (presets.loadedPaths.size(), 1);
    setParameter (ParameterIds::midilearn, 0.0f);
    // With MIDI learn off, serving alone loads the next file, so the press made while learn was
    // armed was kept, not dropped.
    stepper.servePresetStep();
    EXPECT_EQ (presets.currentPath, files[1].getFullPathName());

    press (ParameterIds::presetup);
    press (ParameterIds::presetup); // the last file: no wrap
    EXPECT_EQ (presets.currentPath, files[2].getFullPathName());
    EXPECT_EQ (presets.loadedPaths.size(), 3);

    folder.deleteRecursively();
}
