/*
 * Builds the preset browser panel and routes its work between the table, the chip rows, the info
 * panel and the preset interface. `reloadList` starts a folder scan in the list box and sets
 * `busy`. `timerCallback` polls every `kTimerMs` for the finished scan, then either reapplies the
 * filters or rebuilds both chip rows from all entries, and clears `busy`. Chip changes and table
 * selections arrive in `changeListenerCallback`: chips reapply the filters, while a selected
 * preset is loaded and shown in the info panel and name field. Save, duplicate and delete go
 * through `PresetBrowserActions`, and a failure is shown through `refuse` or `showFailure`.
 */
#include "ui/presets/ZemPresetBrowserComponent.h"

#include "params/SharedConstants.h"
#include "processor/PresetSelectorInterface.h"
#include "ui/controls/ZemArtwork.h"
#include "ui/controls/ZemIconButtonComponent.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"
#include "ui/presets/BrowserScale.h"
#include "ui/presets/PresetBrowser.h"
#include "ui/presets/PresetBrowserActions.h"
#include "ui/presets/PresetBrowserLayout.h"
#include "ui/presets/PresetFilter.h"
#include "ui/presets/PresetListScan.h"
#include "ui/presets/PresetInfoComponent.h"
#include "ui/presets/ZemDialogComponent.h"
#include "ui/presets/ZemFilterView.h"
#include "ui/presets/ZemPresetListBox.h"

namespace
{
// The browser's icon buttons show the whole icon, centred in the button at any size: the drawn
// shape is scaled to fit and nothing of it is cut off at the top or left.
class CentredIconButton final : public ZemIconButtonComponent
{
public:
    using ZemIconButtonComponent::ZemIconButtonComponent;

protected:
    // Fits each icon that exists to the whole button, so the icon follows every size the layout
    // gives.
    void resized() override
    {
        for (auto* icon : { normalIcon.get(), downIcon.get(), hoverIcon.get() })
            if (icon != nullptr)
                icon->setTransformToFit (getLocalBounds().toFloat(), juce::RectanglePlacement::centred);
    }
};
} // namespace

