/*
 * Checks StackShadow and its single-channel stack blur. The blur is compared pixel by pixel with a
 * slow two-pass triangle convolution on random masks, including sub-images and radii outside the
 * allowed range. The shadows are drawn onto transparent ARGB canvases and judged by the
 * alpha-weighted centre, the extent and sample pixels that alphaStats collects. Random inputs come
 * from fixed seeds, so every run sees the same pixels.
 */
#include "ui/controls/StackShadow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
using Pixels = std::vector<int>; // row by row, width x height

// juce::Random with a fixed seed gives the same values on each run, and nextInt (256) keeps each
// pixel in the byte range 0..255.
Pixels randomPixels (int width, int height, int seed)
{
    juce::Random random (seed);
    Pixels p ((size_t) (width * height));
    for (auto& v : p)
        v = random.nextInt (256);
    return p;
}

// StackBlur written the slow way: each pass is a convolution with the triangle weights
// r + 1 - |i|, edges repeating, divided by their sum (r + 1)^2 and rounded down.
Pixels naiveStackBlur (const Pixels& in, int width, int height, int r)
{
    // The triangle weights add up to (r + 1)^2; for r = 2 they are 1, 2, 3, 2, 1, which sum to 9.
    const auto weightSum = (r + 1) * (r + 1);
    auto pass = [&] (const Pixels& src, bool horizontal)
    {
        Pixels out (src.size());
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                std::int64_t sum = 0;
                for (int i = -r; i <= r; ++i)
                {
                    // Clamping the sample position repeats the edge pixel for taps beyond the
                    // image, so radii far larger than the image still give a defined result.
                    const auto sx = horizontal ? std::clamp (x + i, 0, width - 1) : x;
                    const auto sy = horizontal ? y : std::clamp (y + i, 0, height - 1);
                    sum += (std::int64_t) src[(size_t) (sy * width + sx)] * (r + 1 - std::abs (i));
                }
                // Integer division rounds down, giving the floor that the blur's result is allowed
                // to exceed.
                out[(size_t) (y * width + x)] = (int) (sum / weightSum);
            }
        return out;
    };
    // The horizontal pass runs first and the vertical pass runs on its output; each pass rounds
    // down separately.
    return pass (pass (in, true), false);
}

void writePixels (juce::Image& image, const Pixels& p)
{
    // BitmapData addresses each pixel through the image's line stride, so padded rows and
    // sub-images are written correctly; a single-channel pixel is one byte.
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            *data.getPixelPointer (x, y) = (std::uint8_t) p[(size_t) (y * data.width + x)];
}

// Reads back into a packed row-by-row vector with no row padding, so the result can be compared
// directly with naiveStackBlur's output.
Pixels readPixels (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    Pixels p;
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            p.push_back (*data.getPixelPointer (x, y));
    return p;
}

// The blur divides by multiplying and shifting with a divisor rounded up, so each of its two
// passes may give one more than the exact quotient, never less.
void expectMatchesReference (const Pixels& blurred, const Pixels& reference)
{
    ASSERT_EQ (blurred.size(), reference.size());
    for (size_t i = 0; i < blurred.size(); ++i)
    {
        const auto excess = blurred[i] - reference[i];
        // Accepts a blurred pixel up to 2 above the reference, one for each pass, and rejects any
        // below it. The first bad pixel stops the loop.
        ASSERT_TRUE (excess >= 0 && excess <= 2) << "pixel " << i << ": " << blurred[i] << " vs reference " << reference[i];
    }
}

juce::Image makeMask (int width, int height, const Pixels& p)
{
    juce::Image image (juce::Image::SingleChannel, width, height, true);
    writePixels (image, p);
    return image;
}
} // namespace

TEST (StackBlur, MatchesTheSlowBlurOnOddSizesAndRadii)
{
    // Widths that leave padding at the end of each row, a one-pixel line, and radii far larger
    // than the image.
    struct Case { int width, height, radius; };
    const Case cases[] { { 1, 1, 2 }, { 5, 3, 2 }, { 7, 9, 3 }, { 13, 11, 5 }, { 33, 17, 12 },
                         { 3, 40, 7 }, { 1, 9, 4 }, { 9, 1, 4 }, { 5, 4, 254 }, { 61, 29, 40 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.width << " x " << c.height << ", radius " << c.radius);
        // The seed mixes width and radius so that each case gets different pixels; for example, 7
        // x 9 at radius 3 uses seed 7003.
        const auto input = randomPixels (c.width, c.height, c.width * 1000 + c.radius);
        auto image = makeMask (c.width, c.height, input);

        stackBlurSingleChannel (image, c.radius);

        expectMatchesReference (readPixels (image), naiveStackBlur (input, c.width, c.height, c.radius));
    }
}

