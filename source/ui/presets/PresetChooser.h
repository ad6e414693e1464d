#pragma once

#include "ui/presets/FolderOpener.h"
#include "ui/presets/PresetBrowser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>

class ZemCore;

// The preset strip's name field. It shows the current program name; any mouse press opens the
// preset menu: save and load through file dialogs, the default preset, the MIDI and audio
// switches, microtuning, the presets folder, the editor's design size and a tree of every preset
// file below the presets folder. Message thread only.
class PresetChooser : public juce::Component
{
public:
    // Menu item ids. Submenus carry none; 0 is a menu closed without a choice.
    enum MenuItemId : int
    {
        savePresetId = 1,
        loadPresetId = 2,
        loadDefaultPresetId = 3,
        setDefaultPresetId = 4,
        showPresetsFolderId = 5,
        lockTuningId = 8,
        disableProgramChangeId = 9,
        mtsId = 12,
        loadTuningFileId = 13,
        resetTuningId = 14,
        restoreEditorSizeId = 15,
        disableAudioOutputId = 16,
        disableMidiOutputId = 17,
        firstPresetFileId = 100, // one id per preset file of the tree, depth-first
    };

    // At most this many folders of the tree are read per opening (the presets folder counts);
    // any further folder shows as an empty, disabled submenu.
    static constexpr int kMaxExpandedFolders = 1001;

    // The states the menu ticks, read anew at each opening.
    struct MenuTicks
    {
        bool programChangeDisabled = false;
        bool midiOutputDisabled = false;
        bool audioOutputDisabled = false;
        bool mtsEnabled = false;
        bool tuningLocked = false;
    };

    PresetChooser();
    ~PresetChooser() override;

    void paint (juce::Graphics& g) override;
    // Any button: builds the menu and shows it; the choice arrives later.
    void mouseDown (const juce::MouseEvent& event) override;

    // Shows the current program name; a change of case alone is not repainted.
    void refreshPresetName();

    static MenuTicks readMenuTicks (ZemCore& processor);

    // The whole menu: the fixed items, then the preset tree of `presetsFolder`. `pathsById` is
    // filled with the file of every tree item.
    static juce::PopupMenu buildMenu (const MenuTicks& ticks,
                                      const juce::String& presetsFolder,
                                      const juce::String& extension,
                                      const juce::String& currentPath,
                                      std::map<int, juce::String>& pathsById);

    // One folder of the tree: its preset files (natural order, ticked when the current path
    // names them, ignoring case), then its subfolders as submenus (ticked when the current path
    // lies inside them). Ids run depth-first from firstPresetFileId + itemCounter.
    static void addPresetFolderToMenu (juce::PopupMenu& menu,
                                       std::map<int, juce::String>& pathsById,
                                       juce::String folderPath,
                                       juce::String extension,
                                       juce::String currentPath,
                                       int& folderCounter,
                                       int& itemCounter);

    // Bound to the open menu through a weak reference: a chooser destroyed meanwhile arrives here
    // as null and nothing happens.
    static void menuResultHandler (int result, PresetChooser* chooser);

    // Runs the action of a menu item (0 does nothing), then refreshes the name.
    void handleMenuResult (int result);

    // The actions, one per item.
    void loadDefaultPreset();
    void setAsDefaultPreset();
    void showPresetsFolder();
    void toggleTuningLock();
    void toggleProgramChange();
    void toggleMts();
    void resetTuning();
    void restoreEditorSize();
    void toggleAudioOutput();
    void toggleMidiOutput();
    void loadPresetOfTree (int itemId);

    const juce::String& getPresetName() const noexcept { return presetName; }

    // Set by the main panel before the chooser is shown.
    ZemCore* core = nullptr;
    // Asks the editor window to take the size the stored scale gives it.
    std::function<void()> resizeEditorWindow;

    std::map<int, juce::String> menuPresetPaths;
    juce::String currentPresetPath;
    PresetBrowser browser;
    FolderOpener folderOpener;

private:
    juce::String presetName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetChooser)
};