ZemPresetBrowserComponent::ZemPresetBrowserComponent (juce::Component& parent, IZemLoadPresetBrowser& presets,
                                                      ZemPropertiesBase& settings, const juce::String& folder,
                                                      const juce::String& fileExtension, float initialScale)
    : presetInterface (presets),
      parentComponent (parent),
      properties (settings),
      presetsFolder (folder),
      extension (fileExtension),
      browserFont (makeFont (defaultTypefaceName, 19.0f * initialScale)),
      scale (initialScale)
{
    setLookAndFeel (&browserLookAndFeel);
    setOpaque (true);

    // The five flat buttons share one setup; only their captions differ.
    const std::pair<ZemFileBrowserTextButtonComponent*, const char*> textButtons[] {
        { &zoomInButton, "+" }, { &zoomOutButton, "-" }, { &closeButton, "CLOSE" },
        { &openFolderButton, "OPEN FOLDER..." }, { &reloadButton, "RELOAD" }
    };
    for (const auto& [button, caption] : textButtons)
    {
        button->caption = caption;
        button->flashEnabled = true;
        button->scale = scale;
        button->setClickingTogglesState (true);
        button->setToggleState (false, juce::dontSendNotification);
        // The zoom buttons use `onClick` instead of the listener, so `buttonClicked`, and its busy
        // check, never sees them.
        if (button != &zoomInButton && button != &zoomOutButton)
            button->addListener (this);
        addAndMakeVisible (button);
    }
    // Each click zooms by one step: the flash keeps the state on while the click is reported.
    zoomInButton.onClick = [this] { if (zoomInButton.getToggleState()) setScale (BrowserScale::zoomedIn (scale)); };
    zoomOutButton.onClick = [this] { if (zoomOutButton.getToggleState()) setScale (BrowserScale::zoomedOut (scale)); };

    searchEditor = std::make_unique<juce::TextEditor>();
    searchEditor->addListener (this);
    searchEditor->setTextToShowWhenEmpty ("Search...", juce::Colour (kSearchHintArgb));
    searchEditor->setFont (browserFont);
    searchEditor->setJustification (juce::Justification::centredLeft);
    searchEditor->setBorder ({ 0, 0, 0, 0 });
    addAndMakeVisible (*searchEditor);

    favouritesButton = std::make_unique<CentredIconButton> (ZemArtwork::svgText (ZemArtwork::Icon::star),
                                                            juce::Colour (kStarArgb), juce::Colour (kStarHoverArgb), false);
    favouritesButton->addListener (this);
    addAndMakeVisible (*favouritesButton);

    listBox = std::make_unique<ZemPresetListBox> (presetsFolder, scale);
    addAndMakeVisible (*listBox);
    listBox->addChangeListener (this);

    searchIcon = ZemArtwork::createDrawable (ZemArtwork::Icon::magnifier);
    // Recolours the icon's artwork colour to the look and feel's text colour. `findColour` reads
    // `browserLookAndFeel` only because it was set above.
    searchIcon->replaceColour (juce::Colour (ZemArtwork::kIconArgb), findColour (juce::Label::textColourId));
    addAndMakeVisible (*searchIcon);

    // `this` is the chips' listener; a chip's change arrives in `changeListenerCallback` from a
    // source other than the table, and reapplies the filters.
    soundbankFilterView = std::make_unique<ZemFilterView> (this, scale);
    tagFilterView = std::make_unique<ZemFilterView> (this, scale);
    addAndMakeVisible (*soundbankFilterView);
    addAndMakeVisible (*tagFilterView);

    // A first size from the header height; `resized` applies the layout's own name font height
    // later.
    nameEditor.setFont (browserFont.withHeight (0.6f * (float) listBox->table.getHeaderHeight()));
    // An alpha of 00 makes the field's background and outline transparent over the panel.
    nameEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00121212));
    nameEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00121212));
    nameEditor.setBorder ({ 0, 0, 0, 0 });
    nameEditor.addListener (this);
    addAndMakeVisible (nameEditor);

    // Shown once a preset is selected.
    for (auto* icon : { &duplicateButton, &deleteButton, &saveInfoButton })
    {
        // The icon is picked by which member is being filled.
        const auto which = icon == &duplicateButton ? ZemArtwork::Icon::copy
                                                    : (icon == &deleteButton ? ZemArtwork::Icon::bin : ZemArtwork::Icon::floppy);
        *icon = std::make_unique<CentredIconButton> (ZemArtwork::svgText (which), juce::Colour (kIconArgb),
                                                     juce::Colour (kIconHoverArgb), true);
        (*icon)->addListener (this);
        // Added hidden; `changeListenerCallback` shows the three once a preset file is selected.
        addChildComponent (**icon);
    }
    // Half-faded until the name is edited; `textEditorTextChanged` raises it to full. The info
    // component gets the same button.
    saveInfoButton->setAlpha (0.5f);

    // Needs the list box and the save button, so it must be created after both.
    infoComponent = std::make_unique<PresetInfoComponent> (*listBox, browserFont, scale, *saveInfoButton, *this);
    addAndMakeVisible (*infoComponent);

    // Runs only after every part exists, since `setScale` touches the search field, table, info
    // panel and both chip rows. It also stores the scale and lays out.
    setScale (BrowserScale::load (properties, scale));

    // The timer polls for finished scans; the first `showInParent` starts the first scan.
    startTimer (kTimerMs);
    needsFirstLoad = true;
}

ZemPresetBrowserComponent::~ZemPresetBrowserComponent()
{
    // Stopped first so `timerCallback` cannot reach the list box once it is reset.
    stopTimer();
    // No change message may reach this browser while it goes.
    listBox->removeAllChangeListeners();

    // The members go in reverse order; the table cancels a running scan and waits for its job.
    noticeDialog.reset();
    // The dialogs go first. The info panel holds the list box and save button, so it must go
    // before the list box.
    deleteDialog.reset();
    infoComponent.reset();
    listBox.reset();
    // The look and feel is a member that dies after this body, so no child may still point at it.
    setLookAndFeel (nullptr);
}

//==============================================================================
void ZemPresetBrowserComponent::setScale (float requestedScale)
{
    scale = BrowserScale::limit (requestedScale);
    const auto s = scale;

    // For example, scale 0.5 gives a 9.5 font.
    browserFont.setHeight (19.0f * s);
    searchEditor->setFont (browserFont);
    // `setFont` affects only text typed later; this restyles the search text already present.
    searchEditor->applyFontToAllText (browserFont);

    for (auto* button : { &zoomInButton, &zoomOutButton, &closeButton, &openFolderButton, &reloadButton })
    {
        button->scale = s;
        button->repaint();
    }

    listBox->setScale (s);
    infoComponent->setScale (s);
    soundbankFilterView->setScale (s);
    tagFilterView->setScale (s);

    BrowserScale::store (properties, s);

    resized();
    repaint();
}

