#include "ui/controls/StackShadow.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace
{
constexpr int kMaxBlurRadius = 254;

// The weights of a stack of radius r add up to (r + 1)^2. Instead of dividing every pixel by that,
// the blur multiplies by mul[r] and shifts right by shr[r], where mul[r] / 2^shr[r] is the
// smallest fraction at or above 1 / (r + 1)^2 with mul[r] in 257..512. Rounding up keeps a flat
// area of 255 at 255, and the product of a full sum and mul stays below 2^32.
struct BlurDivisors
{
    std::array<std::uint32_t, kMaxBlurRadius + 1> mul {};
    std::array<std::uint32_t, kMaxBlurRadius + 1> shr {};
};

constexpr BlurDivisors makeBlurDivisors()
{
    BlurDivisors d;

    for (std::uint32_t r = 0; r <= kMaxBlurRadius; ++r)
    {
        const std::uint64_t weightSum = (std::uint64_t) (r + 1) * (r + 1);
        std::uint32_t shift = 0;

        while ((std::uint64_t (1) << shift) <= 256 * weightSum)
            ++shift;

        d.shr[r] = shift;
        d.mul[r] = (std::uint32_t) (((std::uint64_t (1) << shift) + weightSum - 1) / weightSum);
    }

    return d;
}

constexpr BlurDivisors kBlurDivisors = makeBlurDivisors();

static_assert (kBlurDivisors.mul[1] == 512 && kBlurDivisors.shr[1] == 11, "exact quarter for radius 1");
static_assert (kBlurDivisors.mul[2] == 456 && kBlurDivisors.shr[2] == 12, "radius 2 divides by 9");

int effectiveBlurRadius (int radius) noexcept
{
    const auto r = (unsigned int) radius;
    return r > (unsigned int) kMaxBlurRadius ? kMaxBlurRadius : (r < 3 ? 2 : (int) r);
}

// One pass of the stack blur over `count` bytes `step` apart, in place. The stack holds the
// original values of the pixels it has passed; the pixel read ahead (r + 1 on) is never one already
// written, and every read stays inside the line (edges repeat).
void blurLine (std::uint8_t* first, std::ptrdiff_t step, int count, int r, std::vector<std::uint8_t>& stack) noexcept
{
    const auto last = count - 1;
    const auto stackSize = 2 * r + 1;
    const auto mul = (std::uint64_t) kBlurDivisors.mul[(size_t) r];
    const auto shr = kBlurDivisors.shr[(size_t) r];

    auto pixel = [first, step] (int i) -> std::uint8_t& { return first[(std::ptrdiff_t) i * step]; };

    std::uint64_t sum = 0, sumIn = 0, sumOut = 0;

    // Left half and centre: the edge pixel repeated, weights 1..r+1.
    for (int i = 0; i <= r; ++i)
    {
        stack[(size_t) i] = pixel (0);
        sum += (std::uint64_t) pixel (0) * (std::uint64_t) (i + 1);
        sumOut += pixel (0);
    }

    // Right half: pixels 1..r (the last one repeated past the end), weights r..1.
    for (int i = 1; i <= r; ++i)
    {
        const auto value = pixel (std::min (i, last));
        stack[(size_t) (i + r)] = value;
        sum += (std::uint64_t) value * (std::uint64_t) (r + 1 - i);
        sumIn += value;
    }

    int stackPointer = r;

    for (int x = 0; x < count; ++x)
    {
        pixel (x) = (std::uint8_t) ((sum * mul) >> shr);

        sum -= sumOut;

        // The oldest sample leaves the stack; the pixel r + 1 ahead enters in its place.
        auto& leaving = stack[(size_t) ((stackPointer + stackSize - r) % stackSize)];
        sumOut -= leaving;
        leaving = pixel (std::min (x + r + 1, last));
        sumIn += leaving;
        sum += sumIn;

        stackPointer = (stackPointer + 1) % stackSize;

        // The sample now at the centre moves from the incoming to the outgoing half.
        const auto centre = stack[(size_t) stackPointer];
        sumOut += centre;
        sumIn -= centre;
    }
}

// Where a shadow's mask lies in the Graphics' coordinates, and the path's whole-pixel bounds.
struct ShadowArea
{
    juce::Rectangle<int> mask;
    juce::Rectangle<int> pathPixels;
};

// growth: pixels the shadow's shape gains in width and height, half on each side; the mask makes
// room for it so that a spread shadow is not cut at the mask's edge.
std::optional<ShadowArea> findShadowArea (const juce::Graphics& g, const juce::Path& path, int offsetX, int offsetY, int radius, int growth = 0)
{
    const auto bounds = path.getBounds();

    if (path.isEmpty() || ! std::isfinite (bounds.getX()) || ! std::isfinite (bounds.getY())
        || ! std::isfinite (bounds.getRight()) || ! std::isfinite (bounds.getBottom()))
        return std::nullopt;

    // Worked out in 64 bits: a path far outside the canvas must not overflow before the clip cuts
    // it down.
    const auto margin = (std::int64_t) std::max (0, radius) + 1 + ((std::int64_t) std::max (0, growth) + 1) / 2;
    const auto x0 = (std::int64_t) std::floor ((double) bounds.getX());
    const auto y0 = (std::int64_t) std::floor ((double) bounds.getY());
    const auto x1 = (std::int64_t) std::ceil ((double) bounds.getRight());
    const auto y1 = (std::int64_t) std::ceil ((double) bounds.getBottom());

    const auto clip = g.getClipBounds();
    const auto left = std::max (x0 + offsetX - margin, (std::int64_t) clip.getX() - margin);
    const auto top = std::max (y0 + offsetY - margin, (std::int64_t) clip.getY() - margin);
    const auto right = std::min (x1 + offsetX + margin, (std::int64_t) clip.getRight() + margin);
    const auto bottom = std::min (y1 + offsetY + margin, (std::int64_t) clip.getBottom() + margin);

    if (right - left < 3 || bottom - top < 3)
        return std::nullopt;

    const auto pathWidth = (int) std::min<std::int64_t> (x1 - x0, std::numeric_limits<int>::max());
    const auto pathHeight = (int) std::min<std::int64_t> (y1 - y0, std::numeric_limits<int>::max());

    return ShadowArea { { (int) left, (int) top, (int) (right - left), (int) (bottom - top) },
                        { (int) std::clamp<std::int64_t> (x0, INT32_MIN / 2, INT32_MAX / 2),
                          (int) std::clamp<std::int64_t> (y0, INT32_MIN / 2, INT32_MAX / 2),
                          pathWidth,
                          pathHeight } };
}

// Moves the path into the mask and scales it about its own centre so that its width and height
// change by `growth` pixels. A path of no width or height is not scaled in that direction.
juce::AffineTransform maskTransform (const ShadowArea& area, int offsetX, int offsetY, int growth)
{
    const auto dx = (float) (offsetX - area.mask.getX());
    const auto dy = (float) (offsetY - area.mask.getY());
    const auto centre = area.pathPixels.toFloat().getCentre().translated (dx, dy);

    auto factor = [growth] (int size) { return size > 0 ? std::max (0.0f, 1.0f + (float) growth / (float) size) : 1.0f; };

    return juce::AffineTransform::translation (dx, dy).scaled (factor (area.pathPixels.getWidth()),
                                                               factor (area.pathPixels.getHeight()),
                                                               centre.x,
                                                               centre.y);
}

juce::Image makeMask (const ShadowArea& area)
{
    return juce::Image (juce::Image::SingleChannel, area.mask.getWidth(), area.mask.getHeight(), true);
}

void fillThroughMask (juce::Graphics& g, const juce::Image& mask, const ShadowArea& area, juce::Colour colour)
{
    g.setColour (colour);
    g.drawImageAt (mask, area.mask.getX(), area.mask.getY(), true);
}
} // namespace

