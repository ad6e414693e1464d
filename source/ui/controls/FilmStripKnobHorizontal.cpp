/*
 * Paints a small horizontal switch as a rounded pill with a round thumb, placing the thumb at one
 * of frameCount evenly spaced stops picked from the slider's value. Hovering hands the control to
 * the display callback set through set.
 */
#include "ui/controls/FilmStripKnobHorizontal.h"

#include "ui/controls/SliderProportion.h"

FilmStripKnobHorizontal::FilmStripKnobHorizontal() : juce::Slider (juce::String()) {}

FilmStripKnobHorizontal::~FilmStripKnobHorizontal() = default;

void FilmStripKnobHorizontal::mouseEnter (const juce::MouseEvent&)
{
    if (displayCallback != nullptr)
        displayCallback->show (*this);
}

float FilmStripKnobHorizontal::getThumbOffset() const noexcept
{
    // With zero or one frame the thumb has no travel, and this also keeps frameCount - 1 from
    // being zero in the division below.
    if (frameCount <= 1)
        return 0.0f;

    // Example: width 40, height 16, frameCount 3 and proportion 0.6 give position floor(0.6 * 2 +
    // 0.5) = 1, so the offset is 24 * 1 / 2 = 12.
    const int position = steppedPosition (sliderProportion (*this), frameCount);
    return (float) (getWidth() - getHeight()) * (float) position / (float) (frameCount - 1);
}

void FilmStripKnobHorizontal::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // A zero-sized component has nothing to draw, and negative inner sizes would follow.
    if (w < 1.0f || h < 1.0f)
        return;

    const float x = getThumbOffset();

    g.setColour (juce::Colour (0xff454545));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 0.5f * h);
    g.setColour (juce::Colour (0xff121212));
    g.fillRoundedRectangle (1.0f, 1.0f, w - 2.0f, h - 2.0f, 0.5f * h);

    g.setColour (juce::Colour (0xffaaaaaa));
    g.fillEllipse (1.0f + x, 1.0f, h - 2.0f, h - 2.0f);

    // The gradient runs from the thumb's left edge across the whole width and height.
    juce::ColourGradient thumb (juce::Colour (0xff898989), x, 0.0f, juce::Colour (0xff898989), x + w, h, false);
    thumb.addColour (0.5, juce::Colour (0xffaaaaaf));
    g.setGradientFill (thumb);
    g.fillEllipse (x + 2.0f, 2.0f, h - 4.0f, h - 4.0f);
}
