#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the preset info panel puts its labels and editors for a width and browser scale: two
// columns of two rows from 351 pixels up, else one column of four rows (sound bank, tags, author,
// description). Every row is 32 s high, rows 2 s apart, labels 130 s wide.
struct PresetInfoLayout
{
    juce::Rectangle<int> soundbankLabel, soundbankEditor, tagsLabel, tagsEditor;
    juce::Rectangle<int> authorLabel, authorEditor, descriptionLabel, descriptionEditor;

    static PresetInfoLayout compute (int width, float scale);
};

// The bounds of every part of the preset browser, in its own coordinates, for its size, its scale
// and the height of the table's header. The left column holds the name field, the info panel,
// the search row and the two chip rows; the table fills the right with the five text buttons
// under it.
struct PresetBrowserLayout
{
    int margin = 0;
    int leftColumnWidth = 0;
    int soundbanksTop = 0, tagsTop = 0;

    juce::Rectangle<int> nameEditor;
    float nameFontHeight = 0.0f;
    juce::Rectangle<int> infoPanel;
    juce::Rectangle<int> saveInfoButton, duplicateButton, deleteButton;
    juce::Rectangle<int> searchEditor, favouritesButton;
    juce::Rectangle<float> searchIconArea;
    juce::Rectangle<int> soundbankFilterView, tagFilterView;
    juce::Rectangle<float> soundbanksCaption, tagsCaption;
    juce::Rectangle<int> listBox;
    juce::Rectangle<int> zoomOutButton, zoomInButton, reloadButton, openFolderButton, closeButton;

    static PresetBrowserLayout compute (int width, int height, float scale, int headerHeight);

    // The table's header height for a scale, as the table sets it.
    static int headerHeightFor (float scale) noexcept { return (int) (50.0f * scale); }
};
