/*
 * Tests ZemProperties, which keeps a shared XML settings file under the config home, chooses a
 * presets folder by precedence, installs the embedded factory bank when that folder has no
 * subfolders, and stores editor and MIDI settings. The fixture gives every test its own temporary
 * home and a scratch plug-in folder. Each open() call builds a new instance, so calling it twice
 * stands for two starts or two live instances. writeSetting and settingInFile reach the file
 * through a separate ZemSettingsStore, so tests see what was persisted regardless of any open
 * instance.
 */
#include "params/SharedConstants.h"
#include "processor/settings/FactoryPresetInstaller.h"
#include "support/TemporaryHome.h"
#include "processor/settings/ZemProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Each test runs in its own temporary home; the plug-in "lives" in a scratch folder that holds
// no presets folder unless the test makes one.
class ZemPropertiesTest : public testing::Test
{
protected:
    // Every instance uses the same plug-in folder and the fixture's config home. The default bank
    // is the embedded factory bank, so most tests really install its presets.
    std::unique_ptr<ZemProperties> open (FactoryBank bank = FactoryBank::embedded())
    {
        return std::make_unique<ZemProperties> (ZemProperties::Places { pluginFolder }, bank);
    }

    // The expected settings path, used only to check where ZemProperties wrote; changing it does
    // not move the file.
    juce::File settingsFile() const { return home.configHome().getChildFile ("Brasko/ZEM-Grumblor.xml"); }
    // The presets folder used when neither the folder beside the plug-in nor the
    // specialPresetsDirectory setting applies; it sits beside the settings file.
    juce::File fallbackPresets() const { return home.configHome().getChildFile ("Brasko/ZEM-Grumblor/presets"); }

    // Writes the settings file before any instance opens it, as an earlier session would have.
    void writeSetting (const juce::String& key, const juce::String& value) const
    {
        // The tests rely on the value being in the file once this temporary store is gone, because
        // a later open() reads it from there.
        ZemSettingsStore (settingsFile()).setValue (key, value);
    }

    juce::String settingInFile (const juce::String& key) const
    {
        // The "<absent>" default tells a key missing from the file apart from a key stored as an
        // empty string.
        return ZemSettingsStore (settingsFile()).getValue (key, "<absent>");
    }

    ScopedTemporaryHome home; // declared first: destroyed after every settings object of a test
    // The plug-in folder lives under the temporary home, so a presets folder created inside it is
    // removed along with everything else.
    juce::File pluginFolder { home.scratch ("vst3") };
};

// Walks the folder recursively without following symlinks and returns paths relative to it. They
// are sorted case-insensitively so two listings compare equal whatever order the file system
// returns.
juce::StringArray allFilesBelow (const juce::File& folder)
{
    juce::StringArray paths;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        paths.add (f.getRelativePathFrom (folder));
    paths.sort (true);
    return paths;
}

// Each child of the parsed bank is one preset and carries its relative path in a "path" attribute.
// Returns null if the data does not parse.
std::unique_ptr<juce::XmlElement> embeddedBank()
{
    const auto bank = FactoryBank::embedded();
    // The byte count is cast because createStringFromData takes an int size.
    return juce::XmlDocument::parse (juce::String::createStringFromData (bank.data, (int) bank.sizeBytes));
}
} // namespace

TEST_F (ZemPropertiesTest, SettingsFileIsCreatedInTheConfigFolderWithThePlaceholder)
{
    const auto properties = open();

    // Opening alone creates the file, and the presets-directory key is seeded with placeholder
    // text rather than left absent.
    EXPECT_EQ (properties->getSettingsFile(), settingsFile());
    EXPECT_TRUE (settingsFile().existsAsFile());
    EXPECT_EQ (settingInFile ("specialPresetsDirectory"), "enter presets directory path here (needs write permissions)!");
}

