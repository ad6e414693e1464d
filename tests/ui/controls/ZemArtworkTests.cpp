/*
 * Tests the embedded artwork: the icon and logo SVG text, the drawables built from it, the splash
 * image, the noise tile, and a gallery of them drawn as a panel would draw them. Helpers pull
 * paint attributes out of SVG text, render a drawable into an image at a scale, and count opaque
 * pixels and opaque pixels of a wrong colour. The icon and logo tests check that each drawing has
 * a single paint that replaceColour can swap in full. The gallery and its snapshot test depend on
 * that swap.
 */
#include "support/GuiHarness.h"
#include "ui/controls/ZemArtwork.h"
#include "ui/controls/ZemColourIds.h"

#include <gtest/gtest.h>

namespace
{
using ZemArtwork::Icon;
using ZemArtwork::Logo;

// Pairs each icon with a name for the trace message.
struct IconCase
{
    Icon icon;
    const char* name;
};

const IconCase kIcons[] { { Icon::document, "document" }, { Icon::floppy, "floppy" }, { Icon::undo, "undo" },
                          { Icon::redo, "redo" },         { Icon::star, "star" },     { Icon::magnifier, "magnifier" },
                          { Icon::copy, "copy" },         { Icon::bin, "bin" } };

// Every colour an SVG text names in a fill or stroke attribute.
juce::StringArray paintsOf (const juce::String& svg)
{
    juce::StringArray paints;
    // Each search resumes after the previous match, so every occurrence is collected in order,
    // fills before strokes, and keyword values such as none are added like any colour.
    for (const auto* attribute : { "fill=\"", "stroke=\"" })
        for (auto rest = svg.fromFirstOccurrenceOf (attribute, false, false); rest.isNotEmpty();
             rest = rest.fromFirstOccurrenceOf (attribute, false, false))
            paints.add (rest.upToFirstOccurrenceOf ("\"", false, false));
    return paints;
}

juce::Image renderDrawable (juce::Drawable& drawable, int width, int height, float scale)
{
    // The image starts transparent and is sized to the drawing times the scale, so a 24 x 24 icon
    // at scale 2 renders into 48 x 48 with the transform doubling it.
    juce::Image image (juce::Image::ARGB, juce::roundToInt (width * scale), juce::roundToInt (height * scale), true);
    juce::Graphics g (image);
    drawable.draw (g, 1.0f, juce::AffineTransform::scale (scale));
    return image;
}

// Every pixel the drawing touched has exactly this colour; only the edges' alpha varies.
int pixelsOfAnotherColour (const juce::Image& image, juce::Colour colour)
{
    int wrong = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // Only fully opaque pixels are compared, so antialiased edge pixels are skipped and a
            // count of 0 means the solid body is exactly the colour.
            if (p.getAlpha() == 255 && p != colour)
                ++wrong;
        }
    return wrong;
}

int opaquePixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() == 255 ? 1 : 0;
    return count;
}

// The artwork as the panel shows it: icons recoloured for the buttons, logos in the frame colour,
// the splash, and the noise tiled over the panel colour.
struct ArtworkGallery : juce::Component
{
    ArtworkGallery()
    {
        for (const auto& c : kIcons)
        {
            auto icon = ZemArtwork::createDrawable (c.icon);
            // Icons carry kIconArgb as their one paint; swapping it gives the button colour that
            // the gallery test looks for in the first icon cell.
            icon->replaceColour (juce::Colour (ZemArtwork::kIconArgb), juce::Colour (0xff333232));
            icons.push_back (std::move (icon));
        }
        for (const auto logo : { Logo::maker, Logo::product })
        {
            auto drawable = ZemArtwork::createDrawable (logo);
            drawable->replaceColour (juce::Colour (ZemArtwork::kLogoArgb), juce::Colour (0xff424141));
            logos.push_back (std::move (drawable));
        }
        // The size holds the icon row, the logos, the noise square and the 460 x 445 splash at
        // 10,90 with a 10-pixel margin: 10 + 460 + 10 = 480 wide and 90 + 445 + 10 = 545 tall.
        setSize (480, 545);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (findColour (ZemColourIds::panelColourId));
        // Cells are 24 x 24 and 34 apart, so the first icon lands at 10,10, the area the gallery
        // test samples.
        for (size_t i = 0; i < icons.size(); ++i)
            icons[i]->drawWithin (g, juce::Rectangle<float> (10.0f + 34.0f * (float) i, 10.0f, 24.0f, 24.0f),
                                  juce::RectanglePlacement::centred, 1.0f);
        logos[0]->drawWithin (g, { 10.0f, 44.0f, 100.0f, 32.0f }, juce::RectanglePlacement::centred, 1.0f);
        logos[1]->drawWithin (g, { 104.0f, 44.0f, 280.0f, 32.0f }, juce::RectanglePlacement::centred, 1.0f);

        // The noise tile repeats from the origin across the 80 x 70 rectangle at 390,10.
        g.setTiledImageFill (ZemArtwork::noiseTile(), 0, 0, 1.0f);
        g.fillRect (390, 10, 80, 70);

        g.drawImageAt (ZemArtwork::splashImage(), 10, 90);
    }

