/*
 * Tests the icon button's three drawables, normal, hover and pressed, by rendering the button and
 * reading the colour at the middle of a square test icon. A rig holds the button in a window so
 * that mouse events can be simulated. The tests walk hover, press and release, toggle state while
 * hovered, repeated theme recolouring, broken SVG input, the optional face fill, and every
 * embedded icon.
 */
#include "ui/controls/ControlTestSupport.h"
#include "ui/controls/ZemArtwork.h"
#include "ui/controls/ZemIconButtonComponent.h"

namespace
{
// A black square in the middle of a 24 x 24 icon whose frame is an unfilled square, as icon sets
// draw them: the middle shows the icon colour, the corners nothing.
const char* const kSquareIcon = R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">
<path d="M0 0h24v24H0z" fill="none"/><path d="M4 4h16v16H4z" fill="#000000"/></svg>)";

// Lies inside the icon's painted square, which spans 4 to 20 on both axes, so the sample lands on
// the icon colour.
const juce::Point<int> kIconMiddle { 12, 13 };

struct IconRig
{
    IconRig (juce::Colour down, juce::Colour normal, bool momentary = true)
        : button (kSquareIcon, down, normal, momentary)
    {
        window.setBounds (0, 0, 60, 40);
        // The 24 x 26 bounds centre on 12,13, the point that is sampled.
        button.setBounds (0, 0, 24, 26);
        window.addAndMakeVisible (button);
    }

    // Renders the button on its own and reads the middle point.
    juce::Colour middle() { return gui::render (button).at (kIconMiddle); }

    juce::Component window;
    ZemIconButtonComponent button;
};
} // namespace

TEST (ZemIconButtonComponent, ShowsNormalHoverAndPressedColours)
{
    const juce::Colour down (0xff797979), normal (0xffaaaaaa);
    IconRig rig (down, normal);
    gui::OnScreen screen (rig.window);

    EXPECT_EQ (rig.middle(), normal);
    EXPECT_EQ (ZemIconButtonComponent::lightened (down), juce::Colour (0xff9f9f9f)); // 255 - (255 - 121) x 5/7

    gui::mouseMove (rig.button, { 12.0f, 13.0f });
    EXPECT_EQ (rig.middle(), ZemIconButtonComponent::lightened (down));

    gui::mouseDown (rig.button, { 12.0f, 13.0f });
    EXPECT_EQ (rig.middle(), down);
    // Pressing shows the pressed icon and hides the hover one.
    EXPECT_FALSE (rig.button.hoverIcon->isVisible());

    gui::mouseUp (rig.button, { 12.0f, 13.0f });
    EXPECT_EQ (rig.middle(), normal); // mouse-down cleared the hover until the mouse comes back

    // Moving to the window's empty corner and back brings the hover icon back.
    gui::mouseMove (rig.window, { 50.0f, 35.0f });
    gui::mouseMove (rig.button, { 12.0f, 13.0f });
    EXPECT_EQ (rig.middle(), ZemIconButtonComponent::lightened (down));

    rig.button.setEnabled (false);
    gui::mouseMove (rig.window, { 50.0f, 35.0f });
    gui::mouseMove (rig.button, { 12.0f, 13.0f });
    EXPECT_EQ (rig.middle(), normal); // a disabled button never shows the hover icon

    for (const auto& shot : gui::snapshots (rig.button, "ZemIconButtonComponent_square"))
        EXPECT_TRUE (gui::pixelIs (shot, kIconMiddle, normal));
}

TEST (ZemIconButtonComponent, ToggledOnWhileHoveredShowsOnlyThePressedIcon)
{
    const juce::Colour down (0xff0ba9e3), normal (0xff3d3d3d);
    // False builds a toggle, so setToggleState can hold it on.
    IconRig rig (down, normal, false);
    gui::OnScreen screen (rig.window);

    gui::mouseMove (rig.button, { 12.0f, 13.0f });
    rig.button.setToggleState (true, juce::dontSendNotification);
    // Toggled on, only the pressed icon shows, even with the mouse over it, and it stays after the
    // mouse leaves.
    EXPECT_EQ (rig.middle(), down);
    EXPECT_FALSE (rig.button.hoverIcon->isVisible());
    EXPECT_FALSE (rig.button.normalIcon->isVisible());

    gui::mouseMove (rig.window, { 50.0f, 35.0f });
    EXPECT_EQ (rig.middle(), down);
    rig.button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (rig.middle(), normal);
}

