#pragma once

#include "ui/controls/BoxedSimpleSlider.h"
#include "ui/controls/FilmStripKnob.h"
#include "ui/controls/FilmStripKnobHorizontal.h"
#include "ui/controls/ImageSlider.h"
#include "ui/controls/ImageToggleButton.h"
#include "ui/controls/ZemButtonComponent.h"
#include "ui/controls/ZemComboBox.h"
#include "ui/editor/MainPanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The control classes the main panel is built from, and how each takes its style from its row of
// the layout table. Every style call is made once, before the control's attachment exists.
namespace MainPanelControls
{
using Knob = FilmStripKnob;
using HorizontalKnob = FilmStripKnobHorizontal;
using Fader = ImageSlider;
using ToggleSwitch = ImageToggleButton;
using Button = ZemButtonComponent;
using SmallSlider = BoxedSimpleSlider;
using ComboBox = ZemComboBox;

void style (juce::Slider& slider, const MainPanelLayout::Control& row);
void style (juce::Button& button, const MainPanelLayout::Control& row);
void style (juce::Label& label, const MainPanelLayout::Control& row);

// Changes a caption button's caption only; its momentary flag stays.
void setCaption (Button& button, const juce::String& caption);
} // namespace MainPanelControls
