#include "engine/arpseq/SeqPattern.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

TEST (SeqPattern, StartsWithNinetySixDefaultStepsAndAlternatingShuffleFlags)
{
    SeqPattern pattern;
    EXPECT_EQ (pattern.getNumberOfSteps(), 96);
    for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
    {
        const auto& s = pattern.step (i);
        EXPECT_EQ (s.index, i);
        EXPECT_EQ (s.oddStep, (i % 2) == 1);
        EXPECT_FALSE (s.slide || s.slideAdsr || s.pause);
        EXPECT_EQ (s.noteOffset, 0);
        EXPECT_FLOAT_EQ (s.velocity, 0.5f);
        EXPECT_FLOAT_EQ (s.length, 1.0f);
    }
}

TEST (SeqPattern, StepCountStaysWithinOneToNinetySix)
{
    struct CountCase { int requested; int kept; };
    const CountCase cases[] { { INT_MIN, 1 }, { -5, 1 }, { 0, 1 }, { 1, 1 }, { 16, 16 }, { 96, 96 }, { 97, 96 }, { INT_MAX, 96 } };
    SeqPattern pattern;
    for (const auto& c : cases)
    {
        pattern.setNumberOfSteps (c.requested);
        EXPECT_EQ (pattern.getNumberOfSteps(), c.kept) << "requested " << c.requested;
    }
}

TEST (SeqPattern, StepIndicesOutsideThePatternReachTheNearestStep)
{
    SeqPattern pattern;
    EXPECT_EQ (pattern.step (-1).index, 0);
    EXPECT_EQ (pattern.step (96).index, 95);
    EXPECT_EQ (pattern.step (100000).index, 95);
    pattern.setPlayingStep (500);
    EXPECT_EQ (pattern.getPlayingStep(), 95);
}

TEST (SeqPattern, ResetRestoresEveryStepButKeepsTheStepCountAndMarksTheChange)
{
    SeqPattern pattern;
    pattern.setNumberOfSteps (12);
    for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
        pattern.step (i).assignFromOutside (true, true, true, 7, 0.9f, 0.25f);
    pattern.clearChanged();

    pattern.resetSteps();

    EXPECT_TRUE (pattern.takeChanged());
    EXPECT_FALSE (pattern.isChanged());
    EXPECT_EQ (pattern.getNumberOfSteps(), 12);
    for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
    {
        const auto& s = pattern.step (i);
        EXPECT_FALSE (s.slide || s.slideAdsr || s.pause);
        EXPECT_EQ (s.noteOffset, 0);
        EXPECT_FLOAT_EQ (s.velocity, 0.5f);
        EXPECT_FLOAT_EQ (s.length, 1.0f);
        EXPECT_EQ (s.oddStep, (i % 2) == 1);
    }
}

TEST (SeqStep, ValuesFromOutsideAreBroughtIntoRange)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    struct LoadCase { int offset; float velocity; float length; int keptOffset; float keptVelocity; float keptLength; };
    const LoadCase cases[] {
        { 12, 0.8f, 0.5f, 12, 0.8f, 0.5f },
        { -60, 0.0f, 0.0f, -60, 0.0f, 0.0f },
        { 1000, 2.0f, 5.0f, 127, 1.0f, 1.0f },
        { INT_MIN, -1.0f, -3.0f, -127, 0.0f, 0.0f },
        { 0, nan, nan, 0, 0.5f, 1.0f },
        { 0, inf, -inf, 0, 1.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "offset " << c.offset << " velocity " << c.velocity << " length " << c.length);
        SeqStep s;
        s.assignFromOutside (true, false, true, c.offset, c.velocity, c.length);
        EXPECT_TRUE (s.slide);
        EXPECT_FALSE (s.slideAdsr);
        EXPECT_TRUE (s.pause);
        EXPECT_EQ (s.noteOffset, c.keptOffset);
        EXPECT_FLOAT_EQ (s.velocity, c.keptVelocity);
        EXPECT_FLOAT_EQ (s.length, c.keptLength);
    }
}
