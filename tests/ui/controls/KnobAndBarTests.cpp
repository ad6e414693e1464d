/*
 * Checks the knob, fader, bar and modulation-wheel controls through their geometry helpers rather
 * than through pixels. Each test sets bounds, range and value, then compares frame indices,
 * pointer angles, bar rectangles or handle positions with worked numbers. FilmStripKnob's static
 * frameIndex and pointerAngle are fed straight from a table, while the other controls are built as
 * components and read back after setValue.
 */
#include "ui/controls/BoxedSimpleSlider.h"
#include "ui/controls/FilmStripKnob.h"
#include "ui/controls/FilmStripKnobHorizontal.h"
#include "ui/controls/ImageSlider.h"
#include "ui/controls/SimpleSlider.h"
#include "ui/controls/ZemModulationSlider.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr float kDegrees = 3.14159265f / 180.0f;
}

TEST (FilmStripKnob, PicksTheNearestOfItsFramesAndNeverDividesByZero)
{
    struct FrameCase
    {
        int frameCount;
        double proportion;
        int expectedFrame;
        float expectedAngle;
    };
    // Rows with zero or one frame expect frame 0 at the start angle -2.355 rather than a division
    // by zero. Rounding goes to the nearest frame: 1/3 of 4 frames is 1/3 x 3 + 0.5 = 1.5, which
    // gives frame 1, and 0.5 of 1000 frames is 999 x 0.5 + 0.5 = 500.
    const FrameCase cases[] {
        { 0, 0.0, 0, -2.355f },
        { 0, 1.0, 0, -2.355f },
        { 1, 0.7, 0, -2.355f },
        { 4, 0.0, 0, -60.0f * kDegrees },
        { 4, 1.0 / 3.0, 1, -22.5f * kDegrees },
        { 4, 0.5, 2, 15.0f * kDegrees },   // 0.5 x 3 + 0.5 = 2
        { 4, 1.0, 3, 52.5f * kDegrees },
        { 1000, 0.0, 0, -2.355f },
        { 1000, 0.5, 500, 4.71f * 0.5f - 2.355f },
        { 1000, 1.0, 999, 4.71f * 0.999f - 2.355f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.frameCount << " frames at " << c.proportion);
        const int frame = FilmStripKnob::frameIndex (c.proportion, c.frameCount);
        EXPECT_EQ (frame, c.expectedFrame);
        const float angle = FilmStripKnob::pointerAngle (frame, c.frameCount);
        EXPECT_TRUE (std::isfinite (angle));
        EXPECT_NEAR (angle, c.expectedAngle, 1.0e-3f); // the constants are rounded
    }
}

// The framework asserts on an empty range only in debug builds; a release build stores it.
TEST (SliderControls, EmptyRangeDrawsAtTheStartNeverAtNaN)
{
    ImageSlider fader;
    fader.setStyle (0, 0);
    FilmStripKnob knob;
    knob.frameCount = 1000;
    SimpleSlider bar;
    ZemModulationSlider wheel;

    for (juce::Slider* slider : { (juce::Slider*) &fader, (juce::Slider*) &knob, (juce::Slider*) &bar, (juce::Slider*) &wheel })
    {
        slider->setBounds (0, 0, 40, 119);
#if ! JUCE_DEBUG
        // Only a release build sets a range whose minimum equals its maximum, while a debug build
        // keeps the default range, so the start-position checks below must hold in both.
        slider->setRange (1.0, 1.0);
        slider->setValue (1.0);
#endif
        EXPECT_TRUE (slider->createComponentSnapshot (slider->getLocalBounds()).isValid());
    }

    // Each control reports its start position: the fader handle top at 82, and the bar's value
    // line on the bottom edge, 119, of the 40 x 119 bounds.
    EXPECT_FLOAT_EQ (fader.getHandleTop(), 82.0f);
    EXPECT_FLOAT_EQ (bar.getValueLineY(), 119.0f);
    EXPECT_TRUE (std::isfinite (wheel.getHandleBounds().getY()));
}

