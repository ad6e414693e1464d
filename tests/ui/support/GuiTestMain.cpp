#include "support/GuiHarness.h"
#include "ui/controls/lookandfeel/ZemLookAndFeel.h"

#include <gtest/gtest.h>

// Starts JUCE's GUI subsystem once for the whole run, on the thread that runs the tests, so this
// thread is the message thread as in a host, and draws everything with the plug-in's look and
// feel. Leaving main shuts JUCE down, which deletes the look and feel as a host's unload does.
// Started with --zem-probe=<name>, the executable runs that probe in place of the tests.
int main (int argc, char** argv)
{
    gui::prepareDisplay();

    int probeExitCode = 0;
    if (gui::runProbeFromCommandLine (argc, argv, probeExitCode))
        return probeExitCode;

    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    ZemLookAndFeel::makeDefault();
    return RUN_ALL_TESTS();
}