TEST_F (ZemPropertiesTest, OnlyAnAbsolutePresetsDirectorySettingSurvivesStartUp)
{
    const auto placeholder = juce::String ("enter presets directory path here (needs write permissions)!");
    // An absolute path whose folder does not exist, to show that the start-up check looks only at
    // the form of the path, not at the disk.
    const auto missingAbsolute = home.scratch ("x").getChildFile ("missing").getFullPathName();

    struct Case { juce::String stored; juce::String expectedAfterStart; };
    // Empty, relative and near-miss values all become the placeholder again; only the absolute
    // path is kept as written.
    const Case cases[] {
        { "",                                    placeholder },
        { "presets",                             placeholder },
        { "enter presets directory path here!",  placeholder },
        { placeholder,                           placeholder },
        { missingAbsolute,                       missingAbsolute },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        writeSetting ("specialPresetsDirectory", c.stored);
        // The instance is dropped at once, because construction alone must rewrite the setting.
        open();
        EXPECT_EQ (settingInFile ("specialPresetsDirectory"), c.expectedAfterStart);
    }
}

TEST_F (ZemPropertiesTest, PresetsFolderPrecedence)
{
    const auto besidePlugin = pluginFolder.getChildFile ("ZEM-Grumblor/presets");
    const auto special = home.scratch ("my presets");

    // Each call opens a new instance, so every check runs the folder choice again against the
    // current disk and settings file.
    const auto presetsDirectory = [this] { return juce::File (open()->getPresetsDirectory()); };

    // Nothing configured: beside the settings file, created on demand.
    EXPECT_EQ (presetsDirectory(), fallbackPresets());
    // Asking for the fallback folder creates it.
    EXPECT_TRUE (fallbackPresets().isDirectory());

    // An absolute setting to a missing folder stays in the file but is not used.
    writeSetting ("specialPresetsDirectory", special.getChildFile ("missing").getFullPathName());
    EXPECT_EQ (presetsDirectory(), fallbackPresets());

    // An existing, writable folder in the setting wins over the fallback...
    writeSetting ("specialPresetsDirectory", special.getFullPathName());
    EXPECT_EQ (presetsDirectory(), special);

    // ...and the folder beside the plug-in wins over both.
    besidePlugin.createDirectory();
    EXPECT_EQ (presetsDirectory(), besidePlugin);

    // The returned string for the chosen folder, here the one beside the plug-in, ends in a "/".
    EXPECT_TRUE (open()->getPresetsDirectory().endsWith ("/"));
}

// A fresh install writes every bank entry to the fallback folder at its "path", and nothing else.
// The default preset is then found among the written files.
TEST_F (ZemPropertiesTest, FreshInstallWritesTheWholeBankAndFindsTheDefault)
{
    const auto properties = open();
    const auto bank = embeddedBank();
    ASSERT_NE (bank, nullptr);

    EXPECT_TRUE (properties->areFactoryPresetsNeeded());

    juce::StringArray expected;
    for (auto* entry : bank->getChildIterator())
    {
        const auto path = entry->getStringAttribute ("path");
        expected.add (path);
        const auto written = juce::XmlDocument::parse (fallbackPresets().getChildFile (path));
        ASSERT_NE (written, nullptr) << path;
        // With false for ignoring attribute order, the written file must match the bank entry in
        // attribute order too.
        EXPECT_TRUE (written->isEquivalentTo (entry, false)) << path;
    }
    expected.sort (true);

    // Comparing whole sorted listings catches extra files as well as missing ones.
    EXPECT_EQ (allFilesBelow (fallbackPresets()), expected);
    EXPECT_EQ (properties->getDefaultPresetPath(), fallbackPresets().getChildFile ("default.grumblor").getFullPathName());

    // The next start finds subfolders and leaves the folder alone.
    EXPECT_FALSE (open()->areFactoryPresetsNeeded());
}

// One user subfolder, even an empty one, counts as an existing library. No install runs and no
// default preset path is reported (an empty string).
TEST_F (ZemPropertiesTest, FolderWithAUserSubfolderGetsNoFactoryPresets)
{
    fallbackPresets().getChildFile ("My Sounds").createDirectory();

    const auto properties = open();

    EXPECT_FALSE (properties->areFactoryPresetsNeeded());
    EXPECT_TRUE (allFilesBelow (fallbackPresets()).isEmpty());
    EXPECT_EQ (properties->getDefaultPresetPath(), juce::String());
}

