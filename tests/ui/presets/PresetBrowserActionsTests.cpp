/*
 * Exercises the file actions behind the preset browser: rename, unique names, duplicate, move
 * aside and metadata writes, plus PresetFilter's matching rules and chip building. Each
 * PresetFolder test gets its own temporary folder holding a Factory bank of two presets. Refusals
 * are checked by comparing a snapshot of every file below the root before and after, so a refused
 * action must leave every file's content unchanged and must add no file. The fixture writes each
 * preset with its own file name as its author, so a test can tell which file a content came from.
 */
#include "support/UniqueTemporaryFolder.h"
#include "ui/presets/PresetBrowserActions.h"
#include "ui/presets/PresetFilter.h"

#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

namespace
{
namespace A = PresetBrowserActions;

// The XML header and the CRLF line ends let a test check that a metadata rewrite keeps the file's
// header exactly.
const juce::String presetText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<zem version=\"3.0\" author=\"Ann\"><programs/></zem>\r\n";

// Every file below the folder with its content, to show that nothing was lost or changed.
std::map<juce::String, juce::String> contentsOf (const juce::File& folder)
{
    std::map<juce::String, juce::String> contents;
    // Recursive and files only, with hidden files skipped; keys are paths relative to the folder,
    // so two snapshots compare equal only if the same files hold the same text.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles))
        contents[entry.getFile().getRelativePathFrom (folder)] = entry.getFile().loadFileAsString();
    return contents;
}

class PresetFolder : public testing::Test
{
protected:
    PresetFolder()
    {
        // Each preset's author attribute becomes its own file name, so Bass.grumblor carries
        // author="Bass.grumblor".
        bank.createDirectory();
        for (const auto* name : { "Bass.grumblor", "Lead.grumblor" })
            bank.getChildFile (name).replaceWithText (presetText.replace ("Ann", name));
    }
    // Removes the whole temporary tree, including anything a test added.
    ~PresetFolder() override { root.deleteRecursively(); }

    const juce::File root { createUniqueTemporaryFolder ("zem-preset-actions") };
    const juce::File bank { root.getChildFile ("Factory") };
};
} // namespace

TEST_F (PresetFolder, RenameRefusesBadNamesAndTakenNamesWithoutTouchingAnyFile)
{
    const auto before = contentsOf (root);
    // Refused names: empty or blank, anything with either slash, a parent reference, a leading
    // dot, the taken name Lead (also padded, since names are trimmed), and names holding a
    // newline, a tab or the DEL character.
    const juce::String refused[] { "", "   ", "../Bass", "..", ".hidden", "a/b", "a\\b", "Lead", " Lead ", "line\nbreak",
                                   juce::String::charToString (0x7f) + "x", "tab\there" };
    for (const auto& name : refused)
    {
        SCOPED_TRACE (name.quoted().toStdString());
        juce::File renamed;
        // On refusal the out-parameter stays a default File, and the error message names the file
        // being renamed.
        const auto result = A::renamePreset (bank.getChildFile ("Bass.grumblor"), name, renamed);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains ("Bass.grumblor"));
        EXPECT_EQ (renamed, juce::File());
        EXPECT_EQ (contentsOf (root), before);
    }
}

TEST_F (PresetFolder, RenameStaysInTheFolderKeepsTheExtensionAndTheContent)
{
    juce::File renamed;
    // Surrounding spaces are trimmed and the old extension is added, so "  Deep Bass 2 " becomes
    // Deep Bass 2.grumblor in the same folder.
    ASSERT_TRUE (A::renamePreset (bank.getChildFile ("Bass.grumblor"), "  Deep Bass 2 ", renamed).wasOk());
    EXPECT_EQ (renamed, bank.getChildFile ("Deep Bass 2.grumblor"));
    EXPECT_FALSE (bank.getChildFile ("Bass.grumblor").exists());
    // The content moves with the file unchanged: its author still reads Bass.grumblor.
    EXPECT_EQ (renamed.loadFileAsString(), presetText.replace ("Ann", "Bass.grumblor"));

    // A rename to the same name is no move at all.
    ASSERT_TRUE (A::renamePreset (renamed, "Deep Bass 2", renamed).wasOk());
    EXPECT_TRUE (renamed.existsAsFile());

    // A folder of the wanted name is not replaced either.
    bank.getChildFile ("Folder.grumblor").createDirectory();
    // An existing entry of the wanted name fails the rename even when it is a folder.
    EXPECT_TRUE (A::renamePreset (renamed, "Folder", renamed).failed());
    EXPECT_TRUE (bank.getChildFile ("Folder.grumblor").isDirectory());
    EXPECT_TRUE (renamed.existsAsFile());
}

