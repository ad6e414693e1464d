/*
 * Checks the held-key list: each insert puts the newest key in front, removal takes out only the
 * first match and reports whether one was found, and a full list discards its oldest key to make
 * room.
 */
#include "engine/arpseq/HeldNoteList.h"

#include <gtest/gtest.h>

TEST (HeldNoteList, KeepsTheMostRecentKeyInFront)
{
    HeldNoteList list;
    for (const int note : { 60, 64, 67 })
        list.insertFront (note);
    ASSERT_EQ (list.size(), 3);
    EXPECT_EQ (list[0], 67);
    EXPECT_EQ (list[2], 60);
    EXPECT_TRUE (list.removeFirst (64));
    EXPECT_FALSE (list.removeFirst (64));
    EXPECT_EQ (list[0], 67);
    EXPECT_EQ (list[1], 60);
}

TEST (HeldNoteList, DropsTheOldestKeyWhenFull)
{
    HeldNoteList list;
    // Inserting 0 to kCapacity+9 overflows by ten, so keys 0 to 9 are discarded.
    for (int i = 0; i < HeldNoteList::kCapacity + 10; ++i)
        list.insertFront (i);
    EXPECT_EQ (list.size(), HeldNoteList::kCapacity);
    EXPECT_EQ (list.front(), HeldNoteList::kCapacity + 9);
    EXPECT_FALSE (list.contains (9));
    EXPECT_TRUE (list.contains (10));
}
