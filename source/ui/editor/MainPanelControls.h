#pragma once

#include "ui/editor/MainPanelLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The control classes the main panel is built from, and how each takes its style from its row of
// the layout table. Every style call is made once, before the control's attachment exists.
namespace MainPanelControls
{
using Knob = juce::Slider;
using HorizontalKnob = juce::Slider;
using Fader = juce::Slider;
using ToggleSwitch = juce::ToggleButton;
using Button = juce::TextButton;
using SmallSlider = juce::Slider;
using ComboBox = juce::ComboBox;

enum class SliderRole
{
    knob,
    horizontalKnob,
    fader,
    smallSlider
};

void style (juce::Slider& slider, SliderRole role, const MainPanelLayout::Control& row);
void style (juce::Button& button, const MainPanelLayout::Control& row);
void style (juce::Label& label, const MainPanelLayout::Control& row);

// Gives a momentary button's caption; the toggle state is left as it is.
void setCaption (Button& button, const juce::String& caption);
} // namespace MainPanelControls
