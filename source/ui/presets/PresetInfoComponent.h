#pragma once

#include "ui/presets/PresetBrowserActions.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZemPresetListBox;

// The preset browser's metadata panel: the author, sound bank, tags and description of the
// selected preset in four labelled editors, laid out in two columns from 351 pixels up, else in
// one. It writes nothing itself: the browser's save action reads the editors and the four edit
// flags. Message thread.
class PresetInfoComponent : public juce::Component,
                            public juce::TextEditor::Listener
{
public:
    // font: the browser's font (taken plain); saveButton and browser belong to the browser.
    PresetInfoComponent (ZemPresetListBox& listBox, const juce::Font& font, float scale, juce::Button& saveButton,
                         juce::Component& browser);
    ~PresetInfoComponent() override;

    // The browser scale: the font height becomes 19 x scale, and the panel lays itself out again.
    void setScale (float newScale);

    // Empties the four editors without change messages and clears the edit flags, as a new scan of
    // the presets does.
    void clear();

    // Fills the editors from the selected preset without flagging anything, dims the save button
    // and notes the presets of the selected rows as the ones later edits are for.
    void showSelectedPreset();

    // The user's change of an editor: flagged, and the save button lit, while a preset file is
    // selected.
    void textEditorTextChanged (juce::TextEditor& editor) override;

    // The flagged fields with the editors' texts.
    PresetBrowserActions::MetadataEdit getEdit() const;
    bool anyEdited() const noexcept { return authorEdited || soundbankEdited || tagsEdited || descriptionEdited; }
    void clearEditFlags() noexcept { authorEdited = soundbankEdited = tagsEdited = descriptionEdited = false; }

    void resized() override;

    static constexpr juce::uint32 kEditorBackgroundArgb = 0x66121212;
    static constexpr float kDimmedAlpha = 0.5f;

    ZemPresetListBox& listBox;
    juce::Label authorLabel, soundbankLabel, tagsLabel, descriptionLabel;
    juce::TextEditor authorEditor, soundbankEditor, tagsEditor, descriptionEditor;
    juce::Font font;
    float scale;
    juce::Button& saveInfoButton;
    juce::Component& browser;
    bool authorEdited = false, soundbankEdited = false, tagsEdited = false, descriptionEdited = false;
    // The presets (paths, in row order) shown when the editors were last filled: the edits belong
    // to them, whatever sorting or filtering happens before the save.
    juce::StringArray editTargets;

private:
    void applyFont();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetInfoComponent)
};
