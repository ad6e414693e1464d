/*
 * Checks how the editor window handles its size. The canvas is 1192 wide, and 556 high without the
 * keyboard or 722 with it; the window shows it scaled. Each test opens an EditorTestRig with
 * stored settings, then checks the window size, the panel's scale transform and the keyboard
 * button. It then waits for the scale the editor stores after resizing. The cases cover the stored
 * keyboard flag, stored scales inside and outside the limits, the keyboard toggle, constrained
 * resizes and sizes forced by a host.
 */
#include "support/GuiHarness.h"
#include "ui/editor/EditorTestRig.h"
#include "ui/editor/MainPanelLayout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A missing value reads as "none", which parses to 0, so an unstored scale never matches the
// positive scales the tests wait for.
double storedScale (EditorTestRig& rig) { return rig.settings().getValue ("scale", "none").getDoubleValue(); }

// The editor stores its scale 100 ms after the last resize; on a loaded machine the timer may come
// much later, so this waits for the expected value and returns what is stored then.
double storedScaleOnceSettled (EditorTestRig& rig, double expected)
{
    EditorTestRig::runMessageLoopUntil ([&] { return std::abs (storedScale (rig) - expected) <= 1.0e-5; });
    return storedScale (rig);
}
} // namespace

TEST (ZemComponent, OpensAtTheCanvasSizeOfTheStoredKeyboardState)
{
    struct Case
    {
        const char* keyboardVisible; // nullptr: never stored
        int height;
        const char* caption;
        bool keyboardShown;
    };
    // With no stored flag, or with "0", the keyboard is hidden; "1" shows it and makes the canvas
    // 722 high.
    const Case cases[] { { nullptr, 556, "SHOW KEYB", false }, { "0", 556, "SHOW KEYB", false }, { "1", 722, "HIDE KEYB", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.keyboardVisible == nullptr ? "no setting" : c.keyboardVisible);
        EditorTestRig rig;
        if (c.keyboardVisible != nullptr)
            rig.settings().setValue ("keyboardvisible", c.keyboardVisible);
        auto& editor = rig.open();
        EXPECT_EQ (editor.getWidth(), 1192);
        EXPECT_EQ (editor.getHeight(), c.height);
        EXPECT_EQ (rig.panel().getBounds(), juce::Rectangle<int> (0, 0, 1192, c.height));
        EXPECT_EQ (editor.getKeyboardButton().caption, c.caption);
        // The button is on while the keyboard is hidden, when its caption offers to show it.
        EXPECT_EQ (editor.getKeyboardButton().getToggleState(), ! c.keyboardShown);
        EXPECT_EQ (rig.panel().keyboardPanel.isVisible(), c.keyboardShown);
        EXPECT_EQ (editor.getKeyboardButton().getParentComponent(), &rig.panel());
        EXPECT_EQ (editor.getKeyboardButton().getBounds(), juce::Rectangle<int> (1068, 526, 100, 24));

        EXPECT_NEAR (storedScaleOnceSettled (rig, 1.0), 1.0, 1.0e-5) << "the scale is stored once the window has settled";
    }
}