    std::vector<std::unique_ptr<juce::Drawable>> icons, logos;
};
} // namespace

TEST (ZemArtwork, IconsAreTwentyFourPixelsOfOpaqueBlackOnly)
{
    for (const auto& c : kIcons)
    {
        SCOPED_TRACE (c.name);
        const auto svg = ZemArtwork::svgText (c.icon);
        // With no currentColor and no opacity, the black paint is the drawing's only colour, so
        // replaceColour reaches all of it.
        EXPECT_FALSE (svg.containsIgnoreCase ("currentColor"));
        EXPECT_FALSE (svg.containsIgnoreCase ("opacity"));
        // The list must hold exactly one black entry; any second fill or stroke, even another
        // black, makes the arrays differ.
        EXPECT_EQ (paintsOf (svg), juce::StringArray ("#000000"));

        auto icon = ZemArtwork::createDrawable (c.icon);
        ASSERT_NE (icon, nullptr);
        // The drawable's bounds must lie inside the 24 x 24 view, so drawing within a button cell
        // clips nothing.
        EXPECT_TRUE (juce::Rectangle<float> (0, 0, 24, 24).contains (icon->getDrawableBounds()))
            << icon->getDrawableBounds().toString();

        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto image = renderDrawable (*icon, 24, 24, scale);
            // Requires more than 40 opaque pixels per unit of area: more than 40 at scale 1 and
            // more than 160 at scale 2, so an empty or near-empty icon fails.
            EXPECT_GT (opaquePixels (image), 40 * scale * scale);
            EXPECT_EQ (pixelsOfAnotherColour (image, juce::Colours::black), 0);
        }

        // Replacing the black recolours the whole icon.
        EXPECT_TRUE (icon->replaceColour (juce::Colours::black, juce::Colour (0xffaaaaaa)));
        // After the swap, rendered at scale 2, no opaque pixel may keep the black.
        EXPECT_EQ (pixelsOfAnotherColour (renderDrawable (*icon, 24, 24, 2.0f), juce::Colour (0xffaaaaaa)), 0);
    }
}

