/*
 * Drives the preset browser, its table and its actions through a GUI harness against temporary
 * preset folders, with a fake processor interface that records each load. PresetTable checks the
 * list box alone: scanning, columns, sorting, favourites file, cancelling a scan and painting.
 * BrowserRig builds the whole browser over a main panel of the editor's canvas size, and its
 * show() repeats what the main panel does on first showing; BrowserActions adds a loaded small
 * bank and helpers that select rows and type as the user does. Many checks wait on the message
 * loop, because the table's selection, the header's order and the editors all report
 * asynchronously.
 */
#include "processor/PresetSelectorInterface.h"
#include "processor/settings/ZemProperties.h"
#include "support/GuiHarness.h"
#include "support/PresetFixtures.h"
#include "support/TemporaryHome.h"
#include "ui/controls/ZemArtwork.h"
#include "ui/controls/ZemIconButtonComponent.h"
#include "ui/presets/BrowserScale.h"
#include "ui/presets/PresetBrowserActions.h"
#include "ui/presets/PresetBrowserLayout.h"
#include "ui/presets/PresetInfoComponent.h"
#include "ui/presets/PresetSortComparator.h"
#include "ui/presets/ZemDialogComponent.h"
#include "ui/presets/ZemFilterView.h"
#include "ui/presets/ZemPresetBrowserComponent.h"
#include "ui/presets/ZemPresetListBox.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The processor's preset interface as the browser sees it, recording what it is asked to load. As
// the processor does, it takes only files holding a state document, with their name.
class FakePresetInterface : public IZemLoadPresetBrowser
{
public:
    bool loadPreset (juce::String path) override
    {
        // Every request is recorded first, including ones that fail, so tests can count loads and
        // see refused files.
        loaded.add (path);
        const auto document = juce::parseXML (juce::File (path));
        // Only a document whose root tag is zem loads; anything else leaves the current path and
        // program name as they were.
        if (document == nullptr || ! document->hasTagName ("zem"))
            return false;
        currentPath = path;
        // The program name is the file name without its extension: Factory/Lead/Screamer.grumblor
        // gives "Screamer".
        programName = juce::File (path).getFileNameWithoutExtension();
        return true;
    }
    juce::String getCurrentPresetPath() override { return currentPath; }
    juce::String getCurrentProgramName() override { return programName; }
    void setCurrentPresetPath (juce::String path) override { currentPath = path; }
    void setCurrentProgramName (juce::String name) override { programName = name; }

    // Every path asked for, in order.
    juce::StringArray loaded;
    juce::String currentPath, programName;
};

// A small bank: two sound banks with tag folders, a preset at the top, some stored metadata.
void writeSmallBank (const juce::File& presets)
{
    // Nine preset files in all, which is the row count the scan tests expect.
    writePreset (presets.getChildFile ("Init.grumblor"));
    for (int i : { 1, 2, 10 })
        writePreset (presets.getChildFile ("Factory/Bass/Bass " + juce::String (i) + ".grumblor"));
    writePreset (presets.getChildFile ("Factory/Lead/Screamer.grumblor"), "author=\"Ann\" tags=\"Lead Bright\"");
    writePreset (presets.getChildFile ("Factory/Pad/Glass Choir.grumblor"));
    // Two folders above the tag folder: the scan makes "User Drafts" the sound bank and shows
    // "Drafts" as the folder.
    writePreset (presets.getChildFile ("User/Drafts/Keys/Rhodes-ish.grumblor"));
    writePreset (presets.getChildFile ("User/Drafts/Keys/An extraordinarily long preset name for a small table.grumblor"));
    // A preset at the top whose sound bank and tags come from its stored attributes.
    writePreset (presets.getChildFile ("Moved.grumblor"), "soundbank=\"Collected Sounds\" tags=\"Pad Warm\"");
    // Each line holds a sound bank, a folder and a name joined by spaces, CRLF between them, in
    // the form the table writes back; the last line matches no preset in the bank and must survive
    // rewrites.
    writeTextFile (presets.getChildFile ("favorite.txt"), "Factory Bass Bass 2\r\nFactory Lead Screamer\r\nSomewhere Else Gone");
}

// Runs the message loop until the condition holds; gives up after a while so that a fault fails
// the test instead of hanging it (support/Waiting.h).
bool waitFor (const std::function<bool()>& condition)
{
    return waitUntil (condition);
}

// A main panel with the browser over it, as the editor holds them.
class BrowserRig : public testing::Test
{
protected:
    BrowserRig()
    {
        // The editor's canvas with the keyboard shown.
        mainPanel.setBounds (0, 0, 1192, 722);
    }

    ~BrowserRig() override
    {
        // The screen goes before the browser, and the browser, given *settings at construction,
        // goes before the settings.
        screen.reset();
        browser.reset();
        settings.reset();
    }

    void makeBrowser()
    {
        // "grumblor" is the preset extension the browser lists, and 0.68 the scale it uses when
        // none is stored.
        browser = std::make_unique<ZemPresetBrowserComponent> (mainPanel, presetInterface, *settings, presets.getFullPathName(),
                                                               "grumblor", 0.68f);
        // The browser covers the whole main panel.
        browser->setBounds (mainPanel.getLocalBounds());
    }

    // What the main panel does when it first shows the browser.
    void show()
    {
        // One on-screen harness per rig, kept over repeated calls.
        if (screen == nullptr)
            screen = std::make_unique<gui::OnScreen> (mainPanel);
        browser->resized();
        // Starts a scan that does not keep the filters, as a first showing does.
        browser->reloadList (false);
        // Cleared because the list was just loaded here, so nothing loads a second time.
        browser->needsFirstLoad = false;
        browser->setAlwaysOnTop (true);
        mainPanel.addAndMakeVisible (*browser);
    }

    // The list is ready only when the browser is not busy and the table is not scanning.
    bool waitForList() { return waitFor ([this] { return ! browser->busy && ! browser->listBox->isScanning(); }); }

    ScopedTemporaryHome home; // first: outlives the settings
    // Declared after home, so it is built after and destroyed before the temporary home.
    std::unique_ptr<ZemProperties> settings { std::make_unique<ZemProperties>() };
    const juce::File presets { home.scratch ("presets") };
    FakePresetInterface presetInterface;
    juce::Component mainPanel;
    std::unique_ptr<ZemPresetBrowserComponent> browser;
    std::unique_ptr<gui::OnScreen> screen; // the browser takes a scan up only while it is showing
};

class PresetTable : public testing::Test
{
protected:
    // Removes the temporary preset folder with everything the test wrote.
    ~PresetTable() override { presets.deleteRecursively(); }

