#include "params/SharedConstants.h"
#include "processor/settings/SettingsStore.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
juce::String valueInFile (const juce::File& file, const juce::String& key)
{
    return ZemSettingsStore (file).getValue (key, "<absent>");
}
} // namespace

// Two stores on one file stand for two plug-in formats, or two host processes, running at once.
TEST (SettingsStore, AWriteKeepsWhatAnotherProcessWroteMeanwhile)
{
    const ScopedTemporaryHome home;
    const auto file = home.scratch ("settings").getChildFile ("ZEM-Grumblor.xml");

    ZemSettingsStore first (file);
    ZemSettingsStore second (file); // read before the first one writes

    EXPECT_TRUE (first.setValue ("scale", "2.0"));
    EXPECT_TRUE (second.setValue (SettingsKeys::keyboardVisible, "1"));
    EXPECT_TRUE (first.setValue (SettingsKeys::backgroundColourType, "3"));

    EXPECT_EQ (valueInFile (file, "scale"), "2.0");
    EXPECT_EQ (valueInFile (file, SettingsKeys::keyboardVisible), "1");
    EXPECT_EQ (valueInFile (file, SettingsKeys::backgroundColourType), "3");
    EXPECT_EQ (second.getValue ("scale", {}), "2.0") << "the second store merged the first one's write";
}

TEST (SettingsStore, KeysAreFoundIgnoringCase)
{
    const ScopedTemporaryHome home;
    ZemSettingsStore store (home.scratch ("settings").getChildFile ("ZEM-Grumblor.xml"));

    store.setValue ("BrowserScale", "12");
    EXPECT_EQ (store.getValue ("browserscale", {}), "12");
    EXPECT_TRUE (store.containsKey ("BROWSERSCALE"));
}

// The two switches are read in the forms their writers use: program change only from the text
// "true" (any case), MIDI output from a non-zero integer.
TEST (SettingsStore, MidiSwitchesFollowTheTextsTheirWritersUse)
{
    struct Case { const char* key; const char* text; bool outputDisabled; bool programChangeDisabled; };
    const Case cases[] {
        { "midiprogramchangedisabled", "true",  false, true },
        { "midiprogramchangedisabled", "TRUE",  false, true },
        { "midiprogramchangedisabled", "True",  false, true },
        { "midiprogramchangedisabled", "1",     false, false },
        { "midiprogramchangedisabled", "false", false, false },
        { "midioutputdisabled",        "1",     true,  false },
        { "midioutputdisabled",        "7",     true,  false },
        { "midioutputdisabled",        "0",     false, false },
        { "midioutputdisabled",        "true",  false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " = " + c.text);
        const ScopedTemporaryHome home;
        const auto file = home.scratch ("settings").getChildFile ("ZEM-Grumblor.xml");

        ZemSettingsStore writer (file);
        writer.setValue (c.key, c.text);
        EXPECT_EQ (writer.isMidiOutputDisabled(), c.outputDisabled) << "after a write";
        EXPECT_EQ (writer.isMidiProgramChangeDisabled(), c.programChangeDisabled) << "after a write";

        const ZemSettingsStore reader (file);
        EXPECT_EQ (reader.isMidiOutputDisabled(), c.outputDisabled) << "read from the file";
        EXPECT_EQ (reader.isMidiProgramChangeDisabled(), c.programChangeDisabled) << "read from the file";
    }
}

TEST (SettingsStore, SwitchesFollowAReloadOfAnotherProcessesWrite)
{
    const ScopedTemporaryHome home;
    const auto file = home.scratch ("settings").getChildFile ("ZEM-Grumblor.xml");
    ZemSettingsStore mine (file);
    ZemSettingsStore theirs (file);

    theirs.setValue (SettingsKeys::midiOutputDisabled, "1");
    EXPECT_FALSE (mine.isMidiOutputDisabled());
    mine.reload();
    EXPECT_TRUE (mine.isMidiOutputDisabled());
}

TEST (SettingsStore, AnUnwritableFileFailsQuietlyAndKeepsTheValueInMemory)
{
    const ScopedTemporaryHome home;
    const auto blocker = home.scratch ("settings").getChildFile ("not-a-folder");
    writeTextFile (blocker, "a plain file where the settings folder should be");

    ZemSettingsStore store (blocker.getChildFile ("Brasko").getChildFile ("ZEM-Grumblor.xml"));
    EXPECT_FALSE (store.setValue ("scale", "2.0"));
    EXPECT_EQ (store.getValue ("scale", {}), "2.0");
    EXPECT_FALSE (store.getFile().exists());
}

// The framework reads "zzs" and an over-long "1" as "zzs1", and its pool of names would then serve
// the damaged spelling for the real one. A settings file whose bytes are not well-formed text is
// read as one that could not be read: every value its default, and the next write replaces it with
// clean text. (The name is one the plug-in never uses, so nothing else holds its spelling.)
TEST (SettingsStore, ADamagedFileReadsAsDefaultsAndTheNextWriteIsCleanText)
{
    const ScopedTemporaryHome home;
    const auto file = home.scratch ("settings").getChildFile ("ZEM-Grumblor.xml");
    const char damaged[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"scale\" val=\"2.0\"/>"
                           "<VALUE zzs\xC0\xB1=\"1\" name=\"midioutputdisabled\" val=\"1\"/></PROPERTIES>";
    ASSERT_TRUE (file.replaceWithData (damaged, sizeof (damaged) - 1));

    ZemSettingsStore store (file);
    EXPECT_FALSE (store.wasReadable());
    EXPECT_EQ (store.getValue ("scale", "<absent>"), "<absent>");
    EXPECT_FALSE (store.isMidiOutputDisabled());
    EXPECT_EQ (std::string (juce::Identifier ("zzs1").toString().toRawUTF8()), "zzs1");

    ASSERT_TRUE (store.setValue (SettingsKeys::keyboardVisible, "1"));
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    const auto text = written.toString();
    EXPECT_TRUE (text.contains ("keyboardvisible")) << text;
    EXPECT_FALSE (text.contains ("zzs") || text.contains ("scale")) << text;

    const ZemSettingsStore reader (file);
    EXPECT_TRUE (reader.wasReadable());
    EXPECT_EQ (reader.getValue (SettingsKeys::keyboardVisible, {}), "1");
}