void ZemPresetBrowserComponent::resized()
{
    // The browser always covers the main panel; a change of size lays everything out in the
    // nested call.
    const auto parentArea = parentComponent.getLocalBounds();
    // If only the position differs, JUCE calls no `resized`, so the layout below still runs. If
    // the size differs, `setBounds` calls this again and that nested call lays out.
    if (getBounds() != parentArea)
    {
        const bool sizeChanges = getLocalBounds() != parentArea.withZeroOrigin();
        setBounds (parentArea);
        if (sizeChanges)
            return;
    }

    const int headerHeight = listBox->table.getHeaderHeight();
    // Every area comes from the size, the scale and the header height; the values kept below are
    // the ones `paint` needs.
    const auto l = PresetBrowserLayout::compute (getWidth(), getHeight(), scale, headerHeight);

    margin = l.margin;
    leftColumnWidth = l.leftColumnWidth;
    soundbanksTop = l.soundbanksTop;
    tagsTop = l.tagsTop;

    infoComponent->setBounds (l.infoPanel);
    searchEditor->setBounds (l.searchEditor);
    soundbankFilterView->setBounds (l.soundbankFilterView);
    tagFilterView->setBounds (l.tagFilterView);
    listBox->setBounds (l.listBox);
    zoomOutButton.setBounds (l.zoomOutButton);
    zoomInButton.setBounds (l.zoomInButton);
    reloadButton.setBounds (l.reloadButton);
    openFolderButton.setBounds (l.openFolderButton);
    closeButton.setBounds (l.closeButton);
    favouritesButton->setBounds (l.favouritesButton);

    // A size first, then a transform that centres the icon in its layout area.
    searchIcon->setBounds (6, 0, 12, 12);
    searchIcon->setTransformToFit (l.searchIconArea, juce::RectanglePlacement::centred);

    saveInfoButton->setBounds (l.saveInfoButton);
    duplicateButton->setBounds (l.duplicateButton);
    deleteButton->setBounds (l.deleteButton);

    nameEditor.applyFontToAllText (browserFont.withHeight (l.nameFontHeight));
    nameEditor.setJustification (juce::Justification::centredLeft);
    nameEditor.setBounds (l.nameEditor);

    // Flows the chips to their rows' new widths.
    soundbankFilterView->list->getSelectedFilters();
    tagFilterView->list->getSelectedFilters();
}

void ZemPresetBrowserComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kBackgroundArgb));

    g.setColour (juce::Colour (kBandArgb));
    // One band behind the info panel from the header down, and one behind the search field
    // reaching margin / 2 above and below it. With margin 10 it starts 5 above and is the field's
    // height plus 10.
    g.fillRect (0, listBox->table.getHeaderHeight(), leftColumnWidth, infoComponent->getHeight());
    g.fillRect (0, searchEditor->getY() - margin / 2, leftColumnWidth, searchEditor->getHeight() + margin);

    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (browserFont.withHeight (0.6f * (float) listBox->table.getHeaderHeight()));
    const auto s = scale;
    const auto w = (float) getWidth();
    // Each caption sits 32 * scale above its chip row. At scale 1 with soundbanksTop 200 it is
    // drawn from y 168 with height 30.
    const auto captionHeight = (float) (int) (30.0f * s);
    g.drawText ("SOUNDBANKS:", juce::Rectangle<float> ((float) margin, (float) (int) ((float) soundbanksTop - 32.0f * s), w, captionHeight),
                juce::Justification::centredLeft, true);
    g.drawText ("TAGS:", juce::Rectangle<float> ((float) margin, (float) (int) ((float) tagsTop - 32.0f * s), w, captionHeight),
                juce::Justification::centredLeft, true);
}

