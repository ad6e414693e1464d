/*
 * Drives a small LCD read-out. Attachment callbacks only record a parameter id and value, or free
 * text, and set a dirty flag. A 100 ms timer turns that into name and value lines, polls the
 * program name and repaints only when the shown text changed. Painting draws the lines in a
 * three-line or one-line layout, then lays a cached overlay of pixel grid and bezel shadow over
 * them. A resize or a new pixel scale rebuilds that overlay.
 */
#include "ui/controls/ZemDisplay.h"

#include "processor/ZemCore.h"
#include "ui/controls/ColourScaling.h"
#include "ui/controls/StackShadow.h"

namespace
{
const juce::Colour kBackground { 0xff1c1c1e };
const juce::Colour kText { 0xff121212 };

// The LCD green, a tenth of the way to the bezel colour.
juce::Colour lcdColour()
{
    return juce::Colour (0xff779966).interpolatedWith (kBackground, 0.1f);
}

juce::Font lcdFont (float height)
{
    return juce::Font ("Verdana", height, juce::Font::bold).withHorizontalScale (0.9f);
}

// One line of text; a line too long for its box is narrowed to fit rather than cut off (the
// one-line layout gives a parameter name little more than half the width).
void drawLine (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, juce::Justification justification)
{
    // One line, narrowed down to half horizontal scale before the text is truncated.
    g.drawFittedText (text, area, justification, 1, 0.5f);
}
} // namespace

ZemDisplay::ZemDisplay (ZemCore& coreToUse) : core (&coreToUse)
{
    // Opaque holds because paint fills the whole bounds; the display and its children take no
    // mouse clicks.
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    startTimer (100);
}

ZemDisplay::~ZemDisplay()
{
    stopTimer();
}

void ZemDisplay::showParameter (juce::String id, float value)
{
    parameterId = id;
    parameterValue = value;
    dirty = true;
}

void ZemDisplay::setText (juce::String name, juce::String value)
{
    // Clearing the id keeps the timer and parameterChanged from replacing this text.
    parameterId = {};
    nameLine = name + ":";
    valueLine = value;
    dirty = true;
}

void ZemDisplay::parameterChanged (juce::String id, float value)
{
    // An empty id means free text is shown, so no parameter update may replace it.
    if (parameterId.isEmpty() || id != parameterId)
        return;

    parameterValue = value;
    dirty = true;
}

// The value is the slider's, on the parameter's own range; its text function takes it normalised.
void ZemDisplay::timerCallback()
{
    if (dirty)
    {
        dirty = false;

        if (parameterId.isNotEmpty())
        {
            // A null lookup leaves the previous lines in place.
            if (juce::RangedAudioParameter* parameter = core->getParams().parametersById[parameterId])
            {
                nameLine = parameter->getName (50) + ":";
                valueLine = parameter->getText (parameter->convertTo0to1 (parameterValue), 20);
            }
        }

        // Only a change of what is shown costs a repaint.
        if (nameLine != paintedNameLine || valueLine != paintedValueLine)
        {
            paintedNameLine = nameLine;
            paintedValueLine = valueLine;
            repaint();
        }
    }

    // Polled on every tick, whether or not anything is dirty.
    const auto currentName = core->getCurrentProgramName();
    if (currentName != programName)
    {
        programName = currentName;
        repaint();
    }
}

void ZemDisplay::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const int height = getHeight();
    const auto lcd = lcdColour();

    g.fillAll (kBackground);
    g.setColour (scaledRgb (lcd, 0.9090909f));
    g.fillRect (0, 0, width, height);

    g.setColour (kText);

    if (height >= kThreeLineMinHeight)
    {
        g.setFont (lcdFont (24.0f));
        drawLine (g, programName, { 10, 5, width - 20, 100 }, juce::Justification::topLeft);
        g.setFont (lcdFont (18.0f));
        drawLine (g, nameLine.toUpperCase(), { 10, 30, width - 20, 100 }, juce::Justification::topLeft);
        g.setFont (lcdFont (26.0f));
        drawLine (g, valueLine, { 10, 45, width - 20, 100 }, juce::Justification::topRight);
    }
    else
    {
        g.setFont (lcdFont (18.0f));
        // Shows the program name until a parameter or text has been shown.
        const auto left = nameLine.isEmpty() ? programName : nameLine.toUpperCase();
        // Example at width 300: the name box starts at x = 10 and is 180 wide; the value box
        // starts at x = 198 and is 89 wide.
        drawLine (g, left, { 10, 0, (int) (0.6f * (float) width), height }, juce::Justification::centredLeft);
        drawLine (g, valueLine, { (int) (0.66f * (float) width), 0, (int) (0.33f * (float) width - 10.0f), height },
                  juce::Justification::centredRight);
    }

    // Drawn last, so the grid and the shadow lie over the text.
    g.drawImage (getOverlay (g.getInternalContext().getPhysicalPixelScaleFactor()), getLocalBounds().toFloat());
}

void ZemDisplay::resized()
{
    // Drops the overlay so the next paint rebuilds it at the new size.
    overlay = {};
}

const juce::Image& ZemDisplay::getOverlay (float pixelScale)
{
    if (overlay.isValid() && overlayScale == pixelScale)
        return overlay;

    const int width = getWidth();
    const int height = getHeight();
    overlayScale = pixelScale;
    // The image is sized in physical pixels, at least 1 x 1. For example, 200 x 40 at scale 2
    // gives 400 x 80, and the transform then scales by 2 so the drawing below works in component
    // units.
    overlay = juce::Image (juce::Image::ARGB, juce::jmax (1, juce::roundToInt ((float) width * pixelScale)),
                           juce::jmax (1, juce::roundToInt ((float) height * pixelScale)), true);
    juce::Graphics g (overlay);
    g.addTransform (juce::AffineTransform::scale ((float) overlay.getWidth() / (float) juce::jmax (1, width),
                                                  (float) overlay.getHeight() / (float) juce::jmax (1, height)));

    // The pixel grid of an LCD.
    g.setColour (scaledRgb (lcdColour(), 0.9090909f).withAlpha ((juce::uint8) 0x4c));
    // One-unit lines on every other row and column.
    for (int y = 0; y < height; y += 2)
        g.fillRect (0, y, width, 1);
    for (int x = 0; x < width; x += 2)
        g.fillRect (x, 0, 1, height);

    juce::Path bezel;
    bezel.addRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, 1.0f);
    StackShadow { juce::Colour (0x33000000), 0, 0, 20, 4 }.drawInnerShadow (g, bezel);
    return overlay;
}