TEST (StackBlur, BlursASubImageInPlaceWithoutTouchingItsParent)
{
    // A sub-image's rows are its parent's rows: stride 12 for 5 visible pixels.
    constexpr int parentWidth = 11, parentHeight = 9;
    const auto parentPixels = randomPixels (parentWidth, parentHeight, 7);
    auto parent = makeMask (parentWidth, parentHeight, parentPixels);
    const juce::Rectangle<int> area (3, 2, 5, 6);

    Pixels inside;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            inside.push_back (parentPixels[(size_t) (y * parentWidth + x)]);

    auto sub = parent.getClippedImage (area);
    // The blur goes through the clipped image, whose pixels are shared with the parent. The
    // reference is the slow blur of the copied 5 x 6 block alone, so its edges repeat at the
    // sub-image border rather than the parent's.
    stackBlurSingleChannel (sub, 3);

    expectMatchesReference (readPixels (sub), naiveStackBlur (inside, area.getWidth(), area.getHeight(), 3));

    // Every parent pixel outside the 3, 2, 5 x 6 area must be unchanged; a blur that ran past a
    // visible row into the stride would alter them.
    const auto after = readPixels (parent);
    for (int y = 0; y < parentHeight; ++y)
        for (int x = 0; x < parentWidth; ++x)
            if (! area.contains (x, y))
            {
                ASSERT_EQ (after[(size_t) (y * parentWidth + x)], parentPixels[(size_t) (y * parentWidth + x)]) << x << ", " << y;
            }
}

TEST (StackBlur, RadiusIsClampedTo2And254)
{
    struct Case { int radius, blursAs; };
    // Radii below 2 blur as 2 and radii above 254 blur as 254. Negative radii blur as 254, not as
    // 2.
    const Case cases[] { { 0, 2 }, { 1, 2 }, { 2, 2 }, { 3, 3 }, { 254, 254 }, { 300, 254 }, { -1, 254 }, { -400, 254 } };
    const auto input = randomPixels (9, 7, 3);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "radius " << c.radius);
        auto image = makeMask (9, 7, input);
        auto expected = makeMask (9, 7, input);
        stackBlurSingleChannel (image, c.radius);
        stackBlurSingleChannel (expected, c.blursAs);
        EXPECT_EQ (readPixels (image), readPixels (expected));
    }
}

TEST (StackBlur, KeepsFlatAreasExact)
{
    for (const auto level : { 0, 1, 128, 255 })
    {
        // A flat mask must come back exactly, with no tolerance, at the extremes 0 and 255 as well
        // as in between.
        auto image = makeMask (17, 5, Pixels (17 * 5, level));
        stackBlurSingleChannel (image, 9);
        EXPECT_EQ (readPixels (image), Pixels (17 * 5, level)) << level;
    }

    juce::Image empty;
    stackBlurSingleChannel (empty, 5); // nothing to do, nothing to crash
}

namespace
{
juce::Image transparentCanvas (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true);
}

struct AlphaStats
{
    // The sum of alpha, the alpha-weighted centre of the pixels, and the bounding box of every
    // pixel with any alpha.
    double total = 0, centreX = 0, centreY = 0;
    juce::Rectangle<int> extent;
};

juce::Path rectanglePath (juce::Rectangle<float> r)
{
    juce::Path p;
    p.addRectangle (r);
    return p;
}

juce::Image renderDropShadow (int width, int height, const juce::Path& path, const StackShadow& shadow)
{
    auto canvas = transparentCanvas (width, height);
    juce::Graphics g (canvas);
    shadow.drawDropShadow (g, path);
    return canvas;
}

AlphaStats alphaStats (const juce::Image& image)
{
    AlphaStats s;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto a = image.getPixelAt (x, y).getAlpha(); a > 0)
            {
                s.total += a;
                // Adding 0.5 weighs each pixel at its centre, so a uniform shape covering x
                // 300..339 has its centre at 320.
                s.centreX += a * (x + 0.5);
                s.centreY += a * (y + 0.5);
                s.extent = s.extent.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : s.extent.getUnion ({ x, y, 1, 1 });
            }
    // An all-transparent image keeps its centres at 0 instead of dividing by zero.
    if (s.total > 0)
    {
        s.centreX /= s.total;
        s.centreY /= s.total;
    }
    return s;
}
} // namespace