TEST (ZemComponent, RestoresTheStoredScaleWithinTheWindowLimits)
{
    struct Case
    {
        const char* stored;
        int expectedWidth; // 0: only the limits and the aspect ratio are checked
        int expectedHeight;
    };
    // 1.5 and 0.75 give 1192 by 556 scaled. 0.05 and 6 lie outside the limits, and 2.5 would give
    // a width of 2980, over 2000, so these three are only checked against the limits and the
    // aspect ratio.
    const Case cases[] { { "1.5", 1788, 834 }, { "0.75", 894, 417 }, { "0.05", 0, 0 }, { "6", 0, 0 }, { "2.5", 0, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        EditorTestRig rig;
        rig.settings().setValue ("scale", c.stored);
        auto& editor = rig.open();
        const int w = editor.getWidth(), h = editor.getHeight();
        if (c.expectedWidth > 0)
        {
            EXPECT_EQ (w, c.expectedWidth);
            EXPECT_EQ (h, c.expectedHeight);
        }
        // Whatever was stored, the window's shorter side is at least 298 and its longer side at
        // most 2000.
        EXPECT_GE (juce::jmin (w, h), 298);
        EXPECT_LE (juce::jmax (w, h), 2000);
        EXPECT_NEAR ((double) w / h, 1192.0 / 556.0, 0.02) << w << " x " << h;

        EXPECT_NEAR (storedScaleOnceSettled (rig, w / 1192.0), w / 1192.0, 1.0e-5) << "the scale the window ended at is stored";
        EXPECT_NEAR (rig.panel().getTransform().mat00, w / 1192.0, 1.0e-5) << "the canvas fills the window";
    }
}

TEST (ZemComponent, KeyboardButtonSwitchesSizeLayoutAndSettingAtTheSameScale)
{
    EditorTestRig rig;
    rig.settings().setValue ("scale", "1.5");
    auto& editor = rig.open();
    ASSERT_EQ (editor.getBounds().getWidth(), 1788);
    ASSERT_EQ (editor.getHeight(), 834);
    auto* display = rig.panel().findPart ("display");

    editor.getKeyboardButton().setToggleState (false, juce::sendNotificationSync); // "SHOW KEYB" clicked
    EXPECT_EQ (editor.getWidth(), 1788);
    // At scale 1.5, the 722-high canvas makes a window 1083 high, while the panel keeps its canvas
    // height.
    EXPECT_EQ (editor.getHeight(), 1083);
    EXPECT_EQ (rig.panel().getHeight(), 722);
    EXPECT_TRUE (rig.panel().keyboardPanel.isVisible());
    EXPECT_EQ (editor.getKeyboardButton().caption, "HIDE KEYB");
    // The display part grows from 46 to 80 high in the layout with the keyboard.
    EXPECT_EQ (display->getBounds(), juce::Rectangle<int> (33, 324, 192, 80));
    EXPECT_EQ (rig.settings().getValue ("keyboardvisible"), "1");
    EXPECT_NEAR (storedScaleOnceSettled (rig, 1.5), 1.5, 1.0e-5);

    editor.getKeyboardButton().setToggleState (true, juce::sendNotificationSync); // "HIDE KEYB" clicked
    EXPECT_EQ (editor.getHeight(), 834);
    EXPECT_FALSE (rig.panel().keyboardPanel.isVisible());
    EXPECT_EQ (display->getBounds(), juce::Rectangle<int> (33, 324, 192, 46));
    // The stored flag follows each toggle.
    EXPECT_EQ (rig.settings().getValue ("keyboardvisible"), "0");
}

TEST (ZemComponent, ResizingKeepsTheAspectRatioAndStoresTheScale)
{
    for (const bool keyboardShown : { false, true })
    {
        SCOPED_TRACE (keyboardShown ? "keyboard shown" : "keyboard hidden");
        EditorTestRig rig;
        rig.settings().setValue ("keyboardvisible", keyboardShown ? "1" : "0");
        auto& editor = rig.open();
        const double aspect = 1192.0 / (keyboardShown ? 722.0 : 556.0);
        // A wide, a tall and an oversized request. The constrainer keeps the canvas aspect and the
        // 2000 limit, so the 3000 square comes back smaller.
        for (const auto wanted : { juce::Rectangle<int> (0, 0, 1500, 600), juce::Rectangle<int> (0, 0, 700, 900), juce::Rectangle<int> (0, 0, 3000, 3000) })
        {
            editor.setBoundsConstrained (wanted); // what the corner grip and the host do
            EXPECT_NEAR ((double) editor.getWidth() / editor.getHeight(), aspect, 0.02) << editor.getWidth() << " x " << editor.getHeight();
            EXPECT_LE (juce::jmax (editor.getWidth(), editor.getHeight()), 2000);
        }
        // The stored scale is that of the last size.
        EXPECT_NEAR (storedScaleOnceSettled (rig, editor.getWidth() / 1192.0), editor.getWidth() / 1192.0, 1.0e-5);
    }
}

TEST (ZemComponent, AForcedSizeOfAnotherShapeShowsTheWholeCanvas)
{
    for (const bool keyboardShown : { false, true })
    {
        SCOPED_TRACE (keyboardShown ? "keyboard shown" : "keyboard hidden");
        EditorTestRig rig;
        rig.settings().setValue ("keyboardvisible", keyboardShown ? "1" : "0");
        auto& editor = rig.open();
        auto& panel = rig.panel();
        const int canvasHeight = keyboardShown ? 722 : 556;
        const struct
        {
            int width, height;
            bool fillsWidth; // else it fills the height
        } cases[] {
            { 1192, canvasHeight, true }, { 2000, 600, false }, { 1192, 400, false }, { 700, 1500, true },
            { 1788, canvasHeight * 3 / 2, true }, { 900, 900, true }, { 1600, canvasHeight, false },
        };
        // Without the keyboard, 2000 by 600 is wider than 1192 by 556, so the height limits the
        // canvas and it fills the height; 900 by 900 is taller, so it fills the width.
        for (const auto& c : cases)
        {
            editor.setSize (c.width, c.height); // a host that ignores the offered shape
            const auto name = juce::String (c.width) + " x " + juce::String (c.height);
            // The check runs twice, once straight after the forced size and again after the store
            // timer has run, so storing the scale must not shrink or move the canvas.
            for (int settle = 0; settle < 2; ++settle)
            {
                const auto shown = panel.getBounds().toFloat().transformedBy (panel.getTransform());
                // The canvas as drawn, with its transform, must lie inside the window (0.01 px
                // covers float rounding) and reach within 1 px of the window along the side that
                // limits it.
                EXPECT_TRUE (editor.getLocalBounds().toFloat().expanded (0.01f).contains (shown)) << name << ": " << shown.toString();
                if (c.fillsWidth)
                    EXPECT_GE (shown.getWidth(), (float) c.width - 1.0f) << name;
                else
                    EXPECT_GE (shown.getHeight(), (float) c.height - 1.0f) << name;
                // The scale stored after the resize keeps it so.
                EditorTestRig::runMessageLoopUntil ([&] { return ! editor.isTimerRunning(); });
            }
            // Only the wide case is kept as a screenshot.
            if (c.width == 2000 && c.height == 600)
                gui::snapshots (editor, juce::String ("Editor_forcedWide_") + (keyboardShown ? "keyboard" : "noKeyboard"));
        }
    }
}
