#include "EditorTestRig.h"

#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

namespace
{
TuningTable& tuningOf (EditorTestRig& rig) { return rig.core->getSynthEngine().getEngineState().tuning; }

void setParameter (EditorTestRig& rig, const char* id, float normalised)
{
    rig.parameter (id).setValueNotifyingHost (normalised);
    EditorTestRig::runMessageLoop (50);
}

// A momentary button's press and release as the panel hears them: on, then off.
void press (juce::Button& button)
{
    button.setToggleState (true, juce::sendNotification);
    button.setToggleState (false, juce::sendNotification);
}

bool isOn (EditorTestRig& rig, const char* id) { return rig.parameter (id).getValue() > 0.5f; }
} // namespace

TEST (MainPanelBehaviour, ReadOutsShowTheirTexts)
{
    EditorTestRig rig;
    rig.open();
    gui::OnScreen screen (*rig.editor);
    auto& panel = rig.panel();

    struct Case
    {
        const char* parameter;
        float value;
        juce::Label ZemScalableComponent::*label;
        const char* text;
    };
    const Case cases[] {
        { "arpseqlength", 0.0f, &ZemScalableComponent::stepsLabel, "1 Steps" },
        { "arpseqlength", 1.0f, &ZemScalableComponent::stepsLabel, "96 Steps" },
        { "masterfinetune", 0.25f, &ZemScalableComponent::fineTuneLabel, "-0.50" },
        { "masterfinetune", 0.5f, &ZemScalableComponent::fineTuneLabel, "0.00" },
        { "masterfinetune", 1.0f, &ZemScalableComponent::fineTuneLabel, "1.00" },
    };
    for (const auto& c : cases)
    {
        setParameter (rig, c.parameter, c.value);
        EditorTestRig::runMessageLoopUntil ([&] { return (panel.*c.label).getText() == c.text; });
        EXPECT_EQ ((panel.*c.label).getText(), c.text) << c.parameter << " " << c.value;
    }

    // The rate read-outs show what the engine published, made into text here.
    EditorTestRig::runMessageLoop (250);
    EXPECT_EQ (panel.lfoRateLabel.getText(), rig.core->getParams().lfoRateText.getText());
    EXPECT_EQ (panel.tempoLabel.getText(), rig.core->getParams().arpSeqTempoText.getText());
    EXPECT_TRUE (panel.lfoRateLabel.getText().isNotEmpty());
}

TEST (MainPanelBehaviour, TuningStatusLine)
{
    EditorTestRig rig;
    rig.open();
    gui::OnScreen screen (*rig.editor);
    auto& tuning = tuningOf (rig);
    struct Case
    {
        bool mts;
        const char* name;
        const char* status;
    };
    const Case cases[] {
        { false, "", "Microtuning Disabled" },
        { false, "scale.tun", "scale.tun" },
        { true, "scale.tun", "MTS server not connected!" },
        { true, "", "MTS server not connected!" },
    };
    for (const auto& c : cases)
    {
        tuning.mtsEnabled = c.mts;
        tuning.name = juce::String (c.name);
        EXPECT_EQ (ZemScalableComponent::tuningStatusText (tuning), c.status);
        EditorTestRig::runMessageLoopUntil ([&] { return rig.panel().tuningLabel.getText() == c.status; });
        EXPECT_EQ (rig.panel().tuningLabel.getText(), c.status);
    }
    tuning.mtsEnabled = false;
}

