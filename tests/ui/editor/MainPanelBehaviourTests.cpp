/*
 * Tests what the opened editor's main panel does with its controls: read-outs and the tuning
 * status line, the exclusive switch groups, the undo and redo buttons, the logo splash, the
 * edit-length caption, and that neither opening the editor nor loading a preset moves any
 * parameter. Parameters are set as a host would, and the message loop then runs so that what
 * travels through the message thread reaches the panel before the checks. Shown text arrives
 * through timers, so label checks first wait with runMessageLoopUntil and only then assert, which
 * reports the text actually seen if the wait ran out. Switch states are read back from the
 * parameters through isOn, not from the buttons.
 */
#include "EditorTestRig.h"

#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "support/GuiHarness.h"
#include "ui/editor/ZemMpeSettingsComponent.h"
#include "ui/editor/ZemSequencer.h"
#include "ui/presets/ZemPresetBrowserComponent.h"

#include <gtest/gtest.h>

namespace
{
// Hands out the engine state's tuning table by reference, so a test can change mtsEnabled and name
// in place and then see whether the panel's status line follows.
TuningTable& tuningOf (EditorTestRig& rig) { return rig.core->getSynthEngine().getEngineState().tuning; }

// After the host-style change, 50 ms of message loop let listeners on the message thread catch up;
// without it the next click or check could still see the old value.
void setParameter (EditorTestRig& rig, const char* id, float normalised)
{
    rig.parameter (id).setValueNotifyingHost (normalised);
    EditorTestRig::runMessageLoop (50);
}

// A momentary button's press and release as the panel hears them: on, then off.
void press (juce::Button& button)
{
    // Both calls run straight after each other, so the parameter a panel handler drives is back
    // off when the press returns, as after a real release.
    button.setToggleState (true, juce::sendNotification);
    button.setToggleState (false, juce::sendNotification);
}

// A toggle parameter holds 0 or 1 normalised; comparing with 0.5 reads it as a bool without an
// exact float comparison.
bool isOn (EditorTestRig& rig, const char* id) { return rig.parameter (id).getValue() > 0.5f; }
} // namespace

TEST (MainPanelBehaviour, ReadOutsShowTheirTexts)
{
    EditorTestRig rig;
    rig.open();
    gui::OnScreen screen (*rig.editor);
    auto& panel = rig.panel();

    // Each case names a parameter, a normalised value to give it, a pointer to the panel's label
    // member that shows it, and the text expected there.
    struct Case
    {
        const char* parameter;
        float value;
        juce::Label ZemScalableComponent::*label;
        const char* text;
    };
    // The ends of arpseqlength's range read as 1 and 96 steps; masterfinetune at 0.25, 0.5 and 1
    // reads -0.50, 0.00 and 1.00, so the text keeps two decimals and a sign only below zero.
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
        // The wait result is ignored on purpose: the EXPECT below prints the label's actual text
        // whether or not the wait ran out.
        EditorTestRig::runMessageLoopUntil ([&] { return (panel.*c.label).getText() == c.text; });
        EXPECT_EQ ((panel.*c.label).getText(), c.text) << c.parameter << " " << c.value;
    }

    // The rate read-outs show what the engine published, made into text here.
    EditorTestRig::runMessageLoopUntil ([&] {
        // The isNotEmpty check keeps the wait going while both sides are still empty, which would
        // otherwise match before the engine has published anything.
        return panel.lfoRateLabel.getText().isNotEmpty()
               && panel.lfoRateLabel.getText() == rig.core->getParams().lfoRateText.getText()
               && panel.tempoLabel.getText() == rig.core->getParams().arpSeqTempoText.getText();
    });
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
    // With MTS off an empty name gives "Microtuning Disabled" and any other name is shown as it
    // stands; with MTS on both cases expect the not-connected text, whatever the name.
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
        // The static text function is checked first on its own, then the label, so a failure shows
        // whether the text or its delivery to the label went wrong.
        EXPECT_EQ (ZemScalableComponent::tuningStatusText (tuning), c.status);
        EditorTestRig::runMessageLoopUntil ([&] { return rig.panel().tuningLabel.getText() == c.status; });
        EXPECT_EQ (rig.panel().tuningLabel.getText(), c.status);
    }
    // mtsEnabled goes back to off once the cases are done, leaving the tuning table as most tests
    // expect it.
    tuning.mtsEnabled = false;
}

