/*
 * Tests ArpPlayList through key presses, releases, mode and hold changes, reading only what
 * chooseStep gives. The helpers press keys in a given order with the mode set first, and collect
 * chooseStep(false) results as notes. The cases cover each mode's order, the random mode's rules,
 * single keys, pause steps, empty lists, releases, latching, mode changes while latched, mode
 * clamping and a full 128-key list.
 */
#include "engine/arpseq/ArpPlayList.h"

#include "ArpOrderCases.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using namespace ArpOrderCases;

// Each step is a chooseStep(false); a nothing step becomes -1, so an empty list over two steps
// gives {-1, -1} and fails any note comparison visibly.
std::vector<int> nextNotes (ArpPlayList& list, int count)
{
    std::vector<int> notes;
    for (int i = 0; i < count; ++i)
    {
        const auto choice = list.chooseStep (false);
        notes.push_back (choice.kind == ArpPlayList::StepKind::nothing ? -1 : choice.note);
    }
    return notes;
}

// The mode is set before the keys; press order matters for asPlayed and mostRecentFirst.
ArpPlayList playListWithKeys (std::initializer_list<int> keysInPressOrder, ArpMode mode)
{
    ArpPlayList list;
    list.setMode (mode);
    for (const int key : keysInPressOrder)
        list.noteOn (key);
    return list;
}
} // namespace

TEST (ArpPlayList, EachModePlaysTheKeysGCEInItsOrder)
{
    for (const auto& c : cyclesForKeysGCE())
    {
        SCOPED_TRACE (testing::Message() << "mode " << (int) c.mode);
        auto list = playListWithKeys ({ kG, kC, kE }, c.mode);
        std::vector<int> expected;
        // Three whole cycles check the wrap as well: up expects C, E, G three times, 9 notes;
        // upDown's 4-note cycle gives 12.
        for (int cycle = 0; cycle < 3; ++cycle)
            expected.insert (expected.end(), c.cycle.begin(), c.cycle.end());
        EXPECT_EQ (nextNotes (list, (int) expected.size()), expected);
    }
}

TEST (ArpPlayList, RandomModeNeverRepeatsAKeyAndReachesEveryKey)
{
    auto list = playListWithKeys ({ kG, kC, kE }, ArpMode::random);
    // 300 steps over three keys: the set of notes must be exactly the three keys, and no step may
    // repeat the one before it.
    const auto notes = nextNotes (list, 300);
    std::set<int> seen (notes.begin(), notes.end());
    EXPECT_EQ (seen, (std::set<int> { kC, kE, kG }));
    for (size_t i = 1; i < notes.size(); ++i)
        ASSERT_NE (notes[i], notes[i - 1]) << "step " << i;
}

TEST (ArpPlayList, RandomModeWithTwoKeysAlternatesStrictly)
{
    auto list = playListWithKeys ({ kC, kE }, ArpMode::random);
    const auto notes = nextNotes (list, 200);
    // With two keys and no repeats allowed, each note must equal the one two steps back.
    for (size_t i = 2; i < notes.size(); ++i)
        ASSERT_EQ (notes[i], notes[i - 2]) << "step " << i;
    EXPECT_NE (notes[0], notes[1]);
}

TEST (ArpPlayList, RandomOrderRepeatsFromOneInstanceToTheNext)
{
    auto first = playListWithKeys ({ kG, kC, kE, kA }, ArpMode::random);
    auto second = playListWithKeys ({ kG, kC, kE, kA }, ArpMode::random);
    // Two fresh lists with the same keys give the same 64 random notes, so the random order does
    // not depend on anything outside the instance.
    EXPECT_EQ (nextNotes (first, 64), nextNotes (second, 64));
}

TEST (ArpPlayList, ASingleKeyIsStruckOnceAndHeld)
{
    auto list = playListWithKeys ({ kC }, ArpMode::up);
    for (int i = 0; i < 3; ++i)
    {
        const auto choice = list.chooseStep (false);
        // A lone key is reported as holdSingle on every step, always with its note.
        EXPECT_EQ (choice.kind, ArpPlayList::StepKind::holdSingle);
        EXPECT_EQ (choice.note, kC);
    }
}

TEST (ArpPlayList, APauseStepRestsWithoutMovingThePosition)
{
    auto list = playListWithKeys ({ kC, kE, kG }, ArpMode::up);
    EXPECT_EQ (list.chooseStep (false).note, kC);
    // The pause step rests, and the next step plays E, not G, so the rest did not advance the
    // position.
    EXPECT_EQ (list.chooseStep (true).kind, ArpPlayList::StepKind::rest);
    EXPECT_EQ (list.chooseStep (false).note, kE);
}

