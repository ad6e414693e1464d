/*
 * Draws the panel's vertical fader, or a stepped switch, and adds its own fine drag and shift
 * snapping on top of juce::Slider's drag. setStyle fixes the range to 0..1, the drag feel and the
 * look. mouseDown gives FaderDrag the value at the press. mouseDrag then either takes the value
 * from FaderDrag or lets the base slider drag and snaps the result. paint places the handle with
 * getHandleTop, so tests and painting share one rule. Hovering passes the control to the display
 * callback.
 */
#include "ui/controls/ImageSlider.h"

#include "ui/controls/ColourScaling.h"
#include "ui/controls/SliderProportion.h"
#include "ui/controls/StackShadow.h"
#include "ui/controls/ZemColourIds.h"

#include <cmath>

namespace
{
juce::Colour handleLineColour (int colourType)
{
    switch (colourType)
    {
        case 0: return juce::Colour (0xffe87517);
        case 1: return juce::Colour (0xff6d9d40);
        case 2: return juce::Colour (0xffb5a836);
        default: return juce::Colour (0xff333333);
    }
}
} // namespace

ImageSlider::ImageSlider() : juce::Slider (juce::String())
{
    // The well, shadows and gradients go into a cached image that is redrawn only when a repaint
    // is asked for.
    setBufferedToImage (true);
}

ImageSlider::~ImageSlider() = default;

void ImageSlider::setStyle (int steps, int newColourType)
{
    styleSteps = steps;
    travel = kTravel;
    colourType = newColourType;

    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderStyle (juce::Slider::LinearVertical);
    // Every style works on 0..1, so steppedPosition and the snapping divisions read the proportion
    // directly.
    setRange (0.0, 1.0, 0.0001);
    // This is the drag distance in pixels for the whole range, so a switch changes position after
    // a third of the movement a continuous fader needs.
    setMouseDragSensitivity (steps > 0 ? 30 : 90);
    // A click does not jump the value to the pointer, and a drag moves it relative to where it
    // started.
    setSliderSnapsToMousePosition (false);
    setWantsKeyboardFocus (false);
    repaint();
}

void ImageSlider::mouseEnter (const juce::MouseEvent&)
{
    if (displayCallback != nullptr)
        displayCallback->show (*this);
}

void ImageSlider::mouseDown (const juce::MouseEvent& e)
{
    // The base press comes first, and FaderDrag then starts from the value as it stands after it.
    juce::Slider::mouseDown (e);
    drag.begin ((float) getValue());
}

void ImageSlider::mouseDrag (const juce::MouseEvent& e)
{
    // A disabled fader (or one on a disabled panel) keeps its value, fine drag and snap included.
    if (! isEnabled())
        return;

    const int dx = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
    const int dy = juce::roundToInt (e.position.y - e.mouseDownPosition.y);

    // When FaderDrag takes over for these offsets, it alone sets the value and the base drag is
    // skipped for this event.
    if (drag.update (dx, dy))
    {
        setValue (drag.fineValue (dx, snapDivisions, getMinimum(), getMaximum()), juce::sendNotificationSync);
        return;
    }

    juce::Slider::mouseDrag (e);

    // Snapping is applied after the base drag has set its value, so the handle lands on a multiple
    // of 1 / snapDivisions.
    if (e.mods.isShiftDown() && snapDivisions > 0)
        setValue (FaderDrag::snapped (getValue(), snapDivisions), juce::sendNotificationSync);
}

float ImageSlider::getHandleTop() const noexcept
{
    const auto length = (float) travel;
    const double proportion = sliderProportion (*this);

    // Stepped handles move between fixed stops within the middle of the travel, not along all of
    // it.
    if (styleSteps > 0)
    {
        // q is position / styleSteps, so for 3 steps it is 0, 1/3 or 2/3. With travel 77 the tops
        // are 38 + 19.25 = 57.25, 25 + 19.25 = 44.25 and 12 + 19.25 = 31.25, and the handle rises
        // as the value rises.
        const int position = steppedPosition (proportion, styleSteps);
        const float q = (float) position / (float) styleSteps;

        if (styleSteps == 3)
            return (float) (int) ((0.5f - 0.5f * q) * length) + 0.25f * length;

        // For 2 steps q is 0 or 0.5, which gives 46 + 9.625 = 55.625 and 23 + 9.625 = 32.625.
        return (float) (int) ((0.6f - 0.6f * q) * length) + 0.125f * length;
    }

    // Continuous: the top of the range gives 5 and the bottom gives 82. Proportion 0.5 gives 38 +
    // 5 = 43. The cast drops the fraction, so the handle moves in whole pixels.
    return (float) (int) (length * (1.0f - (float) proportion)) + 5.0f;
}

void ImageSlider::paint (juce::Graphics& g)
{
    const auto length = (float) travel;
    const float y = getHandleTop();

    // The well: a dark rim, the panel colour a little darker inside.
    g.setColour (juce::Colour (0x55000000));
    g.fillRect (4.0f, 4.0f, 15.0f, length + 38.0f);
    g.setColour (scaledRgb (findColour (ZemColourIds::panelColourId), 0.8333333f));
    g.fillRect (5.0f, 5.0f, 13.0f, length + 36.0f);

    juce::Path well;
    well.addRectangle (4.0f, 4.0f, 15.0f, length + 38.0f);
    // A small inner shadow offset down-right inside the well's rectangle sinks the well into the
    // panel.
    StackShadow { juce::Colour (0x88000000), 2, 2, 1, 0 }.drawInnerShadow (g, well);

    // The slot: half the travel for a switch, the whole travel for a continuous fader.
    g.setColour (juce::Colour (0xaa000000));
    if (styleSteps > 0)
        g.fillRect (9.5f, 0.25f * length + 24.0f, 4.0f, 0.5f * length);
    else
        g.fillRect (9.5f, 24.0f, 4.0f, length);

    // The drop shadow is drawn before the handle, so the handle covers it and only the offset,
    // blurred edge shows.
    juce::Path handle;
    handle.addRectangle (5.0f, y, 13.0f, 36.0f);
    shadow.render (g, handle, true);

    // The handle: a black cap with two grip gradients and the coloured line between them.
    g.setColour (juce::Colours::black);
    g.fillRect (5.0f, y, 13.0f, 36.0f);
    g.setColour (juce::Colour (0xff343434));
    g.fillRect (6.0f, y + 1.0f, 11.0f, 34.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff111111), 5.0f, y, juce::Colour (0xff666666), 5.0f, y + 18.0f, false));
    g.fillRect (7.0f, y + 2.0f, 9.0f, 12.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff111111), 5.0f, y + 22.0f, juce::Colour (0xff333333), 5.0f, y + 36.0f, false));
    g.fillRect (7.0f, y + 22.0f, 9.0f, 12.0f);

    if (colourType >= 0 && colourType <= 2)
        g.setColour (handleLineColour (colourType));
    g.fillRect (6.0f, y + 17.0f, 11.0f, 2.0f);
}
