/*
 * A vertical wheel drawn by hand: a body and a handle whose height and position follow the
 * slider's proportion, filled when mpeMode is off and outlined when it is on. Hovering and
 * dragging show the wheel on displayCallback, and with springBack set, letting go returns the
 * value to 0.5.
 */
#include "ui/controls/ZemModulationSlider.h"

#include "ui/controls/ColourScaling.h"
#include "ui/controls/SliderProportion.h"

#include <cmath>

ZemModulationSlider::ZemModulationSlider() : juce::Slider (juce::String())
{
    setRange (0.0, 1.0, 0.0000001);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setMouseDragSensitivity (200);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

ZemModulationSlider::~ZemModulationSlider() = default;

void ZemModulationSlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);

    if (displayCallback != nullptr)
        displayCallback->show (*this);
}

void ZemModulationSlider::mouseDrag (const juce::MouseEvent& e)
{
    // A disabled wheel does not move, yet the display still shows it.
    if (isEnabled())
        juce::Slider::mouseDrag (e);

    if (displayCallback != nullptr)
        displayCallback->show (*this);
}

void ZemModulationSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);

    // This sends a notification, so listeners hear the jump back.
    if (springBack)
        setValue (0.5, juce::sendNotification);
}

void ZemModulationSlider::resized()
{
    juce::Slider::resized();
    // One drag over the wheel's height sweeps the whole range.
    setMouseDragSensitivity (getHeight() > 0 ? getHeight() : 100);
}

juce::Rectangle<float> ZemModulationSlider::getHandleBounds() const noexcept
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto v = (float) sliderProportion (*this);

    // For a 36 x 100 wheel: at v 0.5 the handle is 18 px tall with its top at 41; at v 1 it is 10
    // px tall at top 3; at v 0 it is 10 px tall at top 87, ending 3 px above the bottom.
    const float handleHeight = 18.0f - 16.0f * std::abs (v - 0.5f);
    const float top = 3.0f + (h - 6.0f - handleHeight) * (1.0f - v);
    return { 3.0f, top, w - 6.0f, handleHeight };
}

void ZemModulationSlider::paint (juce::Graphics& g)
{
    const auto body = getLocalBounds().toFloat().reduced (1.0f);
    const auto handle = getHandleBounds();

    if (! mpeMode)
    {
        g.setColour (foregroundColour.interpolatedWith (backgroundColour, 0.8f));
        g.fillRoundedRectangle (body, 1.0f);
        g.setColour (foregroundColour);
        g.fillRoundedRectangle (handle, 1.0f);
        return;
    }

    g.setColour (scaledRgb (scaledRgb (backgroundColour, 1.0f / 1.1f), 1.0f / 1.02f));
    g.fillRoundedRectangle (body, 2.0f);
    g.setColour (foregroundColour.withAlpha ((juce::uint8) 0x80));
    g.drawRoundedRectangle (body, 2.0f, 2.0f);
    g.setColour (foregroundColour.withAlpha ((juce::uint8) 0x99));
    g.drawRoundedRectangle (handle, 1.0f, 1.0f);
}