    ZemPresetListBox& loadedTable (float scale = 1.0f)
    {
        // The table's path and scale at construction; 800 × 500 bounds give the widths the column
        // test expects.
        table = std::make_unique<ZemPresetListBox> (presets.getFullPathName(), scale);
        table->setBounds (0, 0, 800, 500);
        table->loadFolder ("grumblor");
        // Waits for the scan to finish, then refreshes the table so its rows reflect the loaded
        // entries.
        EXPECT_TRUE (waitFor ([this] { return table->listLoaded; }));
        table->table.updateContent();
        return *table;
    }

    // Row of a preset among the shown, sorted and filtered entries, or -1 when it is not shown.
    int rowOf (const juce::String& name) const
    {
        for (int i = 0; i < table->shownEntries.size(); ++i)
            if (table->shownEntries[i].name == name)
                return i;
        return -1;
    }

    const juce::File presets { createUniqueTemporaryFolder ("zem-preset-table") };
    std::unique_ptr<ZemPresetListBox> table;
};
} // namespace

//==============================================================================
TEST_F (PresetTable, ScansTheFolderIntoRowsWithSoundBanksTagsAndStars)
{
    writeSmallBank (presets);
    auto& t = loadedTable();

    // All nine presets appear, with nothing filtered out.
    EXPECT_EQ (t.getNumRows(), 9);
    const auto& screamer = t.shownEntries[rowOf ("Screamer")];
    // Screamer lives in Factory/Lead, so its folder is Factory, while its stored tags and author
    // come from its attributes.
    EXPECT_EQ (screamer.folder, "Factory");
    EXPECT_EQ (screamer.tags, juce::StringArray ({ "Lead", "Bright" }));
    EXPECT_EQ (screamer.author, "Ann");
    // Screamer and Bass 2 are starred because favorite.txt lists their keys.
    EXPECT_TRUE (screamer.favourite);
    EXPECT_TRUE (t.shownEntries[rowOf ("Bass 2")].favourite);
    EXPECT_FALSE (t.shownEntries[rowOf ("Bass 10")].favourite);
    EXPECT_EQ (t.shownEntries[rowOf ("Rhodes-ish")].soundbank, "User Drafts");
    EXPECT_EQ (t.shownEntries[rowOf ("Rhodes-ish")].folder, "Drafts");
    // With no filter, every scanned entry is shown.
    EXPECT_EQ (t.allEntries.size(), t.shownEntries.size());
}

TEST_F (PresetTable, ColumnsFollowTheWidthAndScale)
{
    auto& t = loadedTable (1.0f);
    const auto& header = t.table.getHeader();
    // At scale 1 the columns are 40, 360, 200 and 400 wide, rows are 32 high and the header is 50.
    EXPECT_EQ (header.getColumnWidth (1), 40);
    EXPECT_EQ (header.getColumnWidth (2), 360);
    EXPECT_EQ (header.getColumnWidth (3), 200);
    EXPECT_EQ (header.getColumnWidth (4), 400);
    EXPECT_EQ (t.table.getRowHeight(), 32);
    EXPECT_EQ (t.table.getHeaderHeight(), 50);
    EXPECT_EQ (header.getColumnName (1), " ");
    EXPECT_EQ (header.getColumnName (4), "SOUNDBANK");

    // At half scale, rows and header halve, and the star column shrinks to 20; the star and name
    // columns still add up to 400 (40 + 360 before, 20 + 380 now), while the tag and sound-bank
    // columns keep their widths.
    t.setScale (0.5f);
    EXPECT_EQ (t.table.getRowHeight(), 16);
    EXPECT_EQ (t.table.getHeaderHeight(), 25);
    EXPECT_EQ (header.getColumnWidth (1), 20);
    EXPECT_EQ (header.getColumnWidth (2), 380);  // W = 800: 400 - 20
    EXPECT_EQ (header.getColumnWidth (3), 200);
    EXPECT_EQ (header.getColumnWidth (4), 400);
}

TEST_F (PresetTable, SortingKeepsTheSelectionOnTheSamePresets)
{
    writeSmallBank (presets);
    auto& t = loadedTable();

    // Select three presets; "Bass 10" last, so it is the one the info panel would show.
    t.table.selectRow (rowOf ("Init"), false, true);
    t.table.selectRow (rowOf ("Glass Choir"), false, false);
    t.table.selectRow (rowOf ("Bass 10"), false, false);
    // Names of the selected rows, sorted so that only the set of presets is compared, whatever
    // rows they occupy.
    const auto selectedNames = [&t]
    {
        juce::StringArray names;
        const auto rows = t.table.getSelectedRows();
        for (int i = 0; i < rows.size(); ++i)
            names.add (t.shownEntries[rows[i]].name);
        names.sort (true);
        return names;
    };
    const auto before = selectedNames();

    struct Sort { int column; bool forwards; };
    for (const auto& sort : { Sort { 2, true }, Sort { 2, false }, Sort { 1, true }, Sort { 4, false }, Sort { 3, true } })
    {
        SCOPED_TRACE (juce::String (sort.column) + (sort.forwards ? " forwards" : " backwards"));
        // Each order changes which rows hold the selected presets; the same three names and the
        // same last-selected entry must come back.
        t.table.getHeader().setSortColumnId (sort.column, sort.forwards);
        handlePostedMessages(); // the header tells the table of a new order asynchronously
        EXPECT_EQ (selectedNames(), before);
        EXPECT_EQ (t.getSelectedEntry().name, "Bass 10");
    }

    // By name forwards, naturally: Bass 1, Bass 2, Bass 10.
    t.table.getHeader().setSortColumnId (2, true);
    handlePostedMessages();
    EXPECT_LT (rowOf ("Bass 2"), rowOf ("Bass 10"));
    EXPECT_LT (rowOf ("Bass 1"), rowOf ("Bass 2"));
}

TEST_F (PresetTable, AStarClickTogglesTheFavouriteEverywhereAndKeepsOtherKeys)
{
    writeSmallBank (presets);
    auto& t = loadedTable();
    gui::OnScreen screen (t);

    const int row = rowOf ("Glass Choir");
    t.table.scrollToEnsureRowIsOnscreen (row);
    auto* rowComponent = t.table.getComponentForRowNumber (row);
    ASSERT_NE (rowComponent, nullptr);
    // The point x = 20 lies inside the 40-pixel star column at scale 1.
    gui::click (*rowComponent, { 20.0f, 10.0f });

    EXPECT_TRUE (t.shownEntries[row].favourite);
    // The shown row's index points at its slot in allEntries, and both copies change together.
    EXPECT_TRUE (t.allEntries[t.shownEntries[row].index].favourite);
    // The scan's favourites in scan order, then the key of a preset it did not find.
    EXPECT_EQ (presets.getChildFile ("favorite.txt").loadFileAsString(),
               "Factory Bass Bass 2\r\nFactory Lead Screamer\r\nFactory Pad Glass Choir\r\nSomewhere Else Gone");

    gui::click (*rowComponent, { 20.0f, 10.0f });
    // A second click removes the star and the key again, leaving the other lines in their order.
    EXPECT_FALSE (t.shownEntries[row].favourite);
    EXPECT_EQ (presets.getChildFile ("favorite.txt").loadFileAsString(), "Factory Bass Bass 2\r\nFactory Lead Screamer\r\nSomewhere Else Gone");
}

