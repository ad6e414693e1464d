/*
 * Checks PresetListScan and FavouritesFile against preset trees written into a folder private to
 * each test. A scan runs in two steps: findPresetFiles collects the files with a given extension,
 * then scan turns them into PresetMetadata records, matches favourite keys and watches a cancel
 * flag. The scan checks cover metadata taken from folder depth and from root attributes, natural
 * ordering, case-insensitive favourite matching and cancellation. The FavouritesFile checks cover
 * line-end handling in splitIntoKeys, byte-exact writes, and the difference between a missing
 * favourites file and one that cannot be read.
 */
#include "support/PresetFixtures.h"
#include "support/TemporaryHome.h"
#include "support/UniqueTemporaryFolder.h"
#include "ui/presets/FavouritesFile.h"
#include "ui/presets/PresetListScan.h"

#include <gtest/gtest.h>

namespace
{
// A presets folder of the test's own, deleted afterwards.
class PresetFolder
{
public:
    // The folder is created here and removed, with everything written into it, when the fixture
    // goes out of scope, so each test starts from an empty tree.
    PresetFolder() { root.createDirectory(); }
    ~PresetFolder() { root.deleteRecursively(); }

    // Writes a preset file at a path relative to the presets folder ("A/B/x.grumblor"); the
    // attributes go on its root element.
    juce::File add (const juce::String& relativePath, const juce::String& rootAttributes = {})
    {
        // The relative path may reach several folders down, as "A/B/C/D/four.grumblor" does; the
        // returned file lets a test refer back to the exact path.
        const auto file = root.getChildFile (relativePath);
        writePreset (file, rootAttributes);
        return file;
    }

