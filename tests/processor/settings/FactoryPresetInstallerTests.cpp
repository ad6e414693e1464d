/*
 * Tests the installer that unpacks a bank of presets into a presets folder. The bank is an XML
 * document whose root holds one element per preset, and each entry goes to the file its path
 * attribute names. Helpers build banks as text, and each test runs in a temporary home so the
 * written files can be listed. The tests cover accepted and refused paths, and that nothing lands
 * outside the folder or over an existing file or link. They also check that malformed banks write
 * nothing and that the compiled-in bank has the form the installer reads.
 */
#include "processor/settings/FactoryBank.h"
#include "processor/settings/FactoryPresetInstaller.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace
{
// Hands the installer the bank as UTF-8 bytes. The std::string outlives the call, so the pointer
// stays valid while it is read. The tests treat the returned value as the number of files written.
int install (const juce::String& bankText, const juce::File& presets)
{
    const auto bytes = bankText.toStdString();
    return FactoryPresetInstaller::installBank (bytes.data(), bytes.size(), presets);
}

// Builds one preset entry in the bank's form. The path attribute picks the target file, and the
// name fills both presetName and the program's name ("p" when left out).
juce::String entry (const juce::String& path, const juce::String& name = "p")
{
    return "<zem curprogram=\"0\" version=\"3.0\" presetName=\"" + name + "\" path=\"" + path
         + "\"><programs><program programname=\"" + name + "\"/></programs></zem>";
}

// Joins the entries, in order, under a programs root with an XML declaration, which is the form
// the installer accepts.
juce::String bankOf (const juce::StringArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<programs>" + entries.joinIntoString ("") + "</programs>";
}

// Every file below `folder`, so that tests can see that nothing landed anywhere else.
juce::StringArray allFilesBelow (const juce::File& folder)
{
    juce::StringArray paths;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        paths.add (f.getRelativePathFrom (folder));
    // Sorted ignoring case, so comparisons don't depend on the file system's order; that is why
    // Bass comes before default.
    paths.sort (true);
    return paths;
}
} // namespace

TEST (FactoryPresetInstaller, PathsThatWouldLeaveThePresetsFolderAreRefused)
{
    const juce::File presets ("/home/u/.config/Brasko/ZEM-Grumblor/presets");

    struct Case { const char* path; const char* expected; }; // expected relative path, or null when refused
    // Backslashes count as separators and a leading ./ is dropped, but ..x is a plain name. Empty
    // or blank paths are refused, as are absolute paths in any form, home-relative paths and any
    // path that climbs out through .. components.
    const Case cases[] {
        { "default.grumblor",              "default.grumblor" },
        { "Bass/Deep.grumblor",            "Bass/Deep.grumblor" },
        { "Leads/Mono/Acid Line.grumblor", "Leads/Mono/Acid Line.grumblor" },
        { "Bass\\Deep.grumblor",           "Bass/Deep.grumblor" },
        { "./Bass/Deep.grumblor",          "Bass/Deep.grumblor" },
        { "..x/ok.grumblor",               "..x/ok.grumblor" },
        { "",                              nullptr },
        { "   ",                           nullptr },
        { "/etc/evil.grumblor",            nullptr },
        { "~/evil.grumblor",               nullptr },
        { "C:\\evil.grumblor",             nullptr },
        { "\\\\server\\share\\evil",       nullptr },
        { "../evil.grumblor",              nullptr },
        { "Bass/../../evil.grumblor",      nullptr },
        { "Bass\\..\\..\\evil.grumblor",   nullptr },
        { "..",                            nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto target = FactoryPresetInstaller::targetFileFor (presets, c.path);

        if (c.expected == nullptr)
            EXPECT_EQ (target, juce::File());
        else
            EXPECT_EQ (target, presets.getChildFile (c.expected));
    }
}

TEST (FactoryPresetInstaller, WritesEachEntryAsItsOwnDocumentAndNothingOutsideTheFolder)
{
    const ScopedTemporaryHome home;
    const auto presets = home.scratch ("root").getChildFile ("presets");
    presets.createDirectory();

    const auto bank = bankOf ({ entry ("default.grumblor", "default"),
                                entry ("Bass/Deep.grumblor", "Deep"),
                                entry ("../escaped.grumblor"),
                                entry ("/tmp/zem-absolute-escape.grumblor"),
                                entry ("Leads/Mono/Acid.grumblor", "Acid") });

    // Of the five entries, the two that climb out or are absolute are skipped and the other three
    // are counted, so the count is files written, not entries read.
    EXPECT_EQ (install (bank, presets), 3);
    EXPECT_EQ (allFilesBelow (home.scratch ("root")),
               juce::StringArray ({ "presets/Bass/Deep.grumblor", "presets/default.grumblor", "presets/Leads/Mono/Acid.grumblor" }));
    EXPECT_FALSE (juce::File ("/tmp/zem-absolute-escape.grumblor").exists());

    // The file is the entry itself, its root attributes included.
    const auto written = juce::XmlDocument::parse (presets.getChildFile ("Bass/Deep.grumblor"));
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getTagName(), "zem");
    EXPECT_EQ (written->getStringAttribute ("presetName"), "Deep");
    // The path attribute is kept as it was written in the bank.
    EXPECT_EQ (written->getStringAttribute ("path"), "Bass/Deep.grumblor");
    ASSERT_NE (written->getChildByName ("programs"), nullptr);
}

