/*
 * Checks PresetComponent, a strip made of two arrow buttons around a preset-name chooser. The
 * fixture connects it to a ZemCore whose presets folder setting points at a temporary tree of six
 * preset files. The checks cover the strip's layout, its colours in 1x and 2x snapshots, and the
 * step parameters driven by held arrows. In the full editor they also cover where the strip sits,
 * how it follows the program name, and the menu item that restores the editor size.
 */
#include "editor/EditorTestRig.h"
#include "engine/state/EngineState.h"
#include "engine/synth/SynthEngine.h"
#include "params/SharedConstants.h"
#include "processor/ZemCore.h"
#include "processor/settings/ZemProperties.h"
#include "support/GuiHarness.h"
#include "support/TemporaryHome.h"
#include "ui/controls/ZemColourIds.h"
#include "ui/presets/PresetComponent.h"

#include <gtest/gtest.h>

namespace
{
// The strip as the main panel builds it, on a processor in a temporary home whose presets folder
// holds a small tree.
class PresetStrip : public testing::Test
{
protected:
    // Each file holds the processor's own state XML, so any of them is a loadable preset. The
    // files are written before the folder setting and before loadPresetFile, which makes Sub Floor
    // the current preset.
    PresetStrip()
    {
        for (const auto* path : { "Init.grumblor", "Bass/Rubber Bass.grumblor", "Bass/Deep/Sub Floor.grumblor",
                                  "Bass/Deep/Sub Floor 2.grumblor", "Leads/Saw Lead.grumblor", "Pads/Warm Pad.grumblor" })
        {
            const auto file = presets.getChildFile (path);
            file.getParentDirectory().createDirectory();
            file.replaceWithText (core->createStateXml ({}).toString());
        }
        core->getProperties().setValue ("specialPresetsDirectory", presets.getFullPathName());
        core->loadPresetFile (presets.getChildFile ("Bass/Deep/Sub Floor.grumblor"), true, false);

        strip.connect (*core, nullptr);
        // A 300 by 28 strip gives the arrow and chooser bounds that the layout check expects.
        strip.setBounds (0, 0, 300, 28);
    }

    // Returns the parameter's normalised value, which getValue gives in the range 0 to 1.
    float parameter (const juce::String& id)
    {
        const juce::AudioProcessorParameter& p = *core->getParams().getParameter (id);
        return p.getValue();
    }

    ScopedTemporaryHome home; // first: outlives the processor
    std::unique_ptr<ZemCore> core { std::make_unique<ZemCore>() };
    // The presets folder lives in the temporary home's scratch area and is removed with it.
    juce::File presets { home.scratch ("presets") };
    PresetComponent strip;
};
} // namespace

// Both arrows are 28-pixel squares at the ends. The chooser starts at 27 and is 246 wide, so it
// ends at 273: one pixel over the left arrow's right edge at 28 and one over the right arrow's
// left edge at 272.
TEST_F (PresetStrip, ArrowsSitAtBothEndsAndTheNameFieldOverlapsEachByOnePixel)
{
    const struct
    {
        juce::Component* part;
        juce::Rectangle<int> bounds;
    } cases[] {
        { &strip.leftArrow, { 0, 0, 28, 28 } },
        { &strip.rightArrow, { 272, 0, 28, 28 } },
        { &strip.chooser, { 27, 0, 246, 28 } },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.part->getBounds(), c.bounds) << c.part->getName();

    EXPECT_TRUE (strip.leftArrow.pointsLeft);
    EXPECT_FALSE (strip.rightArrow.pointsLeft);
}