TEST_F (PresetTable, FavouritesAreNeverWrittenWithoutAFullPictureOfThem)
{
    writeSmallBank (presets);
    const auto favourites = presets.getChildFile ("favorite.txt");
    const auto original = favourites.loadFileAsString();

    // Before any scan, and during one, the entries are unknown.
    table = std::make_unique<ZemPresetListBox> (presets.getFullPathName(), 1.0f);
    EXPECT_FALSE (table->writeFavourites().wasOk());
    // Three hundred more presets make the scan long, so the next write is tried while it is still
    // running.
    writeLargeBank (presets.getChildFile ("Large"), 300);
    table->loadFolder ("grumblor");
    EXPECT_FALSE (table->writeFavourites().wasOk());
    EXPECT_EQ (favourites.loadFileAsString(), original);
    ASSERT_TRUE (waitFor ([this] { return table->listLoaded; }));
    // After a full scan, writing with nothing changed reproduces the file exactly.
    EXPECT_TRUE (table->writeFavourites().wasOk());
    EXPECT_EQ (favourites.loadFileAsString(), original);

    // A favourites file that could not be read is left alone, whatever is starred.
    favourites.deleteFile();
    // A folder where the favourites file belongs cannot be read by the scan.
    favourites.createDirectory();
    table->loadFolder ("grumblor");
    ASSERT_TRUE (waitFor ([this] { return table->listLoaded; }));
    // Even with a star set, the write is refused and the folder stays in place.
    table->allEntries.getReference (0).favourite = true;
    EXPECT_FALSE (table->writeFavourites().wasOk());
    EXPECT_TRUE (favourites.isDirectory());
}

TEST_F (PresetTable, AReloadDuringAScanTakesUpOnlyTheLatestList)
{
    writeLargeBank (presets.getChildFile ("Large"), 2000);
    writePreset (presets.getChildFile ("Small/One.grumblor"));
    table = std::make_unique<ZemPresetListBox> (presets.getFullPathName(), 1.0f);

    table->loadFolder ("grumblor");
    // The one-file list replaces the 2000-preset scan started just before.
    table->loadList ({ presets.getChildFile ("Small/One.grumblor") });
    ASSERT_TRUE (waitFor ([this] { return table->listLoaded; }));
    gui::runMessageLoop (100); // a stale hand-over would arrive now
    // Only the latest list's entry is taken up.
    ASSERT_EQ (table->allEntries.size(), 1);
    EXPECT_EQ (table->allEntries[0].name, "One");
    EXPECT_EQ (table->shownEntries.size(), 1);
}

TEST_F (PresetTable, CanBeDestroyedInTheMiddleOfAScanOf5000Presets)
{
    writeLargeBank (presets, 5000);

    for (const int delayMs : { 0, 5, 50 })
    {
        SCOPED_TRACE (delayMs);
        table = std::make_unique<ZemPresetListBox> (presets.getFullPathName(), 1.0f);
        table->loadFolder ("grumblor");
        // Scanning is already under way when loadFolder returns.
        EXPECT_TRUE (table->isScanning());
        gui::runMessageLoop (delayMs);
        table.reset(); // cancels the job and waits for it; nothing the job uses goes first
        // Lets any message the cancelled job posted be handled once the table is gone.
        gui::runMessageLoop (20);
    }
}

TEST_F (PresetTable, PaintsRowsSelectionAndStars)
{
    writeSmallBank (presets);
    auto& t = loadedTable();
    // Favourites first puts the two found favourites, Screamer and Bass 2, in rows 0 and 1; row 2
    // is selected and not a favourite.
    t.table.getHeader().setSortColumnId (1, true); // favourites first
    handlePostedMessages();
    t.table.selectRow (2, false, true);

    const auto shot = gui::snapshot (t, "PresetTable_scale1");
    const int header = t.table.getHeaderHeight(), rowHeight = t.table.getRowHeight();
    const auto rowPixel = [&] (int row) { return juce::Point<int> (700, header + row * rowHeight + 3); };
    // Probes far right of the stars: two rows of different background, then the selected row.
    EXPECT_TRUE (gui::pixelIs (shot, rowPixel (0), juce::Colour (0xff1f1f1f)));
    EXPECT_TRUE (gui::pixelIs (shot, rowPixel (1), juce::Colour (0xff1a1a1a)));
    EXPECT_TRUE (gui::pixelIs (shot, rowPixel (2), juce::Colour (0xff3b3f40)));
    // A star is drawn in row 0, a favourite, and none in row 3, which is not.
    EXPECT_TRUE (gui::areaHas (shot, { 5, header, 35, rowHeight }, juce::Colour (0xff0ba9e3), 16));
    EXPECT_TRUE (gui::areaLacks (shot, { 5, header + 3 * rowHeight, 35, rowHeight }, juce::Colour (0xff0ba9e3), 16));
}

//==============================================================================
TEST_F (BrowserRig, FirstOpeningStoresTheConstructorScaleAndEveryPartCarriesIt)
{
    makeBrowser();
    // With nothing stored, the constructor's scale is used and stored at once as "0.68".
    EXPECT_FLOAT_EQ (browser->scale, 0.68f);
    EXPECT_EQ (settings->getValue ("BrowserScale"), "0.68");
    EXPECT_TRUE (browser->needsFirstLoad);
    // The browser is not placed on the main panel until it is shown.
    EXPECT_EQ (browser->getParentComponent(), nullptr);

    for (auto* button : { &browser->zoomInButton, &browser->zoomOutButton, &browser->closeButton, &browser->openFolderButton,
                          &browser->reloadButton })
    {
        EXPECT_FLOAT_EQ (button->scale, 0.68f);
        EXPECT_TRUE (button->flashEnabled);
        EXPECT_FALSE (button->getToggleState());
    }
    EXPECT_FLOAT_EQ (browser->listBox->scale, 0.68f);
    EXPECT_FLOAT_EQ (browser->infoComponent->scale, 0.68f);
    EXPECT_FLOAT_EQ (browser->soundbankFilterView->list->scale, 0.68f);
    EXPECT_FLOAT_EQ (browser->tagFilterView->list->scale, 0.68f);
    // The browser's font is 19 × 0.68 = 12.92 high.
    EXPECT_FLOAT_EQ (browser->browserFont.getHeight(), 19.0f * 0.68f);
    EXPECT_EQ (browser->closeButton.caption, "CLOSE");
    EXPECT_EQ (browser->openFolderButton.caption, "OPEN FOLDER...");
    // With no preset selected the save, delete and duplicate icons are hidden, and the save icon
    // is dim.
    EXPECT_FALSE (browser->saveInfoButton->isVisible());
    EXPECT_FALSE (browser->deleteButton->isVisible());
    EXPECT_FALSE (browser->duplicateButton->isVisible());
    EXPECT_NEAR (browser->saveInfoButton->getAlpha(), 0.5f, 0.01f);

    // A stored scale wins over the constructor's at the next opening.
    browser.reset();
    settings->setValue ("BrowserScale", "1.2");
    makeBrowser();
    // A stored "1.2" is taken over the constructor's 0.68.
    EXPECT_FLOAT_EQ (browser->scale, 1.2f);
}

