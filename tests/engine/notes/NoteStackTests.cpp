/*
 * Checks NoteStack, which holds pressed keys newest first, keeps duplicates and drops its oldest
 * entry once full, and VoiceAllocationList, which holds voice indices most recent first with each
 * index at most once.
 */
#include "engine/notes/NoteStack.h"
#include "engine/notes/VoiceAllocationList.h"

#include <gtest/gtest.h>

TEST (NoteStack, KeepsTheMostRecentNoteInFrontAndRemovesTheFirstOccurrence)
{
    NoteStack stack;
    for (const auto note : { 60, 64, 60, 67 })
        stack.insertFront (note);

    ASSERT_EQ (stack.size(), 4);
    EXPECT_EQ (stack.front(), 67);

    // The front-most 60 is removed: 67, 60, 64, 60 becomes 67, 64, 60, and the older 60 stays.
    EXPECT_TRUE (stack.removeFirst (60));
    const int expected[] { 67, 64, 60 };
    ASSERT_EQ (stack.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (stack[i], expected[i]);

    EXPECT_FALSE (stack.removeFirst (72));
    EXPECT_EQ (stack.size(), 3);
}

TEST (NoteStack, DropsTheOldestEntryWhenFull)
{
    NoteStack stack;
    const auto pushes = NoteStack::kCapacity + 40;
    for (int i = 0; i < pushes; ++i)
        stack.insertFront (i);

    ASSERT_EQ (stack.size(), NoteStack::kCapacity);
    EXPECT_EQ (stack.front(), pushes - 1);
    // With kCapacity + 40 pushes of 0 upward, values 0 to 39 are dropped, so the back slot holds
    // the 41st value pushed.
    EXPECT_EQ (stack[NoteStack::kCapacity - 1], pushes - NoteStack::kCapacity) << "the oldest that still fits";
}

TEST (VoiceAllocationList, ListsEachVoiceOnceMostRecentFirst)
{
    VoiceAllocationList<4> list;
    // A second moveToFront of 1 moves the entry rather than adding one: 0; 1 0; 2 1 0; 1 2 0; 3 1
    // 2 0.
    for (const auto voice : { 0, 1, 2, 1, 3 })
        list.moveToFront (voice);

    const int expected[] { 3, 1, 2, 0 };
    ASSERT_EQ (list.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (list[i], expected[i]);
    EXPECT_EQ (list.back(), 0);

    list.remove (1);
    // Removing an index not in the list, 7 here, leaves the size unchanged.
    list.remove (7);
    EXPECT_EQ (list.size(), 3);
    EXPECT_FALSE (list.contains (1));
    EXPECT_EQ (list[1], 2);
}
