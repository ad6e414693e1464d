/*
 * Opens editors through EditorTestRig with a stored "backgroundColourType" index, then checks the
 * colours a theme writes into the shared ZemLookAndFeel and into panel members, and what the panel
 * paints. Further tests cover the colour button cycling through the five themes and storing the
 * index. They also check that applying a theme again, or from another editor, leaves the logos
 * unchanged, and that an index with no theme is kept without changing any colours. kThemes is the
 * table of expected colours, and tests index it by themeIndex.
 */
#include "EditorTestRig.h"

#include "support/GuiHarness.h"
#include "ui/controls/ZemColourIds.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"
#include "ui/editor/ColourThemes.h"

#include <gtest/gtest.h>

namespace
{
// Expected ARGB values for one theme index: the colour ids for panel, frame and caption, plus icon
// and the two step colours.
struct ThemeRow
{
    int index;
    juce::uint32 panel, frame, caption, icon, stepLength, stepVelocity;
};

// The rows are in index order from 0 to 4, because the tests read kThemes[themeIndex] directly.
const ThemeRow kThemes[] {
    { 0, 0xff919090, 0xff424141, 0xff333232, 0xff333232, 0xff000066, 0xff660000 },
    { 1, 0xff383333, 0xffb2b2b2, 0xffa9a8a8, 0xffb9b8b8, 0xff8888ff, 0xffbbbbbb },
    { 2, 0xff871714, 0xffb2b2b2, 0xffa9a8a8, 0xffb9b8b8, 0xaa999999, 0xaaaa9999 },
    { 3, 0xff174782, 0xffb2b2b2, 0xffa9a8a8, 0xffb9b8b8, 0xaa999999, 0xaaaa9999 },
    { 4, 0xff34a838, 0xff323131, 0xff232323, 0xff232323, 0xff000066, 0xff660000 },
};

// Reads the colour from the shared instance, not from a component, so it shows exactly what the
// theme wrote there.
juce::Colour laf (int id) { return ZemLookAndFeel::getInstance()->findColour (id); }

juce::Image logoImage (juce::Drawable& logo)
{
    // A fixed 300 x 40 canvas lets two renderings of a logo be compared pixel for pixel.
    juce::Image image (juce::Image::ARGB, 300, 40, true);
    juce::Graphics g (image);
    logo.draw (g, 1.0f);
    return image;
}

void pressColourButton (ZemScalableComponent& panel)
{
    gui::click (panel.colourButton);
}
} // namespace

