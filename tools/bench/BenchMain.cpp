#include "BenchScenarios.h"
#include "ProcessorTiming.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Prints how fast the processor renders the cases a user meets most, at 48 and 192 kHz: the
// realtime factor (audio seconds per CPU second on one thread) and the CPU time per sample.
// Figures only: nothing here passes or fails.
namespace
{
// The processor reads its settings and default preset from the user's configuration folder. A
// fresh one for the run makes every machine time the same factory default preset.
class FreshConfigFolder
{
public:
    FreshConfigFolder()
    {
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = old;
        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~FreshConfigFolder()
    {
        if (previous.isNotEmpty())
            setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        else
            unsetenv ("XDG_CONFIG_HOME");
        folder.deleteRecursively();
    }

private:
    const juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("zem-bench-config", {}, false);
    juce::String previous;
};

juce::String peakText (float peak)
{
    return peak > 0.0f ? juce::String (20.0 * std::log10 (peak), 1) + " dBFS" : juce::String ("silent");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1)
    {
        std::printf ("Usage: %s\nTimes the ZEM Grumblor processor on one thread and prints a table; takes no options.\n", argv[0]);
        return juce::String (argv[1]) == "--help" || juce::String (argv[1]) == "-h" ? 0 : 2;
    }

    juce::ScopedJuceInitialiser_GUI juce; // the processor's timers need a message manager
    FreshConfigFolder configFolder;

    TimingSetup setup;
    std::printf ("ZEM Grumblor processor: %d-sample blocks, one thread, fastest of %d runs of %.1f s after %.1f s warm-up\n\n",
                 setup.blockSizeSamples, setup.runs, setup.runSec, setup.warmUpSec);
    std::printf ("%-28s %8s %12s %12s %12s\n", "case", "rate", "realtime x", "ns/sample", "peak");

    const auto startTicks = juce::Time::getHighResolutionTicks();
    for (const double rateHz : { 48000.0, 192000.0 })
    {
        setup.sampleRateHz = rateHz;
        for (const auto& scenario : benchScenarios())
        {
            const auto result = timeScenario (scenario, setup);
            std::printf ("%-28s %5.0f kHz %12.1f %12.1f %12s\n", scenario.name, rateHz / 1000.0, result.realtimeFactor, result.nsPerSample,
                         peakText (result.peak).toRawUTF8());
            std::fflush (stdout);
        }
    }
    std::printf ("\nTook %.1f s.\n", juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks));
    return 0;
}