// Loose files at the top level do not count as a library, so the install still runs. A user file
// that has a bank preset's name is not overwritten.
TEST_F (ZemPropertiesTest, LooseFilesDoNotStopTheInstallAndAreKept)
{
    writeTextFile (fallbackPresets().getChildFile ("default.grumblor"), "my own default");
    writeTextFile (fallbackPresets().getChildFile ("loose.grumblor"), "mine");

    const auto properties = open();

    EXPECT_TRUE (properties->areFactoryPresetsNeeded());
    EXPECT_EQ (fallbackPresets().getChildFile ("default.grumblor").loadFileAsString(), "my own default");
    EXPECT_EQ (fallbackPresets().getChildFile ("loose.grumblor").loadFileAsString(), "mine");
    // More than the two user files means the bank's other presets were written next to them.
    EXPECT_GT (allFilesBelow (fallbackPresets()).size(), 2);
}

TEST_F (ZemPropertiesTest, AnEditedDefaultPresetSurvivesReinstallation)
{
    open();
    const auto defaultPreset = fallbackPresets().getChildFile ("default.grumblor");
    ASSERT_TRUE (defaultPreset.existsAsFile());
    // Overwriting the installed default stands for a user edit. The second install must leave this
    // existing file as it is.
    defaultPreset.replaceWithText ("<zem version=\"3.0\"/>");

    // Removing every subfolder makes the next start install again.
    for (const auto& folder : fallbackPresets().findChildFiles (juce::File::findDirectories, false))
        folder.deleteRecursively();

    const auto properties = open();
    EXPECT_TRUE (properties->areFactoryPresetsNeeded());
    EXPECT_EQ (defaultPreset.loadFileAsString(), "<zem version=\"3.0\"/>");
    // The default path points at the user's edited file.
    EXPECT_EQ (properties->getDefaultPresetPath(), defaultPreset.getFullPathName());
}

// The default preset is searched for at any depth in the chosen folder. With only an empty
// subfolder there is none, and a default.grumblor two levels down is found.
TEST_F (ZemPropertiesTest, DefaultPresetIsFoundAtAnyDepthOrNotAtAll)
{
    const auto special = home.scratch ("special");
    writeSetting ("specialPresetsDirectory", special.getFullPathName());
    special.getChildFile ("Mine").createDirectory(); // no factory install

    EXPECT_EQ (open()->getDefaultPresetPath(), juce::String());

    writeTextFile (special.getChildFile ("Mine/Old/default.grumblor"), "x");
    EXPECT_EQ (open()->getDefaultPresetPath(), special.getChildFile ("Mine/Old/default.grumblor").getFullPathName());
}

// A settings folder that cannot be created (here a plain file stands where it should be) leaves
// no settings file, no presets folder and no default preset, and nothing throws or crashes.
TEST_F (ZemPropertiesTest, UnwritablePlacesFailQuietly)
{
    // A plain file at the config-home path makes creating the settings folder fail.
    const auto blocker = home.scratch ("blocked").getChildFile ("config");
    writeTextFile (blocker, "not a folder");
    ScopedTemporaryHome::setConfigHome (blocker);

    const auto properties = open();

    // With no folder to look into, the install is still reported as needed, yet nothing can be
    // written.
    EXPECT_TRUE (properties->areFactoryPresetsNeeded());
    EXPECT_EQ (properties->getDefaultPresetPath(), juce::String());
    EXPECT_FALSE (juce::File (properties->getPresetsDirectory()).exists());
    // These setters must not throw even though saving to disk fails.
    properties->setEditorScale (2.0f);
    properties->setMidiOutputDisabled (true);
    EXPECT_TRUE (properties->isMidiOutputDisabled()) << "the switch still works for this session";
    // The blocker is still a plain file, so nothing replaced or deleted it.
    EXPECT_TRUE (blocker.existsAsFile());
}

