/*
 * Screenshot tests for the custom controls. A Bench lays controls out on a panel-coloured strip.
 * Each test sets values and styles, takes the named snapshots from the GUI harness, and checks
 * pixels at spots worked out from the layout, such as a fader handle's line, a bar's fill, combo
 * box text, display lines and keyboard shading. Expected colours come from the bench's own colour
 * ids or fixed constants.
 */
#include "ui/controls/BoxedSimpleSlider.h"
#include "ui/controls/FilmStripKnob.h"
#include "ui/controls/FilmStripKnobHorizontal.h"
#include "ui/controls/ImageSlider.h"
#include "ui/controls/SimpleSlider.h"
#include "ui/controls/ZemColourIds.h"
#include "ui/controls/ZemComboBox.h"
#include "ui/controls/ZemDisplay.h"
#include "ui/controls/ZemKeyboardComponent.h"

#include "processor/ProcessorTestRig.h"
#include "support/GuiHarness.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace
{
// A strip of panel colour holding controls side by side, as they stand on the panel.
struct Bench : juce::Component
{
    // Sliders get what their attachment and the panel give them: a 0..1 range and no text box.
    template <typename Control>
    Control& add (std::unique_ptr<Control> control, juce::Rectangle<int> bounds)
    {
        // The reference is taken before the unique_ptr is moved into owned; owned keeps the
        // control alive as long as the bench.
        auto& ref = *control;
        // Decided at compile time, so types that are not sliders skip the range and text-box
        // setup.
        if constexpr (std::is_base_of_v<juce::Slider, Control>)
        {
            ref.setRange (0.0, 1.0);
            ref.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        }
        ref.setBounds (bounds);
        addAndMakeVisible (ref);
        owned.push_back (std::move (control));
        return ref;
    }

    // A known background lets the checks compare empty areas with the panel colour exactly.
    void paint (juce::Graphics& g) override { g.fillAll (findColour (ZemColourIds::panelColourId)); }

    std::vector<std::unique_ptr<juce::Component>> owned;
};

// The line colour expected for colour type 0.
const juce::Colour kOrange { 0xffe87517 };
} // namespace

TEST (ControlScreens, FadersDrawTheirHandleAtTheValue)
{
    Bench bench;
    bench.setSize (150, 130);
    struct FaderCase
    {
        int steps;
        int colourType;
        double value;
        juce::Colour line;
    };
    const FaderCase cases[] { { 0, 0, 0.7, kOrange }, { 0, 1, 0.0, juce::Colour (0xff6d9d40) },
                              { 3, 2, 0.5, juce::Colour (0xffb5a836) }, { 2, 0, 1.0, kOrange } };
    std::vector<ImageSlider*> faders;
    // Fader i stands at x = 5 + 35i and y = 5, 24 wide and 121 tall; the pixel checks repeat these
    // offsets.
    for (int i = 0; i < 4; ++i)
    {
        auto& fader = bench.add (std::make_unique<ImageSlider>(), { 5 + 35 * i, 5, 24, 121 });
        fader.setStyle (cases[i].steps, cases[i].colourType);
        fader.setValue (cases[i].value);
        faders.push_back (&fader);
    }

    for (const auto& shot : gui::snapshots (bench, "ImageSlider_styles"))
        for (int i = 0; i < 4; ++i)
        {
            // The handle top is in fader coordinates, so the bench's 5 is added. For fader 0 the
            // line sample is at x 16, 18 below the top, and the black one at x 10, 10 below it.
            const auto top = faders[(size_t) i]->getHandleTop();
            EXPECT_TRUE (gui::pixelIs (shot, { 5 + 35 * i + 11, 5 + (int) (top + 18.0f) }, cases[i].line, 8)) << "fader " << i;
            EXPECT_TRUE (gui::pixelIs (shot, { 5 + 35 * i + 5, 5 + (int) (top + 10.0f) }, juce::Colours::black, 8)) << "fader " << i;
        }
}

