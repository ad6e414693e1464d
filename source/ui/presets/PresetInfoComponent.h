#pragma once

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

private:
    void applyFont();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetInfoComponent)
};