TEST (StackShadow, DropShadowLiesUnderThePathMovedByItsOffset)
{
    struct Case { int offsetX, offsetY, radius, spread; };
    const Case cases[] { { 0, 0, 7, 0 }, { 3, 3, 6, 0 }, { -4, 2, 10, 0 }, { 2, 5, 4, 6 }, { 0, 0, 3, -4 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "offset " << c.offsetX << ", " << c.offsetY << " radius " << c.radius << " spread " << c.spread);
        // Far from the origin, so that spreading about the wrong point would move the shadow.
        const auto canvas = renderDropShadow (400, 300, rectanglePath ({ 300.0f, 200.0f, 40.0f, 20.0f }),
                                              { juce::Colours::black, c.offsetX, c.offsetY, c.radius, c.spread });

        const auto stats = alphaStats (canvas);
        // The 40 x 20 rectangle at 300, 200 has its centre at 320, 210. The shadow's centre must
        // be that point moved by the offset, within 0.6 of a pixel.
        EXPECT_NEAR (stats.centreX, 320.0 + c.offsetX, 0.6);
        EXPECT_NEAR (stats.centreY, 210.0 + c.offsetY, 0.6);
        EXPECT_GT (canvas.getPixelAt (320 + c.offsetX, 210 + c.offsetY).getAlpha(), 240);

        // The blur reaches no further than radius + 1 around the spread shape.
        const auto reach = c.radius + 1 + (std::max (0, c.spread) + 1) / 2;
        // Negative spread adds nothing to the reach. For offset 2, 5 with radius 4 and spread 6,
        // the reach is 4 + 1 + (6 + 1) / 2 = 8 around the moved rectangle.
        EXPECT_TRUE (juce::Rectangle<int> (300, 200, 40, 20).translated (c.offsetX, c.offsetY).expanded (reach).contains (stats.extent));
    }
}

TEST (StackShadow, SpreadGrowsTheShadowEvenlyOnBothSides)
{
    // Finds the first and last pixel on row 50 whose alpha is at least 128, roughly where coverage
    // crosses half.
    auto widthAtMiddleRow = [] (int spread)
    {
        const auto canvas = renderDropShadow (600, 100, rectanglePath ({ 450.0f, 40.0f, 40.0f, 20.0f }),
                                              { juce::Colours::black, 0, 0, 2, spread });

        int left = -1, right = -1;
        for (int x = 0; x < 600; ++x)
            if (canvas.getPixelAt (x, 50).getAlpha() >= 128)
            {
                if (left < 0)
                    left = x;
                right = x;
            }
        return std::make_pair (left, right);
    };

    const auto plain = widthAtMiddleRow (0);
    const auto spread = widthAtMiddleRow (10);
    // Without spread the edges match the rectangle, 450 to 489. A spread of 10 moves each edge out
    // by about 5, half the spread on each side.
    EXPECT_EQ (plain.first, 450);
    EXPECT_EQ (plain.second, 489);
    EXPECT_NEAR (spread.first, 445, 1);
    EXPECT_NEAR (spread.second, 494, 1);
}

TEST (StackShadow, DrawsNothingWhereTheClipIsFarAway)
{
    auto canvas = transparentCanvas (200, 200);
    juce::Path path;
    path.addRectangle (150.0f, 150.0f, 20.0f, 20.0f);
    {
        juce::Graphics g (canvas);
        g.reduceClipRegion (0, 0, 100, 100);
        // 150 - 100 = 50 pixels away: a radius of 40 cannot reach.
        StackShadow { juce::Colours::black, 0, 0, 40, 0 }.drawDropShadow (g, path);
        StackShadow { juce::Colours::black, 0, 0, 40, 0 }.drawInnerShadow (g, path);
        StackShadow { juce::Colours::black, 0, 0, 40, 0 }.drawStrokedShadow (g, path, 3.0f);
    }
    EXPECT_EQ (alphaStats (canvas).total, 0.0);
}

TEST (StackShadow, SurvivesDegeneratePathsAndHugeRadii)
{
    auto canvas = transparentCanvas (100, 100);
    juce::Graphics g (canvas);

    juce::Path empty, flatLine, point, nonFinite;
    flatLine.startNewSubPath (10.0f, 50.0f);
    flatLine.lineTo (90.0f, 50.0f);
    point.addRectangle (50.0f, 50.0f, 0.0f, 0.0f);
    nonFinite.addRectangle (std::numeric_limits<float>::infinity(), 0.0f, 10.0f, 10.0f);

    // Each path is tried with each radius, including 0, a negative one and one past the 254 limit,
    // through all three draw functions.
    for (const auto* path : { &empty, &flatLine, &point, &nonFinite })
        for (const auto radius : { 0, 1, 300, -3 })
        {
            const StackShadow shadow { juce::Colours::black, 1, 1, radius, 4 };
            shadow.drawDropShadow (g, *path);
            shadow.drawInnerShadow (g, *path);
            shadow.drawStrokedShadow (g, *path, 2.0f);
        }

    SUCCEED(); // reaching here without a crash or a sanitizer report is the test
}