// Two plug-in instances in one host share the settings: neither's save wipes the other's change.
TEST_F (ZemPropertiesTest, TwoInstancesKeepEachOthersSettings)
{
    // Both instances stay alive, so each writes while the other holds the same settings open.
    const auto first = open();
    const auto second = open();

    first->setEditorScale (2.0f);
    second->setValue (SettingsKeys::keyboardVisible, "1");
    first->setValue (SettingsKeys::backgroundColourType, "4");
    second->setMidiOutputDisabled (true);

    // The scale is written as text; 2.0f is expected as "2.0".
    EXPECT_EQ (settingInFile ("scale"), "2.0");
    EXPECT_EQ (settingInFile (SettingsKeys::keyboardVisible), "1");
    EXPECT_EQ (settingInFile (SettingsKeys::backgroundColourType), "4");
    EXPECT_EQ (settingInFile (SettingsKeys::midiOutputDisabled), "1");

    EXPECT_TRUE (first->isMidiOutputDisabled()) << "a switch flipped in one instance applies to all";
    EXPECT_EQ (first->getValue (SettingsKeys::keyboardVisible), "1");
}

// Another plug-in format writes the file between two starts of ours; a new instance sees it even
// while an older instance keeps the shared settings open.
TEST_F (ZemPropertiesTest, NewInstanceTakesInChangesFromOtherProcesses)
{
    const auto first = open();
    // "TRUE" in capitals is not the form this class's own setter writes ("true"), yet it must
    // still read as on.
    writeSetting (SettingsKeys::midiProgramChangeDisabled, "TRUE");
    // The first instance opened before the outside write and does not see it.
    EXPECT_FALSE (first->isMidiProgramChangeDisabled());

    const auto second = open();
    // Only an instance opened after the write takes the file's new contents.
    EXPECT_TRUE (second->isMidiProgramChangeDisabled());
    EXPECT_EQ (second->getValue (SettingsKeys::midiProgramChangeDisabled), "TRUE");
}

TEST_F (ZemPropertiesTest, MidiSwitchesAreStoredInTheirOwnForms)
{
    const auto properties = open();

    properties->setMidiOutputDisabled (true);
    properties->setMidiProgramChangeDisabled (true);
    // The two switches use different text forms: output as "1"/"0", program change as
    // "true"/"false". Each must read back from its own form.
    EXPECT_EQ (settingInFile ("midioutputdisabled"), "1");
    EXPECT_EQ (settingInFile ("midiprogramchangedisabled"), "true");
    EXPECT_TRUE (properties->isMidiOutputDisabled());
    EXPECT_TRUE (properties->isMidiProgramChangeDisabled());

    properties->setMidiOutputDisabled (false);
    properties->setMidiProgramChangeDisabled (false);
    EXPECT_EQ (settingInFile ("midioutputdisabled"), "0");
    EXPECT_EQ (settingInFile ("midiprogramchangedisabled"), "false");
    EXPECT_FALSE (properties->isMidiOutputDisabled());
    EXPECT_FALSE (properties->isMidiProgramChangeDisabled());
}

TEST_F (ZemPropertiesTest, EditorScaleIsClampedToItsRange)
{
    const auto properties = open();
    EXPECT_FLOAT_EQ (properties->getEditorScale(), 1.0f) << "default when absent";

    struct Case { float requested; double stored; };
    // Stored values are held to 0.1..6.0, so 10 gives 6.0 and both 0.05 and -3 give 0.1. NaN and
    // infinity give 1.0 rather than an end of the range.
    const Case cases[] {
        { 10.0f,  6.0 },
        { 6.0f,   6.0 },
        { 2.5f,   2.5 },
        { 0.05f,  0.1 },
        { -3.0f,  0.1 },
        { std::numeric_limits<float>::quiet_NaN(), 1.0 },
        { std::numeric_limits<float>::infinity(),  1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        properties->setEditorScale (c.requested);
        // Both the file and the getter are checked, so the limits are applied on writing as well
        // as on reading.
        EXPECT_NEAR (settingInFile ("scale").getDoubleValue(), c.stored, 1.0e-6);
        EXPECT_NEAR (properties->getEditorScale(), c.stored, 1.0e-6);
    }

    // setValue skips setEditorScale's limits and leaves 40 in the file, so getEditorScale must
    // apply them again when reading.
    properties->setValue ("scale", "40");
    EXPECT_FLOAT_EQ (properties->getEditorScale(), 6.0f) << "a hand-edited file is clamped on reading";
}
