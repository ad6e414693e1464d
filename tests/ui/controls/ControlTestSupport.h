#pragma once

#include "support/GuiHarness.h"
#include "ui/controls/ZemColourIds.h"

#include <vector>

// A piece of panel to put one control on: filled with the panel colour, so a screenshot shows the
// control as it sits in the editor.
struct Backdrop : juce::Component
{
    Backdrop (juce::Component& control, juce::Rectangle<int> controlBounds, int margin = 10)
    {
        setBounds (controlBounds.expanded (margin).withPosition (0, 0));
        control.setBounds (controlBounds.translated (margin, margin));
        addAndMakeVisible (control);
    }

    void paint (juce::Graphics& g) override { g.fillAll (findColour (ZemColourIds::panelColourId)); }
};

// The toggle state each click notification of a button carried, in order.
struct ClickRecorder : juce::Button::Listener
{
    explicit ClickRecorder (juce::Button& b) : button (b) { button.addListener (this); }
    ~ClickRecorder() override { button.removeListener (this); }
    void buttonClicked (juce::Button* b) override { states.push_back (b->getToggleState()); }

    juce::Button& button;
    std::vector<bool> states;
};