TEST (ColourThemes, EachThemeWritesItsColoursAndPaintsPanelKeyboardAndLogos)
{
    for (const auto& row : kThemes)
    {
        SCOPED_TRACE (row.index);
        EditorTestRig rig;
        // The index is stored as a string, and the keyboard is made visible so keyboardPanel is
        // painted and probed.
        rig.settings().setValue ("backgroundColourType", juce::String (row.index));
        rig.settings().setValue ("keyboardvisible", "1");
        rig.open();
        gui::OnScreen screen (*rig.editor);
        auto& panel = rig.panel();
        ASSERT_EQ (panel.themeIndex, row.index);

        const juce::Colour c105 (row.panel), c106 (row.frame), c107 (row.caption);
        EXPECT_EQ (laf (ZemColourIds::panelColourId), c105);
        EXPECT_EQ (laf (ZemColourIds::frameColourId), c106);
        EXPECT_EQ (laf (ZemColourIds::captionColourId), c107);
        EXPECT_EQ (laf (ZemColourIds::stepLengthColourId), juce::Colour (row.stepLength));
        EXPECT_EQ (laf (ZemColourIds::stepVelocityColourId), juce::Colour (row.stepVelocity));
        EXPECT_EQ (laf (ZemColourIds::stepTextColourId), c107);
        // The dimmed step colour is the same in every theme.
        EXPECT_EQ (laf (ZemColourIds::stepDimmedColourId), juce::Colour (0x000a0a0a));
        EXPECT_EQ (laf (juce::Label::textColourId), c107);
        EXPECT_EQ (laf (juce::ComboBox::backgroundColourId), c105);
        EXPECT_EQ (laf (juce::ComboBox::buttonColourId), c107);
        EXPECT_EQ (panel.lfoRateLabel.findColour (juce::Label::outlineColourId), c107);
        EXPECT_EQ (panel.fineTuneLabel.findColour (juce::Label::outlineColourId), c107);
        EXPECT_EQ (panel.fmintensity.barColour, c106);
        EXPECT_EQ (panel.keyboardPanel.foregroundColour, c107);
        // The keyboard background is the panel colour darkened by 0.01, not the panel colour
        // itself.
        EXPECT_EQ (panel.keyboardPanel.backgroundColour, c105.darker (0.01f));
        EXPECT_EQ (panel.keyboardPanel.pitchWheelSlider.backgroundColour, c105.darker (0.01f));
        EXPECT_EQ (panel.keyboardPanel.modulationWheelSlider.foregroundColour, c107);
        EXPECT_EQ (panel.logoTint, c106);

        // Probes: a title bar in the frame colour, a title's letters in the panel colour, a
        // caption in the caption colour, the background between the panel colour's dark and
        // light shades.
        const auto shot = gui::render (panel);
        // The tolerances of 24 and 28 allow for edge smoothing and shading near the probed points.
        EXPECT_TRUE (gui::pixelIs (shot, { 300, 58 }, c106, 24));
        EXPECT_TRUE (gui::areaHas (shot, { 330, 58, 30, 20 }, c105, 24));
        EXPECT_TRUE (gui::areaHas (shot, { 54, 94, 30, 12 }, c107, 24));
        EXPECT_TRUE (gui::pixelIs (shot, { 10, 300 }, c105, 28));
        const auto keyboard = gui::render (panel.keyboardPanel);
        EXPECT_TRUE (gui::areaHas (keyboard, panel.keyboardPanel.getLocalBounds(), c105.darker (0.01f), 8));
    }
}

TEST (ColourThemes, ColourButtonCyclesStoresAndComesBackToTheFirstImage)
{
    EditorTestRig rig;
    rig.open();
    gui::OnScreen screen (*rig.editor);
    auto& panel = rig.panel();
    // The read-outs and the sequencer's step views fill in from timers, which a loaded machine
    // can hold up well past their period: take the first picture once it stops changing.
    EditorTestRig::runMessageLoopUntil ([&] { return panel.lfoRateLabel.getText().isNotEmpty()
                                                     && panel.tempoLabel.getText().isNotEmpty(); });
    auto first = gui::render (panel).image;
    // Each pass runs the loop for 200, renders again and compares. The wait ends once two renders
    // in a row match, and the last one becomes the reference.
    EditorTestRig::runMessageLoopUntil ([&] {
        EditorTestRig::runMessageLoop (200);
        auto again = gui::render (panel).image;
        const auto settled = gui::sameImage (again, first);
        first = again;
        return settled;
    });
    const auto firstLogo = logoImage (*panel.productLogo);

    // Starting from theme 0, the five presses go to 1, 2, 3, 4 and back to 0, so press % 5 is the
    // expected index.
    for (int press = 1; press <= 5; ++press)
    {
        pressColourButton (panel);
        EXPECT_EQ (panel.themeIndex, press % 5);
        EXPECT_EQ (rig.settings().getValue ("backgroundColourType").getIntValue(), press % 5);
        EXPECT_EQ (laf (ZemColourIds::panelColourId), juce::Colour (kThemes[press % 5].panel));
        gui::snapshot (panel, "theme-cycle-" + juce::String (press % 5));
    }
    // Back at the first theme the panel looks as it did; a read-out's timer may still be on its way
    // with a moment's state, so the picture may take a while to come back, but it must.
    EXPECT_TRUE (EditorTestRig::runMessageLoopUntil ([&] { return gui::sameImage (gui::render (panel).image, first); }));
    // After a full cycle, a logo tinted five more times must still match, so each tint replaces
    // the last instead of adding to it.
    EXPECT_TRUE (gui::sameImage (logoImage (*panel.productLogo), firstLogo));
}

