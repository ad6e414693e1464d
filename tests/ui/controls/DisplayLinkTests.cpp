/*
 * Tests how a ZemDisplay learns which parameter to show. ZemSliderAttachments bind each fader to a
 * tree parameter and to the display, and moving the mouse onto a fader makes its parameter the one
 * shown. The display changes its lines only when timerCallback runs, so each test calls it
 * directly as one tick. Other tests cover text set through setText, a program rename, an
 * attachment clearing the fader's display callback when destroyed, and a keyboard strip that reads
 * its display pointer when a wheel is touched.
 */
#include "ui/controls/ImageSlider.h"
#include "ui/controls/ZemDisplay.h"
#include "ui/controls/ZemKeyboardComponent.h"
#include "ui/controls/ZemSliderAttachment.h"

#include "processor/ProcessorTestRig.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
// A display on a processor, with a fader on "filtercutoff" and one on "volume".
struct DisplayFixture : testing::Test
{
    DisplayFixture()
    {
        panel.setBounds (0, 0, 100, 130);
        panel.addAndMakeVisible (cutoffFader);
        panel.addAndMakeVisible (volumeFader);
        cutoffFader.setBounds (0, 0, 30, 119);
        volumeFader.setBounds (40, 0, 30, 119);
    }

    // Moves the mouse from outside onto the fader.
    void enter (ImageSlider& fader)
    {
        // (90, 125) is on the panel but below both faders, which end at y 119, and right of the
        // volume fader, which spans x 40 to 70. The next move onto the fader is therefore an entry
        // from outside.
        gui::mouseMove (panel, { 90.0f, 125.0f });
        gui::mouseMove (fader, { 12.0f, 60.0f });
    }

    // Members are built in declaration order. The rig comes first because the display and the tree
    // refer to rig.core. The attachments come after the display and both faders, which they take
    // by reference. The screen comes last, so the panel goes on screen fully wired.
    ProcessorTestRig rig;
    juce::Component panel;
    ZemDisplay display { *rig.core };
    ImageSlider cutoffFader;
    ImageSlider volumeFader;
    juce::AudioProcessorValueTreeState& tree = *rig.core->getParams().treeState;
    // The ID is handed over as a temporary: the attachment must keep its own copy.
    ZemSliderAttachment cutoff { tree, juce::String ("filter") + "cutoff", cutoffFader, &display };
    ZemSliderAttachment volume { tree, "volume", volumeFader, &display };
    gui::OnScreen screen { panel };
};
} // namespace

TEST_F (DisplayFixture, ShowsTheProgramNameAndNothingElseBeforeAnythingIsTouched)
{
    // A tick with no fader entered leaves both lines empty and shows only the program name.
    display.timerCallback();
    EXPECT_EQ (display.getProgramName(), rig.core->getCurrentProgramName());
    EXPECT_TRUE (display.getNameLine().isEmpty());
    EXPECT_TRUE (display.getValueLine().isEmpty());
}

TEST_F (DisplayFixture, ShowsTheTouchedParameterAfterOneTickAndFollowsOnlyIt)
{
    // The display shows ten times the fader value, so 0.25 reads "2.50". Setting the value before
    // entering shows that the tick reads the current value.
    cutoffFader.setValue (0.25, juce::sendNotificationSync);
    enter (cutoffFader);
    EXPECT_TRUE (display.getNameLine().isEmpty()); // nothing before the tick
    display.timerCallback();
    EXPECT_EQ (display.getNameLine(), "Filter Cutoff:");
    EXPECT_EQ (display.getValueLine(), "2.50");

    // Volume changes without being entered, so the display keeps following the cutoff.
    volumeFader.setValue (0.9, juce::sendNotificationSync);
    display.timerCallback();
    EXPECT_EQ (display.getNameLine(), "Filter Cutoff:");
    EXPECT_EQ (display.getValueLine(), "2.50");

    cutoffFader.setValue (0.75, juce::sendNotificationSync);
    display.timerCallback();
    EXPECT_EQ (display.getValueLine(), "7.50");

    // Entering volume switches the display to it. The 0.9 set earlier shows as "9.00".
    enter (volumeFader);
    display.timerCallback();
    EXPECT_EQ (display.getNameLine(), "Volume:");
    EXPECT_EQ (display.getValueLine(), "9.00");
}

TEST_F (DisplayFixture, KeepsTextSetFromOutsideUntilAParameterIsEntered)
{
    enter (cutoffFader);
    display.timerCallback();

    // setText adds a colon to the name. The cutoff change that follows does not replace it; only a
    // fresh entry does.
    display.setText ("EDIT NOTE LENGTH", "");
    EXPECT_EQ (display.getNameLine(), "EDIT NOTE LENGTH:");
    cutoffFader.setValue (0.1, juce::sendNotificationSync);
    display.timerCallback();
    EXPECT_EQ (display.getNameLine(), "EDIT NOTE LENGTH:");
    EXPECT_TRUE (display.getValueLine().isEmpty());

    enter (cutoffFader);
    display.timerCallback();
    EXPECT_EQ (display.getNameLine(), "Filter Cutoff:");
}

TEST_F (DisplayFixture, ShowsARenameWithinOneTick)
{
    // The first tick takes the old name, and the rename shows on the next tick.
    display.timerCallback();
    rig.core->setCurrentProgramName ("Renamed Bass");
    display.timerCallback();
    EXPECT_EQ (display.getProgramName(), "Renamed Bass");
}

TEST (ZemSliderAttachment, GoingAwayUnhooksTheSlider)
{
    ProcessorTestRig rig;
    ZemDisplay display (*rig.core);
    juce::Component panel;
    ImageSlider fader;
    panel.setBounds (0, 0, 60, 130);
    panel.addAndMakeVisible (fader);
    fader.setBounds (0, 0, 30, 119);
    const gui::OnScreen screen (panel);
    auto attachment = std::make_unique<ZemSliderAttachment> (*rig.core->getParams().treeState, "volume", fader, &display);
    // While the attachment exists, it is the fader's display callback.
    EXPECT_EQ (fader.getDisplayCallback(), attachment.get());

    attachment.reset();
    EXPECT_EQ (fader.getDisplayCallback(), nullptr);
    // (50, 125) is on the panel but off the fader, so the next move is an entry. With the callback
    // gone, neither the entry nor the value change reaches the display.
    gui::mouseMove (panel, { 50.0f, 125.0f });
    gui::mouseMove (fader, { 12.0f, 60.0f });
    fader.setValue (0.3, juce::sendNotificationSync);
    display.timerCallback();
    EXPECT_TRUE (display.getNameLine().isEmpty());
}

// The panel builds its keyboard strip before its display: the wheels must reach the display the
// strip holds when they are touched, not the one it held when they were bound.
TEST (ZemKeyboardComponent, WheelsReportToTheDisplayGivenAfterConstruction)
{
    ProcessorTestRig rig;
    ZemKeyboardComponent strip (*rig.core, nullptr);
    // The wheel is made visible before the bounds are set, so the layout includes it.
    strip.modulationWheelSlider.setVisible (true);
    strip.setBounds (0, 0, 1192, 158);
    const gui::OnScreen screen (strip);
    // With a null display, touching the wheel must do nothing.
    gui::mouseMove (strip.pitchWheelSlider, { 18.0f, 78.0f }); // no display yet: nothing happens

    ZemDisplay display (*rig.core);
    // The display is assigned only now. The following touch must still reach it.
    strip.display = &display;
    gui::mouseMove (strip.modulationWheelSlider, { 18.0f, 78.0f });
    display.timerCallback();
    EXPECT_EQ (display.getNameLine(), "modulation wheel:");
}