TEST (MainPanelBehaviour, ExclusiveGroupsHoldThroughClicks)
{
    EditorTestRig rig;
    rig.open();
    gui::OnScreen screen (*rig.editor);
    auto& panel = rig.panel();

    // The start state has both arp and seq on and polymode off, so one click on polymode must
    // switch both others off.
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

    // Arp and seq are clicked in that order from all-off; the later one wins and turns the earlier
    // one off.
    gui::click (panel.arpenabled);
    gui::click (panel.seqenabled);
    EXPECT_TRUE (isOn (rig, "seqenabled"));
    EXPECT_FALSE (isOn (rig, "arpenabled"));

    // All four FM switches start on, the state least likely to hold in an exclusive group.
    for (const char* id : { "fmsaw", "fmpulse", "fmsubosc", "fmnoise" })
        setParameter (rig, id, 1.0f);
    const std::pair<const char*, juce::Button*> fm[] { { "fmsaw", &panel.fmsaw }, { "fmpulse", &panel.fmpulse }, { "fmsubosc", &panel.fmsubosc }, { "fmnoise", &panel.fmnoise } };
    for (const auto& [id, button] : fm)
    {
        if (isOn (rig, id))
            gui::click (*button); // off first, so that the click below turns it on
        gui::click (*button);
        // After each member's click only that member may be on; the message names the clicked id
        // and the one found wrong.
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
    // 700 ms let the editor's startup work finish before the undo history is cleared, so nothing
    // from opening lands in it afterwards.
    EditorTestRig::runMessageLoop (700);
    rig.flushParametersToTree(); // what the tree's timer takes up of the loaded preset, recorded now
    undo.clearUndoHistory();

    // A change recorded in the host tree with the parameters' undo manager, as the tree records
    // every parameter change it takes up.
    const float before = rig.plainValue ("volume");
    // The target lies on the far side of the midpoint from the current volume: above the midpoint
    // it goes to 0.1 normalised, otherwise to 0.9, so undo and redo always show a large change.
    const float after = rig.parameter ("volume").convertFrom0to1 (before > rig.parameter ("volume").convertFrom0to1 (0.5f) ? 0.1f : 0.9f);
    // One transaction opened before and one after fence the property change into an undo step of
    // its own.
    undo.beginNewTransaction();
    tree.state.getChildWithProperty ("id", "volume").setProperty ("value", after, &undo);
    undo.beginNewTransaction();
    // ASSERT rather than EXPECT: if the tree change never reached the parameter, the undo and redo
    // checks below would mean nothing.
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
    // Children later in the list are painted above earlier ones, so every child after the splash
    // must be always-on-top; any other would hide part of it.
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
    // The caption is checked against the toggle state instead of a fixed order, so the test holds
    // whichever state the button starts in; two clicks cover both ways.
    EXPECT_EQ (button.caption, button.getToggleState() ? "EDIT VELOCITY" : "EDIT LENGTH");
    gui::click (button);
    EXPECT_EQ (button.caption, button.getToggleState() ? "EDIT VELOCITY" : "EDIT LENGTH");
}

namespace
{
// Values are collected in the processor's parameter order, which expectSameParameters compares
// index by index.
std::vector<float> allParameterValues (EditorTestRig& rig)
{
    std::vector<float> values;
    for (auto* parameter : rig.core->getParameters())
        values.push_back (parameter->getValue());
    return values;
}

void expectSameParameters (EditorTestRig& rig, const std::vector<float>& expected, const char* when)
{
    const auto& parameters = rig.core->getParameters();
    // ASSERT so that a change in parameter count stops the check before the indexing below reads
    // past the expected values.
    ASSERT_EQ ((size_t) parameters.size(), expected.size());
    for (int i = 0; i < parameters.size(); ++i)
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]))
        {
            // Values are compared exactly, as any rewrite of a value, even to a near one, counts
            // as a change; only parameters with an ID are checked, so the message can name it.
            EXPECT_EQ (parameters[i]->getValue(), expected[(size_t) i]) << withId->paramID << " " << when;
        }
}

// Takes away what a click may have opened over the panel, so the next click reaches its button.
void closeOverlays (ZemScalableComponent& panel)
{
    // The preset browser is removed from whatever parent it sits in, the logo splash only from the
    // panel; MPE settings are toggled only while on the panel, since toggling when closed would
    // open them.
    if (panel.presetBrowser != nullptr && panel.presetBrowser->getParentComponent() != nullptr)
        panel.presetBrowser->getParentComponent()->removeChildComponent (panel.presetBrowser.get());
    if (panel.logoPanel.getParentComponent() != nullptr)
        panel.removeChildComponent (&panel.logoPanel);
    if (panel.mpeSettings != nullptr && panel.mpeSettings->getParentComponent() == &panel)
        panel.toggleMpePanel();
}
} // namespace