//==============================================================================
void ZemPresetBrowserComponent::reloadList (bool keepFiltersToUse)
{
    // Cleared by `timerCallback` once it takes up the scan or finds the browser hidden;
    // `buttonClicked` ignores presses meanwhile.
    busy.exchange (true);
    keepFilters = keepFiltersToUse;

    infoComponent->clear();

    if (! keepFilters)
    {
        favouritesOnly = false;
        listBox->favouritesOnly = false;
        // The click this sends is ignored while busy.
        favouritesButton->setToggleState (false, juce::sendNotification);
        // Dropping the chips also drops their remembered selection, so the rebuild in
        // `timerCallback` starts with nothing selected.
        soundbankFilterView->list->rebuildFilterChips ({}, {});
        tagFilterView->list->rebuildFilterChips ({}, {});
    }

    // The folder is listed on the table's worker thread, with the files.
    listBox->loadFolder (extension);
}

void ZemPresetBrowserComponent::timerCallback()
{
    // A hidden browser takes up nothing, and `listLoaded` stays set, so the scan is taken up once
    // the browser shows again.
    if (! isShowing())
    {
        busy = false;
        return;
    }

    if (! listBox->listLoaded)
        return;

    // Reset so each finished scan is taken up once.
    listBox->listLoaded = false;

    // The chips stay as they are; the new entries only pass through the current filters, which
    // also reselect the current preset.
    if (keepFilters)
    {
        applyFilters();
        listBox->table.updateContent();
        listBox->table.repaint();
        busy = false;
        return;
    }

    // Chips are built from all entries, not the filtered ones.
    const auto soundbanks = PresetFilter::soundbankChips (listBox->allEntries);
    soundbankFilterView->list->rebuildFilterChips (soundbanks.keys, soundbanks.labels);
    const auto tags = PresetFilter::tagChips (listBox->allEntries);
    tagFilterView->list->rebuildFilterChips (tags.keys, tags.labels);

    listBox->table.updateContent();
    listBox->table.repaint();
    selectCurrentPreset();
    busy = false;
}

void ZemPresetBrowserComponent::showInParent()
{
    if (needsFirstLoad)
    {
        // The first show lays out before the first scan starts.
        resized();
        reloadList (false);
        needsFirstLoad = false;
    }

    // Selects the first row whose path is the current preset's, as `selectCurrentPreset` does.
    const auto current = presetInterface.getCurrentPresetPath();
    if (current.isNotEmpty())
        for (int row = 0; row < listBox->shownEntries.size(); ++row)
            if (listBox->shownEntries.getReference (row).path == current)
            {
                listBox->table.selectRow (row);
                break;
            }

    setAlwaysOnTop (true);
    setVisible (true);
    parentComponent.addAndMakeVisible (this);
    // Fits the browser to the main panel and lays it out.
    resized();
}

void ZemPresetBrowserComponent::applyFilters()
{
    listBox->favouritesOnly = favouritesOnly;
    // Reading the selections also lays the chips out again.
    listBox->soundbankFilter = soundbankFilterView->list->getSelectedFilters();
    listBox->tagFilter = tagFilterView->list->getSelectedFilters();
    listBox->filterEntries (searchEditor->getText());
    selectCurrentPreset();
}

void ZemPresetBrowserComponent::selectCurrentPreset()
{
    const auto current = presetInterface.getCurrentPresetPath();
    // Without a current preset the selection is left as it is.
    if (current.isEmpty())
        return;

    for (int row = 0; row < listBox->shownEntries.size(); ++row)
        if (listBox->shownEntries.getReference (row).path == current)
        {
            listBox->table.selectRow (row);
            return;
        }
}

void ZemPresetBrowserComponent::closeBrowser()
{
    // Removed only, not destroyed; `showInParent` can add it again.
    if (parentComponent.getIndexOfChildComponent (this) >= 0)
        parentComponent.removeChildComponent (this);
}

void ZemPresetBrowserComponent::showFailure (const juce::String& message)
{
    lastFailure = message;
    // A new dialog replaces, and so destroys, any earlier one.
    noticeDialog = std::make_unique<ZemDialogComponent> (this, message, juce::StringArray { "OK" }, scale, browserFont.getHeight());
}

void ZemPresetBrowserComponent::showNameOf (const PresetMetadata& entry)
{
    // Shows the program's name, not the entry's. Setting it without a change message keeps
    // `nameEdited` false.
    nameEditor.setText (presetInterface.getCurrentProgramName(), false);
    nameTarget = entry.path;
    nameEdited = false;
}

void ZemPresetBrowserComponent::refuse (const juce::String& message, const juce::String& presetPath)
{
    // The refused name goes: the field shows the program's name, as the strip does.
    nameEditor.setText (presetInterface.getCurrentProgramName(), false);
    nameEdited = false;

    // A preset that went from the disk behind the browser's back goes from the table too.
    if (presetPath.isNotEmpty() && ! juce::File (presetPath).existsAsFile())
        reloadList (true);

    showFailure (message);
}