TEST (ControlScreens, KnobsSwitchesAndBars)
{
    Bench bench;
    bench.setSize (420, 80);
    const double knobValues[] { 0.0, 0.5, 1.0 };
    for (int i = 0; i < 3; ++i)
    {
        auto& knob = bench.add (std::make_unique<FilmStripKnob>(), { 5 + 50 * i, 5, 44, 44 });
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.frameCount = 1000;
        knob.setValue (knobValues[i]);
    }
    // A four-frame knob at a third of its range, placed right of the three continuous knobs.
    auto& stepped = bench.add (std::make_unique<FilmStripKnob>(), { 155, 5, 44, 44 });
    stepped.frameCount = 4;
    stepped.setValue (1.0 / 3.0);

    for (int i = 0; i < 3; ++i)
    {
        // Three three-frame pills at 0, 0.5 and 1, stacked 22 px apart.
        auto& pill = bench.add (std::make_unique<FilmStripKnobHorizontal>(), { 210, 5 + 22 * i, 40, 16 });
        pill.frameCount = 3;
        pill.setValue (knobValues[i]);
    }

    // The bars sit at x 265 and 290 and are 20 wide, so x 275 and 300 are their middles in the
    // checks.
    auto& unipolar = bench.add (std::make_unique<SimpleSlider>(), { 265, 5, 20, 60 });
    unipolar.barColour = juce::Colour (0xff660000);
    unipolar.setValue (0.7);
    auto& bipolar = bench.add (std::make_unique<SimpleSlider>(), { 290, 5, 20, 60 });
    bipolar.barColour = juce::Colour (0xff000066);
    bipolar.bipolar = true;
    bipolar.setValue (0.25);
    auto& box = bench.add (std::make_unique<BoxedSimpleSlider>(), { 320, 5, 95, 28 });
    box.setValue (0.4);

    for (const auto& shot : gui::snapshots (bench, "Knobs_switches_bars"))
    {
        // The middle knob points straight up: its pointer passes just above the centre.
        EXPECT_TRUE (gui::areaHas (shot, { 5 + 50 + 21, 5 + 8, 3, 8 }, kOrange, 40));
        // The unipolar bar is filled from 18 px down, the bipolar one from the middle down.
        const auto panel = bench.findColour (ZemColourIds::panelColourId);
        // The fill is expected as the bar colour at half alpha (0x80) laid over the panel. Row 45
        // is 40 px into the 60-px bar, inside the fill, and row 15 is above it.
        EXPECT_TRUE (gui::pixelIs (shot, { 275, 5 + 40 }, panel.overlaidWith (juce::Colour (0x80660000)), 3));
        EXPECT_TRUE (gui::pixelIs (shot, { 275, 5 + 10 }, panel));
        EXPECT_TRUE (gui::pixelIs (shot, { 300, 5 + 40 }, panel.overlaidWith (juce::Colour (0x80000066)), 3));
        EXPECT_TRUE (gui::pixelIs (shot, { 300, 5 + 20 }, panel));
    }
}

TEST (ControlScreens, ComboBoxCentresItsTextLeftOfTheArrow)
{
    Bench bench;
    bench.setSize (220, 34);
    const char* items[] { "UP", "U&D", "U&D II", "DOWN", "AS PL", "AS PL R", "RND" };
    auto& arp = bench.add (std::make_unique<ZemComboBox>(), { 5, 5, 58, 24 });
    auto& sync = bench.add (std::make_unique<ZemComboBox>(), { 70, 5, 80, 24 });
    auto& empty = bench.add (std::make_unique<ZemComboBox>(), { 157, 5, 58, 24 });
    for (auto* box : { &arp, &sync, &empty })
    {
        // Text and outline colours are made transparent, yet the checks expect caption-coloured
        // text, so any caption colour found must be drawn from captionColourId.
        box->setColour (juce::ComboBox::textColourId, juce::Colour (0x00000000));
        box->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    }
    for (int i = 0; i < 7; ++i)
        arp.addItem (items[i], i + 1);
    // Index 6 is "RND", the text the area check looks for.
    arp.setSelectedItemIndex (6);
    sync.addItem ("TRIGGER", 1);
    // Item ids need not be consecutive: id 3 selects "MIDI CLK".
    sync.addItem ("MIDI CLK", 3);
    sync.setSelectedId (3);
    // This box has an item but nothing selected, so its text area must show no caption colour.
    empty.addItem ("UP", 1);

    const auto caption = bench.findColour (ZemColourIds::captionColourId);
    for (const auto& shot : gui::snapshots (bench, "ZemComboBox"))
    {
        // The arrow's middle, below its top edge.
        EXPECT_TRUE (gui::pixelIs (shot, { 5 + 50, 5 + 11 }, caption, 30));
        EXPECT_TRUE (gui::areaHas (shot, { 5 + 8, 5 + 6, 30, 12 }, caption, 30)); // "RND"
        EXPECT_TRUE (gui::areaLacks (shot, { 157 + 4, 5 + 4, 36, 16 }, caption, 30)); // nothing selected
    }
}

