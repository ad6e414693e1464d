/*
 * Checks the browser look-and-feel's colours and drawing against its base class and the framework.
 * A table of colour ids gives the value the base must return and the value the browser must
 * return, with zero marking base entries that keep the framework default. Further tests render a
 * table header, a popup menu background and a text editor through the browser look-and-feel. They
 * also check the menu font, the caret colour and the options it builds for a combo box's popup
 * menu.
 */
#include "support/GuiHarness.h"
#include "ui/controls/lookandfeel/ZemBrowserLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Zero in the base column means the expected colour is read from a default LookAndFeel_V4; the
// browser column is always compared as a literal, so its zero there means transparent black.
constexpr juce::uint32 kFrameworkDefault = 0;

struct ColourRow
{
    int id;
    const char* name;
    juce::uint32 base, browser;  // kFrameworkDefault: the base leaves the LookAndFeel_V4 colour
};

const ColourRow kColourTable[] {
    { juce::TableHeaderComponent::highlightColourId, "TableHeader highlight", 0xff262323, 0xff242424 },
    { juce::TableHeaderComponent::textColourId, "TableHeader text", 0xffaaaaaa, 0xffcccccc },
    { juce::TableHeaderComponent::outlineColourId, "TableHeader outline", 0x00aaaaaa, 0x00aaaaaa },
    { juce::TableHeaderComponent::backgroundColourId, "TableHeader background", kFrameworkDefault, 0xff181818 },
    { juce::ListBox::outlineColourId, "ListBox outline", 0x00aaaaaa, 0x00aaaaaa },
    { juce::ListBox::backgroundColourId, "ListBox background", 0x00ff1212, 0x00ff1212 },
    { juce::ListBox::textColourId, "ListBox text", 0xffaaaaaa, 0xffcccccc },
    { juce::PopupMenu::highlightedBackgroundColourId, "PopupMenu highlight", 0xff465e6d, 0xff465e6d },
    { juce::PopupMenu::textColourId, "PopupMenu text", 0xffd5dada, 0xffcccccc },
    { juce::PopupMenu::backgroundColourId, "PopupMenu background", 0xff454545, 0xff181818 },
    { juce::ScrollBar::backgroundColourId, "ScrollBar background", 0xff434343, 0xff434343 },
    { juce::ScrollBar::thumbColourId, "ScrollBar thumb", 0xff242424, 0xff242424 },
    { juce::ScrollBar::trackColourId, "ScrollBar track", 0xff121212, 0xff121212 },
    { juce::Label::textColourId, "Label text", kFrameworkDefault, 0xffcccccc },
    { juce::TextEditor::backgroundColourId, "TextEditor background", kFrameworkDefault, 0x00000000 },
    { juce::TextEditor::textColourId, "TextEditor text", kFrameworkDefault, 0xffcccccc },
    { juce::TextEditor::highlightColourId, "TextEditor highlight", kFrameworkDefault, 0xff303030 },
    { juce::TextEditor::highlightedTextColourId, "TextEditor highlighted text", kFrameworkDefault, 0xffcccccc },
    { juce::TextEditor::focusedOutlineColourId, "TextEditor focused outline", kFrameworkDefault, 0x22aaaaaa },
};
} // namespace

TEST (ZemBrowserLookAndFeel, ColourTablesOfTheBaseAndTheBrowser)
{
    const juce::LookAndFeel_V4 framework;
    const ZemLookAndFeelBase base;
    const ZemBrowserLookAndFeel browser;

    for (const auto& row : kColourTable)
    {
        SCOPED_TRACE (row.name);
        // For a zero base entry, the row expects whatever default the framework instance returns
        // rather than a fixed ARGB.
        const auto expectedBase = row.base == kFrameworkDefault ? framework.findColour (row.id) : juce::Colour (row.base);
        EXPECT_EQ (base.findColour (row.id), expectedBase);
        EXPECT_EQ (browser.findColour (row.id), juce::Colour (row.browser));
    }

    // The text and background getters return fixed colours that are separate from the table; the
    // text is 0xffaaaaaa, not the 0xffcccccc the browser gives labels.
    ZemBrowserLookAndFeel answers;
    EXPECT_EQ (answers.getTextColour(), juce::Colour (0xffaaaaaa));
    EXPECT_EQ (answers.getBackgroundColour(), juce::Colour (0xff424141));
}

