#include "ui/controls/ImageSlider.h"
#include "ui/controls/ZemDisplay.h"
#include "ui/controls/ZemKeyboardComponent.h"
#include "ui/controls/ZemSliderAttachment.h"

#include "processor/ProcessorTestRig.h"
#include "ui/controls/MouseDriver.h"

#include <gtest/gtest.h>

namespace
{
// A display on a processor, with a fader on "filtercutoff" and one on "volume".
struct DisplayFixture : testing::Test
{
    ProcessorTestRig rig;
    ZemDisplay display { *rig.core };
    ImageSlider cutoffFader;
    ImageSlider volumeFader;
    juce::AudioProcessorValueTreeState& tree = *rig.core->getParams().treeState;
    // The ID is handed over as a temporary: the attachment must keep its own copy.
    ZemSliderAttachment cutoff { tree, juce::String ("filter") + "cutoff", cutoffFader, &display };
    ZemSliderAttachment volume { tree, "volume", volumeFader, &display };
};
} // namespace

TEST_F (DisplayFixture, ShowsTheProgramNameAndNothingElseBeforeAnythingIsTouched)
{
    display.timerCallback();
    EXPECT_EQ (display.getProgramName(), rig.core->getCurrentProgramName());
    EXPECT_TRUE (display.getNameLine().isEmpty());
    EXPECT_TRUE (display.getValueLine().isEmpty());
}

TEST_F (DisplayFixture, ShowsTheTouchedParameterAfterOneTickAndFollowsOnlyIt)
{
    cutoffFader.setValue (0.25, juce::sendNotificationSync);
    MouseDriver (cutoffFader).enter();
    EXPECT_TRUE (display.getNameLine().isEmpty()); // nothing before the tick
    display.timerCallback();
    EXPECT_EQ (display.getNameLine(), "Filter Cutoff:");
    EXPECT_EQ (display.getValueLine(), "2.50");

    volumeFader.setValue (0.9, juce::sendNotificationSync);
    display.timerCallback();
    EXPECT_EQ (display.getNameLine(), "Filter Cutoff:");
    EXPECT_EQ (display.getValueLine(), "2.50");

    cutoffFader.setValue (0.75, juce::sendNotificationSync);
    display.timerCallback();
    EXPECT_EQ (display.getValueLine(), "7.50");

    MouseDriver (volumeFader).enter();
    display.timerCallback();
    EXPECT_EQ (display.getNameLine(), "Volume:");
    EXPECT_EQ (display.getValueLine(), "9.00");
}

TEST_F (DisplayFixture, KeepsTextSetFromOutsideUntilAParameterIsEntered)
{
    MouseDriver (cutoffFader).enter();
    display.timerCallback();

    display.setText ("EDIT NOTE LENGTH", "");
    EXPECT_EQ (display.getNameLine(), "EDIT NOTE LENGTH:");
    cutoffFader.setValue (0.1, juce::sendNotificationSync);
    display.timerCallback();
    EXPECT_EQ (display.getNameLine(), "EDIT NOTE LENGTH:");
    EXPECT_TRUE (display.getValueLine().isEmpty());

    MouseDriver (cutoffFader).enter();
    display.timerCallback();
    EXPECT_EQ (display.getNameLine(), "Filter Cutoff:");
}

TEST_F (DisplayFixture, ShowsARenameWithinOneTick)
{
    display.timerCallback();
    rig.core->setCurrentProgramName ("Renamed Bass");
    display.timerCallback();
    EXPECT_EQ (display.getProgramName(), "Renamed Bass");
}

TEST (ZemSliderAttachment, GoingAwayUnhooksTheSlider)
{
    ProcessorTestRig rig;
    ZemDisplay display (*rig.core);
    ImageSlider fader;
    auto attachment = std::make_unique<ZemSliderAttachment> (*rig.core->getParams().treeState, "volume", fader, &display);
    EXPECT_EQ (fader.getDisplayCallback(), attachment.get());

    attachment.reset();
    EXPECT_EQ (fader.getDisplayCallback(), nullptr);
    MouseDriver (fader).enter();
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
    MouseDriver (strip.pitchWheelSlider).enter(); // no display yet: nothing happens

    ZemDisplay display (*rig.core);
    strip.display = &display;
    MouseDriver (strip.modulationWheelSlider).enter();
    display.timerCallback();
    EXPECT_EQ (display.getNameLine(), "modulation wheel:");
}
