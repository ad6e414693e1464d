/*
 * Tests two preset-browser controls through a GUI harness that clicks, renders and snapshots them.
 * A text button that "flashes" turns on at every click and turns itself off on a timer, silently;
 * a button without the flash simply toggles. A dialog component adds itself to an owner as its
 * topmost, full-size child, lays out a centred box with a row of buttons, and reports a button's
 * index on the mouse press. It then detaches from its owner, ignores the release, and survives
 * being deleted from its own callback.
 */
#include "support/GuiHarness.h"
#include "ui/controls/ZemButton.h"
#include "ui/presets/ZemDialogComponent.h"
#include "ui/presets/ZemFileBrowserTextButtonComponent.h"

#include <gtest/gtest.h>

namespace
{
// A text button set up as the browser sets up its five, with its reported states collected.
struct FlashingButton
{
    // Clicking toggles the state and it starts off, so a plain button's first click reports on.
    FlashingButton (bool flash)
    {
        button.caption = "RELOAD";
        button.flashEnabled = flash;
        button.scale = 1.0f;
        button.setClickingTogglesState (true);
        button.setToggleState (false, juce::dontSendNotification);
        button.setBounds (0, 0, 160, 40);
        // The lambda captures this, so a FlashingButton must stay where it was built; each test
        // constructs one in place.
        button.onClick = [this] { statesSeen.push_back (button.getToggleState()); };
    }

    ZemFileBrowserTextButtonComponent button;
    std::vector<bool> statesSeen;
};
} // namespace

TEST (BrowserTextButton, AFlashingButtonIsOnAtEveryClickAndOff200msAfterTheLast)
{
    FlashingButton flashing (true);
    gui::OnScreen screen (flashing.button);

    gui::click (flashing.button);
    gui::click (flashing.button); // within the flash
    // The second click lands while the flash is still on, yet it reports on again rather than
    // toggling off.
    EXPECT_EQ (flashing.statesSeen, std::vector<bool> ({ true, true }));
    EXPECT_TRUE (flashing.button.getToggleState());

    waitUntil ([&] { return ! flashing.button.getToggleState(); }); // the flash ends on a timer
    EXPECT_FALSE (flashing.button.getToggleState());
    EXPECT_EQ (flashing.statesSeen.size(), 2u); // going off reports nothing

    gui::click (flashing.button);
    // Once the flash has ended, the next click turns the button on again.
    EXPECT_EQ (flashing.statesSeen.back(), true);
}

TEST (BrowserTextButton, WithoutFlashItsStateSimplyToggles)
{
    FlashingButton plain (false);
    gui::OnScreen screen (plain.button);

    for (int i = 0; i < 3; ++i)
        gui::click (plain.button);
    // Waits long enough for any flash timer to fire, to show that none turns a plain button off.
    gui::runMessageLoop (300);
    // Starting off, three toggles give on, off, on.
    EXPECT_EQ (plain.statesSeen, std::vector<bool> ({ true, false, true }));
    EXPECT_TRUE (plain.button.getToggleState());
}

TEST (BrowserTextButton, DrawsADarkBoxWithALightCaptionAndInvertsWhilePressed)
{
    FlashingButton flashing (true);
    const auto up = gui::snapshot (flashing.button, "BrowserTextButton_up");
    EXPECT_TRUE (gui::pixelIs (up, { 3, 3 }, juce::Colour (0xff303030)));
    EXPECT_TRUE (gui::areaHas (up, { 40, 10, 80, 20 }, juce::Colour (0xffaaaaaa), 8));

    // Sets the pressed look directly, with no mouse involved.
    flashing.button.setState (juce::Button::buttonDown);
    const auto down = gui::snapshot (flashing.button, "BrowserTextButton_down");
    EXPECT_TRUE (gui::pixelIs (down, { 3, 3 }, juce::Colour (0xffaaaaaa)));
    EXPECT_TRUE (gui::areaHas (down, { 40, 10, 80, 20 }, juce::Colour (0xff121212), 8));

    flashing.button.setState (juce::Button::buttonNormal);
    juce::Component disabledParent;
    disabledParent.setBounds (0, 0, 160, 40);
    disabledParent.addAndMakeVisible (flashing.button);
    // A disabled parent makes the button disabled, so the caption must turn grey and lose its
    // normal colour.
    disabledParent.setEnabled (false);
    const auto disabled = gui::render (flashing.button);
    EXPECT_TRUE (gui::areaHas (disabled, { 40, 10, 80, 20 }, juce::Colour (0xff777777), 8));
    EXPECT_TRUE (gui::areaLacks (disabled, { 40, 10, 80, 20 }, juce::Colour (0xffaaaaaa), 8));
}

