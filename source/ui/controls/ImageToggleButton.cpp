#include "ui/controls/ImageToggleButton.h"

#include "ui/controls/StackShadow.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
int ledRenderCount = 0;

// Cache keys: 231 large on, 232 large off, 233 small on, 234 small off, for red-off LEDs at one
// pixel per unit. Pictures for other pixel scales, or with a green off state, get keys of their
// own, so buttons that differ there never share the wrong picture.
juce::int64 ledHashCode (bool on, bool small, bool greenWhenOff, int pixelScale)
{
    const auto base = 231 + (small ? 2 : 0) + (on ? 0 : 1);
    return base + (greenWhenOff ? 10 : 0) + 100 * (pixelScale - 1);
}

juce::Rectangle<int> ledImageSize (bool small)
{
    return small ? juce::Rectangle<int> (30, 26) : juce::Rectangle<int> (50, 45);
}
} // namespace

ImageToggleButton::ImageToggleButton()
    : juce::Button ({})
{
}

ImageToggleButton::~ImageToggleButton()
{
    stopTimer();
}

int ImageToggleButton::getLedRenderCount() noexcept
{
    return ledRenderCount;
}

void ImageToggleButton::drawLed (juce::Graphics& g, bool on, bool small, bool greenWhenOff)
{
    const auto x0 = small ? 4.0f : 13.0f;
    const auto y0 = small ? 4.0f : 7.0f;
    const juce::Rectangle<float> led (x0, y0, 14.0f, 7.0f);

    juce::Path ledPath;
    ledPath.addRectangle (led);

    g.setColour (juce::Colours::black);
    g.fillRect (led);

    juce::Colour fill (0xff450000);

    if (on)
    {
        fill = juce::Colour (0xffaa0000);
        StackShadow { fill, 0, 0, 7, 0 }.drawDropShadow (g, ledPath);
    }
    else if (greenWhenOff)
    {
        fill = juce::Colour (0xaa00aa00);
        StackShadow { fill, 0, 0, 7, 0 }.drawDropShadow (g, ledPath);
    }

    g.setColour (fill);
    g.fillRect (led.reduced (1.0f));

    if (small)
        return;

    // The key cap looks pressed while on (shadow all round) and raised while off (cast down-right).
    juce::Path capPath;
    capPath.addRectangle (3.0f, 18.0f, 34.0f, 14.0f);
    StackShadow { juce::Colour (0x66000000), on ? 0 : 3, on ? 0 : 3, on ? 10 : 6, 0 }.drawDropShadow (g, capPath);

    g.setColour (juce::Colour (0xbb000000));
    g.fillRoundedRectangle (3.0f, 18.0f, 34.0f, 14.0f, 2.0f);
    g.setColour (juce::Colour (0xffbbbbbb));
    g.fillRoundedRectangle (4.0f, 19.0f, 32.0f, 12.0f, 2.0f);
    g.setColour (juce::Colour (0xff565656));
    g.fillRoundedRectangle (5.0f, 20.0f, 31.0f, 11.0f, 2.0f);

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff97999b), 3.0f, 18.0f, juce::Colour (0xff808283), 37.0f, 32.0f, false));
    g.fillRect (5.0f, 20.0f, 30.0f, 10.0f);
}

void ImageToggleButton::clicked()
{
    if (flashOnClick)
        startTimer (200);
}

void ImageToggleButton::timerCallback()
{
    stopTimer();
    setToggleState (false, juce::dontSendNotification);
}

void ImageToggleButton::paintButton (juce::Graphics& g, bool, bool)
{
    // Pictures at the whole pixel scale of the display (1 for a normal screen, 2 for a scaled
    // editor on a high-density one), so they stay sharp; drawn at one unit per picture pixel / scale.
    const auto physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto pixelScale = juce::jlimit (1, 4, (int) std::ceil (physicalScale - 0.01f));

    std::array<juce::Image, 4> cached;
    const std::array<std::pair<bool, bool>, 4> kinds { { { true, false }, { false, false }, { true, true }, { false, true } } };

    auto& pictures = ledPictures->byKey;
    for (size_t i = 0; i < kinds.size(); ++i)
    {
        const auto found = pictures.find (ledHashCode (kinds[i].first, kinds[i].second, greenWhenOff, pixelScale));
        if (found != pictures.end())
            cached[i] = found->second;
    }

    if (std::any_of (cached.begin(), cached.end(), [] (const juce::Image& image) { return ! image.isValid(); }))
    {
        ++ledRenderCount;
        for (size_t i = 0; i < kinds.size(); ++i)
        {
            const auto [on, small] = kinds[i];
            const auto size = ledImageSize (small) * pixelScale;
            juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
            {
                juce::Graphics imageGraphics (image);
                imageGraphics.addTransform (juce::AffineTransform::scale ((float) pixelScale));
                drawLed (imageGraphics, on, small, greenWhenOff);
            }
            cached[i] = image;
            pictures[ledHashCode (on, small, greenWhenOff, pixelScale)] = image;
        }
    }

    const auto& picture = cached[(smallStyle ? 2u : 0u) + (getToggleState() ? 0u : 1u)];
    g.drawImageTransformed (picture, juce::AffineTransform::scale (1.0f / (float) pixelScale));
}
