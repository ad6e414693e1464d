/*
 * Sets the browser's colours and overrides two drawing hooks. The popup menu font is made bold.
 * Each table header column gets one fixed fill, a sort arrow, and the column name, placed in a
 * text area inset 20 px from both sides.
 */
#include "ui/controls/lookandfeel/ZemBrowserLookAndFeel.h"

#include "ui/controls/lookandfeel/ZemLookAndFeel.h"

ZemBrowserLookAndFeel::ZemBrowserLookAndFeel()
{
    setColour (juce::TableHeaderComponent::highlightColourId, juce::Colour (0xff242424));
    setColour (juce::TableHeaderComponent::textColourId, juce::Colour (0xffcccccc));
    // Colours with alpha 00 are fully transparent, so what lies behind shows through. Here that
    // means the header and list outlines and the list and text editor backgrounds.
    setColour (juce::TableHeaderComponent::outlineColourId, juce::Colour (0x00aaaaaa));
    setColour (juce::TableHeaderComponent::backgroundColourId, juce::Colour (0xff181818));
    setColour (juce::ListBox::outlineColourId, juce::Colour (0x00aaaaaa));
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00ff1212));
    setColour (juce::ListBox::textColourId, juce::Colour (0xffcccccc));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff465e6d));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffcccccc));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff181818));
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff434343));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff242424));
    setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff121212));
    setColour (juce::Label::textColourId, juce::Colour (0xffcccccc));
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::TextEditor::textColourId, juce::Colour (0xffcccccc));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff303030));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffcccccc));
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x22aaaaaa));
}

juce::Font ZemBrowserLookAndFeel::getPopupMenuFont()
{
    // Derived from the base's font, so a change of size or face there carries over here.
    return ZemLookAndFeelBase::getPopupMenuFont().boldened();
}

void ZemBrowserLookAndFeel::drawTableHeaderColumn (juce::Graphics& g, juce::TableHeaderComponent& header,
                                                   const juce::String& columnName, int, int width, int height,
                                                   bool, bool, int columnFlags)
{
    // The same fill whatever the mouse does; arrow and text share the header's text colour.
    g.fillAll (header.findColour (juce::TableHeaderComponent::backgroundColourId));
    g.setColour (header.findColour (juce::TableHeaderComponent::textColourId));

    // For example, width 200 and height 24 give (20, 0, 160, 24). A width under 40 clamps to zero
    // rather than going negative.
    juce::Rectangle<int> textArea (20, 0, juce::jmax (0, width - 40), juce::jmax (0, height));
    // Drawn after the text colour is set, so the arrow takes that colour too.
    drawTableHeaderSortArrow (g, textArea, height, columnFlags);

    // The font size follows the header height: 24 px gives 11.04.
    g.setFont (makeFont ((float) height * 0.46f, "default"));
    // The name is fitted onto a single line within the text area.
    g.drawFittedText (columnName, textArea, juce::Justification::centredLeft, 1);
}
