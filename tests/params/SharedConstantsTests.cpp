/*
 * Checks the shared note-name table: index 0 is C-5 and index 60 is C0, so twelve names per octave
 * reach B11 at index 203, and no name contains a space or plus sign.
 */
#include "params/SharedConstants.h"

#include <gtest/gtest.h>

TEST (SharedConstants, NoteNamesRunFromCMinusFiveToBEleven)
{
    const auto& names = noteNames();
    EXPECT_EQ (names[0], "C-5");
    EXPECT_EQ (names[1], "C#-5");
    EXPECT_EQ (names[59], "B-1");
    EXPECT_EQ (names[60], "C0");
    EXPECT_EQ (names[61], "C#0");
    EXPECT_EQ (names[120], "C5");
    EXPECT_EQ (names[203], "B11");
    for (const auto& name : names)
    {
        EXPECT_FALSE (name.containsChar (' ')) << name;
        EXPECT_FALSE (name.containsChar ('+')) << name;
    }
}
