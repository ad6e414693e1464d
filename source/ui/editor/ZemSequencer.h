#pragma once

#include "engine/arpseq/SeqPattern.h"
#include "ui/controls/SimpleSlider.h"
#include "ui/controls/ZemArrowButton.h"
#include "ui/controls/ZemButtonComponent.h"
#include "ui/presets/PresetBrowser.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ZemCore;

// The step sequencer's editor: sixteen step views of the 96-step pattern at a time, on six pages.
//
// The views never touch the steps the audio thread plays. Each shows a copy of its step taken from
// the pattern's message-thread view (SeqPattern::getSteps), and every edit goes back through the
// pattern's hand-over: one step with editStep, a whole-pattern action with replaceSteps. Changes
// made elsewhere (loads, recording, resets) arrive through the pattern's changed flag, which the
// row polls every 50 ms. The playing step and the step count are atomics of the pattern.
//
// Message thread only.
class ZemSequencerStep : public juce::Component,
                         public juce::Slider::Listener
{
public:
    ZemSequencerStep();

    // Gives the view its pattern, the broadcaster it notifies after a menu action, and its step.
    void setUp (SeqPattern& patternToEdit, juce::ChangeBroadcaster& broadcaster);
    void bindTo (int newPosition) noexcept { position = SeqPattern::clampIndex (newPosition); }
    int getPosition() const noexcept { return position; }

    // Copies the step into the view; does nothing while the view is not showing.
    void refresh();

    void mouseDown (const juce::MouseEvent& e) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    // The step menu's result handler; view is null when the view went away meanwhile.
    static void stepMenuCallback (int result, ZemSequencerStep* view);
    // The menu as it is shown, with its ids and texts.
    static juce::PopupMenu createStepMenu();
    // Carries out one menu result with the given random source (the menu seeds one from the clock).
    void performMenuAction (int result, juce::Random& random);

    SeqStep step;   // the copy shown
    SeqPattern* pattern = nullptr;
    juce::ChangeBroadcaster* processorBroadcaster = nullptr;
    SimpleSlider velocitySlider, noteSlider;
    juce::Label noteLabel, stepLabel;
    bool editLength = false;
    int stateIndex = 0;
    bool playing = false;
    bool greyed = false;
    // A refresh asked for while the view was not showing; done once it shows.
    bool refreshPending = false;

private:
    void edit (const SeqStep& edited);

    int position = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZemSequencerStep)
};

class ZemSequencerSteps : public juce::Component,
                          private juce::Timer
{
public:
    static constexpr int kViews = 16;
    static constexpr int kPages = SeqPattern::kMaxSteps / kViews;
    static constexpr int kPollMs = 50;

    ZemSequencerSteps (SeqPattern& patternToEdit, juce::ChangeBroadcaster& broadcaster);

    // Follows the playing step's page when that page changes and rebinds the views (always when
    // forced).
    void updatePage (bool force);
    // Clears the changed flag and reloads every view.
    void refreshAllSteps();
    // Every view in length (true) or velocity mode.
    void setEditLength (bool shouldEditLength);

    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    std::array<ZemSequencerStep, kViews> views;
    SeqPattern& pattern;
    int currentPage = 0;
    int lastPlayingPage = -1;

private:
    void updateGreying (ZemSequencerStep& view, int numberOfSteps);
};

class ZemSequencer : public juce::Component,
                     public juce::Button::Listener
{
public:
    ZemSequencer (SeqPattern& patternToEdit, juce::ChangeBroadcaster& broadcaster);

    void buttonClicked (juce::Button* button) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    std::unique_ptr<ZemSequencerSteps> stepsView;
    ZemArrowButton pageDownButton, pageUpButton;
};

// The sequencer's "LOAD" button: loads only the sequencer part of a preset file the user picks.
class ZemLoadSequencerPreset : public ZemButtonComponent
{
public:
    void mouseDown (const juce::MouseEvent& e) override;

    ZemCore* core = nullptr;
    std::unique_ptr<PresetBrowser> fileActions = std::make_unique<PresetBrowser>();
};
