/*
 * Table-driven tests of ImageSlider's dragging and handle placement. Each DragCase builds a new
 * fader at 0.5, presses at (12, 60), then drags through offsets taken from that press point. It
 * then checks the value and the mode its FaderDrag settled on. The cases show that more than 10 px
 * sideways starts a fine drag, 11 px vertical or diagonal fixes a normal drag, shift snaps to
 * snapDivisions, and a disabled parent keeps the value. A second table checks getHandleTop against
 * style steps and value.
 */
#include "ui/controls/ImageSlider.h"

#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Move
{
    // Offsets are measured from the press point, not from the previous move.
    int dx;
    int dy;
};

struct DragCase
{
    const char* name;
    std::vector<Move> moves;
    bool shift;
    // With 0, shift behaves like a plain drag, as the shift case without snap divisions shows.
    int snapDivisions;
    bool parentEnabled;
    double expectedValue;
    FaderDrag::Mode expectedMode;
};

constexpr double kTolerance = 1.0e-4; // the fader's interval
} // namespace

// The fader starts every case at 0.5, 90 px for the full range, pressed in the middle of its well.
TEST (ImageSlider, DragDecidesBetweenFineAndNormalAndSnapsWithShift)
{
    // A fine drag moves 0.001 per px, so 100 px gives 0.1. With twelve divisions it is twelve
    // times slower. The start of 0.5 stays 0.5 on the 1/1200 grid, giving 0.5 + 0.1 / 12 ≈
    // 0.508333.
    const double fineOnTwelfths = std::round (0.5 * 1200.0) / 1200.0 + 0.1 / 12.0;
    // At 90 px per range, 9 px up gives 0.5 + 0.1 = 0.6. With shift and twelfths, 10 px up gives
    // 0.611, which snaps to 7/12 ≈ 0.5833. Turning fine after a small vertical move drops that
    // move: 11 px right from the start gives 0.511.
    const DragCase cases[] {
        { "10 px sideways stays undecided and moves nothing", { { 10, 0 } }, false, 0, true, 0.5, FaderDrag::undecided },
        { "11 px sideways becomes a fine drag", { { 11, 0 } }, false, 0, true, 0.511, FaderDrag::fine },
        { "fine drag 100 px right adds a tenth", { { 11, 0 }, { 100, 0 } }, false, 0, true, 0.6, FaderDrag::fine },
        { "fine drag to the left", { { -11, 0 }, { -50, 0 } }, false, 0, true, 0.45, FaderDrag::fine },
        { "fine drag on twelfths is twelve times slower", { { 11, 0 }, { 100, 0 } }, false, 12, true, fineOnTwelfths, FaderDrag::fine },
        { "fine drag stays fine when the mouse goes up", { { 11, 0 }, { 20, -40 } }, false, 0, true, 0.52, FaderDrag::fine },
        { "a vertical start is an ordinary drag", { { 0, -9 } }, false, 0, true, 0.6, FaderDrag::undecided },
        { "sideways after a small vertical move turns fine, from the start value", { { 0, -9 }, { 11, 0 } }, false, 0, true, 0.511, FaderDrag::fine },
        { "11 px vertical decides an ordinary drag for good", { { 0, -11 }, { 30, 0 } }, false, 0, true, 0.5, FaderDrag::normal },
        { "11 px diagonal decides an ordinary drag", { { 11, -2 }, { 40, -9 } }, false, 0, true, 0.6, FaderDrag::normal },
        { "shift snaps to twelfths", { { 0, -10 } }, true, 12, true, 7.0 / 12.0, FaderDrag::undecided },
        { "shift without snap divisions does nothing of its own", { { 0, -10 } }, true, 0, true, 0.5 + 10.0 / 90.0, FaderDrag::undecided },
        { "fine drag is clamped to the range", { { 11, 0 }, { 900, 0 } }, false, 0, true, 1.0, FaderDrag::fine },
        { "a disabled parent keeps the value on a fine drag", { { 11, 0 }, { 100, 0 } }, false, 0, false, 0.5, FaderDrag::undecided },
        { "a disabled parent keeps the value on a shift drag", { { 0, -30 } }, true, 12, false, 0.5, FaderDrag::undecided },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent;
        ImageSlider fader;
        parent.setBounds (0, 0, 100, 200);
        parent.addAndMakeVisible (fader);
        fader.setBounds (0, 0, 30, 119);
        fader.setStyle (0, 0);
        fader.snapDivisions = c.snapDivisions;
        fader.setValue (0.5, juce::dontSendNotification);
        // Under a disabled parent, the cases expect no value change and a drag left undecided.
        parent.setEnabled (c.parentEnabled);

        const gui::OnScreen screen (parent);
        const juce::ModifierKeys modifiers (c.shift ? juce::ModifierKeys::shiftModifier : 0);
        const juce::Point<float> start (12.0f, 60.0f);
        gui::mouseDown (fader, start, modifiers);
        for (const auto& move : c.moves)
            gui::mouseDrag (fader, start + juce::Point<float> ((float) move.dx, (float) move.dy), modifiers);

        EXPECT_NEAR (fader.getValue(), c.expectedValue, kTolerance);
        EXPECT_EQ (fader.getDrag().getMode(), c.expectedMode);
        // Mouse-up comes only after the checks, so the mode is read while the drag is still
        // active.
        gui::mouseUp (fader, start, modifiers);
    }
}

TEST (ImageSlider, HandleTopFollowsTheStyleSteps)
{
    struct HandleCase
    {
        int steps;
        double value;
        float expectedTop;
    };
    const HandleCase cases[] {
        { 3, 0.0, 57.25f }, { 3, 0.5, 44.25f }, { 3, 1.0, 31.25f },
        { 2, 0.0, 55.625f }, { 2, 1.0, 32.625f },
        { 0, 0.0, 82.0f }, { 0, 1.0, 5.0f }, { 0, 0.5, 43.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.steps << " steps at " << c.value);
        ImageSlider fader;
        fader.setStyle (c.steps, 1);
        fader.setValue (c.value, juce::dontSendNotification);
        EXPECT_FLOAT_EQ (fader.getHandleTop(), c.expectedTop);
    }
}
