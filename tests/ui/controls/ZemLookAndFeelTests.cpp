/*
 * Checks how ZemLookAndFeel maps typeface names to its embedded faces, what makeFont builds, and
 * which theme colour ids hold values before any theme runs. The typeface test requires the
 * instance to already be the default look and feel, then asks for the same face four ways: from
 * the resolver, from getTypefaceForFont, from makeFont and from the Font itself. It expects one
 * shared object each time. Another test installs a LookAndFeel_V4 and clears the typeface cache,
 * to show that makeDefault makes a name that earlier resolved to a system face resolve to the
 * embedded face instead.
 */
#include "support/GuiHarness.h"
#include "ui/controls/ZemColourIds.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
using Face = ZemTypefaces::Face;

// Pairs a typeface name with the face it must resolve to.
struct TypefaceCase
{
    juce::String name;
    Face face;
};

// The family and style each embedded file declares, which no other face answers with.
std::pair<juce::String, juce::String> familyAndStyleOf (Face face)
{
    // The regular case breaks out of the switch to reach the shared fallback return.
    switch (face)
    {
        case Face::bold:    return { "DejaVu Sans", "Bold" };
        case Face::narrow:  return { "Liberation Sans Narrow", "Regular" };
        case Face::heavy:   return { "Lato", "Black" };
        case Face::regular: break;
    }
    return { "DejaVu Sans", "Book" };
}
} // namespace

TEST (ZemLookAndFeel, ResolvesEveryTypefaceNameToAnEmbeddedFace)
{
    // The empty name and the platform's default sans-serif name must also give the regular face.
    const TypefaceCase cases[] {
        { "default", Face::regular },
        { juce::Font::getDefaultSansSerifFontName(), Face::regular },
        { "", Face::regular },
        { "arial", Face::narrow },
        { "arialbolt", Face::heavy },
        { "dejavubold", Face::bold },
        { "Verdana", Face::bold },
        // Matched exactly: letter case or a trailing blank gives the regular face.
        { "Arial", Face::regular },
        { "arial ", Face::regular },
        { "ARIALBOLT", Face::regular },
        { "verdana", Face::regular },
        { "Verdana ", Face::regular },
        { "DejaVuBold", Face::regular },
        { "Helvetica", Face::regular },
    };

    auto* lookAndFeel = ZemLookAndFeel::getInstance();
    // Font objects find their typeface through the default look and feel, so the comparisons below
    // only hold when this instance is that default.
    ASSERT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), lookAndFeel);

    for (const auto& c : cases)
    {
        // The face depends only on the name, so plain, bold and bold-italic must all give the same
        // object.
        for (const int style : { (int) juce::Font::plain, (int) juce::Font::bold, juce::Font::bold | juce::Font::italic })
        {
            SCOPED_TRACE (testing::Message() << "typeface name \"" << c.name << "\", style " << style);
            const juce::Font font (c.name, 14.0f, style);

            EXPECT_EQ (ZemTypefaces::faceForTypefaceName (c.name), c.face);

            // The same object every time, for every font of that face: the embedded one, created
            // once, never a system face looked up afresh.
            const auto resolved = lookAndFeel->getTypefaceForFont (font);
            ASSERT_NE (resolved, nullptr);
            // A different height and a style of 0 must still give the same pointer, which shows
            // the face is not made per size or style.
            EXPECT_EQ (resolved.get(), lookAndFeel->getTypefaceForFont (juce::Font (c.name, 30.0f, 0)).get());
            // makeFont is called here with the height first, then the name.
            EXPECT_EQ (resolved.get(), makeFont (12.0f, c.name).getTypefacePtr().get());
            EXPECT_EQ (resolved.get(), font.getTypefacePtr().get());
            // The family and style come from the embedded file, and no other face gives that same
            // pair.
            EXPECT_EQ (resolved->getName(), familyAndStyleOf (c.face).first);
            EXPECT_EQ (resolved->getStyle(), familyAndStyleOf (c.face).second);
        }
    }
}

TEST (ZemLookAndFeel, FontsResolvedBeforeItBecameTheDefaultAreResolvedAgain)
{
    auto* lookAndFeel = ZemLookAndFeel::getInstance();

    juce::LookAndFeel_V4 systemLookAndFeel;
    juce::Desktop::getInstance().setDefaultLookAndFeel (&systemLookAndFeel);
    // Clearing the cache makes the next lookup run through the V4 look and feel, so systemFace is
    // really the system's face.
    juce::Typeface::clearTypefaceCache();
    const auto systemFace = juce::Font ("arial", 14.0f, juce::Font::plain).getTypefacePtr();

    ZemLookAndFeel::makeDefault();
    const auto embeddedFace = juce::Font ("arial", 14.0f, juce::Font::plain).getTypefacePtr();

    // Different pointers show that makeDefault dropped the cached system face, instead of
    // returning it again for "arial".
    EXPECT_NE (systemFace.get(), embeddedFace.get());
    EXPECT_EQ (embeddedFace.get(), lookAndFeel->getTypefaceForFont (juce::Font ("arial", 9.0f, 0)).get());
    EXPECT_EQ (embeddedFace->getName(), "Liberation Sans Narrow");
}

// Both argument orders of makeFont are covered, and a height of 0 comes back as 0.1.
TEST (ZemLookAndFeel, MakeFontGivesAPlainFontOfTheNameAndHeight)
{
    const auto font = makeFont (13.5f, "Verdana");
    EXPECT_EQ (font.getTypefaceName(), "Verdana");
    EXPECT_FLOAT_EQ (font.getHeight(), 13.5f);
    EXPECT_EQ (font.getStyleFlags(), juce::Font::plain);
    EXPECT_EQ (makeFont ("default", 9.0f).getTypefaceName(), "default");
    EXPECT_FLOAT_EQ (makeFont (0.0f, "default").getHeight(), 0.1f);
}

TEST (ZemLookAndFeel, EveryThemeColourIdHasAColourBeforeAnyThemeIsApplied)
{
    const juce::LookAndFeel* lookAndFeel = ZemLookAndFeel::getInstance();
    // The ids run from 99 to 118, leaving out 108, 109 and 111. Each must be specified on the
    // instance itself, so anything painted before a theme is applied gets a value.
    for (const auto id : { 99, 100, 101, 102, 103, 104, 105, 106, 107, 110, 112, 113, 114, 115, 116, 117, 118 })
    {
        SCOPED_TRACE (testing::Message() << "colour id " << id);
        EXPECT_TRUE (lookAndFeel->isColourSpecified (id));
    }

    // A component of our own finds them through the default look and feel.
    juce::Component painter;
    // The component has no parent and no look and feel of its own, so findColour falls back to the
    // default, which is this instance.
    EXPECT_EQ (painter.findColour (ZemColourIds::panelColourId), juce::Colour (0xff919090));
    EXPECT_EQ (painter.findColour (ZemColourIds::frameColourId), juce::Colour (0xff424141));
    EXPECT_EQ (painter.findColour (ZemColourIds::captionColourId), juce::Colour (0xff333232));
}
