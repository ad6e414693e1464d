/*
 * Exercises the preset browser's file actions directly: saving, loading, reading tuning files and
 * choosing where its dialogs start, against a processor in a temporary home. The browser reports
 * failures through reportProblem, which the fixture collects, so each test can check the effect on
 * disk and in the processor as well as how many problems were reported. Overwrite questions come
 * through the askToOverwrite hook and are answered later by calling the stored answer. Saves are
 * checked to leave only the finished preset in its folder, to keep the old file whole when they
 * fail, and to write the same bytes when repeated.
 */
#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "params/SharedConstants.h"
#include "processor/ZemCore.h"
#include "processor/settings/ZemProperties.h"
#include "support/TemporaryHome.h"
#include "ui/presets/PresetBrowser.h"
#include "ui/presets/PresetFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
// A processor in a temporary home, and a browser whose problem reports are collected.
class PresetFileActions : public testing::Test
{
protected:
    PresetFileActions()
    {
        // Reports go into problems so tests can count them; nothing is shown.
        browser.reportProblem = [this] (const juce::String& message) { problems.add (message); };
    }

    // Resetting here destroys the processor before any member, the browser and the home included.
    ~PresetFileActions() override { core.reset(); }

    void setParameter (const juce::String& id, float normalised)
    {
        core->getParams().getParameter (id)->setValueNotifyingHost (normalised);
    }

    float parameter (const juce::String& id)
    {
        const juce::AudioProcessorParameter& p = *core->getParams().getParameter (id);
        return p.getValue();
    }

    TuningTable& tuning() { return core->getSynthEngine().getEngineState().tuning; }

    // Names of files and folders directly in folder, sorted case-sensitively so comparisons do not
    // depend on the order the file system returns them.
    juce::StringArray filesIn (const juce::File& folder) const
    {
        juce::StringArray names;
        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (file.getFileName());
        names.sort (false);
        return names;
    }

    ScopedTemporaryHome home; // first: outlives the processor
    std::unique_ptr<ZemCore> core { std::make_unique<ZemCore>() };
    PresetBrowser browser;
    juce::StringArray problems;
};

