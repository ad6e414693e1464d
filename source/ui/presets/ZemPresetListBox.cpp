/*
 * Loads presets into a sortable table and keeps the user's favourites in step with the favourites
 * file. Each load starts a Scan job on a one-thread pool; the job works only on its own copies,
 * puts its records in the pending arrays under pendingLock with its scan number, and triggers the
 * async updater. On the message thread handleAsyncUpdate takes them over only if that number is
 * the latest started scan. Filtering rebuilds shownEntries from allEntries, sorting reorders
 * shownEntries in place, and a star click flips the flag in both arrays before rewriting the file.
 */
#include "ui/presets/ZemPresetListBox.h"

#include "params/SharedConstants.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"
#include "ui/controls/ZemArtwork.h"
#include "ui/presets/FavouritesFile.h"
#include "ui/presets/PresetFilter.h"
#include "ui/presets/PresetSortComparator.h"

#include <algorithm>
#include <set>

namespace
{
// These ids are shared with comparePresetMetadata, so the column id that sortOrderChanged receives
// picks the same field in the comparator that the header shows.
constexpr int kStarColumn = comparePresetMetadata::kStarColumn;
constexpr int kNameColumn = comparePresetMetadata::kNameColumn;
constexpr int kTagsColumn = comparePresetMetadata::kTagsColumn;
constexpr int kSoundbankColumn = comparePresetMetadata::kSoundbankColumn;

// Drops the fraction toward zero, so 32 * 0.8 = 25.6 gives a 25-pixel row.
int trunc (float x) noexcept { return (int) x; }
} // namespace

// What one scan job works on: its own copies, so it never reads the table's members.
struct ZemPresetListBox::Scan
{
    // Compared with startedScan and handedOverScan to tell a current scan's records from a
    // replaced one's.
    int number = 0;
    juce::File presetsFolder;
    juce::Array<juce::File> files;
    juce::String extensionToList; // not empty: list the folder on the pool thread instead of `files`
    FavouriteKeys favourites;
    // Shared with runningScanCancelled: after cancelScan drops the table's pointer, the job's copy
    // keeps the flag alive until the job returns.
    std::shared_ptr<std::atomic<bool>> cancelled;
};

// The pool has one thread, so a new scan's job only starts once the previous one has returned.
ZemPresetListBox::ZemPresetListBox (const juce::String& presetsFolder, float scaleToUse)
    : font (makeFont (defaultTypefaceName, 19.0f * scaleToUse)),
      scale (scaleToUse),
      rootFolder (presetsFolder),
      favouritesFileName (FavouritesFile::fileName),
      threadPool (std::make_unique<juce::ThreadPool> (1))
{
    // The table calls back into this object for row count, painting and clicks.
    table.setModel (this);
    table.setMultipleSelectionEnabled (true);
    addAndMakeVisible (table);

    // Both stars are the same icon with its colour swapped, so only their colour and the opacity
    // paintCell gives them tell them apart.
    favouriteStar = ZemArtwork::createDrawable (ZemArtwork::Icon::star);
    favouriteStar->replaceColour (juce::Colour (ZemArtwork::kIconArgb), juce::Colour (kFavouriteStarArgb));
    plainStar = ZemArtwork::createDrawable (ZemArtwork::Icon::star);
    plainStar->replaceColour (juce::Colour (ZemArtwork::kIconArgb), juce::Colour (kPlainStarArgb));

    // Columns must exist before resized sets their widths.
    updateHeader();
}

ZemPresetListBox::~ZemPresetListBox()
{
    // The job may be in the middle of a file: it sees the flag before the next one. Waiting here
    // without a time limit never hangs, and it never kills the pool's thread mid-job.
    cancelScan();
    // The job does not check the pool's interrupt request, only its own flag; the timeout of -1
    // means waiting until it returns.
    threadPool->removeAllJobs (true, -1);
    threadPool.reset();
    // A job that finished just before the cancel may already have triggered an update; this stops
    // it running on a deleted object.
    cancelPendingUpdate();
    // Detaches the table so it makes no more model calls while the members are torn down.
    table.setModel (nullptr);
}

//==============================================================================
void ZemPresetListBox::loadFolder (const juce::String& extension)
{
    // An empty file list with an extension makes runScan list the folder on the pool thread.
    startScan ({}, extension);
}

void ZemPresetListBox::loadList (const juce::Array<juce::File>& files)
{
    // An empty extension makes runScan use these files as given.
    startScan (files, {});
}

