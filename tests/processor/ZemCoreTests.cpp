#include "processor/ZemCore.h"

#include <gtest/gtest.h>

TEST (ZemCore, HasOneNamedProgramAndAStereoOutputOnly)
{
    ZemCore core;
    EXPECT_EQ (core.getNumPrograms(), 1);
    EXPECT_TRUE (core.getProgramName (0).isNotEmpty());
    EXPECT_EQ (core.getTotalNumInputChannels(), 0);
    EXPECT_EQ (core.getTotalNumOutputChannels(), 2);
    EXPECT_EQ (core.getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (core.acceptsMidi());
    EXPECT_TRUE (core.producesMidi());
}