TEST_F (BrowserRig, ZoomButtonsStepTheScaleWithinItsLimitsAndStoreEachStep)
{
    makeBrowser();
    show();
    ASSERT_TRUE (waitForList());

    for (int i = 0; i < 8; ++i)
        gui::click (browser->zoomInButton);
    // Eight zoom-ins compound as 0.68 × 1.05⁸, about 1.0047, and each step is stored at once.
    EXPECT_NEAR (browser->scale, 0.68 * std::pow (1.05, 8), 1e-5);
    EXPECT_EQ (settings->getValue ("BrowserScale").getFloatValue(), browser->scale);
    EXPECT_FLOAT_EQ (browser->listBox->scale, browser->scale);

    browser->setScale (1.5f);
    gui::click (browser->zoomInButton);
    // At the maximum a zoom in keeps 1.5.
    EXPECT_FLOAT_EQ (browser->scale, 1.5f);
    browser->setScale (0.41f);
    // The stored text is set to something else; the zoom below steps from the browser's own 0.41
    // and writes "0.41", showing the stored text is not read back for the step.
    settings->setValue ("BrowserScale", "1");
    gui::click (browser->zoomOutButton);
    EXPECT_FLOAT_EQ (browser->scale, 0.41f);
    EXPECT_EQ (settings->getValue ("BrowserScale"), "0.41");
}

TEST_F (BrowserRig, LaysItselfOutOverTheWholeMainPanelAtEverySize)
{
    makeBrowser();
    show();

    for (const int height : { 722, 556 })
    {
        SCOPED_TRACE (height);
        // 722 with the keyboard strip, 556 without it.
        mainPanel.setSize (1192, height); // the keyboard strip shown or hidden
        browser->resized();
        EXPECT_EQ (browser->getBounds(), mainPanel.getLocalBounds());

        // The expected layout is computed with the table's actual header height, so every part
        // below must sit exactly where PresetBrowserLayout puts it.
        const auto l = PresetBrowserLayout::compute (1192, height, browser->scale, browser->listBox->table.getHeaderHeight());
        EXPECT_EQ (browser->listBox->getBounds(), l.listBox);
        EXPECT_EQ (browser->infoComponent->getBounds(), l.infoPanel);
        EXPECT_EQ (browser->searchEditor->getBounds(), l.searchEditor);
        EXPECT_EQ (browser->favouritesButton->getBounds(), l.favouritesButton);
        EXPECT_EQ (browser->soundbankFilterView->getBounds(), l.soundbankFilterView);
        EXPECT_EQ (browser->tagFilterView->getBounds(), l.tagFilterView);
        EXPECT_EQ (browser->closeButton.getBounds(), l.closeButton);
        EXPECT_EQ (browser->nameEditor.getBounds(), l.nameEditor);
        EXPECT_EQ (browser->deleteButton->getBounds(), l.deleteButton);
    }
}

TEST_F (BrowserRig, ListsTheWholeBankAndLooksRightAtItsSmallestAndLargestScale)
{
    writeSmallBank (presets);
    makeBrowser();
    show();
    ASSERT_TRUE (waitForList());
    // All nine presets listed once the scan ends.
    EXPECT_EQ (browser->listBox->getNumRows(), 9);

    for (const float scale : { BrowserScale::kMinimum, 0.68f, BrowserScale::kMaximum })
    {
        SCOPED_TRACE (scale);
        browser->setScale (scale);
        // A selected row makes the icons show in the pictures.
        browser->listBox->table.selectRow (2, false, true);
        const auto l = PresetBrowserLayout::compute (1192, 722, scale, browser->listBox->table.getHeaderHeight());
        // Each picture of the main panel is probed at fixed points of the layout: the left
        // column's edge, the top of the table, the search row, the chip caption, the close
        // button's caption and corner, and the table's stars.
        for (const auto& shot : gui::snapshots (mainPanel, "PresetBrowser_scale" + juce::String (scale, 2)))
        {
            EXPECT_TRUE (gui::pixelIs (shot, { l.leftColumnWidth - 3, 2 }, juce::Colour (0xff181818)));
            EXPECT_TRUE (gui::pixelIs (shot, { 2, browser->listBox->table.getHeaderHeight() + 2 }, juce::Colour (0xff202020)));
            EXPECT_TRUE (gui::pixelIs (shot, { 2, l.searchEditor.getCentreY() }, juce::Colour (0xff202020)));
            // The captions of the chip rows and of the buttons are drawn in the browser's text colours.
            EXPECT_TRUE (gui::areaHas (shot, l.soundbanksCaption.toNearestInt().withWidth (l.leftColumnWidth / 2), juce::Colour (0xffcccccc), 24));
            EXPECT_TRUE (gui::areaHas (shot, l.closeButton.reduced (4), juce::Colour (0xffaaaaaa), 24));
            EXPECT_TRUE (gui::pixelIs (shot, l.closeButton.getTopLeft() + juce::Point<int> (3, 3), juce::Colour (0xff303030)));
            // The favourites' stars in the table.
            EXPECT_TRUE (gui::areaHas (shot, l.listBox.withHeight (l.listBox.getHeight() - 30), juce::Colour (0xff0ba9e3), 16));
        }
    }
}