TEST (FactoryPresetInstaller, ExistingFilesAndLinksAreLeftAlone)
{
    const ScopedTemporaryHome home;
    const auto presets = home.scratch ("presets");
    const auto outside = home.scratch ("outside");
    writeTextFile (presets.getChildFile ("default.grumblor"), "edited by the user");
    // A dangling link named like a bank entry: writing through it would create a file outside.
    ASSERT_TRUE (makeLink (outside.getChildFile ("planted.grumblor"), presets.getChildFile ("Trap.grumblor")));

    // Three entries give one file: default.grumblor already exists and Trap.grumblor is a link, so
    // only New.grumblor counts.
    EXPECT_EQ (install (bankOf ({ entry ("default.grumblor"), entry ("Trap.grumblor"), entry ("New.grumblor") }), presets), 1);

    EXPECT_EQ (presets.getChildFile ("default.grumblor").loadFileAsString(), "edited by the user");
    EXPECT_FALSE (outside.getChildFile ("planted.grumblor").exists());
    EXPECT_TRUE (presets.getChildFile ("New.grumblor").existsAsFile());
}

TEST (FactoryPresetInstaller, BanksThatAreNotPresetBanksWriteNothing)
{
    const ScopedTemporaryHome home;

    struct Case { const char* name; std::string bytes; };
    // Each case is rejected for a different reason: no bytes, text that does not parse, XML cut
    // off before its end, and a well-formed entry with no programs root around it.
    const Case cases[] {
        { "empty",          "" },
        { "not XML",        "this is not a bank" },
        { "truncated",      "<programs><zem path=\"a.grumblor\">" },
        { "other root",     "<zem path=\"a.grumblor\"/>" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto presets = home.scratch (c.name);
        EXPECT_EQ (FactoryPresetInstaller::installBank (c.bytes.data(), c.bytes.size(), presets), 0);
        EXPECT_TRUE (allFilesBelow (presets).isEmpty());
    }

    EXPECT_EQ (FactoryPresetInstaller::installBank (nullptr, 10, home.scratch ("null")), 0);
}

TEST (FactoryPresetInstaller, EntriesWithoutPathShareOneFileAtTheTop)
{
    const ScopedTemporaryHome home;
    const auto presets = home.scratch ("presets");

    // Both entries lack a path and so map to the same fallback file. Only one file is written, and
    // the check below shows it holds the first entry.
    EXPECT_EQ (install ("<programs><zem presetName=\"a\"/><zem presetName=\"b\"/></programs>", presets), 1);
    EXPECT_EQ (allFilesBelow (presets), juce::StringArray ({ "Not Saved" }));
    EXPECT_EQ (juce::XmlDocument::parse (presets.getChildFile ("Not Saved"))->getStringAttribute ("presetName"), "a");
}

// Guards the bank compiled into the plug-in: a replacement bank of the wrong form would install
// nothing, or scatter files, without any error showing.
TEST (FactoryBank, EmbeddedBankHasTheFormTheInstallerExpects)
{
    const auto bank = FactoryBank::embedded();
    ASSERT_NE (bank.data, nullptr);

    const auto root = juce::XmlDocument::parse (juce::String::createStringFromData (bank.data, (int) bank.sizeBytes));
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "programs");

    const juce::File somewhere ("/presets");
    juce::StringArray paths;
    bool hasDefaultAtTheTop = false;

    for (auto* e : root->getChildIterator())
    {
        const auto path = e->getStringAttribute ("path");
        SCOPED_TRACE (path);
        EXPECT_EQ (e->getTagName(), "zem");
        EXPECT_TRUE (e->hasAttribute ("presetName"));
        EXPECT_TRUE (path.endsWith (".grumblor"));
        EXPECT_NE (FactoryPresetInstaller::targetFileFor (somewhere, path), juce::File());
        // Paths are compared exactly as written; two equal ones would both target one file.
        EXPECT_FALSE (paths.contains (path)) << "two entries would share one file";
        paths.add (path);

        // The programs child is looked up twice so that an entry without one gives null instead of
        // being dereferenced. ASSERT_NE then ends the whole test at the first such entry.
        const auto* program = e->getChildByName ("programs") != nullptr ? e->getChildByName ("programs")->getFirstChildElement() : nullptr;
        ASSERT_NE (program, nullptr);
        EXPECT_EQ (program->getTagName(), "program");
        EXPECT_NE (program->getChildByName ("sequencer"), nullptr);

        // Only the entry at the top-level default.grumblor path must carry the name default; every
        // other entry leaves the flag unchanged.
        if (path == "default.grumblor")
            hasDefaultAtTheTop = e->getStringAttribute ("presetName") == "default";
    }

    EXPECT_TRUE (hasDefaultAtTheTop);
}
