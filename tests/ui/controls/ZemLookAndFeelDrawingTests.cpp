/*
 * Renders framework widgets through the shared ZemLookAndFeel instance and checks single pixels or
 * areas at points worked out from the drawing geometry. Most tests build a small fixture, set its
 * colour ids to known constants, and probe each shot that gui::snapshots returns, one per scale.
 * States a snapshot can't reach, such as a pressed combo box or a hovered header column, are drawn
 * by calling the look and feel's drawing method straight into an image. Expected colours come from
 * the fixture constants or from the look and feel's public ARGB constants. Any colour a test
 * changes on the shared instance is put back, because every later test draws through that same
 * instance.
 */
#include "support/GuiHarness.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"

#include <gtest/gtest.h>

// Pixels of the framework widgets the main panel draws through ZemLookAndFeel, probed where the
// drawing rules put them. Every widget uses the default look and feel, as in the plug-in.
namespace
{
// Each colour id of the box gets its own constant, so every probed pixel points to a single id.
// The background constant shows in the text area, in the unpressed button area and in place of
// hidden arrows.
const juce::Colour kBoxBackground (0xff919090), kBoxButton (0xff333232), kBoxOutline (0xff101010);

// 120 x 24: the text label takes (1, 1, 99, 22), so the button area is x 100..120, y 0..24 and
// its arrows are the triangles (110, 3.6)-(116, 10.8)-(104, 10.8) and (110, 20.4)-(116, 13.2)-(104, 13.2).
struct ComboBoxFixture
{
    // The parent has the same bounds as the box, with the box at the origin, so box coordinates
    // are image coordinates in a snapshot of the parent.
    ComboBoxFixture()
    {
        parent.setBounds (0, 0, 120, 24);
        box.setBounds (0, 0, 120, 24);
        // No item is selected, so the label shows no text and the text-area probe at (30, 12) sees
        // only the background.
        box.addItem ("Saw", 1);
        box.setColour (juce::ComboBox::backgroundColourId, kBoxBackground);
        box.setColour (juce::ComboBox::buttonColourId, kBoxButton);
        box.setColour (juce::ComboBox::outlineColourId, kBoxOutline);
        // The box must be a child of the parent so that disabling the parent changes the box's
        // effective enabled state, which the disabled-parent case relies on.
        parent.addAndMakeVisible (box);
    }

    juce::Component parent;
    juce::ComboBox box;
};

// arrowPixels is the colour expected inside both arrows: the button colour when arrows are drawn,
// and the background when they are left out.
struct ComboBoxCase
{
    const char* name;
    bool boxEnabled, parentEnabled;
    juce::Colour arrowPixels;
};
} // namespace

TEST (ZemLookAndFeelDrawing, ComboBoxShowsArrowsOnlyWhenItAndItsParentsAreEnabled)
{
    // Disabling only the parent must hide the arrows as well, so drawing has to check the enabled
    // state including ancestors, not just the box's own flag.
    const ComboBoxCase cases[] {
        { "ComboBox_enabled", true, true, kBoxButton },
        { "ComboBox_disabled", false, true, kBoxBackground },
        { "ComboBox_disabledParent", true, false, kBoxBackground },
    };

    for (const auto& c : cases)
    {
        ComboBoxFixture fixture;
        fixture.box.setEnabled (c.boxEnabled);
        fixture.parent.setEnabled (c.parentEnabled);

        for (const auto& shot : gui::snapshots (fixture.parent, c.name))
        {
            SCOPED_TRACE (testing::Message() << c.name << " at scale " << shot.scale);
            // At x 110 the upper triangle runs from its apex at y 3.6 down to its base at y 10.8,
            // so y 8 lies inside it. The lower triangle runs from 13.2 to 20.4, so y 16 lies
            // inside that one, and y 12 lies between the two bases.
            EXPECT_TRUE (gui::pixelIs (shot, { 110, 8 }, c.arrowPixels));   // upper arrow
            EXPECT_TRUE (gui::pixelIs (shot, { 110, 16 }, c.arrowPixels));  // lower arrow
            EXPECT_TRUE (gui::pixelIs (shot, { 110, 12 }, kBoxBackground));  // between them
            // The point x 102 is left of both triangles' widest point at x 104, so it samples the
            // bare button area.
            EXPECT_TRUE (gui::pixelIs (shot, { 102, 4 }, kBoxBackground));   // button area, not pressed
            EXPECT_TRUE (gui::pixelIs (shot, { 30, 12 }, kBoxBackground));   // text area
            // These are the midpoints of the four edges: column 0, column 119, row 0 and row 23 of
            // the 120 x 24 box.
            for (const auto outline : { juce::Point<int> (0, 12), juce::Point<int> (119, 12), juce::Point<int> (60, 0),
                                        juce::Point<int> (60, 23) })
                EXPECT_TRUE (gui::pixelIs (shot, outline, kBoxOutline));
        }
    }
}