TEST_F (PresetStrip, DrawsTheNameFieldBetweenTheArrows)
{
    const auto caption = strip.findColour (ZemColourIds::captionColourId);
    // The field is the caption colour moved 75% of the way towards the panel colour.
    const auto field = caption.interpolatedWith (strip.findColour (ZemColourIds::panelColourId), 0.75f);

    for (const auto& shot : gui::snapshots (strip, "PresetStrip"))
    {
        // The two pixels just inside opposite corners must be the field colour within 1 per
        // channel. Each caption area passes if at least one of its pixels is within 8.
        EXPECT_TRUE (gui::pixelIs (shot, { 30, 3 }, field, 1));
        EXPECT_TRUE (gui::pixelIs (shot, { 269, 24 }, field, 1));
        EXPECT_TRUE (gui::areaHas (shot, { 110, 6, 80, 16 }, caption, 8)); // the name
        EXPECT_TRUE (gui::areaHas (shot, { 4, 4, 20, 20 }, caption, 8));   // the arrows
        EXPECT_TRUE (gui::areaHas (shot, { 276, 4, 20, 20 }, caption, 8));
    }
}

TEST_F (PresetStrip, HeldArrowsDriveTheStepParameters)
{
    // Mouse events go through the component's peer, so the strip must be on screen while they are
    // sent.
    gui::OnScreen screen (strip);

    for (auto* arrow : { &strip.leftArrow, &strip.rightArrow })
    {
        // The left arrow drives presetdown and the right arrow presetup; each value is 1 while the
        // arrow is held and returns to 0 on release.
        const auto id = arrow == &strip.leftArrow ? ParameterIds::presetdown : ParameterIds::presetup;
        SCOPED_TRACE (id);
        gui::mouseDown (*arrow, { 14.0f, 14.0f });
        EXPECT_EQ (parameter (id), 1.0f);
        gui::mouseUp (*arrow, { 14.0f, 14.0f });
        EXPECT_EQ (parameter (id), 0.0f);
    }
}

TEST (PresetStripInPanel, StandsAtTheTopCentreAndFollowsTheProgramName)
{
    EditorTestRig rig;
    rig.open();
    auto& panel = rig.panel();
    auto& strip = panel.presetComponent;

    // The strip's left edge sits 130 pixels left of the panel's centre and 13 pixels below its
    // top.
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (panel.getWidth() / 2 - 130, 13, 300, 28));
    EXPECT_EQ (strip.chooser.core, rig.core.get());
    EXPECT_EQ (strip.chooser.getPresetName(), rig.core->getCurrentProgramName());

    // The panel's 200 ms timer brings a new name in.
    rig.core->setCurrentProgramName ("Night Drive");
    EditorTestRig::runMessageLoopUntil ([&] { return strip.chooser.getPresetName() == "Night Drive"; });
    EXPECT_EQ (strip.chooser.getPresetName(), "Night Drive");

    // "Restore original plug-in size" brings a doubled editor back to the design size, and the
    // editor then scales the panel back to 1.
    auto& editor = *rig.editor;
    // The editor stores its scale on a timer after each resize.
    editor.setSize (2384, 1112);
    EditorTestRig::runMessageLoopUntil ([&] { return ! editor.isTimerRunning(); });
    strip.chooser.handleMenuResult (PresetChooser::restoreEditorSizeId);
    EditorTestRig::runMessageLoopUntil ([&] { return rig.settings().getEditorScale() == 1.0f && ! editor.isTimerRunning(); });
    EXPECT_EQ (editor.getWidth(), 1192);
    // The design height depends on whether the keyboard is shown: 722 with it and 556 without.
    EXPECT_EQ (editor.getHeight(), rig.settings().getBoolValue (SettingsKeys::keyboardVisible, false) ? 722 : 556);
    EXPECT_EQ (panel.getTransform().mat00, 1.0f);
    EXPECT_EQ (rig.settings().getEditorScale(), 1.0f);

    // What the musician sees at the top of the panel, at both scales.
    const auto area = strip.getBounds().expanded (60, 12);
    // Crops the area around the strip, widened by 60 pixels left and right and 12 above and below,
    // out of renders at 1x and 2x. The area is scaled into image pixels and each crop is written
    // as a PNG; the old file is deleted first because FileOutputStream appends to an existing
    // file.
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto shot = gui::render (panel, scale);
        const auto crop = shot.image.getClippedImage ((area.toFloat() * scale).toNearestInt());
        const auto file = gui::screenshotFolder().getChildFile ("PresetStrip_inPanel@" + juce::String ((int) scale) + "x.png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        juce::PNGImageFormat().writeImageToStream (crop, stream);
    }
}
