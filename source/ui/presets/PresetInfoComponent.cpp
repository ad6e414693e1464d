/*
 * Builds the preset browser's metadata panel and keeps its four editors in step with the list
 * box's selection. showSelectedPreset fills the editors without change messages and records the
 * selected rows' paths in editTargets. textEditorTextChanged then flags each field the user
 * changes and lights the save button, and getEdit packs the flags and texts for the browser's save
 * action. The save button's alpha is the shared signal: dimmed after a fill or a save press, full
 * after an edit. Both clear and showSelectedPreset reset the flags, so a flag reflects only edits
 * made since the last fill.
 */
#include "ui/presets/PresetInfoComponent.h"

#include "ui/presets/PresetBrowserLayout.h"
#include "ui/presets/ZemPresetListBox.h"

PresetInfoComponent::PresetInfoComponent (ZemPresetListBox& listBoxToShow, const juce::Font& fontToUse, float scaleToUse,
                                          juce::Button& saveButton, juce::Component& owningBrowser)
    : listBox (listBoxToShow),
      font (fontToUse),
      scale (scaleToUse),
      saveInfoButton (saveButton),
      browser (owningBrowser)
{
    // Made plain so that labels and editors never take bold or italic from the browser font;
    // setScale later changes only the height.
    font.setStyleFlags (juce::Font::plain);

    const std::pair<juce::Label*, const char*> labels[] { { &authorLabel, "Author:" }, { &soundbankLabel, "Soundbank:" },
                                                          { &tagsLabel, "Tags:" }, { &descriptionLabel, "Description:" } };
    for (const auto& [label, text] : labels)
    {
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centredLeft);
    }

    for (auto* editor : { &authorEditor, &soundbankEditor, &tagsEditor, &descriptionEditor })
    {
        editor->setJustification (juce::Justification::topLeft);
        // Only the multi-line description keeps the editor's default border; the three one-line
        // editors get a zero border.
        if (editor != &descriptionEditor)
            editor->setBorder ({ 0, 0, 0, 0 });
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (kEditorBackgroundArgb));
        // Removed again in the destructor, since the panel listens to editors it outlives only by
        // member order.
        editor->addListener (this);
    }
    // Multi-line with word wrap, because only the description is meant to span several lines.
    descriptionEditor.setMultiLine (true, true);
    applyFont();

    for (auto* editor : { &authorEditor, &soundbankEditor, &tagsEditor, &descriptionEditor })
        addAndMakeVisible (editor);
    for (auto* label : { &authorLabel, &soundbankLabel, &tagsLabel, &descriptionLabel })
        addAndMakeVisible (label);

    // The save button is momentary: each press saves (the browser's handler runs first) and dims
    // it until the next edit.
    saveInfoButton.onClick = [this]
    {
        // Dims only when the browser's handler left the toggle on, that is on a press; the alpha
        // check skips a needless setAlpha when it is already dimmed.
        if (saveInfoButton.getToggleState() && saveInfoButton.getAlpha() != kDimmedAlpha)
            saveInfoButton.setAlpha (kDimmedAlpha);
    };
}

PresetInfoComponent::~PresetInfoComponent()
{
    // The lambda captures this, and the button belongs to the browser, so the callback must not
    // survive the panel.
    saveInfoButton.onClick = nullptr;
    for (auto* editor : { &authorEditor, &soundbankEditor, &tagsEditor, &descriptionEditor })
        editor->removeListener (this);
}

void PresetInfoComponent::applyFont()
{
    // Labels are touched only when their font differs.
    for (auto* label : { &authorLabel, &soundbankLabel, &tagsLabel, &descriptionLabel })
        if (label->getFont() != font)
            label->setFont (font);

    for (auto* editor : { &authorEditor, &soundbankEditor, &tagsEditor, &descriptionEditor })
    {
        // Editors need both calls: setFont covers text inserted later, and applyFontToAllText
        // restyles the text already there.
        editor->setFont (font);
        editor->applyFontToAllText (font);
    }
}

void PresetInfoComponent::setScale (float newScale)
{
    scale = newScale;
    // For example, scale 1.5 gives 28.5-pixel text; resized follows because the layout is computed
    // from the scale.
    font.setHeight (19.0f * scale);
    applyFont();
    resized();
}

void PresetInfoComponent::clear()
{
    for (auto* editor : { &authorEditor, &soundbankEditor, &tagsEditor, &descriptionEditor })
        editor->setText ({}, false);
    clearEditFlags();
    // Paths from the previous scan must not remain as targets of a later save.
    editTargets.clear();
}

void PresetInfoComponent::showSelectedPreset()
{
    if (saveInfoButton.getAlpha() != kDimmedAlpha)
        saveInfoButton.setAlpha (kDimmedAlpha);
    clearEditFlags();

    // The editors are set with change messages off, so filling them flags nothing and the button
    // stays dimmed.
    const auto entry = listBox.getSelectedEntry();
    authorEditor.setText (entry.author, false);
    soundbankEditor.setText (entry.soundbank, false);
    // Tags are shown joined by spaces; getEdit hands back the typed text unsplit.
    tagsEditor.setText (entry.tags.joinIntoString (" "), false);
    descriptionEditor.setText (entry.description, false);

    editTargets.clear();
    // Every selected row becomes a target, not just the one whose metadata is shown; rows outside
    // shownEntries are skipped.
    const auto rows = listBox.table.getSelectedRows();
    for (int i = 0; i < rows.size(); ++i)
        if (juce::isPositiveAndBelow (rows[i], listBox.shownEntries.size()))
            editTargets.add (listBox.shownEntries.getReference (rows[i]).path);
}

void PresetInfoComponent::textEditorTextChanged (juce::TextEditor& editor)
{
    // While the selected entry is not a preset file, typing neither flags a field nor lights the
    // save button.
    if (! PresetBrowserActions::isPresetFile (listBox.getSelectedEntry().path))
        return;

    if (&editor == &authorEditor)
        authorEdited = true;
    else if (&editor == &soundbankEditor)
        soundbankEdited = true;
    else if (&editor == &tagsEditor)
        tagsEdited = true;
    else if (&editor == &descriptionEditor)
        descriptionEdited = true;
    else
        return;

    // Full alpha marks unsaved edits; showSelectedPreset and a save press dim it again.
    if (saveInfoButton.getAlpha() != 1.0f)
        saveInfoButton.setAlpha (1.0f);
}

PresetBrowserActions::MetadataEdit PresetInfoComponent::getEdit() const
{
    PresetBrowserActions::MetadataEdit edit;
    // Unflagged fields' texts are passed too; the flags tell the save action which ones to write.
    edit.setAuthor = authorEdited;
    edit.setSoundbank = soundbankEdited;
    edit.setTags = tagsEdited;
    edit.setDescription = descriptionEdited;
    edit.author = authorEditor.getText();
    edit.soundbank = soundbankEditor.getText();
    edit.tags = tagsEditor.getText();
    edit.description = descriptionEditor.getText();
    return edit;
}

void PresetInfoComponent::resized()
{
    // The layout depends only on the width and the scale; the height is not consulted.
    const auto l = PresetInfoLayout::compute (getWidth(), scale);
    soundbankLabel.setBounds (l.soundbankLabel);
    soundbankEditor.setBounds (l.soundbankEditor);
    tagsLabel.setBounds (l.tagsLabel);
    tagsEditor.setBounds (l.tagsEditor);
    authorLabel.setBounds (l.authorLabel);
    authorEditor.setBounds (l.authorEditor);
    descriptionLabel.setBounds (l.descriptionLabel);
    descriptionEditor.setBounds (l.descriptionEditor);
}