TEST (ZemLookAndFeelDrawing, PressedComboBoxSwapsButtonAndArrowColours)
{
    // A snapshot can't show the pressed state, so drawComboBox is called directly with
    // isButtonDown true and the button area (100, 0, 20, 24) from the fixture's layout.
    ComboBoxFixture fixture;
    auto& lookAndFeel = *ZemLookAndFeel::getInstance();

    for (const auto scale : { 1.0f, 2.0f })
    {
        gui::Shot shot;
        shot.scale = scale;
        // The image is sized in device pixels, and the cleared image starts transparent, so
        // anything the call doesn't paint stays transparent.
        shot.image = juce::Image (juce::Image::ARGB, juce::roundToInt (120 * scale), juce::roundToInt (24 * scale), true);
        {
            // The Graphics lives in its own scope so it is destroyed, and its drawing finished,
            // before any pixel is read.
            juce::Graphics g (shot.image);
            // Drawing under the scale transform keeps the same logical probe points valid at both
            // scales; shot.scale records the factor next to the image.
            g.addTransform (juce::AffineTransform::scale (scale));
            lookAndFeel.drawComboBox (g, 120, 24, true, 100, 0, 20, 24, fixture.box);
        }
        SCOPED_TRACE (testing::Message() << "scale " << scale);
        // Pressed is the reverse of the enabled case: the button area and the gap between the
        // arrows take the button colour, and the arrow interiors take the background.
        EXPECT_TRUE (gui::pixelIs (shot, { 102, 4 }, kBoxButton));
        EXPECT_TRUE (gui::pixelIs (shot, { 110, 12 }, kBoxButton));
        EXPECT_TRUE (gui::pixelIs (shot, { 110, 8 }, kBoxBackground));
        EXPECT_TRUE (gui::pixelIs (shot, { 110, 16 }, kBoxBackground));
        EXPECT_TRUE (gui::pixelIs (shot, { 30, 12 }, kBoxBackground));
    }
}