void ZemPresetListBox::startScan (juce::Array<juce::File> files, const juce::String& extensionToList)
{
    // Sets the old job's flag first, so it stops before its next file and skips its hand-over.
    cancelScan();

    // The chip filters go with the old list; the new rows arrive unfiltered in scan order.
    allEntries.clear();
    shownEntries.clear();
    soundbankFilter.clear();
    tagFilter.clear();
    {
        // The old job may still be writing these, so they are cleared under the same lock it
        // writes under.
        const juce::ScopedLock sl (pendingLock);
        pendingAllEntries.clear();
        pendingShownEntries.clear();
        pendingUnmatchedFavouriteKeys.clear();
    }
    // An update the old job already triggered is dropped; should it still arrive, its pendingScan
    // no longer matches the new startedScan.
    cancelPendingUpdate();
    listLoaded = false;
    // The table shows zero rows until the new records are handed over.
    table.updateContent();

    const auto favourites = FavouritesFile (juce::File (rootFolder)).read();
    // Remembered so writeFavourites can refuse to overwrite a file whose keys were never read.
    favouritesFileReadable = favourites.readable;

    Scan scan;
    // isScanning turns true here: after one handed-over scan both counters are 1, and this makes
    // startedScan 2 until handleAsyncUpdate sets handedOverScan to 2.
    scan.number = ++startedScan;
    scan.presetsFolder = juce::File (rootFolder);
    scan.files = std::move (files);
    scan.extensionToList = extensionToList;
    scan.favourites = favourites.keys;
    scan.cancelled = std::make_shared<std::atomic<bool>> (false);
    runningScanCancelled = scan.cancelled;

    // The lambda holds `this`; the destructor's unbounded wait keeps the object alive for as long
    // as the job runs.
    threadPool->addJob ([this, scan = std::move (scan)] { runScan (scan); });
}

// Calling it with no scan running does nothing.
void ZemPresetListBox::cancelScan()
{
    if (runningScanCancelled != nullptr)
        runningScanCancelled->store (true);
    runningScanCancelled.reset();
}

void ZemPresetListBox::runScan (const Scan& scan)
{
    const auto& cancelled = *scan.cancelled;
    // A job queued behind a cancelled one can be cancelled before it starts; it then does not even
    // list the folder.
    if (cancelled.load())
        return;

    const auto files = scan.extensionToList.isNotEmpty() ? PresetListScan::findPresetFiles (scan.presetsFolder, scan.extensionToList)
                                                         : scan.files;

    auto result = PresetListScan::scan (files, scan.presetsFolder, scan.favourites, cancelled);
    // An empty result leaves nothing pending and triggers no update.
    if (! result.has_value())
        return;

    {
        const juce::ScopedLock sl (pendingLock);
        // Checked again under the lock, so a cancel that came after the scan finished still stops
        // the hand-over.
        if (cancelled.load())
            return;
        pendingAllEntries = std::move (result->entries);
        // The new list is shown in full, in scan order.
        pendingShownEntries = pendingAllEntries;
        pendingUnmatchedFavouriteKeys = std::move (result->unmatchedFavouriteKeys);
        pendingScan = scan.number;
    }
    // Outside the lock; the message thread runs handleAsyncUpdate later, and repeated triggers
    // collapse into one call.
    triggerAsyncUpdate();
}

// Example: startedScan 3 with pendingScan 2 means scan 3 is still running, so scan 2's records
// stay unused. The second test stops a later update for an already handed-over scan from taking
// the emptied arrays.
void ZemPresetListBox::handleAsyncUpdate()
{
    {
        const juce::ScopedLock sl (pendingLock);
        // Records of a scan that a later one replaced are never taken up.
        if (pendingScan != startedScan || handedOverScan == startedScan)
            return;
        allEntries = std::move (pendingAllEntries);
        shownEntries = std::move (pendingShownEntries);
        unmatchedFavouriteKeys = std::move (pendingUnmatchedFavouriteKeys);
        pendingAllEntries.clear();
        pendingShownEntries.clear();
        // From here isScanning is false and writeFavourites may write.
        handedOverScan = startedScan;
    }
    // The job has returned, so its flag is no longer needed for cancelling.
    runningScanCancelled.reset();
    // A flag for the browser; it is cleared only by startScan and the browser, not here.
    listLoaded = true;
}

juce::Result ZemPresetListBox::writeFavourites()
{
    // Before a scan's records are here the entries are not known, and an unreadable file may hold
    // favourites we never saw: rewriting either way would lose them.
    if (isScanning() || handedOverScan == 0)
        return juce::Result::fail ("The preset list is still being read.");
    if (! favouritesFileReadable)
        return juce::Result::fail ("The favourites file could not be read, so it is left as it is.");

    // Writes from allEntries, not shownEntries, so favourites hidden by a filter are kept.
    return FavouritesFile (juce::File (rootFolder)).write (allEntries, unmatchedFavouriteKeys);
}