TEST_F (BrowserRig, AReloadWithoutKeptFiltersSwitchesFavouritesOnlyOff)
{
    writeSmallBank (presets);
    makeBrowser();
    show();
    ASSERT_TRUE (waitForList());

    // Sets favourites-only everywhere it is kept, and an edited author, to see the reload clear
    // them.
    browser->favouritesOnly = true;
    browser->listBox->favouritesOnly = true;
    browser->favouritesButton->setToggleState (true, juce::dontSendNotification);
    browser->infoComponent->authorEditor.setText ("Someone", false);
    browser->infoComponent->authorEdited = true;

    browser->reloadList (false);
    // The reload starts a scan at once: the browser is busy and the table empty until it ends.
    EXPECT_TRUE (browser->busy);
    EXPECT_FALSE (browser->favouritesOnly);
    EXPECT_FALSE (browser->listBox->favouritesOnly);
    EXPECT_FALSE (browser->favouritesButton->getToggleState());
    // The info panel's fields are emptied and their edit flags cleared.
    EXPECT_TRUE (browser->infoComponent->authorEditor.isEmpty());
    EXPECT_FALSE (browser->infoComponent->authorEdited);
    EXPECT_EQ (browser->listBox->getNumRows(), 0);
    ASSERT_TRUE (waitForList());
    EXPECT_EQ (browser->listBox->getNumRows(), 9);
}

TEST_F (BrowserRig, CloseTakesItOffTheMainPanelButNotDuringAScan)
{
    writeLargeBank (presets, 3000);
    makeBrowser();
    show();

    // Pressed while the scan runs: lost.
    ASSERT_TRUE (browser->busy);
    gui::click (browser->closeButton);
    EXPECT_EQ (browser->getParentComponent(), &mainPanel);

    ASSERT_TRUE (waitForList());
    // The refused press starts the button's flash; the next click waits until it ends.
    waitFor ([this] { return ! browser->closeButton.isTimerRunning(); }); // the flash of the lost press ends
    gui::click (browser->closeButton);
    EXPECT_EQ (browser->getParentComponent(), nullptr);
    // Closing only takes the browser off the main panel; the object remains.
    EXPECT_NE (browser, nullptr);
}

TEST_F (BrowserRig, CanBeDestroyedAtAnyMomentOfAScan)
{
    writeLargeBank (presets, 5000);

    for (const int delayMs : { 0, 1, 20, 200 })
    {
        SCOPED_TRACE (delayMs);
        makeBrowser();
        // Each pass makes a new browser and a new scan, then destroys it after a different delay.
        show();
        gui::runMessageLoop (delayMs);
        browser.reset();
        // Destroying the browser also takes it off the main panel.
        EXPECT_EQ (mainPanel.getNumChildComponents(), 0);
        gui::runMessageLoop (20);
    }

    // And with a reload replacing a running scan.
    makeBrowser();
    show();
    // The second reload replaces the scan the first one started, and the browser is then destroyed
    // while that scan runs.
    browser->reloadList (true);
    browser->reloadList (false);
    browser.reset();
}

//==============================================================================
// The browser's actions on a small bank, with the processor's preset interface recorded.
class BrowserActions : public BrowserRig
{
protected:
    void SetUp() override
    {
        writeSmallBank (presets);
        makeBrowser();
        show();
        // An unfinished scan ends the test here, before any action runs.
        ASSERT_TRUE (waitForList());
    }

    int rowOf (const juce::String& name) const
    {
        for (int i = 0; i < browser->listBox->shownEntries.size(); ++i)
            if (browser->listBox->shownEntries.getReference (i).name == name)
                return i;
        return -1;
    }

    // Selects the rows as a click does and lets the browser take the selection up.
    void select (std::initializer_list<const char*> names)
    {
        bool first = true;
        juce::String last;
        for (const auto* name : names)
        {
            // The first name clears any earlier selection; later names add to it.
            browser->listBox->table.selectRow (rowOf (name), false, first);
            first = false;
            last = name;
        }
        // The table's change message arrives asynchronously.
        waitFor ([&] { return browser->nameEditor.getText() == last; });
        gui::runMessageLoop (20);
    }

    // Types into an editor as the user does.
    void edit (juce::TextEditor& editor, const juce::String& text)
    {
        // true sends the editor's change notification, as typing does.
        editor.setText (text, true);
        if (&editor == &browser->nameEditor)
            waitFor ([this] { return browser->nameEdited; });
        gui::runMessageLoop (50);
    }

    juce::File file (const juce::String& relative) const { return presets.getChildFile (relative); }

    juce::StringArray allPresetFiles() const
    {
        juce::StringArray paths;
        for (const auto& f : presets.findChildFiles (juce::File::findFiles, true, "*.grumblor"))
            paths.add (f.getRelativePathFrom (presets));
        // Sorted so that comparisons do not depend on the order the file system lists files in.
        paths.sort (false);
        return paths;
    }
};

TEST_F (BrowserActions, ARowSelectionLoadsThatPresetOnceAndADoubleClickCloses)
{
    select ({ "Screamer" });
    const auto screamer = file ("Factory/Lead/Screamer.grumblor").getFullPathName();
    // One selection, one load, of that preset's full path.
    EXPECT_EQ (presetInterface.loaded, juce::StringArray (screamer));
    EXPECT_EQ (browser->nameEditor.getText(), "Screamer");
    EXPECT_EQ (browser->infoComponent->authorEditor.getText(), "Ann");
    EXPECT_EQ (browser->infoComponent->tagsEditor.getText(), "Lead Bright");
    EXPECT_TRUE (browser->saveInfoButton->isVisible());
    // Visible now that a preset is selected, but dim while nothing is edited.
    EXPECT_LT (browser->saveInfoButton->getAlpha(), 0.6f);
    EXPECT_FALSE (browser->infoComponent->anyEdited());

    // The same preset again loads nothing; a double click closes the browser.
    browser->listBox->closeAfterSelect = true;
    browser->listBox->sendChangeMessage();
    waitFor ([this] { return browser->getParentComponent() == nullptr; });
    EXPECT_EQ (presetInterface.loaded.size(), 1);
    EXPECT_EQ (browser->getParentComponent(), nullptr);

    // The main panel's browser button shows it again on the current preset, without a new scan.
    browser->showInParent();
    EXPECT_EQ (browser->getParentComponent(), &mainPanel);
    EXPECT_FALSE (browser->busy);
    EXPECT_EQ (browser->listBox->getSelectedEntry().path, screamer);
}