TEST (ZemIconButtonComponent, ThemeColourRecoloursAllThreeIconsEveryTime)
{
    IconRig rig (juce::Colour (0xff797979), juce::Colour (0xffaaaaaa));
    gui::OnScreen screen (rig.window);

    // Twice: the second change must find the colours the first one left in the drawables.
    for (const auto colour : { juce::Colour (0xff3070c0), juce::Colour (0xffe0a020) })
    {
        SCOPED_TRACE (colour.toDisplayString (true));
        // The new colour becomes the normal icon, lightened for hover and darkened for pressed.
        rig.button.setIconColour (colour);
        EXPECT_EQ (rig.middle(), colour);

        gui::mouseMove (rig.button, { 12.0f, 13.0f });
        EXPECT_EQ (rig.middle(), ZemIconButtonComponent::lightened (colour));

        gui::mouseDown (rig.button, { 12.0f, 13.0f });
        EXPECT_EQ (rig.middle(), ZemIconButtonComponent::darkened (colour));
        gui::mouseUp (rig.button, { 12.0f, 13.0f });
        // Moving away clears the hover before the next colour is tried.
        gui::mouseMove (rig.window, { 50.0f, 35.0f });
    }

    // Each channel becomes five sevenths of itself, rounded down: 224 to 160, 160 to 114, and 32
    // to 22.
    EXPECT_EQ (ZemIconButtonComponent::darkened (juce::Colour (0xffe0a020)), juce::Colour (0xffa07216));

    rig.button.setIconColour (juce::Colour (0xffe0a020)); // the same colour: nothing changes
    // Setting the colour already in use must leave downColour darkened once, not twice.
    EXPECT_EQ (rig.button.downColour, ZemIconButtonComponent::darkened (juce::Colour (0xffe0a020)));
    EXPECT_EQ (rig.middle(), juce::Colour (0xffe0a020));
}

TEST (ZemIconButtonComponent, MissingOrBrokenSvgDrawsNothingAndStillClicks)
{
    // Empty, non-XML, truncated and non-SVG text.
    for (const auto* svg : { "", "not xml at all", "<svg", "<html><body/></html>" })
    {
        SCOPED_TRACE (svg);
        ZemIconButtonComponent button (svg, juce::Colour (0xff797979), juce::Colour (0xffaaaaaa), true);
        button.setBounds (0, 0, 24, 26);
        button.setIconColour (juce::Colour (0xff123456));
        // Each bad input must yield a fully transparent button even after a recolour, and a click
        // must still record on then off.
        EXPECT_TRUE (gui::areaIs (gui::render (button), { 0, 0, 24, 26 }, juce::Colours::transparentBlack));

        ClickRecorder clicks (button);
        gui::OnScreen screen (button);
        gui::click (button);
        EXPECT_EQ (clicks.states, (std::vector<bool> { true, false }));
    }
}

TEST (ZemIconButtonComponent, FaceShowsOnlyWithAnOnColour)
{
    IconRig rig (juce::Colour (0xff797979), juce::Colour (0xffaaaaaa));
    // Without an on colour the corner at 1,1 is transparent; once one is set, the face fills it.
    EXPECT_TRUE (gui::pixelIs (gui::render (rig.button), { 1, 1 }, juce::Colours::transparentBlack));

    rig.button.setOnColour (juce::Colour (0xff204060));
    EXPECT_TRUE (gui::pixelIs (gui::render (rig.button), { 1, 1 }, juce::Colour (0xff204060)));
}

TEST (ZemIconButtonComponent, EveryEmbeddedIconDrawsInItsColour)
{
    using ZemArtwork::Icon;
    const Icon icons[] { Icon::document, Icon::floppy, Icon::undo, Icon::redo, Icon::star, Icon::magnifier, Icon::copy, Icon::bin };
    const juce::Colour down (0xff797979), normal (0xffaaaaaa);

    juce::OwnedArray<ZemIconButtonComponent> buttons;
    juce::Component row;
    for (const auto icon : icons)
    {
        auto* button = buttons.add (new ZemIconButtonComponent (ZemArtwork::svgText (icon), down, normal, true));
        // Buttons sit 30 apart, so eight of them make a row 30 x 8 - 6 = 234 wide, ending at the
        // last button's right edge.
        button->setBounds (30 * (buttons.size() - 1), 0, 24, 26);
        row.addAndMakeVisible (button);
    }
    Backdrop backdrop (row, { 0, 0, 30 * buttons.size() - 6, 26 });

    for (const auto& shot : gui::snapshots (backdrop, "ZemIconButtonComponent_icons"))
        for (int i = 0; i < buttons.size(); ++i)
            EXPECT_TRUE (gui::areaHas (shot, buttons[i]->getBounds() + juce::Point<int> (10, 10), normal)) << "icon " << i;

    for (auto* button : buttons)
        button->setIconColour (juce::Colour (0xff3d3d3d));
    // A single snapshot at scale 2 after every button has been recoloured.
    const auto themed = gui::snapshot (backdrop, "ZemIconButtonComponent_icons_themed", 2.0f);
    for (int i = 0; i < buttons.size(); ++i)
    {
        EXPECT_TRUE (gui::areaHas (themed, buttons[i]->getBounds() + juce::Point<int> (10, 10), juce::Colour (0xff3d3d3d))) << "icon " << i;
        // No pixel of the old normal colour may remain, so each icon recolours in full.
        EXPECT_TRUE (gui::areaLacks (themed, buttons[i]->getBounds() + juce::Point<int> (10, 10), normal)) << "icon " << i;
    }
}
