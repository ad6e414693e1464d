#include "ui/editor/MainPanelControls.h"

namespace MainPanelControls
{
void style (juce::Slider& slider, SliderRole role, const MainPanelLayout::Control& row)
{
    slider.setWantsKeyboardFocus (false);
    switch (role)
    {
        case SliderRole::knob:
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
            if (row.frameCount == 4)
                slider.setMouseDragSensitivity (100);
            break;
        case SliderRole::horizontalKnob:
            slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
            slider.setSliderStyle (juce::Slider::LinearHorizontal);
            break;
        case SliderRole::fader:
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            slider.setSliderStyle (juce::Slider::LinearVertical);
            slider.setMouseDragSensitivity (row.steps > 0 ? 30 : 90);
            slider.setSliderSnapsToMousePosition (false);
            break;
        case SliderRole::smallSlider:
            slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setMouseDragSensitivity (100);
            slider.setSliderSnapsToMousePosition (false);
            break;
    }
}

void style (juce::Button& button, const MainPanelLayout::Control& row)
{
    button.setWantsKeyboardFocus (false);
    if (row.kind == MainPanelLayout::Kind::toggleSwitch)
    {
        button.setClickingTogglesState (true);
        return;
    }
    button.setButtonText (row.caption);
    button.setClickingTogglesState (! row.momentary);
    button.setToggleState (false, juce::dontSendNotification);
}

void style (juce::Label& label, const MainPanelLayout::Control& row)
{
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::outlineColourId, juce::Colour (row.outlineArgb));
    label.setFont (juce::Font (11.0f, juce::Font::bold));
    label.setText (row.text, juce::dontSendNotification);
}

void setCaption (Button& button, const juce::String& caption) { button.setButtonText (caption); }
} // namespace MainPanelControls