void ZemPresetBrowserComponent::buttonClicked (juce::Button* button)
{
    // The entry arrays are being replaced while a scan runs: presses are lost.
    if (busy)
        return;

    if (button == &closeButton && closeButton.getToggleState())
        closeBrowser();
    else if (button == &reloadButton && reloadButton.getToggleState())
        reloadList (false);
    else if (button == saveInfoButton.get() && saveInfoButton->getToggleState())
        saveSelected();
    else if (button == deleteButton.get() && deleteButton->getToggleState())
        confirmDelete();
    else if (button == duplicateButton.get() && duplicateButton->getToggleState())
        duplicateSelected();
    else if (button == &openFolderButton && openFolderButton.getToggleState())
        folderOpener.open (juce::File (presetsFolder));
    else if (button == favouritesButton.get())
    {
        favouritesOnly = favouritesButton->getToggleState();
        applyFilters();
    }
}

void ZemPresetBrowserComponent::saveSelected()
{
    // A copy, so a rename can redirect it before the fields are written.
    auto targets = infoComponent->editTargets;

    // 1. A new name, only when the user typed one for the preset the field shows.
    const auto newName = nameEditor.getText().trim();
    // A rename happens only when the trimmed text differs from the file's base name. For example,
    // nameTarget `/p/Bass.preset` with " Bass " typed trims to "Bass", which matches, so no
    // rename.
    if (nameEdited && nameTarget.isNotEmpty()
        && newName != juce::File (nameTarget).getFileNameWithoutExtension().trim())
    {
        const juce::File oldFile (nameTarget);
        juce::File renamed;
        const auto result = PresetBrowserActions::renamePreset (oldFile, newName, renamed);
        if (result.failed())
        {
            // A refused rename skips the field writes and the reload too.
            refuse (result.getErrorMessage(), nameTarget);
            return;
        }

        const auto oldPath = oldFile.getFullPathName();
        const auto newPath = renamed.getFullPathName();
        const auto relative = PresetListScan::getRelativeFolder (juce::File (listBox->rootFolder), renamed);
        // The table entries follow the rename in place, without a rescan; the first match in each
        // array is changed.
        for (auto* entries : { &listBox->allEntries, &listBox->shownEntries })
            for (auto& e : *entries)
                if (e.path == oldPath)
                {
                    e.path = newPath;
                    e.relativePath = relative;
                    e.name = renamed.getFileNameWithoutExtension();
                    break;
                }
        // Redirects the fields' targets, so step 2 writes into the renamed file.
        for (auto& t : targets)
            if (t == oldPath)
                t = newPath;
        infoComponent->editTargets = targets;

        // Written again now that a path has changed.
        listBox->writeFavourites();
        listBox->repaint();
        if (presetInterface.getCurrentPresetPath() == oldPath)
        {
            presetInterface.setCurrentPresetPath (newPath);
            presetInterface.setCurrentProgramName (renamed.getFileNameWithoutExtension());
        }
        nameTarget = newPath;
        nameEdited = false;
    }

    // 2. The edited fields, into the presets they were edited for.
    if (infoComponent->anyEdited())
    {
        const auto edit = infoComponent->getEdit();
        juce::StringArray failures;
        // The same edit goes into each target. A failing file is collected and the rest are still
        // written.
        for (const auto& path : targets)
        {
            const auto result = PresetBrowserActions::writeMetadata (juce::File (path), edit);
            if (result.failed())
            {
                failures.add (result.getErrorMessage());
                continue;
            }
            // Entries of a written file take up its new metadata from disk.
            for (auto* entries : { &listBox->allEntries, &listBox->shownEntries })
                for (auto& e : *entries)
                    if (e.path == path)
                        PresetListScan::readPresetFileMetadata (e);
        }

        // The failures are shown one per line; nothing is reloaded.
        if (! failures.isEmpty())
        {
            listBox->repaint();
            showFailure (failures.joinIntoString ("\n"));
            return; // the flags stay, so a further save tries again
        }

        listBox->writeFavourites();
        infoComponent->clearEditFlags();
        infoComponent->showSelectedPreset();
        listBox->repaint();
    }

    // 3. The selected preset is loaded again with what it now holds.
    const auto selected = listBox->getSelectedEntry().path;
    // Only a path that is still a preset file is loaded again.
    if (PresetBrowserActions::isPresetFile (selected))
        loadOrReport (selected);
}