void stackBlurSingleChannel (juce::Image& image, int radius)
{
    if (! image.isValid() || image.getFormat() != juce::Image::SingleChannel)
    {
        jassert (! image.isValid()); // only masks are blurred
        return;
    }

    const auto r = effectiveBlurRadius (radius);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readWrite);

    if (data.width <= 0 || data.height <= 0)
        return;

    std::vector<std::uint8_t> stack ((size_t) (2 * r + 1));

    // Rows and columns are walked by the bitmap's own strides: a row may be padded, and a
    // sub-image shares its parent's rows.
    for (int y = 0; y < data.height; ++y)
        blurLine (data.getLinePointer (y), data.pixelStride, data.width, r, stack);

    for (int x = 0; x < data.width; ++x)
        blurLine (data.getPixelPointer (x, 0), data.lineStride, data.height, r, stack);
}

void StackShadow::drawDropShadow (juce::Graphics& g, const juce::Path& path) const
{
    const auto area = findShadowArea (g, path, offsetX, offsetY, radius, spread);

    if (! area)
        return;

    auto mask = makeMask (*area);
    {
        juce::Graphics maskGraphics (mask);
        maskGraphics.setColour (juce::Colours::white);
        maskGraphics.fillPath (path, maskTransform (*area, offsetX, offsetY, spread));
    }

    stackBlurSingleChannel (mask, radius);
    fillThroughMask (g, mask, *area, colour);
}

void StackShadow::drawInnerShadow (juce::Graphics& g, const juce::Path& path) const
{
    const auto area = findShadowArea (g, path, offsetX, offsetY, radius);

    if (! area)
        return;

    auto mask = makeMask (*area);
    {
        juce::Graphics maskGraphics (mask);
        maskGraphics.setColour (juce::Colours::white);
        const juce::PathStrokeType stroke (std::max (0.0f, 2.0f * (float) spread + 1.0f),
                                           juce::PathStrokeType::mitered,
                                           juce::PathStrokeType::butt);
        maskGraphics.strokePath (path, stroke, maskTransform (*area, offsetX, offsetY, -spread));
    }

    stackBlurSingleChannel (mask, radius);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (path);
    fillThroughMask (g, mask, *area, colour);
}

void StackShadow::drawStrokedShadow (juce::Graphics& g, const juce::Path& path, float thickness) const
{
    const auto area = findShadowArea (g, path, offsetX, offsetY, radius);

    if (! area || ! (thickness > 0.0f))
        return;

    auto mask = makeMask (*area);
    {
        juce::Graphics maskGraphics (mask);
        maskGraphics.setColour (juce::Colours::white);
        maskGraphics.strokePath (path,
                                 juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                                 juce::AffineTransform::translation ((float) (offsetX - area->mask.getX()),
                                                                     (float) (offsetY - area->mask.getY())));
    }

    stackBlurSingleChannel (mask, radius);
    fillThroughMask (g, mask, *area, colour);
}

void StackShadow::blurImage (juce::Image& image) const
{
    if (image.isValid())
        stackBlurSingleChannel (image, radius);
}
