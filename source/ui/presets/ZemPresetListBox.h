#pragma once

#include "params/PresetMetadata.h"
#include "ui/presets/PresetListScan.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

// The preset browser's table: one row per preset that passes the filters, with a favourite star,
// the name, the tags and the sound bank. A click on a star toggles the favourite and rewrites the
// favourites file; a click on a header sorts the rows; a selection or a double click reaches the
// browser as a change message.
//
// It also runs the list scan. Each scan is one job on the table's own pool of one thread: it lists
// the presets folder (or takes a given file list), reads every file into a PresetMetadata record
// and hands the records over to the message thread through the async updater. The job checks its
// cancel flag before every file; a new scan cancels the running one and its records are never
// taken up, and the destructor cancels and waits for the job, so the table can be deleted in the
// middle of a scan without waiting for it to finish and without the job outliving it.
//
// Message thread, except the job.
class ZemPresetListBox : public juce::Component,
                         public juce::TableListBoxModel,
                         public juce::ChangeBroadcaster,
                         public juce::AsyncUpdater
{
public:
    ZemPresetListBox (const juce::String& presetsFolder, float scale);
    ~ZemPresetListBox() override;

    // Scans every preset file below the presets folder; the folder is listed on the pool thread.
    void loadFolder (const juce::String& extension);
    // Scans exactly these files, in this order.
    void loadList (const juce::Array<juce::File>& files);
    // Whether a scan has been started whose records have not been handed over yet.
    bool isScanning() const noexcept { return startedScan != handedOverScan; }

    // Rewrites the favourites file: the keys of the favourite entries, in scan order, then the
    // keys of favourites the last scan did not find. Refused (the file is left alone) before a
    // scan has been handed over and when the file could not be read at the last scan.
    juce::Result writeFavourites();

    // A copy of the shown entry at the last selected row, or an empty record.
    PresetMetadata getSelectedEntry() const;

    // Rebuilds the rows from allEntries, in scan order, with the chips' keys, the favourites-only
    // switch and the search text; the selection goes.
    void filterEntries (const juce::String& searchText);

    // Row height, columns, scroll-bar thickness and header height for `scale`.
    void updateHeader();
    // The browser scale: the cell font, the header and the layout follow it.
    void setScale (float newScale);

    // juce::TableListBoxModel
    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void cellDoubleClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void resized() override;
    void handleAsyncUpdate() override;

    static constexpr juce::uint32 kSelectedRowArgb = 0xff3b3f40;
    static constexpr juce::uint32 kOddRowArgb = 0xff1a1a1a;
    static constexpr juce::uint32 kEvenRowArgb = 0xff1f1f1f;
    static constexpr juce::uint32 kFavouriteStarArgb = 0xff0ba9e3;
    static constexpr juce::uint32 kPlainStarArgb = 0xff565656;

    juce::Array<PresetMetadata> allEntries;   // every scanned preset, in scan order
    juce::Array<PresetMetadata> shownEntries; // the rows, in table order
    juce::Array<PresetMetadata> pendingAllEntries, pendingShownEntries; // a finished scan's records, until handed over
    juce::TableListBox table;
    juce::StringArray soundbankFilter, tagFilter; // keys of the selected chips
    juce::Font font;                             // the cells' font
    bool closeAfterSelect = false;                // set by a double click, cleared by the browser
    float scale;
    std::unique_ptr<juce::Drawable> favouriteStar, plainStar;
    juce::String rootFolder;
    juce::String favouritesFileName;
    bool listLoaded = false;     // a scan has been handed over and not yet taken up by the browser
    bool favouritesOnly = false; // the favourites-only filter

private:
    struct Scan;
    void startScan (juce::Array<juce::File> files, const juce::String& extensionToList);
    void cancelScan();
    void runScan (const Scan& scan);
    void restoreSelection (const juce::StringArray& selectedPaths, const juce::String& lastSelectedPath);

    // Guards the pending arrays and pendingScan, the only fields the job writes.
    juce::CriticalSection pendingLock;
    int pendingScan = 0;
    juce::StringArray pendingUnmatchedFavouriteKeys;

    std::shared_ptr<std::atomic<bool>> runningScanCancelled;
    int startedScan = 0, handedOverScan = 0;
    bool favouritesFileReadable = false;
    juce::StringArray unmatchedFavouriteKeys; // favourites of presets the last scan did not find
    bool restoringSelection = false;

    // Last, so it goes first: the pool waits for its job before anything the job uses is deleted.
    std::unique_ptr<juce::ThreadPool> threadPool;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemPresetListBox)
};