TEST (MainPanelBehaviour, OnlyAGroupsOwnSwitchesSwitchItsOthersOff)
{
    EditorTestRig rig;
    rig.open();
    gui::OnScreen screen (*rig.editor);
    auto& panel = rig.panel();
    // A do-nothing chooser stands in for the file dialogs of the load and save buttons, so
    // clicking them opens no window that would hold the message loop.
    const auto ignoreDialog = [] (juce::FileChooser&, int, PresetBrowser::Completion) {};
    panel.fileActions.launchChooser = ignoreDialog;
    panel.loadSequencerButton.fileActions->launchChooser = ignoreDialog;
    // 700 ms let the startup work settle before the buttons are collected and clicked.
    EditorTestRig::runMessageLoop (700);

    // Group members are left out of the clicks, as switching the rest of their group off is their
    // job.
    const std::vector<juce::Button*> groupMembers { &panel.polymode, &panel.arpenabled, &panel.seqenabled, &panel.fmsaw,
                                                    &panel.fmpulse,  &panel.fmsubosc,   &panel.fmnoise };
    // The preset strip's arrows load the next preset, which sets every parameter as it was stored.
    const std::vector<juce::Button*> presetSteps { &panel.presetComponent.leftArrow, &panel.presetComponent.rightArrow };
    std::vector<juce::Button*> others;
    // Walks every descendant of the panel, not only its direct children, keeping only showing
    // buttons that are neither group members nor preset arrows.
    std::function<void (juce::Component&)> collect = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* button = dynamic_cast<juce::Button*> (child))
                if (button->isShowing() && std::find (groupMembers.begin(), groupMembers.end(), button) == groupMembers.end()
                    && std::find (presetSteps.begin(), presetSteps.end(), button) == presetSteps.end())
                    others.push_back (button);
            collect (*child);
        }
    };
    collect (panel);
    // The buttons the issue of switches going off was found with must be among them.
    for (juce::Button* expected : { (juce::Button*) &panel.colourButton, (juce::Button*) &panel.logoButton,
                                    (juce::Button*) panel.browserButton.get(), (juce::Button*) panel.saveButton.get(),
                                    (juce::Button*) panel.undoButton.get(), (juce::Button*) panel.redoButton.get(),
                                    (juce::Button*) &panel.editLengthButton, (juce::Button*) &panel.loadSequencerButton,
                                    (juce::Button*) &panel.mpePanelButton })
        EXPECT_NE (std::find (others.begin(), others.end(), expected), others.end()) << expected->getComponentID();

    // Before each click polymode and fmsaw are set on again, since an earlier button may have
    // switched them off; both must still be on after the click.
    for (auto* button : others)
    {
        setParameter (rig, "polymode", 1.0f);
        setParameter (rig, "fmsaw", 1.0f);
        // Undo would take back the lines above: once the tree has recorded them, forget them.
        EditorTestRig::runMessageLoop (150);
        rig.flushParametersToTree();
        rig.core->getParams().undoManager.clearUndoHistory();
        // An earlier click can hide buttons collected while showing; clicking a hidden one would
        // test nothing.
        if (! button->isShowing())
            continue; // hidden by an earlier click (the keyboard strip's controls)
        gui::click (*button);
        EditorTestRig::runMessageLoop (20);
        closeOverlays (panel);
        // The dynamic type name, component ID and text together tell which button switched a group
        // off.
        const auto name = juce::String (typeid (*button).name()) + " " + button->getComponentID() + " " + button->getButtonText();
        EXPECT_TRUE (isOn (rig, "polymode")) << name;
        EXPECT_TRUE (isOn (rig, "fmsaw")) << name;
    }

    // A group member still switches the rest of its group, and only its group.
    setParameter (rig, "polymode", 1.0f);
    setParameter (rig, "fmsaw", 1.0f);
    setParameter (rig, "arpenabled", 0.0f);
    gui::click (panel.arpenabled);
    EXPECT_TRUE (isOn (rig, "arpenabled"));
    EXPECT_FALSE (isOn (rig, "polymode"));
    EXPECT_TRUE (isOn (rig, "fmsaw"));
}

TEST (MainPanelBehaviour, OpeningTheEditorAndLoadingAPresetChangeNoParameter)
{
    EditorTestRig rig;
    // Two of each group on, as a preset or automation may leave them.
    for (const char* id : { "polymode", "arpenabled", "fmsaw", "fmnoise" })
        rig.parameter (id).setValueNotifyingHost (1.0f);
    // The preset is written from the current state, so it stores the two-of-each values recorded
    // in saved.
    const auto preset = juce::File (rig.core->getPresetsDirectory()).getChildFile ("Two Of Each.grumblor");
    ASSERT_TRUE (preset.replaceWithText (rig.core->createStateXml ("Two Of Each").toString()));
    const auto saved = allParameterValues (rig);

    // The editor opens on another state with two of each group on.
    rig.parameter ("fmnoise").setValueNotifyingHost (0.0f);
    for (const char* id : { "seqenabled", "fmpulse" })
        rig.parameter (id).setValueNotifyingHost (1.0f);
    const auto beforeOpening = allParameterValues (rig);
    rig.open();
    gui::OnScreen screen (*rig.editor);
    EditorTestRig::runMessageLoop (700);
    // Opening the editor and 700 ms of its timers must leave every value as it was, conflicts
    // included.
    expectSameParameters (rig, beforeOpening, "after opening");

    rig.core->loadPresetFile (preset, true, false);
    EditorTestRig::runMessageLoop (700);
    // The loaded values must equal the preset's exactly, so loading resolves no group either.
    expectSameParameters (rig, saved, "after loading");
}
