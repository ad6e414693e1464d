/*
 * Checks the harness itself with a recorder component that paints two known colours and logs each
 * mouse event and key it receives. Shots are checked at both scales in component coordinates,
 * failing probes must name a PNG, and drags and clicks through an OnScreen must arrive with
 * positions, modifiers and click counts. A last test drives a stock button, slider and text
 * editor.
 */
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
// Records what reaches it, the way a control under test would see it.
struct MouseRecorder : juce::Component
{
    // The probes below expect exactly this: a full fill, then the 20 by 10 rectangle at (10, 10).
    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colour (0xff204060));
        g.setColour (juce::Colour (0xffe0c020));
        g.fillRect (10, 10, 20, 10);
    }
    // Position and modifiers are kept so drags can be checked for where they landed and which keys
    // and buttons were held.
    void mouseDown (const juce::MouseEvent& e) override { downs.add (e.position); lastMods = e.mods; }
    void mouseDrag (const juce::MouseEvent& e) override { drags.add (e.position); lastMods = e.mods; }
    // The click count is read here because it is what separates two single clicks from a double
    // click.
    void mouseUp (const juce::MouseEvent& e) override { ups.add (e.position); clicks = e.getNumberOfClicks(); }
    // Returning true makes pressKey report the key as used.
    bool keyPressed (const juce::KeyPress& key) override { keys.add (key); return true; }

    juce::Array<juce::Point<float>> downs, drags, ups;
    juce::Array<juce::KeyPress> keys;
    juce::ModifierKeys lastMods;
    int clicks = 0;
};
} // namespace

TEST (GuiHarness, SnapshotsAreSavedAtBothScalesAndProbedInComponentCoordinates)
{
    MouseRecorder recorder;
    recorder.setBounds (0, 0, 60, 30);

    const auto shots = gui::snapshots (recorder, "GuiHarness_recorder");
    ASSERT_EQ (shots.size(), 2u);
    for (const auto& shot : shots)
    {
        SCOPED_TRACE (testing::Message() << "scale " << shot.scale);
        EXPECT_TRUE (shot.png.existsAsFile());
        // A 60 by 30 component gives a 120 by 60 image at scale 2.
        EXPECT_EQ (shot.image.getWidth(), juce::roundToInt (60 * shot.scale));
        EXPECT_EQ (shot.image.getHeight(), juce::roundToInt (30 * shot.scale));
        EXPECT_TRUE (gui::pixelIs (shot, { 2, 2 }, juce::Colour (0xff204060)));
        EXPECT_TRUE (gui::areaIs (shot, { 10, 10, 20, 10 }, juce::Colour (0xffe0c020)));
        // Rows 0 to 8 stop one row short of the rectangle's top at y 10, so blending along its
        // edge at scale 2 cannot reach the area.
        EXPECT_TRUE (gui::areaLacks (shot, { 0, 0, 60, 9 }, juce::Colour (0xffe0c020)));

        // A deliberate failure: its message must carry the path of the PNG this shot was saved to.
        const auto failed = gui::pixelIs (shot, { 2, 2 }, juce::Colours::white);
        EXPECT_FALSE (failed);
        EXPECT_TRUE (juce::String (failed.message()).contains (shot.png.getFullPathName())) << failed.message();
    }
}

TEST (GuiHarness, AFailedProbeOnAnUnsavedShotSavesAPictureAndNamesIt)
{
    MouseRecorder recorder;
    recorder.setBounds (0, 0, 40, 40);
    // A shot rendered without a name has no file until a probe fails.
    const auto shot = gui::render (recorder, 2.0f);

    const auto failed = gui::pixelIs (shot, { 1, 1 }, juce::Colours::white);
    EXPECT_FALSE (failed);
    // The name is the running test's suite and name, then "-failed" and the scale suffix.
    const auto expectedFile = gui::screenshotFolder().getChildFile (
        "GuiHarness.AFailedProbeOnAnUnsavedShotSavesAPictureAndNamesIt-failed@2x.png");
    EXPECT_TRUE (expectedFile.existsAsFile());
    EXPECT_TRUE (juce::String (failed.message()).contains (expectedFile.getFullPathName())) << failed.message();
}

TEST (GuiHarness, MouseEventsReachTheComponentUnderThePointWithModifiers)
{
    juce::Component window;
    window.setBounds (100, 100, 200, 100);
    MouseRecorder recorder;
    recorder.setBounds (50, 20, 60, 30);
    window.addAndMakeVisible (recorder);
    // The window goes on screen; the recorder's points stay in its own coordinates despite its
    // offset inside the window.
    gui::OnScreen screen (window);

    // With 4 steps there are exactly 4 drag events, the last at the end point.
    gui::drag (recorder, { 5, 5 }, { 25, 15 }, juce::ModifierKeys::shiftModifier, 4);
    ASSERT_EQ (recorder.downs.size(), 1);
    EXPECT_EQ (recorder.downs[0], juce::Point<float> (5, 5));
    ASSERT_EQ (recorder.drags.size(), 4);
    EXPECT_EQ (recorder.drags.getLast(), juce::Point<float> (25, 15));
    EXPECT_TRUE (recorder.lastMods.isShiftDown());
    // No button was named, so the harness adds the left one.
    EXPECT_TRUE (recorder.lastMods.isLeftButtonDown());
    ASSERT_EQ (recorder.ups.size(), 1);

    // Two separate clicks are two single clicks; doubleClick is a double click.
    gui::click (recorder, { 10, 10 });
    EXPECT_EQ (recorder.clicks, 1);
    // Clicks are a second apart on the event clock, so this one still counts as a single click.
    gui::click (recorder, { 10, 10 });
    EXPECT_EQ (recorder.clicks, 1);
    gui::doubleClick (recorder, { 10, 10 });
    EXPECT_EQ (recorder.clicks, 2);
}

TEST (GuiHarness, FrameworkWidgetsRespondToClicksDragsAndKeys)
{
    juce::Component window;
    window.setBounds (0, 0, 300, 200);
    juce::TextButton button ("Press");
    button.setBounds (10, 10, 80, 30);
    int buttonClicks = 0;
    button.onClick = [&] { ++buttonClicks; };
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);
    slider.setBounds (10, 60, 200, 30);
    window.addAndMakeVisible (button);
    window.addAndMakeVisible (slider);
    gui::OnScreen screen (window);

    gui::click (button);
    EXPECT_EQ (buttonClicks, 1);

    // Dragging from x 20 to x 190 across a 200-wide slider with range 0 to 1 should leave a value
    // above 0.8.
    gui::drag (slider, { 20, 15 }, { 190, 15 });
    EXPECT_GT (slider.getValue(), 0.8);

    MouseRecorder recorder;
    recorder.setBounds (0, 100, 50, 50);
    window.addAndMakeVisible (recorder);
    EXPECT_TRUE (gui::pressKey (recorder, juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 'a')));
    ASSERT_EQ (recorder.keys.size(), 1);
    EXPECT_TRUE (recorder.keys[0].getModifiers().isCtrlDown());

    juce::TextEditor editor;
    editor.setBounds (100, 100, 150, 24);
    window.addAndMakeVisible (editor);
    // "Bass 2" followed by backspace removes the "2" and leaves "Bass ".
    EXPECT_TRUE (gui::typeText (editor, "Bass 2"));
    EXPECT_TRUE (gui::pressKey (editor, juce::KeyPress (juce::KeyPress::backspaceKey)));
    EXPECT_EQ (editor.getText(), "Bass ");
}
