/*
 * Sets the colour table of the preset browser's look-and-feel family and overrides a few drawing
 * hooks. Button backgrounds and text editor outlines draw nothing. Carets take a fixed grey, and
 * popup menus fill with this table's menu background and use a 15 px sans-serif font. Combo box
 * popups are sized from the box and its label. Rotary sliders are passed straight to
 * LookAndFeel_V4.
 */
#include "ui/controls/lookandfeel/ZemLookAndFeelBase.h"

ZemLookAndFeelBase::ZemLookAndFeelBase()
{
    // Outlines and the list background are fully transparent: the browser's own background shows.
    setColour (juce::TableHeaderComponent::highlightColourId, juce::Colour (0xff262323));
    setColour (juce::TableHeaderComponent::textColourId, juce::Colour (0xffaaaaaa));
    setColour (juce::TableHeaderComponent::outlineColourId, juce::Colour (0x00aaaaaa));
    setColour (juce::ListBox::outlineColourId, juce::Colour (0x00aaaaaa));
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00ff1212));
    setColour (juce::ListBox::textColourId, juce::Colour (0xffaaaaaa));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff465e6d));
    setColour (juce::PopupMenu::textColourId, juce::Colour (0xffd5dada));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xff454545));
    setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff434343));
    setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff242424));
    setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff121212));
}

void ZemLookAndFeelBase::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
}

void ZemLookAndFeelBase::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

juce::CaretComponent* ZemLookAndFeelBase::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    // The fixed caret grey (kCaretArgb) is the same value as the text colour getTextColour
    // returns, so the caret matches the text it sits in.
    caret->setColour (juce::CaretComponent::caretColourId, juce::Colour (kCaretArgb));
    return caret;
}

void ZemLookAndFeelBase::drawPopupMenuBackground (juce::Graphics& g, int, int)
{
    // findColour here reads this look and feel's own table, not the menu component's, so the
    // constructor's 0xff454545 fills every menu unless that id is set again.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
}

juce::Font ZemLookAndFeelBase::getPopupMenuFont()
{
    juce::Font font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::plain);
    // setHeight replaces the 14 given to the constructor, so menus draw at 15 px.
    font.setHeight (15.0f);
    return font;
}

// The menu is at least as wide as the box, has one column, and its item height follows the label's
// height; the box's selected id is passed as the initially selected item.
juce::PopupMenu::Options ZemLookAndFeelBase::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // Unlike the framework's own options, the selected item is not forced into view.
    return juce::PopupMenu::Options()
        .withTargetComponent (&box)
        .withInitiallySelectedItem (box.getSelectedId())
        .withMinimumWidth (box.getWidth())
        .withMaximumNumColumns (1)
        .withStandardItemHeight (label.getHeight());
}

void ZemLookAndFeelBase::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPosProportional, float rotaryStartAngle,
                                           float rotaryEndAngle, juce::Slider& slider)
{
    juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle,
                                            rotaryEndAngle, slider);
}
