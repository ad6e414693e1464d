/*
 * Checks the sequencer pattern of up to 96 steps. It covers the default steps, clamping of step
 * counts, indices and loaded values, and resets. It also covers the hand-over through which the
 * message thread replaces, edits and resets steps while the audio thread picks the changes up only
 * when it serves them and publishes its own recorded steps back. The message view must show every
 * request at once; the players must see nothing until a serve and then the same result as applying
 * the requests in order.
 */
#include "engine/arpseq/SeqPattern.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <thread>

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
    // Requests are clamped to 1..96, including the extreme int values.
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
    // Out-of-range indices reach the nearest end step instead of failing; the playing step is
    // clamped the same way.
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

    // takeChanged reports the mark once and clears it, as the following check confirms.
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
    // Offsets clamp to -127..127, and velocity and length clamp to 0..1. NaN falls back to the
    // default velocity 0.5 and length 1.0, while the infinities clamp to the nearest bound.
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

namespace
{
// The fields the hand-over carries; the index and shuffle flag belong to the pattern.
bool sameValues (const SeqStep& a, const SeqStep& b)
{
    // Exact float comparison is intended: values are copied, not recomputed.
    return a.slide == b.slide && a.slideAdsr == b.slideAdsr && a.pause == b.pause && a.noteOffset == b.noteOffset
           && a.velocity == b.velocity && a.length == b.length;
}

::testing::AssertionResult sameSteps (const SeqPattern::Steps& expected, const SeqPattern& pattern)
{
    // Also requires that the pattern's own index and odd-step flag are kept, whatever steps were
    // handed over.
    for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
        if (! sameValues (expected[(size_t) i], pattern.step (i)) || pattern.step (i).index != i || pattern.step (i).oddStep != ((i & 1) != 0))
            return ::testing::AssertionFailure() << "step " << i << " differs";
    return ::testing::AssertionSuccess();
}

// Every step gets identical values, with the flags derived from the offset. This uniformity lets
// the race test recognise a pattern mixed from two loads.
SeqPattern::Steps stepsWithOffset (int offset)
{
    auto steps = SeqPattern::defaultSteps();
    for (auto& s : steps)
        s.assignFromOutside (offset % 2 == 0, offset % 3 == 0, false, offset, 0.75f, 0.25f);
    return steps;
}
} // namespace

// Whole patterns, single-step edits and resets, made in random order with the audio thread serving
// at random moments: the players see nothing until it serves, then exactly what a plain in-order
// application gives; the message thread always sees that result at once.
TEST (SeqPatternHandOver, ServesReplacementsEditsAndResetsInTheOrderTheyWereMade)
{
    // A fixed seed makes every round reproducible.
    std::mt19937 random (61);
    for (int round = 0; round < 200; ++round)
    {
        SCOPED_TRACE (round);
        SeqPattern pattern;
        auto expected = SeqPattern::defaultSteps();
        auto playing = expected;
        const int operations = 1 + (int) (random() % 300); // beyond the edit queue's capacity
        for (int op = 0; op < operations; ++op)
        {
            // Kind 0 replaces the whole pattern, 1 requests a reset, 2 serves the hand-over, and 3
            // to 9 (seven in ten) edit a single step.
            const auto kind = random() % 10;
            if (kind == 0)
            {
                const auto steps = stepsWithOffset ((int) (random() % 50) - 25);
                pattern.replaceSteps (steps);
                expected = steps;
            }
            else if (kind == 1)
            {
                pattern.requestReset();
                expected = SeqPattern::defaultSteps();
            }
            else if (kind == 2)
            {
                // Before serving, the players must still see the state as of the previous serve.
                ASSERT_TRUE (sameSteps (playing, pattern)) << "the players saw a hand-over before it was served";
                pattern.serveHandOver();
                playing = expected;
                ASSERT_TRUE (sameSteps (expected, pattern)) << "after operation " << op;
            }
            else
            {
                const int index = (int) (random() % SeqPattern::kMaxSteps);
                SeqStep step;
                step.assignFromOutside (random() % 2 == 0, random() % 2 == 0, random() % 2 == 0, (int) (random() % 100) - 50,
                                        (float) (random() % 100) / 99.0f, (float) (random() % 100) / 99.0f);
                pattern.editStep (index, step);
                // The expected step is set through assignFromOutside, so it is clamped exactly as
                // the pattern clamps the edit.
                expected[(size_t) index].assignFromOutside (step.slide, step.slideAdsr, step.pause, step.noteOffset, step.velocity, step.length);
            }
            // After every operation, whatever its kind, the message view must already match the
            // in-order result.
            const auto& view = pattern.getSteps();
            for (int i = 0; i < SeqPattern::kMaxSteps; ++i)
                ASSERT_TRUE (sameValues (expected[(size_t) i], view[(size_t) i])) << "message view, step " << i << ", operation " << op;
        }
        // A final serve must leave the players at the in-order result, even for rounds that never
        // served.
        pattern.serveHandOver();
        EXPECT_TRUE (sameSteps (expected, pattern));
    }
}

