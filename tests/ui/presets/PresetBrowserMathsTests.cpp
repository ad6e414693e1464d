/*
 * Checks the browser's pure computations: the sort comparator for each table column, the scale's
 * limits, zoom steps and stored text, and the pixel layout of the info panel and of the whole
 * browser at the editor's canvas size. The preset helper builds metadata with at most one tag.
 * BrowserScale's load and store read and write a ZemProperties object under a temporary home, so
 * no real user settings are touched.
 */
#include "processor/settings/ZemProperties.h"
#include "support/TemporaryHome.h"
#include "ui/presets/BrowserScale.h"
#include "ui/presets/PresetBrowserLayout.h"
#include "ui/presets/PresetSortComparator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
PresetMetadata preset (const juce::String& name, const juce::String& tag = {}, const juce::String& soundbank = {},
                       bool favourite = false, const juce::String& folder = {})
{
    PresetMetadata m;
    m.name = name;
    // An empty tag adds nothing, so an untagged preset has an empty tag list.
    if (tag.isNotEmpty())
        m.tags.add (tag);
    m.soundbank = soundbank;
    m.folder = folder;
    m.favourite = favourite;
    return m;
}
} // namespace

TEST (PresetSort, ComparatorsOrderEachColumnAsTheTableShowsIt)
{
    // aFirst is before(a, b) and bFirst is before(b, a); both false means the two compare equal.
    struct Case { const char* what; int column; int direction; PresetMetadata a, b; bool aFirst, bFirst; };
    // Columns: 1 is the star, 2 the name, 3 the first tag, 4 the sound bank. A direction of -1
    // reverses the name order but still puts favourites first, and any other column id orders
    // nothing.
    const Case cases[] {
        { "numbers in names compare as numbers", 2, 1, preset ("Pad 2"), preset ("Pad 10"), true, false },
        { "backwards reverses names", 2, -1, preset ("Pad 2"), preset ("Pad 10"), false, true },
        { "names ignore letter case", 2, 1, preset ("bass"), preset ("Bass"), false, false },
        { "names: letters before later letters", 2, 1, preset ("apple"), preset ("Banana"), true, false },
        { "favourites first forwards", 1, 1, preset ("z", {}, {}, true), preset ("a"), true, false },
        { "favourites first backwards too", 1, -1, preset ("z", {}, {}, true), preset ("a"), true, false },
        { "two favourites are equal", 1, 1, preset ("z", {}, {}, true), preset ("a", {}, {}, true), false, false },
        { "first tags, naturally", 3, 1, preset ("x", "Lead 9"), preset ("y", "lead 11"), true, false },
        { "no tag sorts as an empty tag", 3, 1, preset ("x"), preset ("y", "A"), true, false },
        { "sound bank by its key, not by the shown folder", 4, 1, preset ("x", {}, "Zed Drums", false, "Drums"),
          preset ("y", {}, "Acid Keys", false, "Keys"), false, true },
        { "sound banks naturally", 4, 1, preset ("x", {}, "Bank 3"), preset ("y", {}, "bank 20"), true, false },
        { "unknown column never orders", 7, 1, preset ("a"), preset ("b"), false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The comparator is built from a column id and a direction of 1 or -1.
        const comparePresetMetadata before { c.column, c.direction };
        EXPECT_EQ (before (c.a, c.b), c.aFirst);
        EXPECT_EQ (before (c.b, c.a), c.bFirst);
    }
}

TEST (PresetSort, SortingAListByNameIsNaturalAndByStarKeepsFavouritesOnTop)
{
    juce::Array<PresetMetadata> list { preset ("Pad 10"), preset ("pad 1", {}, {}, true), preset ("Pad 2"), preset ("Pad 1b", {}, {}, true) };

    const auto names = [&list]
    {
        juce::StringArray n;
        for (const auto& m : list)
            n.add (m.name);
        return n;
    };

    const comparePresetMetadata byName { 2, 1 };
    // The true flag keeps equal items in their order. Natural order reads digit runs as numbers,
    // so the result is pad 1, Pad 1b, Pad 2, Pad 10.
    list.sort (byName, true);
    EXPECT_EQ (names(), juce::StringArray ({ "pad 1", "Pad 1b", "Pad 2", "Pad 10" }));

    const comparePresetMetadata byStarBackwards { 1, -1 };
    list.sort (byStarBackwards, true);
    // Backwards by star still lifts the two favourites to the top.
    EXPECT_TRUE (list[0].favourite && list[1].favourite);
    EXPECT_FALSE (list[2].favourite || list[3].favourite);
}

TEST (BrowserScale, StaysWithinItsLimitsAndStepsByFivePercent)
{
    struct Case { float in, limited, zoomedIn, zoomedOut; };
    // The scale is kept within 0.41 to 1.5, and a NaN or negative value becomes 0.41. Zooming
    // limits the value first, then multiplies by 1.05 or 0.95 and limits again: 2.0 limits to 1.5,
    // stays 1.5 zoomed in and becomes 1.425 zoomed out; 0.41 × 1.05 = 0.4305, while 0.41 × 0.95 =
    // 0.3895 is lifted back to 0.41.
    const Case cases[] {
        { 1.0f, 1.0f, 1.05f, 0.95f },
        { 1.5f, 1.5f, 1.5f, 1.425f },
        { 2.0f, 1.5f, 1.5f, 1.425f },
        { 0.41f, 0.41f, 0.4305f, 0.41f },
        { 0.1f, 0.41f, 0.4305f, 0.41f },
        { -1.0f, 0.41f, 0.4305f, 0.41f },
        { std::nanf (""), 0.41f, 0.4305f, 0.41f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        EXPECT_FLOAT_EQ (BrowserScale::limit (c.in), c.limited);
        EXPECT_FLOAT_EQ (BrowserScale::zoomedIn (c.in), c.zoomedIn);
        EXPECT_FLOAT_EQ (BrowserScale::zoomedOut (c.in), c.zoomedOut);
    }

    float s = 0.68f;
    // Eight steps from 0.68 give about 1.0047, which stays under 1.5, so the steps compound as
    // plain multiplication.
    for (int i = 0; i < 8; ++i)
        s = BrowserScale::zoomedIn (s);
    EXPECT_NEAR (s, 0.68 * std::pow (1.05, 8), 1e-5);
}

TEST (BrowserScale, StoredTextsReadAsTheScaleTheyStandFor)
{
    struct Case { const char* text; float expected; };
    // Text under 10 is read as a number and limited, with no number counting as 0; "99", "10" and
    // "nan" give the fallback argument 0.68 instead.
    const Case cases[] {
        { "99", 0.68f },      // what an absent setting reads as
        { "", 0.41f },        // no number counts as 0
        { "abc", 0.41f },
        { "1.2", 1.2f },
        { "0.3", 0.41f },
        { "9.99", 1.5f },
        { "10", 0.68f },      // 10 or more is ignored for the constructor's scale
        { "-3", 0.41f },
        { "nan", 0.68f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_FLOAT_EQ (BrowserScale::fromStoredText (c.text, 0.68f), c.expected);
    }

    // Written text reads back as the identical float, even for 0.68 × 1.05³.
    for (const float s : { 0.41f, 0.68f, 0.68f * 1.05f * 1.05f * 1.05f, 1.5f })
        EXPECT_EQ (BrowserScale::toStoredText (s).getFloatValue(), s);
    // The text is the short decimal, not a long expansion of the float.
    EXPECT_EQ (BrowserScale::toStoredText (0.68f), "0.68");
}

TEST (BrowserScale, IsStoredInTheUserSettings)
{
    // Settings are kept under a temporary home, so the real user settings are never read or
    // written.
    ScopedTemporaryHome home;
    ZemProperties settings;
    // With nothing stored yet, load returns its fallback.
    EXPECT_FLOAT_EQ (BrowserScale::load (settings, 0.68f), 0.68f);
    BrowserScale::store (settings, 1.1025f);
    // 1.1025 is two zoom steps from 1, 1.05², stored as text under the BrowserScale key.
    EXPECT_EQ (settings.getValue ("BrowserScale"), "1.1025");
    EXPECT_FLOAT_EQ (BrowserScale::load (settings, 0.68f), 1.1025f);
}

TEST (PresetBrowserLayout, InfoPanelTakesTwoColumnsFrom351PixelsUp)
{
    // At scale 1, rows are 32 high on a 34 pitch and labels are 130 wide; the first editor spans
    // 130 to 400, the second column's label starts at 404 and its editor at 534.
    const auto wide = PresetInfoLayout::compute (800, 1.0f);
    EXPECT_EQ (wide.soundbankEditor, juce::Rectangle<int> (130, 0, 270, 32));
    EXPECT_EQ (wide.tagsEditor, juce::Rectangle<int> (130, 34, 270, 32));
    EXPECT_EQ (wide.authorLabel, juce::Rectangle<int> (404, 0, 130, 32));
    EXPECT_EQ (wide.authorEditor, juce::Rectangle<int> (534, 0, 270, 32));
    EXPECT_EQ (wide.descriptionEditor, juce::Rectangle<int> (534, 34, 270, 32));

    // At 0.68, 130 × 0.68 = 88.4 gives labels 88 wide and 32 × 0.68 = 21.76 gives rows 21 high;
    // the editors fill the remaining 300 − 88 = 212, and the four rows stack at 0, 22, 44 and 66.
    const auto narrow = PresetInfoLayout::compute (300, 0.68f);
    EXPECT_EQ (narrow.soundbankEditor, juce::Rectangle<int> (88, 0, 212, 21));
    EXPECT_EQ (narrow.tagsLabel, juce::Rectangle<int> (0, 22, 88, 21));
    EXPECT_EQ (narrow.authorEditor, juce::Rectangle<int> (88, 44, 212, 21));
    EXPECT_EQ (narrow.descriptionEditor, juce::Rectangle<int> (88, 66, 212, 21));

    // At width 350 the description is the fourth row in one column (3 × 34); one pixel more moves
    // it up to the second row of the second column.
    EXPECT_EQ (PresetInfoLayout::compute (350, 1.0f).descriptionEditor.getY(), 3 * 34);
    EXPECT_EQ (PresetInfoLayout::compute (351, 1.0f).descriptionEditor.getY(), 34);
}

TEST (PresetBrowserLayout, PlacesEveryPartForTheSizeAndScale)
{
    // The editor's canvas with the keyboard (1192 x 722) at scale 1.
    const auto l = PresetBrowserLayout::compute (1192, 722, 1.0f, 50);
    struct Case { const char* part; juce::Rectangle<int> actual, expected; };
    // The chip views and the info panel end at 551, 20 pixels inside the 571 column. The table
    // takes the rest, 1192 − 571 = 621 wide. Its strip holds two 40-wide zoom buttons with 1-pixel
    // gaps, leaving 621 − 82 = 539; less two more gaps, 537 is split into three caption buttons of
    // 179, the last ending at 1192.
    const Case cases[] {
        // L = trunc (10 + 1192 x 5/11 + 20) = 571; the info panel is 531 wide: two columns.
        { "info panel", l.infoPanel, { 20, 60, 531, 86 } },
        { "search field", l.searchEditor, { 64, 156, 433, 36 } },
        { "favourites star", l.favouritesButton, { 517, 156, 34, 34 } },
        { "sound-bank chips", l.soundbankFilterView, { 20, 252, 551, 195 } },
        { "tag chips", l.tagFilterView, { 20, 487, 551, 227 } },
        { "table", l.listBox, { 571, 0, 621, 682 } },
        { "zoom out", l.zoomOutButton, { 571, 681, 40, 40 } },
        { "zoom in", l.zoomInButton, { 612, 681, 40, 40 } },
        { "reload", l.reloadButton, { 653, 681, 179, 40 } },
        { "open folder", l.openFolderButton, { 833, 681, 179, 40 } },
        { "close", l.closeButton, { 1013, 681, 179, 40 } },
        { "save icon", l.saveInfoButton, { 475, 10, 30, 30 } },
        { "duplicate icon", l.duplicateButton, { 513, 12, 26, 26 } },
        { "delete icon", l.deleteButton, { 543, 10, 30, 30 } },
        { "name field", l.nameEditor, { 18, 0, 571, 48 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.part);
        EXPECT_EQ (c.actual, c.expected);
    }
    EXPECT_EQ (l.leftColumnWidth, 571);
    EXPECT_EQ (l.soundbanksTop, 252);
    EXPECT_EQ (l.tagsTop, 487);
    // The name field's font height is 30 at scale 1.
    EXPECT_FLOAT_EQ (l.nameFontHeight, 30.0f);
}

TEST (PresetBrowserLayout, TheButtonStripFillsTheWidthUnderTheTableAtEveryScale)
{
    // Each scale at both canvas heights, with and without the keyboard strip.
    for (const float s : { 0.41f, 0.68f, 1.0f, 1.5f })
        for (const int h : { 556, 722 })
        {
            SCOPED_TRACE (juce::String (s) + " " + juce::String (h));
            // The header height is taken from the scale, as the browser does.
            const auto l = PresetBrowserLayout::compute (1192, h, s, PresetBrowserLayout::headerHeightFor (s));
            // The left column never falls below 360 × s, cut to a whole pixel.
            EXPECT_GE (l.leftColumnWidth, (int) (360.0f * s));
            EXPECT_EQ (l.zoomOutButton.getX(), l.listBox.getX());
            EXPECT_EQ (l.zoomInButton.getX(), l.zoomOutButton.getRight() + 1);
            EXPECT_EQ (l.reloadButton.getX(), l.zoomInButton.getRight() + 1);
            EXPECT_EQ (l.openFolderButton.getX(), l.reloadButton.getRight() + 1);
            EXPECT_EQ (l.closeButton.getX(), l.openFolderButton.getRight() + 1);
            // The three caption buttons share what the zoom buttons leave, to within the rounding.
            EXPECT_NEAR (l.closeButton.getRight(), 1192, 2);
            // The strip's bottom edge is h − 1; at 722 the buttons stand at 681 and are 40 high.
            EXPECT_EQ (l.closeButton.getBottom(), h - 1);
            // The strip starts 2 pixels above the pixel under the table: at 722, the table's
            // bottom of 682 plus 1 equals 681 plus 2.
            EXPECT_EQ (l.listBox.getBottom() + 1, l.closeButton.getY() + 2);
        }

    // A narrow window: the left column keeps 360 s.
    EXPECT_EQ (PresetBrowserLayout::compute (400, 556, 1.0f, 50).leftColumnWidth, 360);
}