TEST (ColourThemes, ApplyingTwiceOrFromAnotherEditorLeavesTheLogosAsOnce)
{
    EditorTestRig rig;
    rig.settings().setValue ("backgroundColourType", "3");
    rig.open();
    gui::OnScreen screen (*rig.editor);
    auto& panel = rig.panel();
    const auto once = logoImage (*panel.productLogo);
    const auto onceMaker = logoImage (*panel.makerLogo);
    // Applying theme 3 a second time must leave the product logo exactly as the first application
    // left it.
    panel.applyColourTheme();
    EXPECT_TRUE (gui::sameImage (logoImage (*panel.productLogo), once));

    // A second editor moves the shared colours on; this panel's own next application still
    // takes back exactly its own tint.
    EditorTestRig other;
    other.settings().setValue ("backgroundColourType", "0");
    other.open();
    gui::OnScreen otherScreen (*other.editor);
    // The other editor's press moves the shared colours from theme 0 to theme 1.
    pressColourButton (other.panel());
    // themeIndex is set back to 3 before applying, so the panel retints from its own theme and not
    // from the shared colours.
    panel.themeIndex = 3;
    panel.applyColourTheme();
    EXPECT_TRUE (gui::sameImage (logoImage (*panel.productLogo), once));
    EXPECT_TRUE (gui::sameImage (logoImage (*panel.makerLogo), onceMaker));
}

TEST (ColourThemes, StoredIndexWithoutThemeIsKeptAndLeavesTheColoursAsTheyAre)
{
    const struct
    {
        int stored;
        int afterClick;
    } cases[] { { 5, 1 }, { 17, 3 }, { -1, 0 }, { -7, -1 } };
    for (const auto& c : cases)
    {
        // The colours the shared look and feel holds from the theme an earlier editor applied.
        const auto& earlier = kThemes[2];
        auto& shared = *ZemLookAndFeel::getInstance();
        shared.setColour (ZemColourIds::panelColourId, juce::Colour (earlier.panel));
        shared.setColour (ZemColourIds::frameColourId, juce::Colour (earlier.frame));
        shared.setColour (ZemColourIds::captionColourId, juce::Colour (earlier.caption));

        EditorTestRig rig;
        rig.settings().setValue ("backgroundColourType", juce::String (c.stored));
        rig.open();
        gui::OnScreen screen (*rig.editor);
        auto& panel = rig.panel();
        EXPECT_EQ (panel.themeIndex, c.stored);
        EXPECT_EQ (laf (ZemColourIds::panelColourId), juce::Colour (earlier.panel)) << c.stored;
        EXPECT_EQ (laf (ZemColourIds::captionColourId), juce::Colour (earlier.caption)) << c.stored;
        // The derived colours follow the kept ones.
        EXPECT_EQ (laf (juce::Label::textColourId), juce::Colour (earlier.caption)) << c.stored;
        EXPECT_EQ (panel.fmintensity.barColour, juce::Colour (earlier.frame)) << c.stored;
        EXPECT_EQ (rig.settings().getValue ("backgroundColourType").getIntValue(), c.stored);
        if (c.stored == 5)
            gui::snapshots (panel, "Theme_storedIndexWithoutTheme");

        pressColourButton (panel);
        EXPECT_EQ (panel.themeIndex, c.afterClick) << c.stored;
        EXPECT_EQ (rig.settings().getValue ("backgroundColourType").getIntValue(), c.afterClick) << c.stored;
        // A non-negative result selects a row of the table, and a negative one must keep the
        // earlier colours.
        if (c.afterClick >= 0)
            EXPECT_EQ (laf (ZemColourIds::panelColourId), juce::Colour (kThemes[c.afterClick].panel)) << c.stored;
        else
            EXPECT_EQ (laf (ZemColourIds::panelColourId), juce::Colour (earlier.panel)) << c.stored;
    }
    // find returns nullptr for an index just past the table and for a negative one.
    EXPECT_EQ (ColourThemes::find (5), nullptr);
    EXPECT_EQ (ColourThemes::find (-1), nullptr);
}