TEST (StackShadow, OnePixelPathWithRadiusZeroStillGlows)
{
    const auto canvas = renderDropShadow (20, 20, rectanglePath ({ 10.0f, 10.0f, 1.0f, 1.0f }), { juce::Colours::red, 0, 0, 0, 0 });
    // Blurred as radius 2 inside a 3 x 3 mask around the pixel.
    EXPECT_GT (canvas.getPixelAt (10, 10).getAlpha(), 0);
    // The diagonal neighbours get some alpha and the pixel three to the right gets none. The red
    // channel stays 255, so only alpha carries the blur.
    EXPECT_GT (canvas.getPixelAt (9, 9).getAlpha(), 0);
    EXPECT_GT (canvas.getPixelAt (11, 11).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (13, 10).getAlpha(), 0);
    EXPECT_EQ (canvas.getPixelAt (10, 10).getRed(), 255);
}

TEST (StackShadow, Radius300BlursLike254)
{
    juce::Path ellipse;
    ellipse.addEllipse (130.0f, 140.0f, 40.0f, 20.0f);
    auto render = [&ellipse] (int radius) { return renderDropShadow (300, 300, ellipse, { juce::Colours::black, 0, 0, radius, 0 }); };

    const auto a = render (300), b = render (254);
    int maxDifference = 0;
    // Sampling every third pixel in each direction checks 100 x 100 points; radius 300 must clamp
    // to 254 and give identical alpha.
    for (int y = 0; y < 300; y += 3)
        for (int x = 0; x < 300; x += 3)
            maxDifference = std::max (maxDifference, std::abs (a.getPixelAt (x, y).getAlpha() - b.getPixelAt (x, y).getAlpha()));
    EXPECT_EQ (maxDifference, 0);
}

TEST (StackShadow, InnerShadowStaysInsideThePathAndDarkensItsEdge)
{
    for (const auto spread : { 0, 4 })
    {
        SCOPED_TRACE (testing::Message() << "spread " << spread);
        auto canvas = transparentCanvas (240, 120);
        juce::Path path;
        path.addRoundedRectangle (20.0f, 20.0f, 192.0f, 80.0f, 6.0f);
        {
            juce::Graphics g (canvas);
            StackShadow { juce::Colour (0xff000000), 0, 0, 20, spread }.drawInnerShadow (g, path);
        }

        // A single-channel image of the path's own coverage. Any pixel it leaves at zero alpha
        // lies outside the path and must get no inner shadow.
        juce::Image coverage (juce::Image::SingleChannel, 240, 120, true);
        {
            juce::Graphics g (coverage);
            g.setColour (juce::Colours::white);
            g.fillPath (path);
        }

        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < 240; ++x)
                if (coverage.getPixelAt (x, y).getAlpha() == 0)
                {
                    ASSERT_EQ (canvas.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
                }

        // The rounded rectangle's centre is 116, 60. The pixels two in from its left and top
        // edges, at 22, 60 and 116, 22, must be darker than the centre.
        EXPECT_GT (canvas.getPixelAt (22, 60).getAlpha(), canvas.getPixelAt (116, 60).getAlpha());
        EXPECT_GT (canvas.getPixelAt (116, 22).getAlpha(), canvas.getPixelAt (116, 60).getAlpha());
    }
}

TEST (StackShadow, StrokedShadowFollowsTheLine)
{
    auto canvas = transparentCanvas (120, 60);
    juce::Path line;
    line.startNewSubPath (20.0f, 30.0f);
    line.lineTo (100.0f, 30.0f);
    {
        juce::Graphics g (canvas);
        StackShadow { juce::Colours::black, 0, 2, 4, 0 }.drawStrokedShadow (g, line, 3.0f);
    }
    const auto stats = alphaStats (canvas);
    // The line runs from 20 to 100 on row 30 and is offset 2 down, so the shadow centres on 60,
    // 32. Row 5 lies 25 pixels away, beyond a 3-pixel stroke blurred at radius 4.
    EXPECT_NEAR (stats.centreX, 60.0, 0.6);
    EXPECT_NEAR (stats.centreY, 32.0, 0.6);
    EXPECT_GT (canvas.getPixelAt (60, 32).getAlpha(), 100);
    EXPECT_EQ (canvas.getPixelAt (60, 5).getAlpha(), 0);
}

TEST (StackShadow, BlurImageUsesItsRadius)
{
    const auto input = randomPixels (9, 9, 11);
    auto image = makeMask (9, 9, input);
    auto expected = makeMask (9, 9, input);
    // blurImage must give the same bytes as a direct blur at the shadow's radius of 5.
    StackShadow { juce::Colours::black, 0, 0, 5, 0 }.blurImage (image);
    stackBlurSingleChannel (expected, 5);
    EXPECT_EQ (readPixels (image), readPixels (expected));
}