// True only when every newline follows a carriage return and there is at least one; empty text or
// text without line ends gives false. "a\r\nb" passes, while "a\nb" fails at its bare newline.
bool hasOnlyWindowsLineEnds (const juce::String& text)
{
    for (int i = 0; i < text.length(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    return text.contains ("\r\n");
}
} // namespace

TEST (PresetFiles, GivesEverySavedPresetTheLowerCaseExtension)
{
    // No file is created; only names are computed.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("zem presets");
    // The extension is added unless the name already ends in it in any letter case, in which case
    // it is rewritten in lower case; any other extension stays as part of the name, so Lead.txt
    // becomes Lead.txt.grumblor.
    const struct
    {
        const char* typed;
        const char* saved;
    } cases[] {
        { "Lead", "Lead.grumblor" },         { "Lead.grumblor", "Lead.grumblor" }, { "Lead.GRUMBLOR", "Lead.grumblor" },
        { "Lead.Grumblor", "Lead.grumblor" }, { "Lead.txt", "Lead.txt.grumblor" }, { "Lead.v2", "Lead.v2.grumblor" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto saved = PresetFiles::withPresetExtension (folder.getChildFile (c.typed), presetExtension);
        EXPECT_EQ (saved.getFileName(), juce::String (c.saved));
        EXPECT_EQ (saved.getParentDirectory(), folder);
    }
}

TEST_F (PresetFileActions, SavedPresetLoadsBackAndSavesAgainByteForByte)
{
    const auto folder = home.scratch ("my presets");
    const auto file = folder.getChildFile ("My Lead.grumblor");
    setParameter (ParameterIds::filtercutoff, 0.25f);

    // Saving under a name without the extension also renames the program after the file.
    ASSERT_TRUE (browser.savePresetTo (core.get(), folder.getChildFile ("My Lead")));
    EXPECT_EQ (core->getCurrentProgramName(), "My Lead");

    // The file holds the state document exactly as the framework writes it: header, "\r\n" ends.
    const auto firstText = file.loadFileAsString();
    EXPECT_TRUE (firstText.startsWith ("<?xml"));
    EXPECT_TRUE (hasOnlyWindowsLineEnds (firstText));
    // Matches a state document built with an empty name, character for character.
    EXPECT_EQ (firstText, core->createStateXml ({}).toString());

    setParameter (ParameterIds::filtercutoff, 0.75f);
    browser.loadPresetFrom (core.get(), file, false);
    EXPECT_FLOAT_EQ (parameter (ParameterIds::filtercutoff), 0.25f);
    EXPECT_EQ (core->getCurrentPresetPath(), file.getFullPathName());

    // The current path is part of the document, so compare two saves made after the load.
    ASSERT_TRUE (browser.savePresetTo (core.get(), file));
    juce::MemoryBlock second, third;
    file.loadFileAsData (second);
    browser.loadPresetFrom (core.get(), file, false);
    ASSERT_TRUE (browser.savePresetTo (core.get(), file));
    file.loadFileAsData (third);
    // After one load-and-save round, saving again must not change a byte.
    EXPECT_EQ (second, third);

    // No temporary file is left beside the preset.
    EXPECT_EQ (filesIn (folder), juce::StringArray ({ "My Lead.grumblor" }));
    EXPECT_TRUE (problems.isEmpty());
}

TEST_F (PresetFileActions, PresetTypedWithTheExtensionInCapitalsIsSavedInLowerCase)
{
    const auto folder = home.scratch ("caps");
    ASSERT_TRUE (browser.savePresetTo (core.get(), folder.getChildFile ("Bass.GRUMBLOR")));
    EXPECT_EQ (filesIn (folder), juce::StringArray ({ "Bass.grumblor" }));
    EXPECT_EQ (core->getCurrentProgramName(), "Bass");
}

TEST_F (PresetFileActions, SavingOverAFileTheDialogDidNotAskAboutAsksFirst)
{
    const auto folder = home.scratch ("asked");
    const auto existing = folder.getChildFile ("Bass.grumblor");
    ASSERT_TRUE (existing.replaceWithText ("the old bass"));
    juce::Array<juce::File> asked;
    PresetBrowser::Answer answer;
    // The hook records the file it was asked about and keeps the answer for the test to give
    // later, as an asynchronous dialog would.
    browser.askToOverwrite = [&] (const juce::File& file, PresetBrowser::Answer a)
    {
        asked.add (file);
        answer = std::move (a);
    };
    core->setCurrentProgramName ("Before");

    // Typed without the extension: the dialog confirmed "Bass", the save would write "Bass.grumblor".
    EXPECT_FALSE (browser.savePresetTo (core.get(), folder.getChildFile ("Bass")));
    // The question names the file that would be written, with the extension.
    ASSERT_EQ (asked.size(), 1);
    EXPECT_EQ (asked[0], existing);
    EXPECT_EQ (existing.loadFileAsString(), "the old bass");
    EXPECT_EQ (core->getCurrentProgramName(), "Before");
    // Answering no leaves both the file and the program name as they were.
    answer (false);
    EXPECT_EQ (existing.loadFileAsString(), "the old bass");
    EXPECT_EQ (core->getCurrentProgramName(), "Before");

    EXPECT_FALSE (browser.savePresetTo (core.get(), folder.getChildFile ("Bass")));
    ASSERT_EQ (asked.size(), 2);
    // Answering yes writes the save and only then renames the program.
    answer (true);
    EXPECT_EQ (existing.loadFileAsString(), core->createStateXml ({}).toString());
    EXPECT_EQ (core->getCurrentProgramName(), "Bass");

    // The very file the dialog asked about, and a new file, are written without a question.
    EXPECT_TRUE (browser.savePresetTo (core.get(), existing));
    EXPECT_TRUE (browser.savePresetTo (core.get(), folder.getChildFile ("Lead")));
    EXPECT_EQ (asked.size(), 2);

    // An answer that comes after its browser has gone writes nothing.
    ASSERT_TRUE (existing.replaceWithText ("the old bass"));
    {
        // A second browser asks, the test keeps its answer, and the browser is destroyed before
        // the answer is given.
        PresetBrowser shortLived;
        shortLived.askToOverwrite = browser.askToOverwrite;
        shortLived.savePresetTo (core.get(), folder.getChildFile ("Bass"));
    }
    // answer now holds the short-lived browser's callback, which must write nothing.
    answer (true);
    EXPECT_EQ (existing.loadFileAsString(), "the old bass");
    EXPECT_TRUE (problems.isEmpty());
}

TEST_F (PresetFileActions, LoadingAFileThatIsNotAPresetKeepsTheCurrentOneAndSaysSo)
{
    const auto folder = home.scratch ("foreign");
    const auto good = folder.getChildFile ("Good.grumblor");
    setParameter (ParameterIds::filtercutoff, 0.25f);
    ASSERT_TRUE (browser.savePresetTo (core.get(), good));
    browser.loadPresetFrom (core.get(), good, false);
    setParameter (ParameterIds::filtercutoff, 0.75f);

    const auto foreign = folder.getChildFile ("Foreign.grumblor");
    // The text parses as XML, but its root is not a state document.
    ASSERT_TRUE (foreign.replaceWithText ("<?xml version=\"1.0\"?><svg><programs><program filtercutoff=\"0.5\"/></programs></svg>"));
    // Both load modes reject it the same way and report once, naming the file.
    for (const bool sequencerOnly : { false, true })
    {
        problems.clear();
        browser.loadPresetFrom (core.get(), foreign, sequencerOnly);
        EXPECT_EQ (core->getCurrentPresetPath(), good.getFullPathName());
        EXPECT_EQ (core->getCurrentProgramName(), "Good");
        EXPECT_FLOAT_EQ (parameter (ParameterIds::filtercutoff), 0.75f);
        ASSERT_EQ (problems.size(), 1);
        EXPECT_TRUE (problems[0].contains (foreign.getFullPathName())) << problems[0];
    }
}

TEST_F (PresetFileActions, FailedSaveKeepsTheOldFileAndNameAndTellsTheUser)
{
    core->setCurrentProgramName ("Before");

    // A folder that does not exist.
    EXPECT_FALSE (browser.savePresetTo (core.get(), home.scratch ("x").getChildFile ("missing").getChildFile ("P")));
    // Each failing case adds exactly one report.
    EXPECT_EQ (problems.size(), 1);
    EXPECT_EQ (core->getCurrentProgramName(), "Before");

    // A folder where the preset should be.
    const auto folder = home.scratch ("clash");
    folder.getChildFile ("P.grumblor").createDirectory();
    EXPECT_FALSE (browser.savePresetTo (core.get(), folder.getChildFile ("P")));
    EXPECT_EQ (problems.size(), 2);
    EXPECT_TRUE (folder.getChildFile ("P.grumblor").isDirectory());

    // A folder that cannot be written: the old preset stays as it was.
    if (geteuid() != 0) // permissions do not stop root
    {
        const auto locked = home.scratch ("locked");
        const auto old = locked.getChildFile ("P.grumblor");
        old.replaceWithText ("old preset");
        // With the folder read-only the save fails; the old file keeps its text and no other file
        // is left in the folder.
        ASSERT_TRUE (locked.setReadOnly (true));
        EXPECT_FALSE (browser.savePresetTo (core.get(), old));
        locked.setReadOnly (false);
        EXPECT_EQ (old.loadFileAsString(), "old preset");
        EXPECT_EQ (filesIn (locked), juce::StringArray ({ "P.grumblor" }));
        EXPECT_EQ (problems.size(), 3);
    }

    EXPECT_EQ (core->getCurrentProgramName(), "Before");
    // The first report, for the missing folder, says the preset was not saved.
    EXPECT_TRUE (problems[0].contains ("not saved")) << problems[0];
}

TEST_F (PresetFileActions, DiskFillingUpDuringASaveLeavesTheOldPresetWhole)
{
    const auto folder = home.scratch ("full disk");
    const auto old = folder.getChildFile ("Lead.grumblor");
    ASSERT_TRUE (browser.savePresetTo (core.get(), old));
    juce::MemoryBlock before;
    old.loadFileAsData (before);
    // The preset must be larger than the 4096-byte limit below, so the new write is cut off part
    // way.
    ASSERT_GT (before.getSize(), 4096u);

    // A file size limit makes every write past 4 kB fail, as a full disk does, even for root.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit previousLimit {};
    getrlimit (RLIMIT_FSIZE, &previousLimit);
    rlimit smallLimit = previousLimit;
    // Only the soft limit is lowered, so it can be raised back to its old value afterwards.
    smallLimit.rlim_cur = 4096;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &smallLimit), 0);

    const bool saved = browser.savePresetTo (core.get(), old);

    // Limit and handler are restored before any check runs, so a failed assertion cannot leave
    // them in place.
    setrlimit (RLIMIT_FSIZE, &previousLimit);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (saved);
    juce::MemoryBlock after;
    old.loadFileAsData (after);
    // The old bytes are unchanged and no partial file remains beside them.
    EXPECT_EQ (after, before);
    EXPECT_EQ (filesIn (folder), juce::StringArray ({ "Lead.grumblor" }));
    EXPECT_EQ (problems.size(), 1);
}

