/*
 * Paints the slider as a faint bar filling the share of the width its value reaches, inside a
 * half-opaque one-pixel box, and shows itself on the display when the mouse enters.
 */
#include "ui/controls/BoxedSimpleSlider.h"

#include "ui/controls/SliderProportion.h"

BoxedSimpleSlider::BoxedSimpleSlider() : juce::Slider (juce::String()) {}

BoxedSimpleSlider::~BoxedSimpleSlider() = default;

void BoxedSimpleSlider::mouseEnter (const juce::MouseEvent&)
{
    if (displayCallback != nullptr)
        displayCallback->show (*this);
}

void BoxedSimpleSlider::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const auto p = (float) sliderProportion (*this);

    g.setColour (barColour.withAlpha ((juce::uint8) 0x4c));
    g.fillRect (0, 0, (int) ((float) width * p), height);

    g.setColour (barColour.withAlpha ((juce::uint8) 0x80));
    g.drawRect (0, 0, width, height, 1);
}