TEST_F (PresetFolder, UniqueNamesCountFrom000To998AndEndWithNothingLeft)
{
    const auto bass = bank.getChildFile ("Bass.grumblor");
    // A free name is returned as it is; a taken one gets _000 before the extension.
    EXPECT_EQ (A::createUniqueFile (bank.getChildFile ("Free.grumblor")), bank.getChildFile ("Free.grumblor"));
    EXPECT_EQ (A::createUniqueFile (bass), bank.getChildFile ("Bass_000.grumblor"));

    // Fills Bass_000 up to Bass_998, 999 files in all.
    for (int n = 0; n < 999; ++n)
        bank.getChildFile ("Bass_" + juce::String (n).paddedLeft ('0', 3) + ".grumblor").create();
    // With all of 000 to 998 taken, a default File comes back.
    EXPECT_EQ (A::createUniqueFile (bass), juce::File());

    const auto before = contentsOf (root);
    juce::File copy;
    // Duplicate relies on the same numbering, so it fails here without a copy and without touching
    // any file.
    const auto result = A::duplicatePreset (bass, copy);
    EXPECT_TRUE (result.failed());
    EXPECT_EQ (copy, juce::File());
    EXPECT_EQ (contentsOf (root), before);
    // Only the number 999 is free now: it is never used, so nothing is written.
    EXPECT_FALSE (bank.getChildFile ("Bass_999.grumblor").exists());
}

TEST_F (PresetFolder, DuplicateAndDeleteNeverOverwriteAndNeverErase)
{
    const auto bass = bank.getChildFile ("Bass.grumblor");
    // Takes the first numbered name so the copy has to step past it.
    bank.getChildFile ("Bass_000.grumblor").replaceWithText ("taken");

    juce::File copy;
    ASSERT_TRUE (A::duplicatePreset (bass, copy).wasOk());
    // The copy skips the taken _000 and lands on _001 with the same content; the file at _000
    // keeps its text.
    EXPECT_EQ (copy, bank.getChildFile ("Bass_001.grumblor"));
    EXPECT_EQ (copy.loadFileAsString(), bass.loadFileAsString());
    EXPECT_EQ (bank.getChildFile ("Bass_000.grumblor").loadFileAsString(), "taken");

    // The plain moved-aside name is taken, so the number is needed.
    bank.getChildFile ("Bass.grumblor.deleted").replaceWithText ("deleted before");
    juce::File movedTo;
    ASSERT_TRUE (A::moveAside (bass, movedTo).wasOk());
    // Moving aside appends .deleted and numbers the name before that extension:
    // Bass.grumblor.deleted is taken, so the file becomes Bass.grumblor_000.deleted.
    EXPECT_EQ (movedTo, bank.getChildFile ("Bass.grumblor_000.deleted"));
    EXPECT_FALSE (bass.exists());
    EXPECT_EQ (bank.getChildFile ("Bass.grumblor.deleted").loadFileAsString(), "deleted before");

    // A file that went away meanwhile is reported, not recreated.
    EXPECT_TRUE (A::moveAside (bass, movedTo).failed());
    EXPECT_TRUE (A::duplicatePreset (bass, copy).failed());
    EXPECT_FALSE (bass.exists());
}

TEST_F (PresetFolder, MetadataGoesInAsAttributesThroughATemporaryFileAndOnlyTheEditedFields)
{
    const auto lead = bank.getChildFile ("Lead.grumblor");
    A::MetadataEdit edit;
    edit.setTags = true;
    // Commas, semicolons and runs of spaces all separate tags; "bass" is dropped as a repeat of
    // "Bass" in another case, keeping the first spelling, so the stored text is "Bass lead Dark".
    edit.tags = "Bass, lead;bass  Dark";
    // setAuthor is left false, so this author must be ignored.
    edit.author = "not flagged";
    ASSERT_TRUE (A::writeMetadata (lead, edit).wasOk());

    const auto xml = juce::parseXML (lead);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("tags"), "Bass lead Dark");
    // The unflagged author keeps the fixture's value.
    EXPECT_EQ (xml->getStringAttribute ("author"), "Lead.grumblor");
    EXPECT_NE (xml->getChildByName ("programs"), nullptr);
    // The XML header and its CRLF survive the rewrite.
    EXPECT_TRUE (lead.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // No temporary file is left beside it.
    EXPECT_EQ (bank.findChildFiles (juce::File::findFiles, false, "*").size(), 2);

    // A file that does not parse, and one that is write-protected, are left as they are.
    bank.getChildFile ("Broken.grumblor").replaceWithText ("not a preset");
    // A file that does not parse as XML is refused and keeps its text.
    EXPECT_TRUE (A::writeMetadata (bank.getChildFile ("Broken.grumblor"), edit).failed());
    EXPECT_EQ (bank.getChildFile ("Broken.grumblor").loadFileAsString(), "not a preset");
    // A missing file is refused and is not created.
    EXPECT_TRUE (A::writeMetadata (bank.getChildFile ("Gone.grumblor"), edit).failed());
    EXPECT_FALSE (bank.getChildFile ("Gone.grumblor").exists());
}

