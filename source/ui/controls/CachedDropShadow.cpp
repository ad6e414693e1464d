/*
 * Builds blurred shadow masks for a path and reuses them. render finds the pixel scale and asks
 * renderMasks to rebuild every mask when a shadow's shape, the scale or the path has changed. It
 * then draws each valid mask in its shadow's colour. renderMasks draws the path, offset and grown
 * or shrunk by the spread, into a single-channel image with room for the blur, then stack-blurs
 * it. A colour change reuses the masks as they are.
 */
#include "ui/controls/CachedDropShadow.h"

#include "ui/controls/StackShadow.h"

#include <cmath>

namespace
{
// A mask side beyond this is a mistake of the caller (a path far larger than any editor).
constexpr int kMaxMaskSidePixels = 16384;

bool isUsable (const juce::Rectangle<float>& bounds)
{
    // Bounds with NaN or infinite coordinates give no masks.
    return std::isfinite (bounds.getX()) && std::isfinite (bounds.getY()) && std::isfinite (bounds.getRight())
        && std::isfinite (bounds.getBottom());
}
} // namespace

CachedDropShadow::CachedDropShadow (std::initializer_list<ShadowParameters> shadowList)
    : shadows (shadowList)
{
}

CachedDropShadow::CachedDropShadow (const ShadowParameters& shadow)
    : shadows { shadow }
{
}

void CachedDropShadow::setColour (size_t index, juce::Colour newColour)
{
    // Indices out of range are ignored, here and in setShadow.
    if (index < shadows.size())
        shadows[index].colour = newColour;
}

void CachedDropShadow::setShadow (size_t index, const ShadowParameters& shadow)
{
    if (index < shadows.size())
    {
        shadows[index] = shadow;
        // Only shape changes invalidate the masks; colour is applied when drawing.
        masksValid = false;
    }
}

void CachedDropShadow::render (juce::Graphics& g, const juce::Path& path, bool lowQuality)
{
    const auto pixelScale = lowQuality ? 1.0f : g.getInternalContext().getPhysicalPixelScaleFactor();

    // A zero, negative, NaN or infinite scale draws nothing, since it would give masks of no size
    // or of unbounded size.
    if (! (pixelScale > 0.0f) || ! std::isfinite (pixelScale))
        return;

    if (! masksValid || pixelScale != renderedScale || path != renderedPath)
        renderMasks (path, pixelScale);

    for (size_t i = 0; i < masks.size(); ++i)
    {
        const auto& blurred = masks[i];

        if (! blurred.mask.isValid())
            continue;

        g.setColour (shadows[i].colour);
        // The mask is placed at its device-pixel origin and then scaled back into g's units; the
        // final true fills its single channel with the current colour.
        g.drawImageTransformed (blurred.mask,
                                juce::AffineTransform::translation ((float) blurred.topLeftPixels.x, (float) blurred.topLeftPixels.y)
                                    .scaled (1.0f / pixelScale),
                                true);
    }
}

void CachedDropShadow::renderMasks (const juce::Path& path, float pixelScale)
{
    renderedPath = path;
    renderedScale = pixelScale;
    // Marked valid before any early return, so an empty or unusable path leaves empty masks that
    // are not rebuilt on every render.
    masksValid = true;
    ++renderCount;

    // One entry per shadow, all invalid until filled, so masks[i] always pairs with shadows[i].
    masks.assign (shadows.size(), {});

    const auto pathBounds = path.getBounds();

    if (path.isEmpty() || ! isUsable (pathBounds))
        return;

    for (size_t i = 0; i < shadows.size(); ++i)
    {
        const auto& shadow = shadows[i];
        const auto spreadPixels = (float) shadow.spread * pixelScale;
        const auto blurPixels = shadow.radius > 0 ? juce::roundToInt ((float) shadow.radius * pixelScale) : 0;
        const juce::Point<float> offsetPixels (shadow.offset.toFloat() * pixelScale);

        // The path in device pixels, moved by the offset; a negative spread shrinks it about its
        // centre, a positive one is added below as a stroke so that corners keep their shape.
        auto transform = juce::AffineTransform::scale (pixelScale).translated (offsetPixels);
        auto scaledBounds = pathBounds.transformedBy (transform);

        if (spreadPixels < 0.0f)
        {
            const auto centre = scaledBounds.getCentre();
            // Example: a spread of -3 px on a 40 px wide shape gives sx = 1 - 6/40 = 0.85, so the
            // shape is 34 px wide, 3 px less on each side; the jmax calls keep a tiny shape from
            // flipping.
            const auto sx = juce::jmax (0.0f, 1.0f + 2.0f * spreadPixels / juce::jmax (1.0f, scaledBounds.getWidth()));
            const auto sy = juce::jmax (0.0f, 1.0f + 2.0f * spreadPixels / juce::jmax (1.0f, scaledBounds.getHeight()));
            transform = transform.scaled (sx, sy, centre.x, centre.y);
            scaledBounds = pathBounds.transformedBy (transform);
        }

        // Room for the blur radius, a positive spread's stroke and two more pixels around the
        // shape.
        const auto margin = (float) (blurPixels + 2) + juce::jmax (0.0f, spreadPixels);
        const auto maskArea = scaledBounds.expanded (margin).getSmallestIntegerContainer();

        if (maskArea.getWidth() > kMaxMaskSidePixels || maskArea.getHeight() > kMaxMaskSidePixels)
        {
            jassertfalse;
            continue;
        }

        juce::Image mask (juce::Image::SingleChannel, maskArea.getWidth(), maskArea.getHeight(), true);
        {
            juce::Graphics maskGraphics (mask);
            maskGraphics.setColour (juce::Colours::white);
            const auto toMask = transform.translated ((float) -maskArea.getX(), (float) -maskArea.getY());
            maskGraphics.fillPath (path, toMask);

            if (spreadPixels > 0.0f)
                maskGraphics.strokePath (path, juce::PathStrokeType (2.0f * spreadPixels, juce::PathStrokeType::curved), toMask);
        }

        if (blurPixels > 0)
            stackBlurSingleChannel (mask, blurPixels);

        masks[i] = { mask, maskArea.getPosition() };
    }
}