PresetMetadata ZemPresetListBox::getSelectedEntry() const
{
    // Range-checked because the selection can point past the rows, for instance during a refilter;
    // a miss returns a default record.
    const int row = table.getLastRowSelected();
    if (row < 0 || row >= shownEntries.size())
        return {};
    return shownEntries.getReference (row);
}

void ZemPresetListBox::filterEntries (const juce::String& searchText)
{
    // Row numbers point into the old shownEntries, so the selection is dropped before the rows
    // change.
    table.deselectAllRows();
    // clearQuick keeps the allocated storage for the refill.
    shownEntries.clearQuick();

    const PresetFilter::Criteria criteria { favouritesOnly, soundbankFilter, tagFilter, searchText };
    // Rows are added in allEntries order, so a filter undoes any earlier sort.
    for (const auto& entry : allEntries)
        if (PresetFilter::matches (entry, criteria))
            shownEntries.add (entry);

    // Reapplies the column widths before the table updates its row count.
    resized();
    table.updateContent();
    repaint();
}

//==============================================================================
void ZemPresetListBox::updateHeader()
{
    const auto s = scale;
    // Never below 1: a scale of 0.02 gives trunc(0.64) = 0, which becomes 1.
    table.setRowHeight (std::max (1, trunc (32.0f * s)));

    auto& header = table.getHeader();
    // The columns are rebuilt with this scale's default, minimum and maximum widths; at scale 1
    // the name column starts at 400 and may go from 100 to 1000.
    header.removeAllColumns();
    const auto columnFlags = juce::TableHeaderComponent::defaultFlags;
    header.addColumn (" ", kStarColumn, trunc (40.0f * s), trunc (40.0f * s), trunc (70.0f * s), columnFlags);
    header.addColumn ("NAME", kNameColumn, trunc (400.0f * s), trunc (100.0f * s), trunc (1000.0f * s), columnFlags);
    header.addColumn ("TAGS", kTagsColumn, trunc (120.0f * s), trunc (120.0f * s), trunc (500.0f * s), columnFlags);
    header.addColumn ("SOUNDBANK", kSoundbankColumn, trunc (200.0f * s), trunc (50.0f * s), trunc (800.0f * s), columnFlags);

    table.getViewport()->setScrollBarThickness (trunc (20.0f * s));
    table.setHeaderHeight (trunc (50.0f * s));
}

void ZemPresetListBox::setScale (float newScale)
{
    scale = newScale;
    // The same 19-point base the constructor uses.
    font.setHeight (19.0f * scale);
    updateHeader();
    resized();
}

void ZemPresetListBox::resized()
{
    table.setBounds (getLocalBounds());

    const int c = trunc (40.0f * scale);
    // The width never counts below 600 * scale: at scale 1 a 400-pixel table still lays out for
    // 600.
    const int w = trunc (std::max ((float) getWidth(), 600.0f * scale));
    auto& header = table.getHeader();
    header.setColumnWidth (kStarColumn, c);
    // With w = 800 and scale 1 this gives star 40, name 360, tags 200 and sound bank 400, together
    // 1.25 * w.
    header.setColumnWidth (kNameColumn, w / 2 - c);
    header.setColumnWidth (kTagsColumn, w / 4);
    header.setColumnWidth (kSoundbankColumn, w / 2);
}

//==============================================================================
int ZemPresetListBox::getNumRows()
{
    return shownEntries.size();
}

void ZemPresetListBox::paintRowBackground (juce::Graphics& g, int rowNumber, int, int, bool rowIsSelected)
{
    // The selection colour overrides the odd/even stripes.
    if (rowIsSelected)
        g.fillAll (juce::Colour (kSelectedRowArgb));
    else
        g.fillAll (juce::Colour ((rowNumber % 2) != 0 ? kOddRowArgb : kEvenRowArgb));
}