TEST (ZemArtwork, LogosAreVectorPathsInTheOneColourThePanelReplaces)
{
    struct LogoCase
    {
        Logo logo;
        const char* name;
        float width, height;
    };
    // Width and height are each logo's viewBox size; the viewBox check uses the width trimmed of
    // trailing zeros, so 104.000 becomes 104 and 338.983 stays as written.
    const LogoCase cases[] { { Logo::maker, "maker", 104.0f, 53.333f }, { Logo::product, "product", 338.983f, 52.497f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto svg = ZemArtwork::svgText (c.logo);
        // One paint, no embedded images and no text mean the whole logo is vector paths that a
        // single colour swap recolours.
        EXPECT_EQ (paintsOf (svg), juce::StringArray ("#ed1f24"));
        EXPECT_FALSE (svg.contains ("<image"));
        EXPECT_FALSE (svg.contains ("<text"));
        EXPECT_TRUE (svg.contains ("viewBox=\"0 0 " + juce::String (c.width, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".")));

        auto logo = ZemArtwork::createDrawable (c.logo);
        ASSERT_NE (logo, nullptr);
        EXPECT_TRUE (juce::Rectangle<float> (0, 0, c.width, c.height).contains (logo->getDrawableBounds()));

        // Renders at the viewBox size rounded, so the product logo is 339 x 52.
        const auto w = juce::roundToInt (c.width), h = juce::roundToInt (c.height);
        EXPECT_EQ (pixelsOfAnotherColour (renderDrawable (*logo, w, h, 1.0f), juce::Colour (ZemArtwork::kLogoArgb)), 0);

        // The panel's neutral colour between two themes, then a theme's frame colour.
        EXPECT_TRUE (logo->replaceColour (juce::Colour (ZemArtwork::kLogoArgb), juce::Colour (0xaa000000)));
        // The second swap must find the translucent colour the first one left, so two replacements
        // in a row still reach every path.
        EXPECT_TRUE (logo->replaceColour (juce::Colour (0xaa000000), juce::Colour (0xffb2b2b2)));
        const auto recoloured = renderDrawable (*logo, w, h, 2.0f);
        // More than 500 opaque pixels at scale 2 shows the logo still draws solidly after the two
        // swaps.
        EXPECT_GT (opaquePixels (recoloured), 500);
        EXPECT_EQ (pixelsOfAnotherColour (recoloured, juce::Colour (0xffb2b2b2)), 0);
    }
}

TEST (ZemArtwork, SplashIsA460By445PictureWithAlphaDecodedOnce)
{
    const auto splash = ZemArtwork::splashImage();
    ASSERT_TRUE (splash.isValid());
    // The size and the alpha checks below pin the splash to one decoded picture: a fully
    // transparent corner and a panel point with alpha between 201 and 254.
    EXPECT_EQ (splash.getWidth(), 460);
    EXPECT_EQ (splash.getHeight(), 445);
    EXPECT_TRUE (splash.hasAlphaChannel());
    EXPECT_EQ (splash.getPixelAt (0, 0).getAlpha(), 0);        // rounded corner
    EXPECT_LT (splash.getPixelAt (30, 230).getAlpha(), 255);   // the panel is translucent
    EXPECT_GT (splash.getPixelAt (30, 230).getAlpha(), 200);
    // Two calls must share pixel data, so the image is decoded once and later calls return that
    // same image.
    EXPECT_EQ (ZemArtwork::splashImage().getPixelData(), splash.getPixelData());
}

TEST (ZemArtwork, NoiseTileIsASparseFaintLightSpeckle)
{
    const auto tile = ZemArtwork::noiseTile();
    ASSERT_TRUE (tile.isValid());
    ASSERT_EQ (tile.getWidth(), 60);
    ASSERT_EQ (tile.getHeight(), 60);

    // The tile's 3600 pixels split into transparent and visible ones; only visible pixels feed the
    // mean alpha, the count at alpha 5 or below, and the peak.
    int transparent = 0, visible = 0, alphaSum = 0, faint = 0, maxAlpha = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
        {
            const int alpha = tile.getPixelAt (x, y).getAlpha();
            if (alpha == 0)
            {
                ++transparent;
                continue;
            }
            ++visible;
            alphaSum += alpha;
            faint += alpha <= 5 ? 1 : 0;
            maxAlpha = juce::jmax (maxAlpha, alpha);
        }

    // About 54 percent must be transparent, within 3 points; visible pixels must average alpha 6
    // within 1, more than half must be at 5 or below, and none may exceed 22, so the speckle stays
    // faint over the panel.
    EXPECT_NEAR (transparent / 3600.0, 0.54, 0.03);
    EXPECT_NEAR ((double) alphaSum / visible, 6.0, 1.0);
    EXPECT_GT ((double) faint / visible, 0.5);
    EXPECT_LE (maxAlpha, 22);
}

TEST (ZemArtwork, GalleryOfTheArtworkAsThePanelShowsIt)
{
    ArtworkGallery gallery;
    for (const auto& shot : gui::snapshots (gallery, "Artwork_gallery"))
    {
        SCOPED_TRACE (testing::Message() << "scale " << shot.scale);
        // Every scale's shot must show the first icon cell and the product logo's area in the
        // colours the gallery swapped in.
        EXPECT_TRUE (gui::areaHas (shot, { 10, 10, 24, 24 }, juce::Colour (0xff333232)));
        EXPECT_TRUE (gui::areaHas (shot, { 104, 44, 280, 32 }, juce::Colour (0xff424141)));
    }
}
