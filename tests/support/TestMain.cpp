#include "WindowManagerAtoms.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Starts JUCE once for the whole test run, on the thread that runs the tests, so that this
// thread is the message thread as it is in a host.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    createWindowManagerAtoms();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