void ZemPresetListBox::paintCell (juce::Graphics& g, int rowNumber, int columnId, int width, int height, bool)
{
    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (font);

    // A row outside shownEntries paints a default record: a plain star and empty text.
    const auto entry = juce::isPositiveAndBelow (rowNumber, shownEntries.size()) ? shownEntries.getReference (rowNumber) : PresetMetadata();

    if (columnId == kStarColumn)
    {
        auto* star = entry.favourite ? favouriteStar.get() : plainStar.get();
        // Left-aligned and vertically centred from x = 5; the plain star is drawn at 0.8 opacity.
        star->drawWithin (g, juce::Rectangle<float> (5.0f, 0.0f, (float) (width - 4), (float) height),
                          juce::RectanglePlacement::xLeft | juce::RectanglePlacement::yMid, entry.favourite ? 1.0f : 0.8f);
        return;
    }

    juce::String text;
    switch (columnId)
    {
        case kNameColumn:      text = entry.name; break;
        case kTagsColumn:      text = entry.tags.joinIntoString (" "); break;
        case kSoundbankColumn: text = entry.folder; break;
        // Unknown column ids draw no text.
        default:               return;
    }

    // The text ends 4 pixels inside the cell, so a long one shows its ellipsis.
    g.drawText (text, 20, 0, width - 24, height, juce::Justification::centredLeft, true);
}

void ZemPresetListBox::cellClicked (int rowNumber, int columnId, const juce::MouseEvent&)
{
    // Only the star column toggles, and only for an existing row.
    if (columnId != kStarColumn || ! juce::isPositiveAndBelow (rowNumber, shownEntries.size()))
        return;

    auto& shown = shownEntries.getReference (rowNumber);
    // shownEntries holds copies, so the flag is flipped here for painting and again in allEntries
    // below so it survives the next filter and is written to the file.
    shown.favourite = ! shown.favourite;

    // Matched by index, not row, because the rows may be filtered or sorted; only the first match
    // is changed.
    for (auto& entry : allEntries)
        if (entry.index == shown.index)
        {
            entry.favourite = ! entry.favourite;
            break;
        }

    // The Result is dropped: a refused write leaves the toggle only in the entries, where a later
    // successful write still picks it up.
    writeFavourites();
    repaint();
}

void ZemPresetListBox::cellDoubleClicked (int, int, const juce::MouseEvent&)
{
    // Set before the message so listeners can read it while handling it.
    closeAfterSelect = true;
    sendChangeMessage();
}

void ZemPresetListBox::selectedRowsChanged (int)
{
    // restoreSelection sets this while it puts the same presets back, so no message goes out then.
    if (! restoringSelection)
        sendChangeMessage();
}

void ZemPresetListBox::sortOrderChanged (int newSortColumnId, bool isForwards)
{
    // The selection is a set of row numbers; sorting moves the presets under it, so it is noted
    // by path first and put back on the same presets after the sort.
    juce::StringArray selectedPaths;
    // Paths of every selected row, checked against the current row count.
    const auto rows = table.getSelectedRows();
    for (int i = 0; i < rows.size(); ++i)
        if (juce::isPositiveAndBelow (rows[i], shownEntries.size()))
            selectedPaths.add (shownEntries.getReference (rows[i]).path);
    const auto lastSelectedPath = getSelectedEntry().path;

    // With fewer than two rows the order is already final.
    if (shownEntries.size() >= 2)
    {
        // The sign picks the direction; std::stable_sort keeps equal keys in their previous
        // relative order.
        const comparePresetMetadata comparator { newSortColumnId, isForwards ? 1 : -1 };
        std::stable_sort (shownEntries.begin(), shownEntries.end(), comparator);
    }

    // The table must see the new order before rows are reselected by number.
    table.updateContent();
    restoreSelection (selectedPaths, lastSelectedPath);
    table.repaint();
}

void ZemPresetListBox::restoreSelection (const juce::StringArray& selectedPaths, const juce::String& lastSelectedPath)
{
    // A set for lookup, so duplicate paths collapse to one.
    const std::set<juce::String> paths (selectedPaths.begin(), selectedPaths.end());

    juce::SparseSet<int> rows;
    int lastRow = -1;
    for (int row = 0; row < shownEntries.size(); ++row)
    {
        const auto& path = shownEntries.getReference (row).path;
        if (paths.count (path) == 0)
            continue;
        // The first row with the last selected path is held back and selected on its own below, so
        // it becomes the table's last selected row that getSelectedEntry reads.
        if (path == lastSelectedPath && lastRow < 0)
            lastRow = row;
        else
            rows.addRange ({ row, row + 1 });
    }

    // The same presets stay selected, so the browser is not told of a new selection.
    const juce::ScopedValueSetter<bool> quiet (restoringSelection, true);
    table.setSelectedRows (rows, juce::dontSendNotification);
    // Added without deselecting the others. Example: A and B selected, B last; after the sort A is
    // at row 3 and B at row 0, so row 3 is set first and row 0 added last.
    if (lastRow >= 0)
        table.selectRow (lastRow, false, false);
}
