/*
 * Tests for MelatoninShadow that draw circle paths onto fresh transparent ARGB images under a
 * scale transform and check the results. Each test reads either the shadow's render count, to see
 * when it blurs again and when it reuses its cache, or the pixels, through an alpha-weighted
 * centre and single samples. Three file-local helpers build the circle, render at a scale and
 * measure the centre.
 */
#include "ui/controls/MelatoninShadow.h"

#include <gtest/gtest.h>

namespace
{
// A 36-unit circle whose bounding box starts at (x, 30), so its centre is (x + 18, 48); knob (80)
// centres at (98, 48), the numbers the pixel checks expect.
juce::Path knob (float x)
{
    juce::Path p;
    p.addEllipse (x, 30.0f, 36.0f, 36.0f);
    return p;
}

// The canvas is 200 by 120 logical units times scale, so the scaled drawing fits its pixels
// exactly. The image is thrown away, so callers only learn the render count from this.
void renderAt (MelatoninShadow& shadow, const juce::Path& path, float scale, bool lowQuality = false)
{
    juce::Image canvas (juce::Image::ARGB, juce::roundToInt (200 * scale), juce::roundToInt (120 * scale), true);
    juce::Graphics g (canvas);
    g.addTransform (juce::AffineTransform::scale (scale));
    shadow.render (g, path, lowQuality);
}

// Alpha-weighted mean of pixel centres, which is why 0.5 is added to each index. A lone opaque
// pixel at (3, 4) gives (3.5, 4.5). total returns the summed alpha, and an image with no alpha
// gives (0, 0).
juce::Point<double> alphaCentre (const juce::Image& image, double& total)
{
    double sx = 0, sy = 0;
    total = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt (x, y).getAlpha();
            total += a;
            sx += a * (x + 0.5);
            sy += a * (y + 0.5);
        }
    return total > 0 ? juce::Point<double> (sx / total, sy / total) : juce::Point<double>();
}
} // namespace

TEST (MelatoninShadow, BlursAgainOnlyWhenThePathOrTheScaleChanges)
{
    MelatoninShadow shadow { { juce::Colour (0x88000000), 10, { 4, 4 }, 0 } };

    // rendersAfter is the running total of renders expected once that step has painted.
    struct Step { float x, scale; bool lowQuality; int rendersAfter; };
    const Step steps[] {
        { 40, 1.0f, false, 1 },  // first paint
        { 40, 1.0f, false, 1 },  // same path, same scale: drawn from the cache
        { 40, 1.0f, false, 1 },
        { 60, 1.0f, false, 2 },  // the path moved
        { 60, 2.0f, false, 3 },  // the editor was scaled
        { 60, 2.0f, false, 3 },
        { 60, 2.0f, true, 4 },   // low quality renders at scale 1 ...
        { 60, 1.0f, false, 4 },  // ... so a paint at scale 1 finds it cached
        { 60, 1.0f, true, 4 },
    };

    for (const auto& s : steps)
    {
        renderAt (shadow, knob (s.x), s.scale, s.lowQuality);
        EXPECT_EQ (shadow.getRenderCount(), s.rendersAfter) << "x " << s.x << " scale " << s.scale;
    }

    shadow.setColour (0, juce::Colour (0x44000000)); // a colour needs no new blur
    renderAt (shadow, knob (60), 1.0f);
    EXPECT_EQ (shadow.getRenderCount(), 4);

    // Only the radius changes, from 10 to 12, and the test expects this to cost one new render.
    shadow.setShadow (0, { juce::Colour (0x44000000), 12, { 4, 4 }, 0 });
    renderAt (shadow, knob (60), 1.0f);
    EXPECT_EQ (shadow.getRenderCount(), 5);
}

TEST (MelatoninShadow, DrawsEachShadowWithItsOffsetColourAndScale)
{
    struct Case { ShadowParameters shadow; float scale; };
    const Case cases[] {
        { { juce::Colour (0xff000000), 8, { 4, 4 }, 0 }, 1.0f },
        { { juce::Colour (0xff000000), 8, { 4, 4 }, 0 }, 2.0f },
        { { juce::Colour (0x77000000), 16, { 0, 18 }, 0 }, 1.5f },
        { { juce::Colour (0xff102030), 0, { -3, 2 }, 5 }, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "radius " << c.shadow.radius << " scale " << c.scale);
        MelatoninShadow shadow { c.shadow };
        juce::Image canvas (juce::Image::ARGB, juce::roundToInt (200 * c.scale), juce::roundToInt (120 * c.scale), true);
        {
            juce::Graphics g (canvas);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            shadow.render (g, knob (80));
        }

        double total = 0;
        // Dividing by scale brings the centre back to logical units. The expected centre is the
        // circle's (98, 48) moved by the offset, so the third case expects (98, 66).
        const auto centre = alphaCentre (canvas, total) / (double) c.scale;
        EXPECT_NEAR (centre.x, 98.0 + c.shadow.offset.x, 0.5);
        EXPECT_NEAR (centre.y, 48.0 + c.shadow.offset.y, 0.5);

        // Sampled at the shadow's centre in device pixels, where the test expects the full colour
        // despite the blur.
        const auto middle = canvas.getPixelAt (juce::roundToInt ((98 + c.shadow.offset.x) * c.scale),
                                               juce::roundToInt ((48 + c.shadow.offset.y) * c.scale));
        EXPECT_NEAR (middle.getAlpha(), c.shadow.colour.getAlpha(), 2);
        EXPECT_NEAR (middle.getRed(), c.shadow.colour.getRed(), 2);

        // Spread widens the shadow by its amount on every side; without blur that is exact.
        if (c.shadow.radius == 0)
        {
            // Case four, offset (-3, 2) and spread 5, puts the left edge at 72 on row 50. Pixel 73
            // must be nearly opaque and pixel 70 empty.
            const auto y = juce::roundToInt (48 + c.shadow.offset.y);
            EXPECT_GT (canvas.getPixelAt (80 + c.shadow.offset.x - c.shadow.spread + 1, y).getAlpha(), 200);
            EXPECT_EQ (canvas.getPixelAt (80 + c.shadow.offset.x - c.shadow.spread - 2, y).getAlpha(), 0);
        }
    }
}

TEST (MelatoninShadow, SeveralShadowsAndEmptyPathsDrawSafely)
{
    MelatoninShadow shadow { { juce::Colour (0x46000000), 16, { 0, 18 }, 0 }, { juce::Colour (0x46000000), 6, { 0, 3 }, 0 } };
    EXPECT_EQ (shadow.getShadows().size(), 2u);

    juce::Image canvas (juce::Image::ARGB, 100, 100, true);
    juce::Graphics g (canvas);
    // An empty path and a line with no area: neither may leave anything at (50, 50).
    shadow.render (g, juce::Path());
    juce::Path flat;
    flat.startNewSubPath (10.0f, 10.0f);
    flat.lineTo (90.0f, 10.0f);
    shadow.render (g, flat);
    EXPECT_EQ (canvas.getPixelAt (50, 50).getAlpha(), 0);

    // The circle centres at (48, 48). (48, 66) is the larger shadow's centre, 18 below, and must
    // be more than half as opaque as the knob's centre.
    shadow.render (g, knob (30));
    EXPECT_GT (canvas.getPixelAt (48, 66).getAlpha(), canvas.getPixelAt (48, 48).getAlpha() / 2);
}
