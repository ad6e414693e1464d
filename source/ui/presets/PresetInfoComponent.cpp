#include "ui/presets/PresetInfoComponent.h"

#include "ui/presets/PresetBrowserLayout.h"

PresetInfoComponent::PresetInfoComponent (ZemPresetListBox& listBoxToShow, const juce::Font& fontToUse, float scaleToUse,
                                          juce::Button& saveButton, juce::Component& owningBrowser)
    : listBox (listBoxToShow),
      font (fontToUse),
      scale (scaleToUse),
      saveInfoButton (saveButton),
      browser (owningBrowser)
{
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
        if (editor != &descriptionEditor)
            editor->setBorder ({ 0, 0, 0, 0 });
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (kEditorBackgroundArgb));
        editor->addListener (this);
    }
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
        if (saveInfoButton.getToggleState() && saveInfoButton.getAlpha() != kDimmedAlpha)
            saveInfoButton.setAlpha (kDimmedAlpha);
    };
}

PresetInfoComponent::~PresetInfoComponent()
{
    saveInfoButton.onClick = nullptr;
    for (auto* editor : { &authorEditor, &soundbankEditor, &tagsEditor, &descriptionEditor })
        editor->removeListener (this);
}

void PresetInfoComponent::applyFont()
{
    for (auto* label : { &authorLabel, &soundbankLabel, &tagsLabel, &descriptionLabel })
        if (label->getFont() != font)
            label->setFont (font);

    for (auto* editor : { &authorEditor, &soundbankEditor, &tagsEditor, &descriptionEditor })
    {
        editor->setFont (font);
        editor->applyFontToAllText (font);
    }
}

void PresetInfoComponent::setScale (float newScale)
{
    scale = newScale;
    font.setHeight (19.0f * scale);
    applyFont();
    resized();
}

void PresetInfoComponent::clear()
{
    for (auto* editor : { &authorEditor, &soundbankEditor, &tagsEditor, &descriptionEditor })
        editor->setText ({}, false);
    authorEdited = soundbankEdited = tagsEdited = descriptionEdited = false;
}

void PresetInfoComponent::resized()
{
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