TEST (FilmStripKnobHorizontal, ThumbStepsAcrossThePill)
{
    FilmStripKnobHorizontal knob;
    knob.setBounds (0, 0, 40, 16);
    knob.setRange (0.0, 1.0);

    // Zero or one frame leaves nothing to step between, so even value 1.0 keeps the thumb at
    // offset 0.
    for (int count : { 0, 1 })
    {
        knob.frameCount = count;
        knob.setValue (1.0);
        EXPECT_EQ (knob.getThumbOffset(), 0.0f);
    }

    // Three frames give two equal steps: 0.5 picks the middle frame at 12, and 1.0 picks the last
    // at 24.
    knob.frameCount = 3;
    const std::pair<double, float> positions[] { { 0.0, 0.0f }, { 0.5, 12.0f }, { 1.0, 24.0f } };
    for (const auto& [value, offset] : positions)
    {
        knob.setValue (value);
        EXPECT_FLOAT_EQ (knob.getThumbOffset(), offset);
    }
}

TEST (SimpleSlider, BarRisesFromTheBottomOrFromTheMiddle)
{
    // One row of the table, where expectedBar is x, y, width, height. In the 20 x 100 slider the
    // bar keeps x 1 and width 18. Unipolar bars grow up from the bottom at 100, so 0.25 gives top
    // 75 and height 25. Bipolar bars grow from the middle at 50, so 0.2 gives a bar from 50 down
    // to 80, where the value line also sits.
    struct BarCase
    {
        bool bipolar;
        double value;
        juce::Rectangle<int> expectedBar;
        float expectedLineY;
    };
    // 20 x 100, range 0..1.
    const BarCase cases[] {
        { false, 0.0, { 1, 100, 18, 0 }, 100.0f },
        { false, 0.25, { 1, 75, 18, 25 }, 75.0f },
        { false, 1.0, { 1, 0, 18, 100 }, 0.0f },
        { true, 0.5, { 1, 50, 18, 0 }, 50.0f },
        { true, 1.0, { 1, 0, 18, 50 }, 0.0f },
        { true, 0.2, { 1, 50, 18, 30 }, 80.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.bipolar ? "bipolar " : "unipolar ") << c.value);
        SimpleSlider slider;
        slider.setBounds (0, 0, 20, 100);
        slider.setRange (0.0, 1.0);
        slider.bipolar = c.bipolar;
        slider.setValue (c.value);
        EXPECT_EQ (slider.getBarBounds(), c.expectedBar);
        EXPECT_FLOAT_EQ (slider.getValueLineY(), c.expectedLineY);
    }
}

TEST (SimpleSlider, LeavesChildrenItDoesNotOwnAlone)
{
    // Declared before the slider so that it outlives it, because the inner block destroys the
    // slider while the label is still its child.
    juce::Label label;
    {
        SimpleSlider slider;
        slider.addAndMakeVisible (label);
    }
    // The label is still a valid object that the test can use and destroy.
    label.setText ("still here", juce::dontSendNotification);
    EXPECT_EQ (label.getText(), "still here");
    EXPECT_EQ (label.getParentComponent(), nullptr);
}

TEST (ZemModulationSlider, HandleIsTallestAtTheCentreAndStaysInside)
{
    ZemModulationSlider wheel;
    wheel.setBounds (0, 0, 36, 156);

    // At 0.5 the handle is 18 high and centred on 78 of the 156. At 0 it is 10 high with its
    // bottom at 153, and at 1 its top is at 3, which leaves 3 pixels at each end.
    wheel.setValue (0.5);
    auto handle = wheel.getHandleBounds();
    EXPECT_FLOAT_EQ (handle.getHeight(), 18.0f);
    EXPECT_FLOAT_EQ (handle.getCentreY(), 78.0f);

    wheel.setValue (0.0);
    handle = wheel.getHandleBounds();
    EXPECT_FLOAT_EQ (handle.getHeight(), 10.0f);
    EXPECT_FLOAT_EQ (handle.getBottom(), 153.0f);

    wheel.setValue (1.0);
    EXPECT_FLOAT_EQ (wheel.getHandleBounds().getY(), 3.0f);
}
