/*
 * Paints a sequencer step's value as a half-transparent bar with a solid line at the value, and
 * hovering hands the control to the display callback. The bar is measured from the bottom or, when
 * bipolar, from the middle.
 */
#include "ui/controls/SimpleSlider.h"

#include "ui/controls/SliderProportion.h"

SimpleSlider::SimpleSlider() : juce::Slider (juce::String())
{
    setPaintingIsUnclipped (true);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

SimpleSlider::~SimpleSlider() = default;

void SimpleSlider::mouseEnter (const juce::MouseEvent&)
{
    if (displayCallback != nullptr)
        displayCallback->show (*this);
}

float SimpleSlider::getValueLineY() const noexcept
{
    const auto h = (float) getHeight();
    return h - (float) sliderProportion (*this) * h;
}

juce::Rectangle<int> SimpleSlider::getBarBounds() const noexcept
{
    const auto h = (float) getHeight();
    const float p = (float) sliderProportion (*this);
    const int width = getWidth() - 2;

    // Example: height 100 and proportion 0.3 give a bar from y 70 with height 30.
    if (! bipolar)
        return { 1, (int) (h - p * h), width, (int) (p * h) };

    const int middle = (int) (0.5f * h);
    const int valueY = (int) (h - p * h);
    // Bipolar with height 100: proportion 0.3 gives valueY 70 and a bar from 50, 20 high.
    // Proportion 0.8 gives valueY 20 and a bar from 20, 30 high.
    return { 1, juce::jmin (middle, valueY), width, std::abs (valueY - middle) };
}

void SimpleSlider::paint (juce::Graphics& g)
{
    // The bar uses half of full opacity, and the value line below uses the full colour.
    g.setColour (barColour.withAlpha ((juce::uint8) 0x80));
    g.fillRect (getBarBounds());

    g.setColour (barColour);
    g.fillRect (1.0f, getValueLineY(), (float) (getWidth() - 2), 1.0f);
}
