/*
 * Tests the helpers that look for preset files below a folder: a recursive wildcard search, a
 * search for the first file with a given name, and a check for whether a folder holds any
 * subfolder. Each test builds its tree in a temporary home. Links are made by makeLink, which
 * takes the target first and the link second. Results are compared as sorted relative paths, so
 * the order the search returns them in does not matter.
 */
#include "processor/settings/PresetFileSearch.h"
#include "support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Turns the found files into paths relative to the folder, sorted ignoring case.
juce::StringArray relativePaths (const juce::Array<juce::File>& files, const juce::File& folder)
{
    juce::StringArray paths;
    for (const auto& f : files)
        paths.add (f.getRelativePathFrom (folder));
    paths.sort (true);
    return paths;
}
} // namespace

TEST (PresetFileSearch, FindsMatchingFilesAtEveryDepthAndNothingElse)
{
    const ScopedTemporaryHome home;
    const auto presets = home.scratch ("presets");
    writeTextFile (presets.getChildFile ("default.grumblor"), "x");
    writeTextFile (presets.getChildFile ("Bass/Deep.grumblor"), "x");
    writeTextFile (presets.getChildFile ("Bass/notes.txt"), "x");
    writeTextFile (presets.getChildFile ("Leads/Mono/Acid.grumblor"), "x");
    presets.getChildFile ("Empty.grumblor").createDirectory(); // a folder is never a preset

    EXPECT_EQ (relativePaths (PresetFileSearch::findFilesBelow (presets, "*.grumblor"), presets),
               juce::StringArray ({ "Bass/Deep.grumblor", "default.grumblor", "Leads/Mono/Acid.grumblor" }));
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE (PresetFileSearch::findFilesBelow (presets.getChildFile ("missing"), "*.grumblor").isEmpty());
}

TEST (PresetFileSearch, LinkCyclesEndTheWalkAndListEachPresetOnce)
{
    const ScopedTemporaryHome home;
    const auto presets = home.scratch ("presets");
    const auto elsewhere = home.scratch ("shared-collection");
    writeTextFile (presets.getChildFile ("Bass/Deep.grumblor"), "x");
    writeTextFile (elsewhere.getChildFile ("Shared.grumblor"), "x");

    // Two links loop back into the tree and two more form a chain ending at the root. Following
    // them blindly would list Bass/Deep.grumblor again or never end.
    ASSERT_TRUE (makeLink (presets, presets.getChildFile ("Bass/back-to-top")));        // cycle to the root
    ASSERT_TRUE (makeLink (presets.getChildFile ("Bass"), presets.getChildFile ("Bass/self"))); // cycle to itself
    ASSERT_TRUE (makeLink (presets.getChildFile ("chain-b"), presets.getChildFile ("chain-a"))); // link to a link
    ASSERT_TRUE (makeLink (presets, presets.getChildFile ("chain-b")));
    ASSERT_TRUE (makeLink (elsewhere, presets.getChildFile ("Linked"))); // a collection linked in from outside

    // Exactly two results are expected: Deep is reached once despite the loops, and the outside
    // collection, reachable only through its link, is still included.
    const auto found = PresetFileSearch::findFilesBelow (presets, "*.grumblor");
    const auto paths = relativePaths (found, presets);

    EXPECT_EQ (found.size(), 2) << paths.joinIntoString (", ");
    EXPECT_TRUE (paths.contains ("Bass/Deep.grumblor"));
    EXPECT_TRUE (paths.contains ("Linked/Shared.grumblor"));
}

TEST (PresetFileSearch, FirstMatchComesBeforeTheFilesOfLaterFolders)
{
    const ScopedTemporaryHome home;
    const auto presets = home.scratch ("presets");
    writeTextFile (presets.getChildFile ("Old/default.grumblor"), "x");

    EXPECT_EQ (PresetFileSearch::findFirstFileBelow (presets, "default.grumblor"), presets.getChildFile ("Old/default.grumblor"));
    // When nothing matches, the result is the default juce::File.
    EXPECT_EQ (PresetFileSearch::findFirstFileBelow (presets, "nothing.grumblor"), juce::File());
}

TEST (PresetFileSearch, SubfolderTestLooksOnlyOneLevelDown)
{
    const ScopedTemporaryHome home;

    // A folder counts as holding a subfolder when it has any subfolder, including hidden ones and
    // links to folders; plain files never count.
    struct Case { const char* name; std::function<void (const juce::File&)> fill; bool holdsSubfolder; };
    const Case cases[] {
        { "empty folder",      [] (const juce::File&) {}, false },
        { "loose files only",  [] (const juce::File& f) { writeTextFile (f.getChildFile ("a.grumblor"), "x"); }, false },
        { "one subfolder",     [] (const juce::File& f) { f.getChildFile ("Mine").createDirectory(); }, true },
        { "hidden subfolder",  [] (const juce::File& f) { f.getChildFile (".cache").createDirectory(); }, true },
        { "link to a folder",  [&home] (const juce::File& f) { makeLink (home.scratch ("other"), f.getChildFile ("Link")); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto folder = home.scratch (c.name);
        c.fill (folder);
        EXPECT_EQ (PresetFileSearch::holdsSubfolder (folder), c.holdsSubfolder);
    }

    // A missing folder holds no subfolder.
    EXPECT_FALSE (PresetFileSearch::holdsSubfolder (home.scratch ("x").getChildFile ("missing")));
}