TEST (ZemBrowserLookAndFeel, TableHeaderDrawsItsArrowInTheTextColourOverAFlatFill)
{
    ZemBrowserLookAndFeel lookAndFeel;
    juce::TableHeaderComponent header;
    header.setLookAndFeel (&lookAndFeel);
    header.addColumn ("Name", 1, 100);
    header.addColumn ("Author", 2, 100);
    header.setBounds (0, 0, 200, 24);
    // Sorting by column 1 forwards puts the sort arrow in the Name column, which spans x 0 to 100.
    header.setSortColumnId (1, true);

    const juce::Colour fill (0xff181818), text (0xffcccccc);
    for (const auto& shot : gui::snapshots (header, "BrowserTableHeader_sortedForwards"))
    {
        SCOPED_TRACE (testing::Message() << "scale " << shot.scale);
        // The arrow is probed within tolerance 2 and the flat fill just above it; any pixel
        // brighter than 0.4 in x 20 to 68 shows that the title drew.
        EXPECT_TRUE (gui::pixelIs (shot, { 71, 14 }, text, 2));  // inside the upward arrow
        EXPECT_TRUE (gui::pixelIs (shot, { 71, 9 }, fill));      // above it
        EXPECT_TRUE (gui::pixelIs (shot, { 5, 5 }, fill));
        EXPECT_GT (gui::countPixels (shot, { 20, 0, 48, 24 }, [] (juce::Colour c) { return c.getBrightness() > 0.4f; }), 0);
    }

    // Normal, hover and pressed must all leave the same flat fill at 5,5, so the header does not
    // shade on mouse over or press.
    for (const auto& [over, down] : { std::pair (false, false), std::pair (true, false), std::pair (true, true) })
    {
        juce::Image image (juce::Image::ARGB, 100, 24, true);
        {
            juce::Graphics g (image);
            lookAndFeel.drawTableHeaderColumn (g, header, "Name", 1, 100, 24, over, down, 0);
        }
        EXPECT_EQ (image.getPixelAt (5, 5), fill) << "mouse over " << over << ", down " << down;
    }
    // Detaches the look-and-feel from the header before the test's locals go out of scope.
    header.setLookAndFeel (nullptr);
}

TEST (ZemBrowserLookAndFeel, MenusTextEditorsAndComboBoxesFollowTheBrowserStyle)
{
    ZemBrowserLookAndFeel lookAndFeel;

    const auto menuFont = lookAndFeel.getPopupMenuFont();
    EXPECT_TRUE (menuFont.isBold());
    EXPECT_FLOAT_EQ (menuFont.getHeight(), 15.0f);
    EXPECT_EQ (menuFont.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    // The qualified call skips the browser override and reaches the base version, which must not
    // be bold.
    EXPECT_FALSE (static_cast<ZemLookAndFeelBase&> (lookAndFeel).ZemLookAndFeelBase::getPopupMenuFont().isBold());

    juce::Image menu (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (menu);
        lookAndFeel.drawPopupMenuBackground (g, 40, 20);
    }
    // Sampling opposite corners shows the menu background is one flat opaque fill to its edges.
    EXPECT_EQ (menu.getPixelAt (0, 0), juce::Colour (0xff181818));
    EXPECT_EQ (menu.getPixelAt (39, 19), juce::Colour (0xff181818));

    juce::TextEditor editor;
    editor.setLookAndFeel (&lookAndFeel);
    editor.setBounds (0, 0, 100, 24);
    // A red outline is set on purpose, yet the whole editor must render transparent, so this
    // look-and-feel draws neither outline nor background for it.
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);
    const auto shot = gui::render (editor);
    EXPECT_TRUE (gui::areaIs (shot, editor.getLocalBounds(), juce::Colours::transparentBlack));
    // The caller owns the returned caret, held here by unique_ptr.
    std::unique_ptr<juce::CaretComponent> caret (lookAndFeel.createCaretComponent (&editor));
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId), juce::Colour (0xffaaaaaa));
    editor.setLookAndFeel (nullptr);

    juce::ComboBox box;
    box.addItem ("Factory", 1);
    box.addItem ("User", 7);
    box.setSelectedId (7, juce::dontSendNotification);
    box.setBounds (0, 0, 140, 22);
    juce::Label label;
    label.setBounds (0, 0, 100, 20);
    // The options follow the box's state: the selected id 7 as the initial item, the box's
    // 140-pixel width as the minimum, one column, and 20-pixel items.
    const auto options = lookAndFeel.getOptionsForComboBoxPopupMenu (box, label);
    EXPECT_EQ (options.getTargetComponent(), &box);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 7);
    EXPECT_EQ (options.getItemThatMustBeVisible(), 0);
    EXPECT_EQ (options.getMinimumWidth(), 140);
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    EXPECT_EQ (options.getStandardItemHeight(), 20);
}