    // Member initialisers run before the constructor body, so root already names the unique folder
    // when createDirectory is called on it.
    const juce::File root { createUniqueTemporaryFolder ("zem-preset-scan") };
};

// Expected paths are written with '/' and converted to the platform separator, so "A/B" is
// compared as "A\B" where the separator is a backslash.
juce::String sep (const juce::String& pathWithSlashes)
{
    return pathWithSlashes.replaceCharacter ('/', juce::File::getSeparatorChar());
}

// Returns the first entry with exactly this name, or nullptr; the pointer refers into entries and
// is only valid while that array is unchanged.
const PresetMetadata* findByName (const juce::Array<PresetMetadata>& entries, const juce::String& name)
{
    for (const auto& e : entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

// The cancel flag is never set here, so an empty result can only be a scan failure, and it is
// reported as such; an empty Result is then returned so the caller's own checks still run.
PresetListScan::Result scanAll (const juce::File& root, const FavouriteKeys& favourites = {})
{
    std::atomic<bool> cancelled { false };
    auto result = PresetListScan::scan (PresetListScan::findPresetFiles (root, "grumblor"), root, favourites, cancelled);
    EXPECT_TRUE (result.has_value());
    return result.value_or (PresetListScan::Result {});
}
} // namespace

TEST (PresetListScan, FoldersGiveSoundBankFolderAndTagAndRootAttributesOverrideThem)
{
    PresetFolder presets;
    presets.add ("root.grumblor");
    presets.add ("A/one.grumblor");
    presets.add ("A/B/two.grumblor");
    presets.add ("A/B/C/three.grumblor");
    presets.add ("A/B/C/D/four.grumblor");
    presets.add ("A/B/C/attributes.grumblor", "soundbank=\"S\" tags=\"x y\" author=\"Ann\" description=\"warm\"");
    presets.add ("A/B/emptyTags.grumblor", "tags=\"\"");
    presets.add ("A/B/emptySoundbank.grumblor", "soundbank=\"\"");
    presets.add ("A/B/twoBlanks.grumblor", "tags=\"x  y\"");
    // Text that is not XML still counts as a preset because of its extension, and it gets the
    // values derived from its folder; the soundbank words inside the text are never read.
    writeTextFile (presets.root.getChildFile ("A/broken.grumblor"), "soundbank=\"never\" is no XML");
    // The wrong extension keeps this file out of the scan, so exactly the ten cases below are
    // found.
    writeTextFile (presets.root.getChildFile ("A/notAPreset.txt"), "<zem/>");

    // In the table, relativePath is the folder holding the file, and key is the favourite key:
    // soundbank, first tag and name joined by single spaces.
    struct Case { const char* name; const char* relativePath; const char* soundbank; const char* folder; juce::StringArray tags; const char* key; };
    // One folder level gives the soundbank with an empty tag. Deeper folders make the last folder
    // the tag and join the folders above it into the soundbank: "A/B/C" gives soundbank "A B",
    // folder "B" and tag "C". A non-empty soundbank attribute replaces the derived one, and an
    // empty one is ignored. An empty tags attribute gives no tags at all, while "x  y" splits on
    // each blank into "x", "" and "y".
    const Case cases[] {
        { "root", ".", "", "", { "" }, "  root" },
        { "one", "A", "A", "A", { "" }, "A  one" },
        { "two", "A/B", "A", "A", { "B" }, "A B two" },
        { "three", "A/B/C", "A B", "B", { "C" }, "A B C three" },
        { "four", "A/B/C/D", "A B C", "C", { "D" }, "A B C D four" },
        { "attributes", "A/B/C", "S", "S", { "x", "y" }, "S x attributes" },
        { "emptyTags", "A/B", "A", "A", {}, "A  emptyTags" },
        { "emptySoundbank", "A/B", "A", "A", { "B" }, "A B emptySoundbank" },
        { "twoBlanks", "A/B", "A", "A", { "x", "", "y" }, "A x twoBlanks" },
        { "broken", "A", "A", "A", { "" }, "A  broken" },
    };

    const auto result = scanAll (presets.root);
    // broken.grumblor is counted and notAPreset.txt is not, which is why the count equals the
    // number of cases.
    ASSERT_EQ (result.entries.size(), (int) std::size (cases));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto* e = findByName (result.entries, c.name);
        ASSERT_NE (e, nullptr);
        EXPECT_EQ (e->relativePath, sep (c.relativePath));
        EXPECT_EQ (e->soundbank, c.soundbank);
        EXPECT_EQ (e->folder, c.folder);
        EXPECT_EQ (e->tags, c.tags);
        EXPECT_EQ (e->getFavouriteKey(), c.key);
        // path holds the full file path, so its parent has to be the folder named by relativePath.
        EXPECT_EQ (juce::File (e->path).getParentDirectory(), presets.root.getChildFile (sep (c.relativePath)));
        // No favourite keys are passed to this scan, so no entry may be marked.
        EXPECT_FALSE (e->favourite);
    }

    const auto* withAttributes = findByName (result.entries, "attributes");
    EXPECT_EQ (withAttributes->author, "Ann");
    EXPECT_EQ (withAttributes->description, "warm");

    // Each record's index is its place in the scan, which is the natural order of the paths.
    for (int i = 0; i < result.entries.size(); ++i)
        EXPECT_EQ (result.entries[i].index, i);
}

TEST (PresetListScan, FilesComeInTheNaturalOrderOfTheirPaths)
{
    PresetFolder presets;
    for (const auto* name : { "Pad 10", "Pad 2", "Bass/x", "Pad 1" })
        presets.add (juce::String (name) + ".grumblor");

    juce::StringArray names;
    for (const auto& e : scanAll (presets.root).entries)
        names.add (e.name);
    // The order is natural: "Pad 2" comes before "Pad 10" by number, and "Bass/x" comes first
    // because the comparison is on the whole relative path, where "Bass" sorts before "Pad".
    EXPECT_EQ (names, juce::StringArray ({ "x", "Pad 1", "Pad 2", "Pad 10" }));
}

TEST (PresetListScan, FavouriteKeysMatchIgnoringCaseAndKeysOfMissingPresetsAreKept)
{
    PresetFolder presets;
    presets.add ("Bank/Lead/Saw.grumblor");
    presets.add ("Bank/Lead/Square.grumblor");
    presets.add ("Top.grumblor");

    // "bank LEAD saw" and "BANK lead SAW" both match Saw, so neither is reported as unmatched. "
    // top" matches the root-level preset, whose soundbank and tag are both empty. Only "Gone Away
    // Preset" names no file, so it comes back in unmatchedFavouriteKeys for the caller to keep.
    const FavouriteKeys favourites ({ "bank LEAD saw", "  top", "Gone Away Preset", "BANK lead SAW" });
    const auto result = scanAll (presets.root, favourites);

    EXPECT_TRUE (findByName (result.entries, "Saw")->favourite);
    EXPECT_FALSE (findByName (result.entries, "Square")->favourite);
    EXPECT_TRUE (findByName (result.entries, "Top")->favourite);
    EXPECT_EQ (result.unmatchedFavouriteKeys, juce::StringArray ({ "Gone Away Preset" }));
}

TEST (PresetListScan, ACancelledScanStopsAndReturnsNothing)
{
    PresetFolder presets;
    presets.add ("a.grumblor");
    std::atomic<bool> cancelled { true };
    // The flag is already set before the scan starts, so no records come back and the result is an
    // empty optional rather than a partial list.
    EXPECT_FALSE (PresetListScan::scan (PresetListScan::findPresetFiles (presets.root, "grumblor"), presets.root, {}, cancelled).has_value());
}

TEST (PresetListScan, AMissingPresetsFolderGivesNoFiles)
{
    // A folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE (PresetListScan::findPresetFiles (juce::File ("/nonexistent/zem/presets"), "grumblor").isEmpty());
}

TEST (FavouritesFile, LinesEndingInLfCrOrCrLfReadAlike)
{
    // The leading blanks of "  two" belong to the key, since it has an empty soundbank; only the
    // line ends are removed.
    const juce::StringArray expected { "A B one", "  two", "C  three" };
    // The last text mixes all three line ends and ends with "\r\r\n\n"; the blank lines this
    // produces add no keys.
    for (const auto* text : { "A B one\n  two\nC  three", "A B one\r  two\rC  three", "A B one\r\n  two\r\nC  three\r\n",
                              "A B one\r\n  two\nC  three\r\r\n\n" })
    {
        // CR and LF are spelled out in the trace so a failing case can be told apart in the
        // output.
        SCOPED_TRACE (juce::String (text).replace ("\r", "<CR>").replace ("\n", "<LF>"));
        EXPECT_EQ (FavouritesFile::splitIntoKeys (text), expected);
    }
}

TEST (FavouritesFile, WritesKeysByteExactlyAndReadsThemBack)
{
    // Builds strings from UTF-8 byte literals, so "ä" is decoded as UTF-8 whatever the compiler's
    // narrow encoding is.
    const auto utf8 = [] (const char* text) { return juce::String (juce::CharPointer_UTF8 (text)); };
    PresetFolder presets;
    const FavouritesFile file (presets.root);

    juce::Array<PresetMetadata> entries;
    for (const auto* name : { "one", "two", "three" })
    {
        PresetMetadata m;
        m.name = name;
        m.soundbank = utf8 ("Bänk");
        m.tags = { "Pad", "Warm" };
        // "two" is not a favourite, so only one and three are written; each key uses the first
        // tag, "Pad".
        m.favourite = juce::String (name) != "two";
        entries.add (m);
    }

    // "BäNK PAD ONE" equals the key written for "one" when case is ignored, so it must not appear
    // a second time.
    ASSERT_TRUE (file.write (entries, { "Kept Key x", utf8 ("BäNK PAD ONE") }).wasOk());

    // UTF-8 without a byte-order mark, CR LF between keys, none after the last; a kept key that
    // equals a written one (ignoring case) is not repeated.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.getFile().loadFileAsData (bytes));
    const juce::String expected = utf8 ("Bänk Pad one\r\nBänk Pad three\r\nKept Key x");
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) bytes.getData(), (int) bytes.getSize()), expected);
    // The byte count must equal the UTF-8 length of the expected text, which rules out a
    // byte-order mark and a line end after the last key.
    EXPECT_EQ (bytes.getSize(), expected.getNumBytesAsUTF8());

    const auto readBack = file.read();
    EXPECT_TRUE (readBack.readable);
    EXPECT_EQ (readBack.keys.getKeys(), juce::StringArray (utf8 ("Bänk Pad one"), utf8 ("Bänk Pad three"), juce::String ("Kept Key x")));
    // The lookup ignores case, including on the non-ASCII letters around "ä".
    EXPECT_TRUE (readBack.keys.contains (utf8 ("bäNK pAD oNE")));

    // Writing what was read gives the same bytes.
    ASSERT_TRUE (file.write (entries, { "Kept Key x" }).wasOk());
    juce::MemoryBlock again;
    file.getFile().loadFileAsData (again);
    EXPECT_EQ (again, bytes);

    // No favourite at all empties the file.
    for (auto& e : entries)
        e.favourite = false;
    ASSERT_TRUE (file.write (entries, {}).wasOk());
    // With nothing to write, the file stays in place with zero bytes rather than being deleted.
    EXPECT_EQ (file.getFile().getSize(), 0);
    // No temporary file is left beside it.
    EXPECT_EQ (presets.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    // The count is taken once without hidden files and once with them, and both must be 1, so not
    // even a hidden temporary file may remain next to the favourites file.
    EXPECT_EQ (presets.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST (FavouritesFile, AMissingFileReadsEmptyAndAnUnreadableOneIsReported)
{
    PresetFolder presets;
    const FavouritesFile file (presets.root);

    // A file that does not exist yet counts as readable with no keys.
    const auto missing = file.read();
    EXPECT_TRUE (missing.readable);
    EXPECT_TRUE (missing.keys.getKeys().isEmpty());

    // A folder in the file's place cannot be read, and must not be taken for "no favourites".
    file.getFile().createDirectory();
    EXPECT_FALSE (file.read().readable);
    // Writing must also fail while the directory is there, and the directory must be left where it
    // is.
    EXPECT_FALSE (file.write ({}, {}).wasOk());
    EXPECT_TRUE (file.getFile().isDirectory());
}
