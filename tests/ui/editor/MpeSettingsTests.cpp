/*
 * Drives the MPE settings panel inside a full editor. MpeRig opens the editor, then binds the
 * engine's MPE processor and the main panel's settings component, so each test can act on the
 * controls and read the processor's settings and flags. Clicks go through the message loop, so the
 * helpers wait for their effect before returning. The tests cover placement, showing and hiding,
 * the on switch's request to the audio thread, settings writes and reloads, the skew curve and
 * screenshots.
 */
#include "support/GuiHarness.h"
#include "ui/editor/EditorTestRig.h"
#include "ui/editor/ZemMpeSettingsComponent.h"

#include "engine/mpe/ZemMpeProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct MpeRig
{
    EditorTestRig rig;
    ZemMpeProcessor& mpe;
    ZemMpeSettingsComponent& panel;

    // The doubled parentheses make a comma expression, so rig.open() runs before the processor is
    // fetched. Because rig is declared first, it is built before both references, and the main
    // panel and its mpeSettings exist when panel binds.
    MpeRig() : mpe ((rig.open(), rig.core->getMpeProcessor())), panel (*rig.panel().mpeSettings) {}

    // A click arrives through the message loop.
    void togglePanel()
    {
        const bool wasShown = shown();
        rig.panel().mpePanelButton.triggerClick();
        // Waiting for a change rather than for a set state lets the helper work in either
        // direction of the toggle.
        waitUntil ([&] { return shown() != wasShown; });
    }
    void click (juce::Button& button)
    {
        const bool wasOn = button.getToggleState();
        button.triggerClick();
        waitUntil ([&] { return button.getToggleState() != wasOn; });
    }
    // Shown means attached to the main panel, not merely visible.
    bool shown() { return panel.getParentComponent() == &rig.panel(); }
};
} // namespace

TEST (MpeSettings, ControlsStandAtTheirPlaces)
{
    MpeRig r;
    // The panel sits at these bounds in the main panel and is drawn at 0.8 scale; the places below
    // are in the panel's own, unscaled coordinates.
    EXPECT_EQ (r.panel.getBounds(), juce::Rectangle<int> (301, 161, 590, 400));
    EXPECT_EQ (r.panel.getTransform(), juce::AffineTransform::scale (0.8f));
    const std::pair<juce::Component*, juce::Rectangle<int>> places[] {
        { r.panel.onButton.get(), { 50, 100, 100, 80 } },          { r.panel.bipolarTimbreButton.get(), { 50, 260, 100, 80 } },
        { r.panel.crossfade1Slider.get(), { 170, 70, 120, 160 } }, { r.panel.crossfade2Slider.get(), { 310, 70, 120, 160 } },
        { r.panel.riseSlider.get(), { 170, 230, 120, 160 } },      { r.panel.fallSlider.get(), { 310, 230, 120, 160 } },
        { r.panel.pressureSkewKnob.get(), { 450, 70, 120, 160 } }, { r.panel.closeButton.get(), { 500, 20, 50, 50 } },
        { r.panel.lockButton.get(), { 386, 20, 110, 50 } },
    };
    for (const auto& [control, bounds] : places)
        EXPECT_EQ (control->getBounds(), bounds) << control->getComponentID();
}

TEST (MpeSettings, ShowsAndHidesFromTheMpeAreaAndItsCloseButton)
{
    MpeRig r;
    EXPECT_FALSE (r.shown());
    r.togglePanel();
    EXPECT_TRUE (r.shown());
    // The panel must be the last child, so it is drawn above the rest.
    EXPECT_EQ (r.rig.panel().getChildComponent (r.rig.panel().getNumChildComponents() - 1), &r.panel);
    r.togglePanel();
    EXPECT_FALSE (r.shown());

    r.togglePanel();
    r.panel.closeButton->setToggleState (true, juce::sendNotificationSync); // the press of "X"
    EXPECT_FALSE (r.shown());
    // The close button falls back to off, ready for the next press.
    EXPECT_FALSE (r.panel.closeButton->getToggleState());

    // Written while the panel is hidden; showing the panel must reload the slider from the
    // settings.
    r.mpe.settings.rise = 0.7f;
    r.togglePanel();
    EXPECT_TRUE (r.shown());
    EXPECT_DOUBLE_EQ (r.panel.riseSlider->getValue(), 0.7);
}