bool ZemPresetBrowserComponent::loadOrReport (const juce::String& path)
{
    if (presetInterface.loadPreset (path))
        return true;
    showFailure (PresetBrowser::notLoadedMessage (juce::File (path)));
    return false;
}

bool ZemPresetBrowserComponent::actOnSelectedPreset (juce::Result (*action) (const juce::File&, juce::File&), juce::File& produced)
{
    // Nothing selected: nothing to act on. A selected preset that has gone is the action's to report.
    const auto entry = listBox->getSelectedEntry();
    if (entry.path.isEmpty())
        return false;

    // The action fills `produced` with the file it made.
    const auto result = action (juce::File (entry.path), produced);
    if (result.failed())
    {
        refuse (result.getErrorMessage(), entry.path);
        return false;
    }
    return true;
}

void ZemPresetBrowserComponent::duplicateSelected()
{
    juce::File copy;
    if (! actOnSelectedPreset (PresetBrowserActions::duplicatePreset, copy))
        return;

    // Rescans with the filters kept, then loads the copy.
    reloadList (true);
    loadOrReport (copy.getFullPathName());
}

void ZemPresetBrowserComponent::confirmDelete()
{
    const auto entry = listBox->getSelectedEntry();
    // Nothing selected: nothing to ask about.
    if (entry.path.isEmpty())
        return;
    // A preset that has gone is reported at once, not asked about.
    if (! PresetBrowserActions::isPresetFile (entry.path))
    {
        // A missing file goes straight to the move, whose failure `actOnSelectedPreset` reports.
        deleteSelected();
        return;
    }
    deleteDialog = std::make_unique<ZemDialogComponent> (this, "Delete the Preset \"" + entry.name + "\" ?",
                                                         juce::StringArray { "CANCEL", "YES" }, scale, browserFont.getHeight());
    deleteDialog->onResult = [this] (int index)
    {
        // Index 1 is "YES"; "CANCEL" is 0.
        if (index >= 1)
            deleteSelected();
    };
}

void ZemPresetBrowserComponent::deleteSelected()
{
    juce::File movedTo;
    if (! actOnSelectedPreset (PresetBrowserActions::moveAside, movedTo))
        return;

    const int rows = listBox->shownEntries.size();
    // The next row is row 0 with no selection, row 1 when row 0 goes, and otherwise the row above.
    // For example, with 5 rows and row 3 deleted, row 2 is selected. With one row the selection
    // stays.
    const int selected = listBox->table.getLastRowSelected();
    if (rows >= 2)
        listBox->table.selectRow (selected < 0 ? 0 : (selected == 0 ? 1 : selected - 1));

    const auto next = listBox->getSelectedEntry().path;
    if (PresetBrowserActions::isPresetFile (next))
        loadOrReport (next);

    // The rescan drops the moved preset and keeps the filters.
    reloadList (true);
}

void ZemPresetBrowserComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Change messages are ignored while the table is hidden.
    if (! listBox->isVisible())
        return;

    // Any other source is a chip row.
    if (source != listBox.get())
    {
        applyFilters();
        return;
    }

    const auto entry = listBox->getSelectedEntry();
    if (PresetBrowserActions::isPresetFile (entry.path))
    {
        // Only a different preset is loaded, so reselecting the current row does not reload it.
        if (entry.path != presetInterface.getCurrentPresetPath())
            loadOrReport (entry.path);
        infoComponent->showSelectedPreset();
        showNameOf (entry);
        saveInfoButton->setVisible (true);
        deleteButton->setVisible (true);
        duplicateButton->setVisible (true);
    }

    if (listBox->closeAfterSelect)
    {
        // A one-shot request from the table, cleared before the browser closes.
        listBox->closeAfterSelect = false;
        closeBrowser();
    }
}

void ZemPresetBrowserComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor == searchEditor.get())
        listBox->filterEntries (searchEditor->getText());
    else if (&editor == &nameEditor)
    {
        // Marks the name for `saveSelected` and brings the save icon to full strength.
        nameEdited = true;
        if (saveInfoButton->getAlpha() != 1.0f)
            saveInfoButton->setAlpha (1.0f);
    }
}
