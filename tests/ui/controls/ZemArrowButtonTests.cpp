/*
 * Checks the arrow button's triangle geometry and its painted pad against fixed coordinates and
 * theme colours. The static createArrow gives the path for a width, height and direction. The
 * first test compares that path's bounds and probes just either side of the tip. The second
 * renders a left and a right button over a backdrop and samples pixels for the pad, its rounded
 * outer corner, the arrow and the held state.
 */
#include "ui/controls/ControlTestSupport.h"
#include "ui/controls/ZemArrowButton.h"

TEST (ZemArrowButton, TriangleStandsWhereItsSizeSays)
{
    // Each case gives a button size and direction with the path bounds and tip expected; for 20 x
    // 20 the triangle is 10 wide and 15 tall, spanning x 5 to 15, with its tip at mid-height y 10
    // on the left or the right edge.
    struct Case { float w, h; bool left; juce::Rectangle<float> bounds; juce::Point<float> tip; };
    const Case cases[] {
        { 20, 20, true, { 5, 2.5f, 10, 15 }, { 5, 10 } },
        { 20, 20, false, { 5, 2.5f, 10, 15 }, { 15, 10 } },
        { 16, 28, true, { 5, 8.5f, 6, 11 }, { 5, 14 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.w << " x " << c.h << (c.left ? " left" : " right"));
        const auto arrow = ZemArrowButton::createArrow (c.w, c.h, c.left);
        EXPECT_EQ (arrow.getBounds(), c.bounds);
        // The tip is probed 0.3 to either side along x: a step toward the body must be inside the
        // path and a step away must be outside, so an arrow pointing the wrong way fails.
        EXPECT_TRUE (arrow.contains (c.tip.translated (c.left ? 0.3f : -0.3f, 0.0f)));
        EXPECT_FALSE (arrow.contains (c.tip.translated (c.left ? -0.3f : 0.3f, 0.0f)));
    }
}

TEST (ZemArrowButton, DrawsAPadRoundedOnItsOuterSide)
{
    ZemArrowButton left, right;
    left.setDirection (true);
    right.setDirection (false);
    // Besides its direction, each button must be momentary, and the left one must take no keyboard
    // focus.
    EXPECT_TRUE (left.momentary && left.pointsLeft && ! left.getWantsKeyboardFocus());
    EXPECT_TRUE (right.momentary && ! right.pointsLeft);

    const auto panel = left.findColour (ZemColourIds::panelColourId);
    const auto caption = left.findColour (ZemColourIds::captionColourId);
    // The pad is the caption colour moved 80 percent of the way toward the panel colour.
    const auto pad = caption.interpolatedWith (panel, 0.8f);

    Backdrop leftBackdrop (left, { 0, 0, 20, 28 }), rightBackdrop (right, { 0, 0, 20, 28 });

    for (const auto& shot : gui::snapshots (leftBackdrop, "ZemArrowButton_left"))
    {
        // Shot points add 10 to x and y, the offset at which the backdrop holds the 20 x 28
        // button; the outer corner is checked against the panel with a looser tolerance of 6
        // because its rounding is antialiased.
        EXPECT_TRUE (gui::pixelIs (shot, { 10 + 19, 10 }, pad, 1));         // inner corner square
        EXPECT_TRUE (gui::pixelIs (shot, { 10, 10 }, panel, 6));            // outer corner rounded
        EXPECT_TRUE (gui::pixelIs (shot, { 10 + 7, 10 + 14 }, caption, 1)); // inside the arrow
        EXPECT_TRUE (gui::pixelIs (shot, { 10 + 3, 10 + 14 }, pad, 1));     // beyond its tip
    }

    for (const auto& shot : gui::snapshots (rightBackdrop, "ZemArrowButton_right"))
    {
        EXPECT_TRUE (gui::pixelIs (shot, { 10, 10 }, pad, 1));
        EXPECT_TRUE (gui::pixelIs (shot, { 10 + 19, 10 }, panel, 6));
        EXPECT_TRUE (gui::pixelIs (shot, { 10 + 12, 10 + 14 }, caption, 1));
    }

    // The toggle state stands for holding, and the arrow must then draw in the caption colour's
    // contrasting shade at 0.3.
    right.setToggleState (true, juce::dontSendNotification); // held
    for (const auto& shot : gui::snapshots (rightBackdrop, "ZemArrowButton_right_held"))
        EXPECT_TRUE (gui::pixelIs (shot, { 10 + 12, 10 + 14 }, caption.contrasting (0.3f), 1));
}