TEST (MpeSettings, SwitchSetsTheParameterAndAsksTheAudioThreadForTheMode)
{
    MpeRig r;
    r.togglePanel();
    // Each click flips the switch: off to on, back off, then on again, ending on.
    for (const bool on : { true, false, true })
    {
        SCOPED_TRACE (on);
        r.click (*r.panel.onButton);
        EXPECT_EQ (r.panel.onButton->getToggleState(), on);
        EXPECT_EQ (r.rig.plainValue ("mpeEnabled"), on ? 1.0f : 0.0f);
        // The parameter and the request follow at once, but the mode itself only changes when the
        // audio thread serves requests.
        EXPECT_EQ (r.mpe.isMpeModeRequested(), on);
    }
    // The audio thread carries the switch out at its next sample.
    r.mpe.serveRequests();
    EXPECT_TRUE (r.mpe.isMpeMode());
}

TEST (MpeSettings, ControlsWriteTheSettingsAndReloadOnStateChanged)
{
    MpeRig r;
    r.togglePanel();
    // A synchronous slider change writes straight into the processor's atomic setting.
    r.panel.crossfade2Slider->setValue (0.42, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (r.mpe.settings.crossfade2.load(), 0.42f);
    r.click (*r.panel.bipolarTimbreButton);
    EXPECT_EQ (r.mpe.settings.bipolarTimbre.load(), r.panel.bipolarTimbreButton->getToggleState());
    r.click (*r.panel.lockButton);
    EXPECT_TRUE (r.mpe.settingsLocked.load());

    // A load elsewhere: the knobs follow, the four sliders write back their rounded values.
    r.mpe.settings.crossfade1 = 0.333f;
    r.mpe.settings.fall = 0.5f;
    r.mpe.settings.pressureScale = 0.337f;
    r.mpe.settings.bipolarTimbre = false;
    // The state change is delivered through the message loop, so the test waits for the controls
    // to follow.
    r.mpe.sendStateChanged();
    waitUntil ([&] { return std::abs (r.panel.crossfade1Slider->getValue() - 0.33) < 1.0e-9 && r.panel.fallSlider->getValue() == 0.5
                            && ! r.panel.bipolarTimbreButton->getToggleState(); });
    EXPECT_NEAR (r.panel.crossfade1Slider->getValue(), 0.33, 1.0e-9);
    // 0.333 shows as 0.33 and, being one of the written-back sliders, is stored as 0.33. The
    // pressure skew knob shows 0.337 as 0.34 but leaves the stored 0.337 alone.
    EXPECT_NEAR (r.mpe.settings.crossfade1.load(), 0.33f, 1.0e-6f);
    EXPECT_DOUBLE_EQ (r.panel.fallSlider->getValue(), 0.5);
    EXPECT_NEAR (r.panel.pressureSkewKnob->getValue(), 0.34, 1.0e-9);
    EXPECT_FLOAT_EQ (r.mpe.settings.pressureScale.load(), 0.337f);
    EXPECT_FALSE (r.panel.bipolarTimbreButton->getToggleState());
}

TEST (MpeSettings, SkewCurveRunsCornerToCorner)
{
    for (const float v : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        // At either end of x the curve gives 0 and 0.5, whatever the skew v.
        EXPECT_FLOAT_EQ (ZemSkewKnobComponent::curve (0.0f, v), 0.0f);
        EXPECT_FLOAT_EQ (ZemSkewKnobComponent::curve (1.0f, v), 0.5f);
    }
    EXPECT_FLOAT_EQ (ZemSkewKnobComponent::curve (0.5f, 0.5f), 0.25f); // linear
    EXPECT_FLOAT_EQ (ZemSkewKnobComponent::curve (0.5f, 0.0f), 0.125f); // x squared, halved
    // Skew 1 gives 0.375, the mirror of skew 0's 0.125 about the linear 0.25.
    EXPECT_FLOAT_EQ (ZemSkewKnobComponent::curve (0.5f, 1.0f), 0.375f);
}

TEST (MpeSettings, Screenshots)
{
    MpeRig r;
    gui::OnScreen screen (*r.rig.editor);
    gui::runMessageLoop (150); // the sequencer's views load once they show
    r.togglePanel();
    // dontSendNotification changes only what is drawn; the processor's settings stay as they were.
    r.panel.onButton->setToggleState (true, juce::dontSendNotification);
    r.panel.crossfade1Slider->setValue (0.8, juce::dontSendNotification);
    r.panel.pressureSkewKnob->setValue (0.2, juce::dontSendNotification);
    gui::snapshots (r.panel, "MpeSettingsPanel");
    gui::snapshots (*r.rig.editor, "EditorWithMpeSettings");
    r.togglePanel();
    gui::snapshots (*r.rig.editor, "EditorWithSequencer");
}