TEST (ZemLookAndFeelDrawing, ComboBoxTextHasNoOutline)
{
    juce::ComboBox box;
    // createComboBoxTextBox returns a new label that this test owns through the unique_ptr.
    std::unique_ptr<juce::Label> label (ZemLookAndFeel::getInstance()->createComboBoxTextBox (box));
    EXPECT_EQ (label->findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_TRUE (label->getText().isEmpty());
}

namespace
{
const juce::Colour kHeaderFill (0xff262323), kHeaderText (0xffaaaaaa);

// Columns "Name" (x 0..100, sortable), "Bank" (100..200) and "Narrow" (200..240), 24 high.
// The sort arrow of "Name" sits in (70, 2, 8, 20) shrunk to the triangle's 8 x 6.4, y 8.8..15.2:
// pixel (71, 14) is inside the upward triangle only, pixel (71, 9) inside the downward one only.
struct HeaderFixture
{
    // The column widths of 100, 100 and 40 add up to the 240 px bounds, so no column is cut off.
    HeaderFixture()
    {
        header.addColumn ("Name", 1, 100);
        header.addColumn ("Bank", 2, 100);
        header.addColumn ("Narrow", 3, 40);
        header.setBounds (0, 0, 240, 24);
        header.setColour (juce::TableHeaderComponent::highlightColourId, kHeaderFill);
        header.setColour (juce::TableHeaderComponent::textColourId, kHeaderText);
    }

    juce::TableHeaderComponent header;
};

// Brightness here is the largest channel over 255. The header text (0xaa) gives about 0.67 and the
// fill (0x26) about 0.15, so 0.4 splits text pixels from fill.
bool isTextLike (juce::Colour c)
{
    return c.getBrightness() > 0.4f;
}
} // namespace

TEST (ZemLookAndFeelDrawing, TableHeaderColumnsShowTheSortDirectionAndFitTheirText)
{
    // The arrow constant is laid over the fill, so the expected arrow pixel still matches if the
    // constant is translucent.
    const auto arrow = kHeaderFill.overlaidWith (juce::Colour (ZemLookAndFeel::kSortArrowArgb));
    struct SortCase
    {
        const char* name;
        bool forwards;
        juce::Colour atUpperPixel, atLowerPixel;
    };
    // Sorting forwards draws the upward triangle, which covers the lower probe (71, 14). Sorting
    // backwards draws the downward one, which covers the upper probe (71, 9).
    const SortCase cases[] { { "TableHeader_sortedForwards", true, kHeaderFill, arrow },
                             { "TableHeader_sortedBackwards", false, arrow, kHeaderFill } };

    for (const auto& c : cases)
    {
        HeaderFixture fixture;
        // Column id 1 is "Name", the only column whose arrow is probed.
        fixture.header.setSortColumnId (1, c.forwards);

        for (const auto& shot : gui::snapshots (fixture.header, c.name))
        {
            SCOPED_TRACE (testing::Message() << c.name << " at scale " << shot.scale);
            // The tolerance of 2 allows for small differences from edge rounding at each scale.
            EXPECT_TRUE (gui::pixelIs (shot, { 71, 9 }, c.atUpperPixel, 2));
            EXPECT_TRUE (gui::pixelIs (shot, { 71, 14 }, c.atLowerPixel, 2));
            // Fill of every column whatever the mouse does, outside the text areas.
            for (const auto fill : { juce::Point<int> (5, 5), juce::Point<int> (90, 20), juce::Point<int> (105, 5) })
                EXPECT_TRUE (gui::pixelIs (shot, fill, kHeaderFill));
            // The text starts 20 px in; the unsorted column has no arrow.
            EXPECT_GT (gui::countPixels (shot, { 20, 0, 48, 24 }, isTextLike), 0);
            // "Bank" starts at x 100, so its text begins near x 120. Its arrow box would be at 100
            // + 70 = 170, which is why the next check scans x 168 to 180.
            EXPECT_GT (gui::countPixels (shot, { 120, 0, 60, 24 }, isTextLike), 0);
            EXPECT_TRUE (gui::areaLacks (shot, { 168, 2, 12, 20 }, arrow, 2));
            // A column 40 px wide has a text area of width 0: no text at all.
            EXPECT_TRUE (gui::areaIs (shot, { 200, 0, 39, 23 }, kHeaderFill));
        }
    }
}

// Mouse-over and mouse-down states can't be set on a snapshot, so each pair is passed straight to
// drawTableHeaderColumn.
TEST (ZemLookAndFeelDrawing, TableHeaderColumnFillIgnoresTheMouse)
{
    HeaderFixture fixture;
    auto& lookAndFeel = *ZemLookAndFeel::getInstance();
    for (const auto& [over, down] : { std::pair (false, false), std::pair (true, false), std::pair (true, true) })
    {
        // The image is 100 wide, the width of the "Name" column, and (5, 5) lies outside its text
        // and arrow.
        juce::Image image (juce::Image::ARGB, 100, 24, true);
        {
            juce::Graphics g (image);
            lookAndFeel.drawTableHeaderColumn (g, fixture.header, "Name", 1, 100, 24, over, down, 0);
        }
        EXPECT_EQ (image.getPixelAt (5, 5), kHeaderFill) << "mouse over " << over << ", down " << down;
    }
}

TEST (ZemLookAndFeelDrawing, PopupMenusAndTheMenuBarAreFilledLightGreyWhateverTheirColourIds)
{
    auto& lookAndFeel = *ZemLookAndFeel::getInstance();
    // The shared instance is used by every test, so its popup colour is saved here and put back
    // after the menu closes.
    const auto previous = lookAndFeel.findColour (juce::PopupMenu::backgroundColourId);
    // Red works as a marker: if any red shows in the menu, the drawing used this colour id.
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::red);

    juce::PopupMenu menu;
    menu.addItem (1, "Load preset");
    menu.addItem (2, "Save preset");
    menu.addSeparator();
    menu.addItem (3, "Disable MIDI output", true, true);

    // The menu opens as a new desktop component, so the count taken first shows when it appears,
    // and the last component added is taken as the menu window.
    const auto desktopComponentsBefore = juce::Desktop::getInstance().getNumComponents();
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 200, 200, 10, 10 }));
    auto& desktop = juce::Desktop::getInstance();
    // showMenuAsync returns before the window exists, so the test waits for the component count to
    // rise.
    waitUntil ([&] { return desktop.getNumComponents() > desktopComponentsBefore; });

    // If the wait ran out without a window, the test stops here instead of dereferencing a missing
    // component.
    ASSERT_GT (desktop.getNumComponents(), desktopComponentsBefore);
    auto* menuWindow = desktop.getComponent (desktop.getNumComponents() - 1);
    ASSERT_NE (menuWindow, nullptr);

    for (const auto& shot : gui::snapshots (*menuWindow, "PopupMenu"))
    {
        SCOPED_TRACE (testing::Message() << "scale " << shot.scale);
        const auto w = menuWindow->getWidth(), h = menuWindow->getHeight();
        // The corners are inset by 1 px, inside any edge drawing, so they sample the fill itself.
        for (const auto p : { juce::Point<int> (1, 1), juce::Point<int> (w - 2, 1), juce::Point<int> (1, h - 2),
                              juce::Point<int> (w - 2, h - 2) })
            EXPECT_TRUE (gui::pixelIs (shot, p, juce::Colour (ZemLookAndFeel::kMenuBackgroundArgb)));
        EXPECT_TRUE (gui::areaLacks (shot, menuWindow->getLocalBounds(), juce::Colours::red));
    }

    // The menu is dismissed and the message loop run, so the window is gone before the shared
    // colour is restored.
    juce::PopupMenu::dismissAllActiveMenus();
    gui::runMessageLoop (20);
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, previous);

    // A menu bar with no model still has to fill its whole area with the menu background.
    juce::MenuBarComponent bar;
    bar.setBounds (0, 0, 200, 20);
    const auto barShot = gui::render (bar);
    EXPECT_TRUE (gui::areaIs (barShot, bar.getLocalBounds(), juce::Colour (ZemLookAndFeel::kMenuBackgroundArgb)));
}