TEST_F (PresetFileActions, CancelledDialogsChangeNothing)
{
    core->setCurrentProgramName ("Before");
    tuning().setEntry (60, 61.0f);

    // An empty file is what a cancelled dialog gives; each action must return without changing
    // state or settings and without a report.
    EXPECT_FALSE (browser.savePresetTo (core.get(), {}));
    browser.loadPresetFrom (core.get(), {}, false);
    browser.readTuningFile (core.get(), {});

    EXPECT_EQ (core->getCurrentProgramName(), "Before");
    EXPECT_EQ (tuning().getEntry (60), 61.0f);
    // Not even the tuning folder setting is written.
    EXPECT_FALSE (core->getProperties().containsKey (SettingsKeys::tuningDirectory));
    EXPECT_TRUE (problems.isEmpty());
}

TEST_F (PresetFileActions, SequencerOnlyLoadKeepsTheShownPresetAndItsParameters)
{
    const auto folder = home.scratch ("seq");
    setParameter (ParameterIds::filtercutoff, 0.25f);
    ASSERT_TRUE (browser.savePresetTo (core.get(), folder.getChildFile ("Pattern")));

    core->setCurrentProgramName ("Shown");
    core->setCurrentPresetPath ("/somewhere/Shown.grumblor");
    setParameter (ParameterIds::filtercutoff, 0.75f);

    // true asks for a sequencer-only load; the shown name, path and cutoff must all survive it.
    browser.loadPresetFrom (core.get(), folder.getChildFile ("Pattern.grumblor"), true);

    EXPECT_EQ (core->getCurrentProgramName(), "Shown");
    EXPECT_EQ (core->getCurrentPresetPath(), "/somewhere/Shown.grumblor");
    EXPECT_FLOAT_EQ (parameter (ParameterIds::filtercutoff), 0.75f);
}

