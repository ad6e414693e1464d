/*
 * Applies each main-panel control's look and behaviour from its row of the layout table. The three
 * style overloads take a base JUCE control, find its concrete type with dynamic_cast and copy over
 * only the row fields that type uses. setCaption changes a caption button after it has been
 * styled. Every overload first turns off keyboard focus, so a control of none of the listed types
 * gets only that change.
 */
#include "ui/editor/MainPanelControls.h"

#include "ui/controls/lookandfeel/ZemLookAndFeel.h"

namespace MainPanelControls
{
namespace
{
// Pixels of drag for a full sweep of a four-frame knob, so each of its four positions takes about
// 25 pixels.
constexpr int kFourPositionDragPixels = 100;
constexpr int kSmallSliderDragPixels = 100;
constexpr juce::uint32 kSmallSliderBarArgb = 0xff787878;
} // namespace

void style (juce::Slider& slider, const MainPanelLayout::Control& row)
{
    slider.setWantsKeyboardFocus (false);
    // The branches are tried in order and only the first matching type is styled. Only four-frame
    // knobs, which in the table are lfowaveform and dcorange, get the fixed drag distance.
    if (auto* knob = dynamic_cast<Knob*> (&slider))
    {
        knob->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob->frameCount = row.frameCount;
        if (row.frameCount == 4)
            knob->setMouseDragSensitivity (kFourPositionDragPixels);
    }
    else if (auto* horizontal = dynamic_cast<HorizontalKnob*> (&slider))
    {
        horizontal->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        horizontal->setSliderStyle (juce::Slider::LinearHorizontal);
        horizontal->frameCount = row.frameCount;
    }
    else if (auto* fader = dynamic_cast<Fader*> (&slider))
    {
        // setStyle takes the steps and the colour type. A snapDivisions of 0 leaves shift-drag
        // unsnapped, while the bender row sets 12.
        fader->setStyle (row.steps, row.colourType);
        fader->snapDivisions = row.snapDivisions;
    }
    else if (auto* bar = dynamic_cast<SmallSlider*> (&slider))
    {
        bar->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        bar->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        bar->setMouseDragSensitivity (kSmallSliderDragPixels);
        // The bar moves relative to where the drag starts instead of jumping to the click point.
        bar->setSliderSnapsToMousePosition (false);
        bar->barColour = juce::Colour (kSmallSliderBarArgb);
    }
}

void style (juce::Button& button, const MainPanelLayout::Control& row)
{
    button.setWantsKeyboardFocus (false);
    // The switch branch is tested before the caption-button branch. Switches toggle on click and
    // take only the row's small flag.
    if (auto* toggleSwitch = dynamic_cast<ToggleSwitch*> (&button))
    {
        toggleSwitch->setClickingTogglesState (true);
        toggleSwitch->smallStyle = row.small;
        toggleSwitch->flashOnClick = false;
        toggleSwitch->greenWhenOff = false;
    }
    else if (auto* captionButton = dynamic_cast<Button*> (&button))
    {
        captionButton->setText (row.caption, row.momentary);
        captionButton->invisible = row.invisible;
        // Clearing the toggle state without notification makes a caption button start unlit and
        // tells no listener.
        captionButton->setToggleState (false, juce::dontSendNotification);
    }
}

void style (juce::Label& label, const MainPanelLayout::Control& row)
{
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::outlineColourId, juce::Colour (row.outlineArgb));
    label.setFont (makeFont (11.0f, "default").boldened());
    label.setText (row.text, juce::dontSendNotification);
}

void setCaption (Button& button, const juce::String& caption)
{
    // The caption is written to the member directly, so the repaint is what makes the new text
    // show.
    button.caption = caption;
    button.repaint();
}
} // namespace MainPanelControls