TEST (SeqPatternHandOver, RecordedStepsReachTheMessageViewOnceNothingHandedOverIsPending)
{
    SeqPattern pattern;
    pattern.step (4).assignFromOutside (false, false, false, 12, 1.0f, 1.0f); // recorded on the audio thread
    // Recorded steps reach the message view only after they are noted and then published.
    pattern.noteStepsRecorded();
    pattern.publishSteps();
    EXPECT_EQ (pattern.getSteps()[4].noteOffset, 12);

    // An edit not yet served is newer than anything published before it: the view keeps it.
    SeqStep edited;
    edited.noteOffset = -3;
    pattern.editStep (5, edited);
    // Step 6 is recorded while the edit to step 5 is still pending.
    pattern.step (6).noteOffset = 7;
    pattern.noteStepsRecorded();
    pattern.publishSteps();
    // Publishing must not overwrite the pending edit with the older value the players still hold.
    EXPECT_EQ (pattern.getSteps()[5].noteOffset, -3);

    // Served and published: the view has both the edit and the recording.
    pattern.serveHandOver();
    pattern.publishSteps();
    const auto& view = pattern.getSteps();
    EXPECT_EQ (view[4].noteOffset, 12);
    EXPECT_EQ (view[5].noteOffset, -3);
    EXPECT_EQ (view[6].noteOffset, 7);
}

// The race the hand-over exists for: the message thread loads whole patterns, every step of each
// one alike, while the audio thread plays. A step played half old, half new, or a pattern mixing two
// loads, shows as steps that differ.
TEST (SeqPatternHandOver, ThePlayerNeverSeesAPatternMixedFromTwoLoads)
{
    SeqPattern pattern;
    std::atomic<bool> stop { false };
    std::atomic<int> mixed { 0 }, served { 0 };
    // Serves, checks that every step matches step 0, then publishes, over and over until told to
    // stop.
    std::thread audio ([&] {
        while (! stop.load())
        {
            pattern.serveHandOver();
            const auto& first = pattern.step (0);
            for (int i = 1; i < SeqPattern::kMaxSteps; ++i)
                if (! sameValues (first, pattern.step (i)))
                    ++mixed;
            pattern.publishSteps();
            ++served;
        }
    });

    // Each load is uniform. Every seventh load is followed by a replacement built from the current
    // message view with every offset shifted, and every eleventh by a reset, so no properly served
    // pattern can mix values.
    for (int load = 0; load < 3000; ++load)
    {
        pattern.replaceSteps (stepsWithOffset (load % 40 - 20));
        if (load % 7 == 0)
        {
            auto steps = pattern.getSteps();
            for (auto& s : steps)
                s.noteOffset = (s.noteOffset + 1) % 20;
            pattern.replaceSteps (steps);
        }
        if (load % 11 == 0)
            pattern.requestReset();
    }
    // Waits for at least 100 serves, so the audio thread has certainly run even if all loads
    // finished first.
    while (served.load() < 100)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_EQ (mixed.load(), 0);
}
