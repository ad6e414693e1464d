#pragma once

#include "params/PresetMetadata.h"
#include "ui/controls/lookandfeel/ZemBrowserLookAndFeel.h"
#include "ui/presets/FolderOpener.h"
#include "ui/presets/ZemFileBrowserTextButtonComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class IZemLoadPresetBrowser;
class PresetInfoComponent;
class ZemDialogComponent;
class ZemFilterView;
class ZemIconButtonComponent;
class ZemPresetListBox;
class ZemPropertiesBase;

// The preset browser: one panel over the whole main panel. The left column holds the selected
// preset's name, its info (author, sound bank, tags, description) with the save, duplicate and
// delete icons, the search field with the favourites star, and the sound-bank and tag chips; the
// right holds the table of presets over five flat buttons: "-", "+", "RELOAD", "OPEN FOLDER..."
// and "CLOSE".
//
// Everything is sized by the browser's own scale (0.41 to 1.5), which the zoom buttons change and
// the user settings keep under "BrowserScale", apart from the editor's scale. The main panel
// creates and owns it, adds it when it is first shown, and lays it out again when the keyboard
// strip comes or goes; the browser always fits itself to the main panel.
//
// It can be destroyed at any moment, also during a scan of the presets folder. Message thread.
class ZemPresetBrowserComponent : public juce::Component,
                                  public juce::Button::Listener,
                                  public juce::ChangeListener,
                                  public juce::TextEditor::Listener,
                                  public juce::Timer
{
public:
    ZemPresetBrowserComponent (juce::Component& parentComponent, IZemLoadPresetBrowser& presetInterface,
                               ZemPropertiesBase& properties, const juce::String& presetsFolder,
                               const juce::String& extension, float scale);
    ~ZemPresetBrowserComponent() override;

    // Limits the scale to 0.41..1.5, applies it to every part, stores it and lays out again.
    void setScale (float newScale);

    // Scans the presets folder again on the table's worker thread; the table is empty until the
    // timer takes the records up. Without keepFilters the favourites-only switch goes off and the
    // chips go. Safe during a running scan: that one is cancelled and its records are dropped.
    void reloadList (bool keepFilters);

    // Shows the browser over the main panel: the first time it scans the presets folder, every time
    // it selects the current preset's row.
    void showInParent();

    // Copies the chips, the favourites switch and the search text into the table and selects the
    // current preset's row again.
    void applyFilters();
    void selectCurrentPreset();

    // The actions of the save, duplicate and delete icons. A failure changes nothing in the files,
    // the table, the favourites or the current preset, and is shown in a message box.
    void saveSelected();
    // Runs a file action on the selected preset; a failure is shown to the user. False when the
    // selection is no preset file or the action failed.
    bool actOnSelectedPreset (juce::Result (*action) (const juce::File&, juce::File&), juce::File& produced);
    void duplicateSelected();
    void confirmDelete();
    void deleteSelected();

    void paint (juce::Graphics& g) override;
    void resized() override;

    void buttonClicked (juce::Button* button) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    // Takes up a finished scan.
    void timerCallback() override;

    static constexpr juce::uint32 kBackgroundArgb = 0xff181818;
    static constexpr juce::uint32 kBandArgb = 0xff202020;
    static constexpr juce::uint32 kStarArgb = 0xff0ba9e3;
    static constexpr juce::uint32 kStarHoverArgb = 0xff3d3d3d;
    static constexpr juce::uint32 kIconArgb = 0xffaaaaaa;
    static constexpr juce::uint32 kIconHoverArgb = 0xff888888;
    static constexpr juce::uint32 kSearchHintArgb = 0x80aaaaaa;
    static constexpr int kTimerMs = 200;

    ZemBrowserLookAndFeel browserLookAndFeel;
    int margin = 0;
    int soundbanksTop = 0;
    int tagsTop = 0;
    bool needsFirstLoad = false;
    IZemLoadPresetBrowser& presetInterface;
    juce::Component& parentComponent;
    ZemPropertiesBase& properties;
    std::unique_ptr<ZemPresetListBox> listBox;
    std::unique_ptr<juce::TextEditor> searchEditor;
    std::unique_ptr<ZemIconButtonComponent> favouritesButton;
    ZemFileBrowserTextButtonComponent closeButton;
    ZemFileBrowserTextButtonComponent openFolderButton;
    ZemFileBrowserTextButtonComponent reloadButton;
    ZemFileBrowserTextButtonComponent zoomInButton;
    ZemFileBrowserTextButtonComponent zoomOutButton;
    juce::String presetsFolder;
    juce::String extension;
    std::unique_ptr<ZemFilterView> soundbankFilterView;
    std::unique_ptr<ZemFilterView> tagFilterView;
    std::unique_ptr<PresetInfoComponent> infoComponent;
    std::unique_ptr<juce::Drawable> searchIcon;
    std::unique_ptr<ZemIconButtonComponent> duplicateButton;
    std::unique_ptr<ZemIconButtonComponent> deleteButton;
    std::unique_ptr<ZemIconButtonComponent> saveInfoButton;
    std::unique_ptr<ZemDialogComponent> deleteDialog;
    juce::TextEditor nameEditor;
    juce::Font browserFont;
    float scale;
    bool favouritesOnly = false;
    int leftColumnWidth = 0;
    bool keepFilters = false;
    std::atomic<bool> busy { false };
    // The name field was changed by the user since it last showed a preset, which is nameTarget.
    bool nameEdited = false;
    juce::String nameTarget;
    // The last failure shown to the user, and its message box.
    juce::String lastFailure;
    std::unique_ptr<ZemDialogComponent> noticeDialog;

private:
    void showFailure (const juce::String& message);
    // A refused rename, duplicate or delete: shows why and leaves the panel on what is on disk
    // (the program's name in the name field; a preset that has gone rescanned away). The other
    // fields keep the user's unsaved edits, flagged, for a further save.
    void refuse (const juce::String& message, const juce::String& presetPath);
    // Loads the preset at the path; one that does not load is reported in the browser.
    bool loadOrReport (const juce::String& path);
    void showNameOf (const PresetMetadata& entry);
    void closeBrowser();

    FolderOpener folderOpener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemPresetBrowserComponent)
};
