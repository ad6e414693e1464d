/*
 * Draws the rotary knob by hand. The slider's proportion is snapped to one of frameCount positions
 * and turned into a pointer angle. The knob is painted as three stacked discs with an orange
 * pointer along that angle. The component is buffered to an image, so repaints reuse that image
 * until it is invalidated.
 */
#include "ui/controls/FilmStripKnob.h"

#include "ui/controls/SliderProportion.h"

#include <cmath>

FilmStripKnob::FilmStripKnob() : juce::Slider (juce::String())
{
    setBufferedToImage (true);
}

FilmStripKnob::~FilmStripKnob() = default;

void FilmStripKnob::mouseEnter (const juce::MouseEvent&)
{
    if (displayCallback != nullptr)
        displayCallback->show (*this);
}

int FilmStripKnob::frameIndex (double proportion, int count) noexcept
{
    return steppedPosition (proportion, count);
}

float FilmStripKnob::pointerAngle (int frame, int count) noexcept
{
    // Divided by the count, not count - 1: the last position stops just short of the end stop.
    const float a = count > 0 ? (float) frame / (float) count : 0.0f;

    // Four positions sit at -60, -22.5, 15 and 52.5 degrees.
    if (count == 4)
        return 2.6166668f * a - 1.0466666f;

    // Other counts sweep 270 degrees from -135: with 1000 positions, frame 500 gives 4.71 × 0.5 -
    // 2.355 = 0 rad, straight up.
    return 4.71f * a - 2.355f;
}

void FilmStripKnob::paint (juce::Graphics& g)
{
    const int width = getWidth();
    const auto w = (float) width;
    const auto c = (float) (width / 2);
    const float t = pointerAngle (frameIndex (sliderProportion (*this), frameCount), frameCount);

    const float o = c - 0.43f * w;
    const float s = 0.86f * w;

    g.setColour (juce::Colours::black);
    g.fillEllipse (o, o, s, s);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6e6e6e), o, o, juce::Colour (0xff232323), o + s, o + s, true));
    g.fillEllipse (o + 1.0f, o + 1.0f, s - 2.0f, s - 2.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff323232), o, o, juce::Colour (0xff121212), o + s, o + s, false));
    g.fillEllipse (o + 0.0645f * w, o + 0.0645f * w, 0.731f * w, 0.731f * w);

    const float r = 0.3655f * w;
    const float sx = r * std::sin (t);
    const float h = std::sqrt (juce::jmax (0.0f, r * r - sx * sx));
    // Screen y grows downwards, so angles within about 90 degrees of the top draw the pointer
    // above the centre; the line runs from 30% of the radius out to the inner disc's rim.
    const float sign = (t > -1.57f && t < 1.57f) ? -1.0f : 1.0f;

    g.setColour (juce::Colour (0xffe87517));
    g.drawLine (c + 0.3f * sx, c + sign * 0.3f * h, c + sx, c + sign * h, 3.0f);
}