TEST (ArpPlayList, WithoutKeysNothingPlays)
{
    ArpPlayList list;
    EXPECT_EQ (list.chooseStep (false).kind, ArpPlayList::StepKind::nothing);
    list.noteOn (kC);
    // Releasing the only key with hold off is expected to return true; the other tests expect
    // false while keys remain down or hold is on.
    EXPECT_TRUE (list.noteOff (kC));
    EXPECT_EQ (list.getPlayLength(), 0);
    EXPECT_EQ (list.chooseStep (false).kind, ArpPlayList::StepKind::nothing);
}

TEST (ArpPlayList, ReleasingAKeyTakesItOutOfTheOrder)
{
    auto list = playListWithKeys ({ kC, kE, kG }, ArpMode::up);
    EXPECT_FALSE (list.noteOff (kE));
    // E is gone, so up alternates between C and G.
    EXPECT_EQ (nextNotes (list, 4), (std::vector<int> { kC, kG, kC, kG }));
}

TEST (ArpPlayList, HoldKeepsTheArpeggioAfterTheKeysAreReleased)
{
    auto list = playListWithKeys ({ kC, kE, kG }, ArpMode::up);
    list.setHold (true);
    for (const int key : { kC, kE, kG })
        EXPECT_FALSE (list.noteOff (key));
    EXPECT_EQ (nextNotes (list, 6), (std::vector<int> { kC, kE, kG, kC, kE, kG }));

    // A new key after the latched chord starts a list of the keys now down.
    list.noteOn (kA);
    // Once every key was released, a new key starts a list of one.
    EXPECT_EQ (list.getPlayLength(), 1);
    EXPECT_EQ (list.chooseStep (false).note, kA);
}

TEST (ArpPlayList, UnlatchingShrinksTheListToTheKeysStillDown)
{
    auto list = playListWithKeys ({ kC, kE, kG }, ArpMode::up);
    list.setHold (true);
    list.noteOff (kC);
    list.noteOff (kG);
    // With hold on the released keys stay in the list; turning hold off leaves only E, the one
    // still down.
    EXPECT_EQ (list.getPlayLength(), 3);
    list.setHold (false);
    EXPECT_EQ (list.getPlayLength(), 1);
    EXPECT_EQ (list.playListEntry (0), kE);
    list.noteOff (kE);
    EXPECT_EQ (list.getPlayLength(), 0);
}

TEST (ArpPlayList, ModeChangesWhileLatchedReorderTheLatchedNotes)
{
    struct LatchedCase { std::vector<ArpMode> modes; std::vector<int> cycle; };
    const LatchedCase cases[] {
        { { ArpMode::asPlayed }, { kG, kE, kC } },        // the ascending order reversed
        { { ArpMode::mostRecentFirst }, { kC, kE, kG } }, // keeps the latched ascending order
        { { ArpMode::down }, { kG, kE, kC } },
        { { ArpMode::upDown }, { kC, kE, kG, kE } },
        { { ArpMode::asPlayed, ArpMode::mostRecentFirst }, { kG, kE, kC } }, // each change starts from the order before it
        { { ArpMode::upDownRepeat, ArpMode::up }, { kC, kE, kG } },         // the up-down extension is not latched
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "last mode " << (int) c.modes.back());
        // The chord is latched in up order before the mode changes, so each case checks how a mode
        // reorders latched notes.
        auto list = playListWithKeys ({ kG, kC, kE }, ArpMode::up);
        list.setHold (true);
        for (const int key : { kG, kC, kE })
            list.noteOff (key);
        for (const auto mode : c.modes)
            list.setMode (mode);
        // Only one cycle is compared, starting at the first step after the mode changes.
        EXPECT_EQ (nextNotes (list, (int) c.cycle.size()), c.cycle);
    }
}

TEST (ArpPlayList, ModeValuesOutsideTheRangeAreLimited)
{
    // Indexes below and above the range give the first and last mode.
    EXPECT_EQ (EngineModes::fromIndex<ArpMode> (-3), ArpMode::up);
    EXPECT_EQ (EngineModes::fromIndex<ArpMode> (99), ArpMode::asPlayed);
}

TEST (ArpPlayList, AllOneHundredTwentyEightKeysFitTheExtendedList)
{
    ArpPlayList list;
    list.setMode (ArpMode::upDownRepeat);
    // Pressed from 127 down to 0, so the ascending order is built from the reverse of the press
    // order.
    for (int note = 127; note >= 0; --note)
        list.noteOn (note);
    // upDownRepeat gives 256 entries: 0 to 127 and back, with the top note twice (entries 127 and
    // 128) and 0 last at entry 255.
    EXPECT_EQ (list.getPlayLength(), 256);
    EXPECT_EQ (list.playListEntry (0), 0);
    EXPECT_EQ (list.playListEntry (127), 127);
    EXPECT_EQ (list.playListEntry (128), 127);
    EXPECT_EQ (list.playListEntry (255), 0);
}