TEST (ControlScreens, DisplayShowsBothLayouts)
{
    ProcessorTestRig rig;
    // Heights 80 and 46 give the display's two layouts, each with its own line positions below.
    for (const int height : { 80, 46 })
    {
        ZemDisplay display (*rig.core);
        display.setBounds (0, 0, 192, height);
        display.showParameter ("filterresonance", 0.35f);
        // The timer callback is called directly, so the shown parameter is picked up before the
        // snapshots without waiting for a timer.
        display.timerCallback();
        const auto name = juce::String ("ZemDisplay_") + juce::String (height);
        for (const auto& shot : gui::snapshots (display, name))
        {
            // Dark text on the green glass: the lines are where the layout puts them.
            const auto isText = [] (juce::Colour c) { return c.getGreen() < 60; };
            if (height == 80)
            {
                // More than 20 such pixels in a line's area count as text being there.
                EXPECT_GT (gui::countPixels (shot, { 10, 8, 100, 18 }, isText), 20) << "program name";
                EXPECT_GT (gui::countPixels (shot, { 10, 32, 150, 14 }, isText), 20) << "parameter name";
                EXPECT_GT (gui::countPixels (shot, { 140, 48, 42, 22 }, isText), 20) << "value, right-aligned";
            }
            else
            {
                EXPECT_GT (gui::countPixels (shot, { 10, 14, 100, 18 }, isText), 20) << "parameter name";
                EXPECT_GT (gui::countPixels (shot, { 140, 14, 42, 18 }, isText), 20) << "value, right-aligned";
            }
        }
    }
}

TEST (ControlScreens, KeyboardStripInBothModes)
{
    ProcessorTestRig rig;
    ZemKeyboardComponent strip (*rig.core, nullptr);
    strip.modulationWheelSlider.setVisible (true);
    strip.setBounds (0, 0, 932, 158);
    strip.modulationWheelSlider.setValue (0.3);
    strip.timerCallback();

    // Note 61 (C#4) is pressed on channel 1 for the MIDI-mode snapshots, then released before MPE
    // mode.
    rig.core->keyboardState.noteOn (1, 61, 1.0f);
    for (const auto& shot : gui::snapshots (strip, "ZemKeyboardComponent_midi"))
    {
        // A white key is shaded along the top; a black key that is not pressed casts a shadow
        // onto the white key to its right, the pressed one (C#4) casts none.
        const auto origin = strip.midiKeyboard.getPosition();
        // Key rectangles are in keyboard coordinates, so the keyboard's position is added. E4 (64)
        // must be at least 0.05 darker 4 px from the top than at row 130.
        const auto e4 = strip.midiKeyboard.getRectangleForKey (64).toNearestInt() + origin;
        EXPECT_LT (shot.at (e4.getCentreX(), 4).getBrightness(), shot.at (e4.getCentreX(), 130).getBrightness() - 0.05f);
        const auto ds4 = strip.midiKeyboard.getRectangleForKey (63).toNearestInt() + origin;
        const auto cs4 = strip.midiKeyboard.getRectangleForKey (61).toNearestInt() + origin;
        // Samples the white key 2 px right of a black key and 8 px above that key's bottom. Behind
        // unpressed D#4 (63) it must be darker than behind pressed C#4.
        const auto whiteAt = [&] (juce::Rectangle<int> blackKey) { return shot.at (blackKey.getRight() + 2, blackKey.getBottom() - 8); };
        EXPECT_LT (whiteAt (ds4).getBrightness(), whiteAt (cs4).getBrightness() - 0.05f);
    }
    rig.core->keyboardState.noteOff (1, 61, 0.0f);

    // Turning MPE on, rendering one 64-sample block and running the timer callback all happen
    // before the MPE snapshots are taken.
    rig.setParameter ("mpeEnabled", 1.0f);
    rig.render (64);
    strip.timerCallback();
    for (const auto& shot : gui::snapshots (strip, "ZemKeyboardComponent_mpe"))
    {
        // The MPE keys are outlined in the foreground colour; "C4" is written on middle C.
        auto c4 = strip.mpeKeyboard.getRectangleForKey (60).toNearestInt() + strip.mpeKeyboard.getPosition();
        // The bottom 16 px of middle C, inset 4 by 2, must hold pixels within 60 of grey
        // 0xff777777, where the label is drawn.
        EXPECT_TRUE (gui::areaHas (shot, c4.removeFromBottom (16).reduced (4, 2), juce::Colour (0xff777777), 60));
    }
}