TEST_F (PresetFolder, ReadOnlyFilesAndFoldersAreReportedAndKept)
{
    // A superuser writes through read-only flags, so the refusals below could not happen.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes through any protection";

    const auto lead = bank.getChildFile ("Lead.grumblor");
    const auto before = contentsOf (root);
    A::MetadataEdit edit;
    edit.setAuthor = true;
    edit.author = "Bob";

    // Only the file is write-protected here; protection is removed before the folder is protected,
    // so each refusal below comes from the folder alone.
    lead.setReadOnly (true);
    EXPECT_TRUE (A::writeMetadata (lead, edit).failed());
    lead.setReadOnly (false);

    // With the folder write-protected, every action that creates or moves an entry in it fails,
    // and so does the metadata write, even though the file itself is writable.
    bank.setReadOnly (true);
    juce::File out;
    EXPECT_TRUE (A::writeMetadata (lead, edit).failed());
    EXPECT_TRUE (A::renamePreset (lead, "Other", out).failed());
    EXPECT_TRUE (A::duplicatePreset (lead, out).failed());
    EXPECT_TRUE (A::moveAside (lead, out).failed());
    // Protection is removed before the snapshot and before the fixture's destructor deletes the
    // tree.
    bank.setReadOnly (false);
    EXPECT_EQ (contentsOf (root), before);
}

TEST (PresetFilterRules, MatchTableOfChipsFavouritesAndSearch)
{
    PresetMetadata entry;
    entry.name = "Deep Bass 2";
    entry.soundbank = "Factory";
    entry.tags = { "Bass", "Dark" };
    entry.favourite = false;

    // Criteria are listed as favouritesOnly, sound banks, tags, then search text.
    struct Case { PresetFilter::Criteria criteria; bool expected; };
    // Empty criteria match anything. Each search word must be found inside the name, ignoring
    // case: "EP BA" hits "Deep" and "Bass". Bank chips match the entry's sound bank ignoring case
    // when any chip matches, and tag chips likewise; a bank chip and a tag chip must both match.
    const Case cases[] {
        { {}, true },
        { { false, {}, {}, "bass" }, true },
        { { false, {}, {}, "EP BA" }, true },
        { { false, {}, {}, "Lead" }, false },
        { { true, {}, {}, "" }, false },
        { { false, { "factory" }, {}, "" }, true },
        { { false, { "User", "FACTORY" }, {}, "" }, true },
        { { false, { "User" }, {}, "" }, false },
        { { false, {}, { "dark" }, "" }, true },
        { { false, {}, { "Lead", "BASS" }, "" }, true },
        { { false, {}, { "Lead" }, "" }, false },
        { { false, { "Factory" }, { "Lead" }, "" }, false },
        { { false, { "Factory" }, { "Dark" }, "deep" }, true },
    };
    for (const auto& c : cases)
    {
        // Shows the failing case's bank chips, tag chips, search text and favourites flag.
        SCOPED_TRACE ((c.criteria.soundbanks.joinIntoString (",") + "|" + c.criteria.tags.joinIntoString (",") + "|"
                       + c.criteria.search + "|" + juce::String ((int) c.criteria.favouritesOnly)).toStdString());
        EXPECT_EQ (PresetFilter::matches (entry, c.criteria), c.expected);
    }

    entry.favourite = true;
    // The only case above that failed on favouritesOnly now passes, with the entry starred.
    EXPECT_TRUE (PresetFilter::matches (entry, { true, {}, {}, "" }));
}

TEST (PresetFilterRules, ChipsTakeTheFirstSpellingSkipShortOnesAndSortIgnoringCase)
{
    juce::Array<PresetMetadata> entries;
    const auto add = [&] (const char* soundbank, const char* folder, juce::StringArray tags)
    {
        PresetMetadata e;
        e.soundbank = soundbank;
        e.folder = folder;
        e.tags = tags;
        entries.add (e);
    };
    // The "x" and empty tags are too short to become chips, and so is the one-letter bank "U"
    // below.
    add ("Zeta Bank", "bank", { "pad", "x", "" });
    add ("factory", "Factory", { "Bass", "PAD" });
    // "FACTORY" repeats "factory" in another case, so only the first spelling, with its folder
    // "Factory", makes a chip.
    add ("FACTORY", "Other", { "dark" });
    add ("U", "U", { "Bass" });

    const auto banks = PresetFilter::soundbankChips (entries);
    // Bank chips are keyed by the sound bank, labelled by the folder and sorted by label ignoring
    // case: "bank" comes before "Factory", so "Zeta Bank" is listed first.
    EXPECT_EQ (banks.keys, juce::StringArray ({ "Zeta Bank", "factory" }));
    EXPECT_EQ (banks.labels, juce::StringArray ({ "bank", "Factory" }));

    const auto tags = PresetFilter::tagChips (entries);
    // "PAD" merges into the first spelling "pad"; sorting ignores case, so Bass, dark, pad.
    EXPECT_EQ (tags.keys, juce::StringArray ({ "Bass", "dark", "pad" }));
    EXPECT_EQ (tags.labels, tags.keys);
}