TEST (BrowserDialog, ReportsThePressedButtonOnThePressAndLeavesItsOwner)
{
    for (const int pressed : { 0, 1 })
    {
        SCOPED_TRACE (pressed);
        juce::Component owner;
        owner.setBounds (0, 0, 800, 500);
        gui::OnScreen screen (owner);

        auto dialog = std::make_unique<ZemDialogComponent> (&owner, "Delete the Preset \"Bass 1\" ?", juce::StringArray { "CANCEL", "YES" },
                                                           0.68f, 19.0f * 0.68f);
        std::vector<int> results;
        dialog->onResult = [&results] (int index) { results.push_back (index); };

        EXPECT_EQ (dialog->getParentComponent(), &owner);
        EXPECT_EQ (dialog->getBounds(), owner.getLocalBounds());
        // Being the last child puts the dialog above the owner's other children.
        EXPECT_EQ (owner.getIndexOfChildComponent (dialog.get()), owner.getNumChildComponents() - 1);
        // The box is centred in the 800 by 500 owner: 196 + 408 + 196 = 800 and 148 + 204 + 148 =
        // 500.
        EXPECT_EQ (dialog->boxBounds, juce::Rectangle<int> (196, 148, 408, 204));
        // The two buttons share the box's bottom edge, from y 352 - 31 to 352. The second starts
        // at 196 + 204 = 400.
        EXPECT_EQ (dialog->buttons[0]->getBounds(), juce::Rectangle<int> (196, 352 - 31, 203, 31));
        EXPECT_EQ (dialog->buttons[1]->getBounds(), juce::Rectangle<int> (400, 352 - 31, 203, 31));

        if (pressed == 0)
            gui::snapshots (*dialog, "BrowserDialog_delete");

        auto& button = *dialog->buttons[pressed];
        // A press alone, with no release, must already report.
        gui::mouseDown (button, button.getLocalBounds().getCentre().toFloat());
        EXPECT_EQ (results, std::vector<int> ({ pressed }));
        // The dialog leaves its owner, but the unique_ptr still holds it, so it is not yet
        // deleted.
        EXPECT_EQ (dialog->getParentComponent(), nullptr);
        // The release reports the button off, which the dialog ignores.
        button.setToggleState (false, juce::sendNotification);
        EXPECT_EQ (results.size(), 1u);
    }
}

TEST (BrowserDialog, MayBeDeletedByItsOwnCallback)
{
    juce::Component owner;
    owner.setBounds (0, 0, 600, 400);
    gui::OnScreen screen (owner);

    auto dialog = std::make_unique<ZemDialogComponent> (&owner, "Sure?", juce::StringArray { "CANCEL", "YES" }, 1.0f, 19.0f);
    int result = -1;
    // The callback destroys the dialog while it is still handling the press, so nothing may touch
    // the dialog after onResult returns.
    dialog->onResult = [&] (int index) { result = index; dialog.reset(); };

    auto& yes = *dialog->buttons[1];
    gui::mouseDown (yes, yes.getLocalBounds().getCentre().toFloat());
    EXPECT_EQ (result, 1);
    EXPECT_EQ (dialog, nullptr);
    EXPECT_EQ (owner.getNumChildComponents(), 0);
}

TEST (BrowserDialog, DrawsAVeilAndADarkBoxWithTheQuestion)
{
    juce::Component owner;
    owner.setBounds (0, 0, 800, 500);
    // Rendered off screen, with a callback that does nothing.
    ZemDialogComponent dialog (&owner, "Delete the Preset \"Bass 1\" ?", { "CANCEL", "YES" }, 1.0f, 19.0f);
    dialog.onResult = [] (int) {};

    const auto shot = gui::render (dialog);
    // The translucent veil covers the owner outside the box, and the box's dark fill shows at
    // 110,110.
    EXPECT_TRUE (gui::pixelIs (shot, { 10, 10 }, juce::Colour (0x66000000)));
    EXPECT_TRUE (gui::pixelIs (shot, { 110, 110 }, juce::Colour (0xff121212)));
    EXPECT_TRUE (gui::areaHas (shot, { 140, 140, 520, 30 }, juce::Colour (0xffaaaaaa), 8));
}