TEST_F (PresetFileActions, SaveDialogStartsBesideTheCurrentPresetWithTheProgramName)
{
    const juce::File presets (core->getPresetsDirectory());
    const auto elsewhere = home.scratch ("elsewhere");
    const auto current = elsewhere.getChildFile ("Now.grumblor");
    current.replaceWithText ("x");

    // Where the save dialog starts: the presets folder when there is no current preset or it is
    // gone, otherwise the current preset's folder. The file name is the program name with path
    // separators removed and the extension added, so "../up/Pad" becomes "..upPad.grumblor".
    const struct
    {
        const char* what;
        juce::String currentPath, programName;
        juce::File expected;
    } cases[] {
        { "no current preset", {}, "Pad", presets.getChildFile ("Pad.grumblor") },
        { "current preset gone", elsewhere.getChildFile ("Gone.grumblor").getFullPathName(), "Pad", presets.getChildFile ("Pad.grumblor") },
        { "current preset on disk", current.getFullPathName(), "Pad", elsewhere.getChildFile ("Pad.grumblor") },
        { "a name with separators", {}, "../up/Pad", presets.getChildFile ("..upPad.grumblor") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        core->setCurrentPresetPath (c.currentPath);
        core->setCurrentProgramName (c.programName);
        EXPECT_EQ (PresetBrowser::saveDialogStartFile (*core), c.expected);
    }

    // The last case left the current path empty; the load dialog starts in the presets folder.
    EXPECT_EQ (PresetBrowser::loadDialogStartFolder (*core), presets);
}

TEST_F (PresetFileActions, TuningFileFillsTheTableUnlocksItAndRemembersItsPlace)
{
    const auto folder = home.scratch ("tunings");
    const auto file = folder.getChildFile ("scale.tun");
    // Lines end in "\r\n" here, so the reader must accept Windows line ends.
    file.replaceWithText ("[Tuning]\r\nnote 60=6050\r\nnote 61=-5\r\n");
    tuning().locked = true;
    // The reader must clear the lock but leave MTS on.
    tuning().mtsEnabled = true;

    // With no remembered place, the dialog starts in the presets folder.
    EXPECT_EQ (PresetBrowser::tuningDialogStartFile (*core), juce::File (core->getPresetsDirectory()));
    browser.readTuningFile (core.get(), file);

    EXPECT_EQ (tuning().getEntry (60), 60.5f);
    EXPECT_EQ (tuning().getEntry (61), 61.0f);
    EXPECT_EQ (tuning().name, "scale.tun");
    EXPECT_FALSE (tuning().locked);
    EXPECT_TRUE (tuning().mtsEnabled); // not the tuning file's business
    // The remembered place is stored as the file's full path with a trailing separator, and the
    // next dialog then starts at that file.
    EXPECT_EQ (core->getProperties().getValue (SettingsKeys::tuningDirectory),
               juce::File::addTrailingSeparator (file.getFullPathName()));
    EXPECT_EQ (PresetBrowser::tuningDialogStartFile (*core), file);

    // A remembered place that is gone falls back to the presets folder.
    file.deleteFile();
    EXPECT_EQ (PresetBrowser::tuningDialogStartFile (*core), juce::File (core->getPresetsDirectory()));
    EXPECT_TRUE (problems.isEmpty());
}

TEST_F (PresetFileActions, BadTuningFileChangesNothingAndTellsTheUser)
{
    const auto folder = home.scratch ("bad tunings");
    const auto noSection = folder.getChildFile ("notes.tun");
    const auto huge = folder.getChildFile ("huge.tun");
    noSection.replaceWithText ("note 60=100\n");
    // One section line plus kMaxFileSizeBytes characters, so the file is over the reader's size
    // limit.
    huge.replaceWithText ("[Tuning]\n" + juce::String::repeatedString ("x", (int) TuningFileReader::kMaxFileSizeBytes));

    tuning().setEntry (60, 60.5f);
    tuning().name = "mine.tun";
    tuning().locked = true;

    // A file without a section, one over the size limit and one that does not exist: each adds
    // exactly one report and leaves the table, its name and its lock as they were.
    for (const auto& file : { noSection, huge, folder.getChildFile ("missing.tun") })
    {
        SCOPED_TRACE (file.getFileName());
        const int reportedBefore = problems.size();
        browser.readTuningFile (core.get(), file);
        EXPECT_EQ (problems.size(), reportedBefore + 1);
        EXPECT_EQ (tuning().getEntry (60), 60.5f);
        EXPECT_EQ (tuning().getEntry (61), 61.0f);
        EXPECT_EQ (tuning().name, "mine.tun");
        EXPECT_TRUE (tuning().locked);
    }
}