TEST (MainPanelBehaviour, ExclusiveGroupsHoldThroughClicks)
{
    EditorTestRig rig;
    rig.open();
    gui::OnScreen screen (*rig.editor);
    auto& panel = rig.panel();

    setParameter (rig, "arpenabled", 1.0f);
    setParameter (rig, "seqenabled", 1.0f);
    setParameter (rig, "polymode", 0.0f);
    gui::click (panel.polymode);
    EXPECT_TRUE (isOn (rig, "polymode"));
    EXPECT_FALSE (isOn (rig, "arpenabled"));
    EXPECT_FALSE (isOn (rig, "seqenabled"));
    // Turning it off touches nothing else.
    gui::click (panel.polymode);
    EXPECT_FALSE (isOn (rig, "polymode"));
    EXPECT_FALSE (isOn (rig, "arpenabled"));
    EXPECT_FALSE (isOn (rig, "seqenabled"));

    gui::click (panel.arpenabled);
    gui::click (panel.seqenabled);
    EXPECT_TRUE (isOn (rig, "seqenabled"));
    EXPECT_FALSE (isOn (rig, "arpenabled"));

    for (const char* id : { "fmsaw", "fmpulse", "fmsubosc", "fmnoise" })
        setParameter (rig, id, 1.0f);
    const std::pair<const char*, juce::Button*> fm[] { { "fmsaw", &panel.fmsaw }, { "fmpulse", &panel.fmpulse }, { "fmsubosc", &panel.fmsubosc }, { "fmnoise", &panel.fmnoise } };
    for (const auto& [id, button] : fm)
    {
        if (isOn (rig, id))
            gui::click (*button); // off first, so that the click below turns it on
        gui::click (*button);
        for (const auto& [otherId, other] : fm)
            EXPECT_EQ (isOn (rig, otherId), juce::String (otherId) == juce::String (id)) << id << " then " << otherId;
    }
}

TEST (MainPanelBehaviour, UndoAndRedoStepTheParametersBackAndForth)
{
    EditorTestRig rig;
    rig.open();
    gui::OnScreen screen (*rig.editor);
    auto& panel = rig.panel();
    auto& undo = rig.core->getParams().undoManager;
    auto& tree = *rig.core->getParams().treeState;
    EditorTestRig::runMessageLoop (700); // the tree takes up the loaded preset's values on a timer
    undo.clearUndoHistory();

    // A change recorded in the host tree with the parameters' undo manager, as the tree records
    // every parameter change it takes up.
    const float before = rig.plainValue ("volume");
    const float after = rig.parameter ("volume").convertFrom0to1 (before > rig.parameter ("volume").convertFrom0to1 (0.5f) ? 0.1f : 0.9f);
    undo.beginNewTransaction();
    tree.state.getChildWithProperty ("id", "volume").setProperty ("value", after, &undo);
    undo.beginNewTransaction();
    ASSERT_NEAR (rig.plainValue ("volume"), after, 1e-4f);

    press (*panel.undoButton);
    EXPECT_NEAR (rig.plainValue ("volume"), before, 1e-4f);
    press (*panel.redoButton);
    EXPECT_NEAR (rig.plainValue ("volume"), after, 1e-4f);
    // Nothing more to redo: a further click changes nothing.
    press (*panel.redoButton);
    EXPECT_NEAR (rig.plainValue ("volume"), after, 1e-4f);
}

TEST (MainPanelBehaviour, LogoShowsTheSplashAboveTheControls)
{
    EditorTestRig rig;
    rig.open();
    gui::OnScreen screen (*rig.editor);
    auto& panel = rig.panel();
    gui::click (panel.logoButton);
    EXPECT_TRUE (panel.logoPanel.isVisible());
    EXPECT_EQ (panel.logoPanel.getParentComponent(), &panel);
    const auto& children = panel.getChildren();
    const int index = children.indexOf (&panel.logoPanel);
    for (int i = index + 1; i < children.size(); ++i)
        EXPECT_TRUE (children[i]->isAlwaysOnTop());
}

TEST (MainPanelBehaviour, EditLengthButtonSwitchesItsCaption)
{
    EditorTestRig rig;
    rig.open();
    gui::OnScreen screen (*rig.editor);
    auto& button = rig.panel().editLengthButton;
    gui::click (button);
    EXPECT_EQ (button.caption, button.getToggleState() ? "EDIT VELOCITY" : "EDIT LENGTH");
    gui::click (button);
    EXPECT_EQ (button.caption, button.getToggleState() ? "EDIT VELOCITY" : "EDIT LENGTH");
}