TEST (ZemLookAndFeelDrawing, TextEditorsHaveNoOutlineAndAWhiteCaret)
{
    juce::TextEditor editor;
    editor.setBounds (0, 0, 100, 24);
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    // Both outline ids are set to red, so any outline that is drawn, focused or not, would show up
    // as red.
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::red);
    EXPECT_TRUE (gui::areaLacks (gui::render (editor), editor.getLocalBounds(), juce::Colours::red, 60));

    // createCaretComponent returns a new caret that the test owns through the unique_ptr.
    std::unique_ptr<juce::CaretComponent> caret (ZemLookAndFeel::getInstance()->createCaretComponent (&editor));
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId), juce::Colours::white);
}

TEST (ZemLookAndFeelDrawing, TextButtonsShowOnlyTheirText)
{
    juce::TextButton button ("OK");
    button.setBounds (0, 0, 60, 24);
    // The button colour is set to red, and the transparent corner pixel confirms that no button
    // background is painted at all.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    const auto shot = gui::snapshot (button, "TextButton");
    EXPECT_TRUE (gui::areaLacks (shot, button.getLocalBounds(), juce::Colours::red, 60));
    EXPECT_TRUE (gui::pixelIs (shot, { 2, 2 }, juce::Colours::transparentBlack));
}