TEST_F (BrowserActions, RenameHappensOnlyForAnEditedNameAndNeverOverAnotherPreset)
{
    select ({ "Bass 2" });
    const auto bass2 = file ("Factory/Bass/Bass 2.grumblor");
    const auto filesBefore = allPresetFiles();
    const auto favouritesBefore = file ("favorite.txt").loadFileAsString();

    // Nothing typed: a save renames nothing, even though another preset is current.
    presetInterface.currentPath = file ("Init.grumblor").getFullPathName();
    browser->saveSelected();
    EXPECT_EQ (allPresetFiles(), filesBefore);

    select ({ "Bass 2" });
    // A taken name, a path out of the folder, a slash, a leading dot and a blank name: each is
    // refused with a reason in a notice over the browser, and nothing on disk, in the table or in
    // the processor changes.
    for (const auto* bad : { "Bass 1", "../Bass 2", "a/b", ".hidden", "   " })
    {
        SCOPED_TRACE (bad);
        browser->lastFailure.clear();
        edit (browser->nameEditor, bad);
        browser->saveSelected();
        EXPECT_TRUE (browser->lastFailure.isNotEmpty());
        EXPECT_EQ (allPresetFiles(), filesBefore);
        EXPECT_EQ (file ("favorite.txt").loadFileAsString(), favouritesBefore);
        EXPECT_EQ (browser->listBox->shownEntries.getReference (rowOf ("Bass 2")).path, bass2.getFullPathName());
        EXPECT_EQ (presetInterface.currentPath, bass2.getFullPathName());
        ASSERT_NE (browser->noticeDialog, nullptr);
        EXPECT_EQ (browser->noticeDialog->getParentComponent(), browser.get());
    }

    edit (browser->nameEditor, "Sub Bass");
    // An edited, valid name renames the file in its folder, and the processor's current path and
    // program name follow it.
    browser->saveSelected();
    const auto renamed = file ("Factory/Bass/Sub Bass.grumblor");
    EXPECT_TRUE (renamed.existsAsFile());
    EXPECT_FALSE (bass2.exists());
    EXPECT_EQ (presetInterface.currentPath, renamed.getFullPathName());
    EXPECT_EQ (presetInterface.programName, "Sub Bass");
    EXPECT_GE (rowOf ("Sub Bass"), 0);
    // The star moves with the name.
    EXPECT_TRUE (file ("favorite.txt").loadFileAsString().contains ("Factory Bass Sub Bass"));
    EXPECT_EQ (allPresetFiles().size(), filesBefore.size());
}

// What the user meets when the browser refuses an action: the reason, no file changed, and the
// panel showing what is on disk: the name field back on the program's name, as the table and the
// strip show it, and a preset that went behind the browser's back gone from the table too.
TEST_F (BrowserActions, ARefusedActionSaysWhyAndLeavesThePanelOnWhatIsOnDisk)
{
    enum class Press { save, duplicate, remove };
    struct Case
    {
        const char* typed;    // typed into the name field first (nullptr: nothing)
        bool removedOutside;  // the selected preset's file removed behind the browser's back
        Press press;
        const char* reason;   // part of the message shown
    };
    const Case cases[] {
        { "Bass/Sub", false, Press::save, "cannot hold" },
        { "Bass 1", false, Press::save, "already exists" },
        { ".Bass", false, Press::save, "cannot start with a dot" },
        { "Sub Bass", true, Press::save, "no longer there" },
        { nullptr, true, Press::duplicate, "no longer there" },
        { "Sub Bass", true, Press::duplicate, "no longer there" },
        { nullptr, true, Press::remove, "no longer there" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.typed != nullptr ? c.typed : "(nothing typed)") << ", press "
                                         << (int) c.press << (c.removedOutside ? ", file removed" : ""));
        const auto bass2 = file ("Factory/Bass/Bass 2.grumblor");
        // An earlier case may have removed Bass 2; it is written again and the list rescanned,
        // keeping the filters.
        if (! bass2.existsAsFile())
        {
            writePreset (bass2);
            browser->reloadList (true);
            ASSERT_TRUE (waitForList());
        }
        select ({ "Bass 2" });
        ASSERT_EQ (presetInterface.programName, "Bass 2");
        browser->lastFailure.clear();
        // A distinct author per case, numbered by the case's position in the table.
        const auto author = "Typed, not saved " + juce::String (&c - cases);
        browser->infoComponent->authorEditor.setText (author, true);
        ASSERT_TRUE (waitFor ([this] { return browser->infoComponent->authorEdited; })); // editors report later

        if (c.typed != nullptr)
        {
            browser->nameEditor.grabKeyboardFocus();
            browser->nameEditor.selectAll();
            // Typed through the keyboard over a full selection, as the user does.
            gui::typeText (browser->nameEditor, c.typed);
            ASSERT_EQ (browser->nameEditor.getText(), c.typed);
            ASSERT_TRUE (waitFor ([this] { return browser->nameEdited; }));
        }
        if (c.removedOutside)
        {
            ASSERT_TRUE (bass2.deleteFile());
        }
        const auto filesBefore = allPresetFiles();
        const auto favouritesBefore = file ("favorite.txt").loadFileAsString();

        // Each button must be showing, so the press goes through the real click path.
        auto& button = c.press == Press::save ? *browser->saveInfoButton
                     : c.press == Press::duplicate ? *browser->duplicateButton : *browser->deleteButton;
        ASSERT_TRUE (button.isShowing());
        gui::click (button);
        ASSERT_TRUE (waitFor ([this] { return browser->lastFailure.isNotEmpty(); }));
        // A refused action rescans the list, and the checks wait for that to end.
        ASSERT_TRUE (waitForList());
        gui::runMessageLoop (50);

        EXPECT_TRUE (browser->lastFailure.contains (c.reason)) << browser->lastFailure;
        ASSERT_NE (browser->noticeDialog, nullptr);
        EXPECT_TRUE (browser->noticeDialog->isShowing());
        EXPECT_EQ (browser->deleteDialog, nullptr); // nothing to confirm
        EXPECT_EQ (allPresetFiles(), filesBefore);
        EXPECT_EQ (file ("favorite.txt").loadFileAsString(), favouritesBefore);
        EXPECT_EQ (file ("Factory/Bass/Bass 2.grumblor").existsAsFile(), ! c.removedOutside);

        // The name field returns to the program's name and is no longer flagged edited.
        EXPECT_EQ (browser->nameEditor.getText(), juce::String ("Bass 2"));
        EXPECT_FALSE (browser->nameEdited);
        EXPECT_EQ (presetInterface.programName, juce::String ("Bass 2"));
        // A removed file also leaves the table after the rescan.
        EXPECT_EQ (rowOf ("Bass 2") >= 0, ! c.removedOutside);
        EXPECT_EQ (rowOf ("Bass 1") >= 0, true);
        EXPECT_EQ (rowOf ("Sub Bass"), -1);
        EXPECT_EQ (rowOf ("Bass/Sub"), -1);
        // The info panel's unsaved edit stays flagged, and a further save writes it and renames
        // nothing.
        if (! c.removedOutside)
        {
            EXPECT_EQ (browser->infoComponent->authorEditor.getText(), author);
            EXPECT_TRUE (browser->infoComponent->authorEdited);
            browser->lastFailure.clear();
            // With the name no longer flagged, a save writes only the pending author and renames
            // nothing.
            browser->saveSelected();
            EXPECT_TRUE (browser->lastFailure.isEmpty()) << browser->lastFailure;
            EXPECT_EQ (allPresetFiles(), filesBefore);
            EXPECT_EQ (juce::parseXML (bass2)->getStringAttribute ("author"), author);
        }
        // Dropping the notice gives the next case a fresh one to find.
        browser->noticeDialog.reset();
    }
}

