/*
 * Checks TuningFileReader on text and on files. parse fills a table of kNumNotes pitches in
 * semitones from the note lines of a tuning section and reports whether such a section was found.
 * read adds file-level refusals, each with a problem message. Every case is checked across the
 * whole table, so a stray write to an untouched note fails as well.
 */
#include "support/UniqueTemporaryFolder.h"
#include "ui/presets/TuningFileReader.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
struct TuningCase
{
    const char* what;
    const char* text;
    bool hasSection;
    // Maps each note to its expected pitch in semitones; the values come from cents divided by
    // 100.
    std::map<int, float> changedPitches; // every other note keeps its own number
};

// Converts cents to semitones, for example 6950.5 cents to 69.505.
float cents (double value) { return (float) value * 0.01f; }
} // namespace

TEST (TuningFileReader, ReadsNoteLinesOfTheTuningSectionAndSkipsEverythingUnsafe)
{
    // Taken together, the cases set these rules. Values are cents, and only lowercase "note" lines
    // count. Keys must lie in 0..127, including keys that overflow 32 or 64 bits, and values must
    // be finite, non-negative and at most 19200. An [Exact Tuning] section, in any case, replaces
    // [Tuning] wherever it stands and ends at the next heading. A later line for the same note
    // wins. Comments start with ';', and a key may carry a sign and trailing text, so "+40abc"
    // reads as 40.
    const TuningCase cases[] {
        { "a pitch equal to the note", "[Tuning]\nnote 69=6900\n", true, {} },
        { "blanks around the equals sign", "[Tuning]\nnote 69 = 6950.5\n", true, { { 69, cents (6950.5) } } },
        { "keys outside 0..127 and negative pitches", "[Tuning]\nnote 128=12800\nnote -1=0\nnote 60=-100\n", true, {} },
        { "exact tuning wins, up to the next heading",
          "[Tuning]\nnote 1=500\n[Exact Tuning]\nnote 2=700\n[Other]\nnote 3=900\n", true, { { 2, 7.0f } } },
        { "exact tuning wins wherever it stands", "[Exact Tuning]\nnote 4=100\n[Tuning]\nnote 5=100\n", true, { { 4, 1.0f } } },
        { "headings in any case", "[exact TUNING]\nnote 7=100\n", true, { { 7, 1.0f } } },
        { "Windows line ends", "[Tuning]\r\nnote 5=1234\r\nnote 6=600\r\n", true, { { 5, cents (1234.0) }, { 6, 6.0f } } },
        { "comments and capitalised keywords", "[Tuning]\n; note 9=100\nNote 8=100\n  ;note 10=100\n", true, {} },
        { "a comment after the value", "[Tuning]\nnote 22=2250 ; quarter tone\n", true, { { 22, 22.5f } } },
        { "lines without a value", "[Tuning]\nnote 30\nnote\n=\nnonsense 31=100\n", true, {} },
        { "base frequency lines", "[Tuning]\nBaseFreq=8.1757989156\nbasefreq=1\nnote 0=100\n", true, { { 0, 1.0f } } },
        { "later lines win", "[Tuning]\nnote 3=100\nnote 3=200\n", true, { { 3, 2.0f } } },
        { "infinite and undefined pitches", "[Tuning]\nnote 10=inf\nnote 11=nan\nnote 12=-inf\n", true, {} },
        { "pitches that overflow a float", "[Tuning]\nnote 12=1e40\nnote 13=1e300\n", true, {} },
        { "pitches above the table's range", "[Tuning]\nnote 20=19201\nnote 21=19200\n", true, { { 21, 192.0f } } },
        { "keys that wrap round in 32 or 64 bits",
          "[Tuning]\nnote 4294967365=100\nnote 18446744073709551685=100\nnote 99999999999999999999999=100\nnote -4294967227=100\n",
          true, {} },
        { "a key with a sign and trailing text", "[Tuning]\nnote +40abc=100\n", true, { { 40, 1.0f } } },
        { "no section", "note 1=100\n", false, {} },
        { "empty text", "", false, {} },
        { "a heading and nothing else", "[Tuning]", true, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto contents = TuningFileReader::parse (c.text);
        EXPECT_EQ (contents.hasTuningSection, c.hasSection);

        for (int note = 0; note < TuningTable::kNumNotes; ++note)
        {
            const auto changed = c.changedPitches.find (note);
            // A note no line changes keeps its own number as its pitch; for example, note 69 is
            // 69.0 semitones.
            const float expected = changed != c.changedPitches.end() ? changed->second : (float) note;
            EXPECT_EQ (contents.pitchesSemitones[(size_t) note], expected) << "note " << note;
        }
    }
}

TEST (TuningFileReader, RefusesFilesThatCannotBeTuningsWithAReason)
{
    const auto folder = createUniqueTemporaryFolder ("zem-tuning-reader");
    const auto empty = folder.getChildFile ("empty.tun");
    const auto huge = folder.getChildFile ("huge.tun");
    const auto good = folder.getChildFile ("good.tun");
    empty.create();
    good.replaceWithText ("[Tuning]\nnote 60=6050\n");

    // A valid section at the start does not make an oversized file acceptable.
    juce::String hugeText ("[Tuning]\nnote 60=6050\n");
    // Each padding line is 10 characters, so one more line than the limit divided by 10 pushes the
    // text past kMaxFileSizeBytes even before the header is counted.
    hugeText << juce::String::repeatedString ("; padding\n", (int) (TuningFileReader::kMaxFileSizeBytes / 10) + 1);
    huge.replaceWithText (hugeText);

    const struct
    {
        juce::File file;
        bool ok;
        const char* problemMentions;
    } cases[] {
        { good, true, "" },
        { empty, false, "no [Tuning]" },
        { huge, false, "too large" },
        { folder.getChildFile ("missing.tun"), false, "does not exist" },
        { folder, false, "does not exist" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        const auto result = TuningFileReader::read (c.file);
        EXPECT_EQ (result.ok, c.ok);
        EXPECT_TRUE (result.problem.contains (c.problemMentions)) << result.problem;
        if (c.ok)
        {
            // 6050 cents reads back as 60.5 semitones.
            EXPECT_EQ (result.contents.pitchesSemitones[60], 60.5f);
        }
    }

    folder.deleteRecursively();
}
