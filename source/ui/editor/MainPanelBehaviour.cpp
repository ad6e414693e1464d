#include "engine/arpseq/ArpSeqController.h"
#include "engine/notes/VoiceController.h"
#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "processor/ZemCore.h"
#include "processor/settings/ZemProperties.h"
#include "ui/editor/ColourThemes.h"
#include "ui/editor/ZemScalableComponent.h"
#include "ui/presets/ZemPresetBrowserComponent.h"

// What the main panel does while it is open: its read-outs, the buttons that are more than their
// parameter, and the switches that exclude each other.

namespace
{
// Switches every other button of the group off, with the click its attachment listens to, so
// that their parameters follow; the panel hears those clicks too, but off they do nothing.
void switchOthersOff (juce::Button& clicked, const std::vector<juce::Button*>& group)
{
    for (auto* other : group)
        if (other != &clicked && other->getToggleState())
            other->setToggleState (false, juce::sendNotification);
}
} // namespace

std::vector<juce::Button*> ZemScalableComponent::exclusiveGroup (juce::Button& member)
{
    for (std::vector<juce::Button*> group : { std::vector<juce::Button*> { &polymode, &arpenabled, &seqenabled },
                                              std::vector<juce::Button*> { &fmsaw, &fmpulse, &fmsubosc, &fmnoise } })
        if (std::find (group.begin(), group.end(), &member) != group.end())
            return group;
    return {};
}

juce::String ZemScalableComponent::tuningStatusText (TuningTable& tuning)
{
    if (tuning.mtsEnabled)
        return tuning.hasMtsMaster() ? "MTS server connected: " + tuning.getMtsScaleName() : juce::String ("MTS server not connected!");
    const juce::String name = tuning.name;
    return name.isNotEmpty() ? name : juce::String ("Microtuning Disabled");
}

void ZemScalableComponent::updateValueLabels (juce::Component* changed)
{
    // Every source below is a number or a text the engine publishes atomically; the strings are
    // made here, on the message thread.
    auto& params = core->getParams();
    if (changed == &arpseqtempo || changed == &arpseqsyncenabled)
        tempoLabel.setText (params.arpSeqTempoText.getText(), juce::dontSendNotification);
    else if (changed == &lforate || changed == &lfosync)
        lfoRateLabel.setText (params.lfoRateText.getText(), juce::dontSendNotification);
    else if (changed == &arpseqlength)
    {
        const int steps = core->getSynthEngine().getVoiceController().getArpSeq().getPattern().getNumberOfSteps();
        stepsLabel.setText (juce::String (steps) + " Steps", juce::dontSendNotification);
    }
    else if (changed == &masterfinetune)
    {
        const auto range = masterfinetune.getRange();
        const double v = range.getLength() > 0.0 ? (masterfinetune.getValue() - range.getStart()) / range.getLength() : 0.0;
        fineTuneLabel.setText (juce::String (2.0 * v - 1.0, 2), juce::dontSendNotification);
    }
}

void ZemScalableComponent::sliderValueChanged (juce::Slider* slider)
{
    updateValueLabels (slider);
}

void ZemScalableComponent::buttonClicked (juce::Button* button)
{
    const bool on = button->getToggleState();

    if (button == &editLengthButton)
    {
        MainPanelControls::setCaption (editLengthButton, on ? "EDIT VELOCITY" : "EDIT LENGTH");
        if (sequencer != nullptr)
            sequencer->stepsView->setEditLength (on);
    }
    if (button == browserButton.get() && on && presetBrowser != nullptr)
        presetBrowser->showInParent();
    if (button == saveButton.get() && on)
        fileActions.presetSave (core);
    if (button == undoButton.get() && on)
        core->getParams().undoManager.undo();
    if (button == redoButton.get() && on)
        core->getParams().undoManager.redo();
    if (button == &logoButton)
    {
        // Newest child, so it lies above everything but the always-on-top panels.
        removeChildComponent (&logoPanel);
        addAndMakeVisible (logoPanel);
    }
    if (button == &colourButton && on)
    {
        themeIndex = (themeIndex + 1) % ColourThemes::kCount;
        core->getProperties().setValue (SettingsKeys::backgroundColourType, juce::String (themeIndex));
        applyColourTheme();
    }

    // Only a person's click on a group's own switch turns the others off; a preset or automation
    // may leave several on.
    if (on && button == pressWatcher.pressed)
        switchOthersOff (*button, exclusiveGroup (*button));

    updateValueLabels (button);
}

void ZemScalableComponent::timerCallback()
{
    presetComponent.chooser.refreshPresetName();
    for (juce::Component* source : { (juce::Component*) &arpseqtempo, (juce::Component*) &lforate, (juce::Component*) &arpseqlength,
                                     (juce::Component*) &masterfinetune })
        updateValueLabels (source);
    tuningLabel.setText (tuningStatusText (core->getSynthEngine().getEngineState().tuning), juce::dontSendNotification);
}