// The save, duplicate and delete icons keep their holes and gaps open at every browser scale and
// on a double-density screen: probes at the middle of a stroke must be ink, probes at the middle
// of a hole or a gap must be background (a filled-in icon reads as a blob).
TEST_F (BrowserActions, IconsKeepTheirHolesAndGapsAtEveryScale)
{
    // Probe points in the icon's own 24-unit square, each marked as stroke or hole.
    struct Probe { float u, v; bool ink; }; // in the icon's 24-unit square
    struct Icon { const char* name; ZemArtwork::Icon artwork; std::vector<Probe> probes; };
    const Icon icons[] {
        { "duplicate", ZemArtwork::Icon::copy,
          { { 9.0f, 1.5f, true }, { 4.5f, 10.5f, true }, { 10.5f, 15.0f, true }, { 19.5f, 15.0f, true },
            { 15.0f, 7.5f, true }, { 15.0f, 22.5f, true },
            { 7.5f, 12.0f, false }, { 12.0f, 4.5f, false }, { 15.0f, 15.0f, false } } },
        { "delete", ZemArtwork::Icon::bin,
          { { 12.0f, 1.5f, true }, { 12.0f, 4.5f, true }, { 12.0f, 15.0f, true }, { 6.0f, 9.0f, true },
            { 9.0f, 15.0f, false }, { 15.0f, 15.0f, false } } },
        { "save", ZemArtwork::Icon::floppy,
          { { 4.5f, 12.0f, true }, { 19.0f, 12.0f, true }, { 12.0f, 19.7f, true },
            { 10.75f, 7.25f, false }, { 12.0f, 15.5f, false } } },
    };
    const auto buttonOf = [this] (const Icon& icon) -> ZemIconButtonComponent&
    {
        // Maps each icon to the browser button that draws it.
        return icon.artwork == ZemArtwork::Icon::copy ? *browser->duplicateButton
             : icon.artwork == ZemArtwork::Icon::bin  ? *browser->deleteButton : *browser->saveInfoButton;
    };
    // Brightness is the mean of red, green and blue.
    const auto brightness = [] (juce::Colour c) { return (c.getRed() + c.getGreen() + c.getBlue()) / 3.0f; };

    for (const float scale : { BrowserScale::kMinimum, 0.68f, 1.0f, BrowserScale::kMaximum })
    {
        browser->setScale (scale);
        select ({ "Screamer" });
        for (const auto& shot : gui::snapshots (mainPanel, "PresetBrowser_icons_scale" + juce::String (scale, 2)))
            for (const auto& icon : icons)
            {
                SCOPED_TRACE (testing::Message() << icon.name << " at browser scale " << scale << ", picture scale " << shot.scale);
                auto& button = buttonOf (icon);
                ASSERT_TRUE (button.isVisible());
                const auto b = button.getBounds().toFloat();
                // The button fits the icon's drawn shape into itself, centred.
                const auto drawn = ZemArtwork::createDrawable (icon.artwork)->getDrawableBounds();
                // The drawn shape is scaled uniformly by the smaller of the two ratios; for
                // instance a 30 × 30 button and a shape 20 units square give k = 1.5, and the
                // shape's centre is then put on the button's centre.
                const auto k = std::min (b.getWidth() / drawn.getWidth(), b.getHeight() / drawn.getHeight());
                const auto origin = b.getCentre() - drawn.getCentre() * k;

                const juce::Image::BitmapData pixels (shot.image, juce::Image::BitmapData::readOnly);
                const auto pixelAt = [&] (juce::Point<float> p)
                { return pixels.getPixelColour ((int) std::floor (p.x * shot.scale), (int) std::floor (p.y * shot.scale)); };
                // Background is sampled 1.5 units above the button's top edge, in the middle.
                const auto background = brightness (pixelAt ({ b.getCentreX(), b.getY() - 1.5f }));
                // Full ink is the icon colour blended over that background at the button's alpha,
                // as a dimmed button draws it.
                const auto ink = background + button.getAlpha() * (brightness (button.normalColour) - background);
                for (const auto& probe : icon.probes)
                {
                    const auto found = brightness (pixelAt (origin + juce::Point<float> (probe.u, probe.v) * k));
                    // 0 means background and 1 full ink; for instance, a background of 30, an ink
                    // of 130 and a found 105 give 0.75.
                    const auto inkFraction = (found - background) / (ink - background);
                    if (probe.ink)
                        EXPECT_GT (inkFraction, 0.6f) << "stroke at (" << probe.u << ", " << probe.v << "); picture: " << shot.png.getFullPathName();
                    else
                        EXPECT_LT (inkFraction, 0.4f) << "hole at (" << probe.u << ", " << probe.v << "); picture: " << shot.png.getFullPathName();
                }
            }
    }
}

TEST_F (BrowserActions, MetadataGoesToThePresetsItWasEditedForWhateverSortingOrFilteringCameSince)
{
    select ({ "Bass 1", "Bass 10" });
    edit (browser->infoComponent->tagsEditor, "Sub; Deep");
    // Any pending edit makes the save icon fully opaque.
    EXPECT_EQ (browser->saveInfoButton->getAlpha(), 1.0f);

    // Sorting by name and then filtering by a search move other presets under the rows.
    browser->listBox->sortOrderChanged (comparePresetMetadata::kNameColumn, false);
    edit (*browser->searchEditor, "i");
    browser->saveSelected();

    for (const auto* path : { "Factory/Bass/Bass 1.grumblor", "Factory/Bass/Bass 10.grumblor" })
        EXPECT_EQ (juce::parseXML (file (path))->getStringAttribute ("tags"), "Sub Deep") << path;
    for (const auto* path : { "Factory/Bass/Bass 2.grumblor", "Init.grumblor", "User/Drafts/Keys/Rhodes-ish.grumblor" })
        EXPECT_FALSE (juce::parseXML (file (path))->hasAttribute ("tags")) << path;
    // A save that succeeds clears every edit flag and leaves no failure message.
    EXPECT_FALSE (browser->infoComponent->anyEdited());
    EXPECT_TRUE (browser->lastFailure.isEmpty());
}

