#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Starts JUCE once, on the thread that runs the tests: the VST3 host loads plug-ins and talks to
// them on the message thread, as it does in a host.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
