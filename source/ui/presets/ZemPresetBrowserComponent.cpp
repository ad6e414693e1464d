#include "ui/presets/ZemPresetBrowserComponent.h"

#include "params/SharedConstants.h"
#include "processor/PresetSelectorInterface.h"
#include "ui/controls/ZemArtwork.h"
#include "ui/controls/ZemIconButtonComponent.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"
#include "ui/presets/BrowserScale.h"
#include "ui/presets/PresetBrowserLayout.h"
#include "ui/presets/PresetInfoComponent.h"
#include "ui/presets/ZemDialogComponent.h"
#include "ui/presets/ZemFilterView.h"
#include "ui/presets/ZemPresetListBox.h"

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

    favouritesButton = std::make_unique<ZemIconButtonComponent> (ZemArtwork::svgText (ZemArtwork::Icon::star),
                                                                 juce::Colour (kStarArgb), juce::Colour (kStarHoverArgb), false);
    favouritesButton->addListener (this);
    addAndMakeVisible (*favouritesButton);

    listBox = std::make_unique<ZemPresetListBox> (presetsFolder, scale);
    addAndMakeVisible (*listBox);
    listBox->addChangeListener (this);

    searchIcon = ZemArtwork::createDrawable (ZemArtwork::Icon::magnifier);
    searchIcon->replaceColour (juce::Colour (ZemArtwork::kIconArgb), findColour (juce::Label::textColourId));
    addAndMakeVisible (*searchIcon);

    soundbankFilterView = std::make_unique<ZemFilterView> (this, scale);
    tagFilterView = std::make_unique<ZemFilterView> (this, scale);
    addAndMakeVisible (*soundbankFilterView);
    addAndMakeVisible (*tagFilterView);

    nameEditor.setFont (browserFont.withHeight (0.6f * (float) listBox->table.getHeaderHeight()));
    nameEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00121212));
    nameEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00121212));
    nameEditor.setBorder ({ 0, 0, 0, 0 });
    nameEditor.addListener (this);
    addAndMakeVisible (nameEditor);

    // Shown once a preset is selected.
    for (auto* icon : { &duplicateButton, &deleteButton, &saveInfoButton })
    {
        const auto which = icon == &duplicateButton ? ZemArtwork::Icon::copy
                                                    : (icon == &deleteButton ? ZemArtwork::Icon::bin : ZemArtwork::Icon::floppy);
        *icon = std::make_unique<ZemIconButtonComponent> (ZemArtwork::svgText (which), juce::Colour (kIconArgb),
                                                          juce::Colour (kIconHoverArgb), true);
        (*icon)->addListener (this);
        addChildComponent (**icon);
    }
    saveInfoButton->setAlpha (0.5f);

    infoComponent = std::make_unique<PresetInfoComponent> (*listBox, browserFont, scale, *saveInfoButton, *this);
    addAndMakeVisible (*infoComponent);

    setScale (BrowserScale::load (properties, scale));

    startTimer (kTimerMs);
    needsFirstLoad = true;
}

ZemPresetBrowserComponent::~ZemPresetBrowserComponent()
{
    stopTimer();
    // No change message may reach this browser while it goes.
    listBox->removeAllChangeListeners();

    // The members go in reverse order; the table cancels a running scan and waits for its job.
    deleteDialog.reset();
    infoComponent.reset();
    listBox.reset();
    setLookAndFeel (nullptr);
}

//==============================================================================
void ZemPresetBrowserComponent::setScale (float requestedScale)
{
    scale = BrowserScale::limit (requestedScale);
    const auto s = scale;

    browserFont.setHeight (19.0f * s);
    searchEditor->setFont (browserFont);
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
    if (getBounds() != parentArea)
    {
        const bool sizeChanges = getLocalBounds() != parentArea.withZeroOrigin();
        setBounds (parentArea);
        if (sizeChanges)
            return;
    }

    const int headerHeight = listBox->table.getHeaderHeight();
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
    g.fillRect (0, listBox->table.getHeaderHeight(), leftColumnWidth, infoComponent->getHeight());
    g.fillRect (0, searchEditor->getY() - margin / 2, leftColumnWidth, searchEditor->getHeight() + margin);

    g.setColour (findColour (juce::Label::textColourId));
    g.setFont (browserFont.withHeight (0.6f * (float) listBox->table.getHeaderHeight()));
    const auto s = scale;
    const auto w = (float) getWidth();
    const auto captionHeight = (float) (int) (30.0f * s);
    g.drawText ("SOUNDBANKS:", juce::Rectangle<float> ((float) margin, (float) (int) ((float) soundbanksTop - 32.0f * s), w, captionHeight),
                juce::Justification::centredLeft, true);
    g.drawText ("TAGS:", juce::Rectangle<float> ((float) margin, (float) (int) ((float) tagsTop - 32.0f * s), w, captionHeight),
                juce::Justification::centredLeft, true);
}

//==============================================================================
void ZemPresetBrowserComponent::reloadList (bool keepFiltersToUse)
{
    busy.exchange (true);
    keepFilters = keepFiltersToUse;

    infoComponent->clear();

    if (! keepFilters)
    {
        favouritesOnly = false;
        listBox->favouritesOnly = false;
        // The click this sends is ignored while busy.
        favouritesButton->setToggleState (false, juce::sendNotification);
        soundbankFilterView->list->rebuildFilterChips ({}, {});
        tagFilterView->list->rebuildFilterChips ({}, {});
    }

    // The folder is listed on the table's worker thread, with the files.
    listBox->loadFolder (extension);
}

void ZemPresetBrowserComponent::timerCallback()
{
    if (! isShowing())
    {
        busy = false;
        return;
    }

    if (! listBox->listLoaded)
        return;

    listBox->listLoaded = false;
    listBox->table.updateContent();
    listBox->table.repaint();
    busy = false;
}

void ZemPresetBrowserComponent::buttonClicked (juce::Button* button)
{
    // The entry arrays are being replaced while a scan runs: presses are lost.
    if (busy)
        return;

    if (button == &closeButton && closeButton.getToggleState())
        parentComponent.removeChildComponent (this);
    else if (button == &reloadButton && reloadButton.getToggleState())
        reloadList (false);
    else if (button == &openFolderButton && openFolderButton.getToggleState())
        folderOpener.open (juce::File (presetsFolder));
}

void ZemPresetBrowserComponent::changeListenerCallback (juce::ChangeBroadcaster*)
{
}

void ZemPresetBrowserComponent::textEditorTextChanged (juce::TextEditor&)
{
}