TEST_F (BrowserActions, AFailedMetadataSaveKeepsTheEditsAndSaysSo)
{
    select ({ "Screamer" });
    edit (browser->infoComponent->authorEditor, "Bob");
    // The file no longer parses, so the save must fail.
    file ("Factory/Lead/Screamer.grumblor").replaceWithText ("not a preset");
    browser->saveSelected();
    EXPECT_TRUE (browser->lastFailure.contains ("Screamer"));
    // A failed save keeps the edit flagged, so it can be saved again.
    EXPECT_TRUE (browser->infoComponent->authorEdited);
    EXPECT_EQ (file ("Factory/Lead/Screamer.grumblor").loadFileAsString(), "not a preset");

    // An edit while the selected file has gone is not flagged.
    select ({ "Init" });
    file ("Init.grumblor").deleteFile();
    edit (browser->infoComponent->authorEditor, "Bob");
    // Once the selected file is gone, editing its author is not flagged and the save icon stays
    // dim.
    EXPECT_FALSE (browser->infoComponent->anyEdited());
    EXPECT_LT (browser->saveInfoButton->getAlpha(), 0.6f);
}

TEST_F (BrowserActions, DeleteAfterYesMovesTheFileAsideAndDuplicateAddsACopy)
{
    select ({ "Glass Choir" });
    browser->confirmDelete();
    ASSERT_NE (browser->deleteDialog, nullptr);
    EXPECT_EQ (browser->deleteDialog->message, "Delete the Preset \"Glass Choir\" ?");
    // Result 0 declines: the file stays.
    browser->deleteDialog->onResult (0);
    EXPECT_TRUE (file ("Factory/Pad/Glass Choir.grumblor").existsAsFile());

    // Result 1 agrees: the file is moved aside as .deleted, not erased, and the table rescans to
    // eight rows.
    browser->deleteDialog->onResult (1);
    EXPECT_FALSE (file ("Factory/Pad/Glass Choir.grumblor").exists());
    EXPECT_TRUE (file ("Factory/Pad/Glass Choir.grumblor.deleted").existsAsFile());
    ASSERT_TRUE (waitForList());
    EXPECT_EQ (browser->listBox->getNumRows(), 8);
    EXPECT_EQ (rowOf ("Glass Choir"), -1);

    select ({ "Screamer" });
    // The copy takes the first free number, is loaded into the processor and is selected once the
    // rescan ends.
    browser->duplicateSelected();
    const auto copy = file ("Factory/Lead/Screamer_000.grumblor");
    EXPECT_TRUE (copy.existsAsFile());
    EXPECT_EQ (presetInterface.loaded[presetInterface.loaded.size() - 1], copy.getFullPathName());
    ASSERT_TRUE (waitForList());
    EXPECT_EQ (browser->listBox->getSelectedEntry().path, copy.getFullPathName());
}

TEST_F (BrowserActions, DeleteWithNothingSelectedAsksNothing)
{
    browser->listBox->table.deselectAllRows();
    // The browser must see the empty selection before the delete is asked for.
    handlePostedMessages(); // the table tells the browser asynchronously
    const auto filesBefore = allPresetFiles();
    browser->confirmDelete();
    // With nothing selected no confirmation appears and no file moves.
    EXPECT_EQ (browser->deleteDialog, nullptr);
    EXPECT_EQ (allPresetFiles(), filesBefore);
}

TEST_F (BrowserActions, ASelectedFileThatDoesNotLoadIsReportedAndTheCurrentPresetStays)
{
    select ({ "Screamer" });
    const auto screamer = file ("Factory/Lead/Screamer.grumblor").getFullPathName();
    // This file is XML but its root is not zem, so the fake interface refuses to load it.
    file ("Factory/Pad/Glass Choir.grumblor").replaceWithText ("<svg>not a preset</svg>");

    browser->listBox->table.selectRow (rowOf ("Glass Choir"));
    waitFor ([this] { return browser->lastFailure.isNotEmpty(); });
    // The failure names the file's full path and opens a notice.
    EXPECT_TRUE (browser->lastFailure.contains (file ("Factory/Pad/Glass Choir.grumblor").getFullPathName())) << browser->lastFailure;
    ASSERT_NE (browser->noticeDialog, nullptr);
    // The current preset is left as it was.
    EXPECT_EQ (presetInterface.currentPath, screamer);
    // The name field shows the program that plays.
    EXPECT_EQ (browser->nameEditor.getText(), "Screamer");
}

TEST_F (BrowserActions, TheNameFieldShowsTheProgramName)
{
    // A save under another name renames the program, not the current file.
    presetInterface.currentPath = file ("Init.grumblor").getFullPathName();
    // The processor's current path is Init, but its program name differs from the file's.
    presetInterface.programName = "Init Copy";
    browser->listBox->table.selectRow (rowOf ("Init"));
    waitFor ([this] { return browser->nameEditor.getText().isNotEmpty(); });
    EXPECT_EQ (browser->nameEditor.getText(), "Init Copy");
    // Init is already current, so the selection loads nothing, and the name field shows the
    // program name instead of the file name.
    EXPECT_TRUE (presetInterface.loaded.isEmpty());
}

TEST_F (BrowserActions, ChipsFilterTheTableAndTheCurrentPresetStaysSelected)
{
    const auto& banks = browser->soundbankFilterView->list->chips;
    const auto& tags = browser->tagFilterView->list->chips;
    ASSERT_GE (banks.size(), 2);
    ASSERT_GE (tags.size(), 3);

    select ({ "Bass 10" });
    const auto current = presetInterface.currentPath;

    auto* bassChip = [&]() -> FilterComponent* {
        for (auto* chip : tags)
            if (chip->key == "Bass")
                return chip;
        return nullptr;
    }();
    ASSERT_NE (bassChip, nullptr);
    gui::click (*bassChip);
    // Only Bass 1, Bass 2 and Bass 10 carry the Bass tag, taken from their folder.
    waitFor ([this] { return browser->listBox->getNumRows() == 3; });
    EXPECT_EQ (browser->listBox->getNumRows(), 3);
    // The current preset is among them and stays selected.
    EXPECT_EQ (browser->listBox->getSelectedEntry().path, current);

    browser->favouritesButton->setToggleState (true, juce::sendNotification);
    waitFor ([this] { return browser->listBox->getNumRows() == 1; });
    EXPECT_EQ (browser->listBox->getNumRows(), 1);
    // Of the three Bass presets only Bass 2 is a favourite.
    EXPECT_EQ (browser->listBox->shownEntries.getReference (0).name, "Bass 2");

    browser->favouritesButton->setToggleState (false, juce::sendNotification);
    gui::runMessageLoop (50);
    browser->setScale (1.0f);
    select ({ "Bass 1" });
    // The chip area is captured at scale arguments 1 and 2.
    gui::snapshot (mainPanel, "PresetBrowser_chips_scale1", 1.0f);
    gui::snapshot (mainPanel, "PresetBrowser_chips_scale2", 2.0f);
}
