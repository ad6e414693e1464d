/*
 * Replaces ComboBox painting with a rounded face, the selected item's text and a downward
 * triangle, all in theme colours read at paint time.
 */
#include "ui/controls/ZemComboBox.h"

#include "ui/controls/ZemColourIds.h"


ZemComboBox::ZemComboBox() = default;

ZemComboBox::~ZemComboBox() = default;

void ZemComboBox::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto caption = findColour (ZemColourIds::captionColourId);

    g.setColour (findColour (ZemColourIds::panelColourId).interpolatedWith (caption, 0.25f));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);

    // The arrow area is the rightmost two thirds of the height. With h = 18 the triangle spans x =
    // w - 9 to w - 3 at y = 6 and points down to (w - 6, 12).
    const float arrowLeft = w - 2.0f * h / 3.0f;

    g.setColour (caption);
    g.setFont (juce::Font ("Verdana", 12.0f, juce::Font::bold).withHorizontalScale (0.8f));
    const int selected = getSelectedItemIndex();
    // Index -1, nothing selected, shows empty text.
    const auto text = selected >= 0 ? getItemText (selected) : juce::String();
    g.drawText (text, 4, 0, (int) arrowLeft, getHeight(), juce::Justification::centred, false);

    juce::Path arrow;
    arrow.addTriangle (arrowLeft + h / 6.0f, h / 3.0f, w - h / 6.0f, h / 3.0f, arrowLeft + h / 3.0f, 2.0f * h / 3.0f);
    g.fillPath (arrow);
}
