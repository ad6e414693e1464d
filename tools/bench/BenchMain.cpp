#include "BenchScenarios.h"
#include "EditorTiming.h"
#include "ProcessorTiming.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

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
    // An optional word picks the cases whose names hold it, for profiling one case at a time.
    const juce::String only = argc > 1 ? juce::String (argv[1]) : juce::String();
    if (argc > 2 || only == "--help" || only == "-h")
    {
        std::printf ("Usage: %s [case]\nTimes the ZEM Grumblor processor on one thread and prints a table; with a case, only the cases whose\n"
                     "names contain it; \"editor\" times the editor window alone (it needs a display).\n", argv[0]);
        return argc > 2 ? 2 : 0;
    }

    juce::ScopedJuceInitialiser_GUI juce; // the processor's timers need a message manager
    FreshConfigFolder configFolder;

    TimingSetup setup;
    // Longer runs give a profiler more of the sample loop than of the start-up.
    if (const char* seconds = std::getenv ("ZEM_BENCH_RUN_SECONDS"); seconds != nullptr && std::atof (seconds) > 0.0)
        setup.runSec = std::atof (seconds);
    std::printf ("ZEM Grumblor processor: %d-sample blocks, one thread, %d runs of %.1f s after %.1f s warm-up;\n"
                 "\"realtime x\" and the ns figures are the fastest run, \"median x\" the median run\n\n",
                 setup.blockSizeSamples, setup.runs, setup.runSec, setup.warmUpSec);
    // ns/voice-smp: the CPU time per sample shared out over the held keys, the cost of one voice.
    std::printf ("%-28s %8s %12s %10s %12s %14s %12s\n", "case", "rate", "realtime x", "median x", "ns/sample", "ns/voice-smp", "peak");

    // One rate only (ZEM_BENCH_RATE_HZ=48000), e.g. to count a profiler's instructions per sample.
    std::vector<double> rates { 48000.0, 192000.0 };
    if (const char* rate = std::getenv ("ZEM_BENCH_RATE_HZ"); rate != nullptr && std::atof (rate) > 0.0)
        rates = { std::atof (rate) };

    const auto startTicks = juce::Time::getHighResolutionTicks();
    for (const double rateHz : rates)
    {
        setup.sampleRateHz = rateHz;
        for (const auto& scenario : benchScenarios())
        {
            if (only.isNotEmpty() && ! juce::String (scenario.name).contains (only))
                continue;
            const auto result = timeScenario (scenario, setup);
            const double nsPerVoiceSample = scenario.heldNotes.empty() ? 0.0 : result.nsPerSample / (double) scenario.heldNotes.size();
            std::printf ("%-28s %5.0f kHz %12.1f %10.1f %12.1f %14.1f %12s\n", scenario.name, rateHz / 1000.0, result.realtimeFactor,
                         result.medianRealtimeFactor, result.nsPerSample,
                         nsPerVoiceSample, peakText (result.peak).toRawUTF8());
            std::fflush (stdout);
        }
        // What bounds a mono note from below: its filter by itself, and that filter's ladder steps.
        const std::pair<const char*, TimingResult (*) (const TimingSetup&)> floors[] { { "filter alone (one voice)", timeLoneFilter },
                                                                                       { "ladder steps alone", timeLadderSteps } };
        for (const auto& [name, time] : floors)
        {
            if (only.isNotEmpty() && ! juce::String (name).contains (only))
                continue;
            const auto result = time (setup);
            std::printf ("%-28s %5.0f kHz %12.1f %10.1f %12.1f %14.1f %12s\n", name, rateHz / 1000.0, result.realtimeFactor, result.medianRealtimeFactor,
                         result.nsPerSample,
                         result.nsPerSample, peakText (result.peak).toRawUTF8());
            std::fflush (stdout);
        }
    }
    if (only.isEmpty() || only == "editor")
    {
        // The editor needs a display; without one the processor figures stand alone.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        {
            const auto editor = timeEditor();
            std::printf ("\nEditor (scale 1, fastest of 5): open %.1f ms, first paint with the shadow layer %.1f ms, full paint %.1f ms,\n"
                         "repaint of one moved knob (its 44 x 44 bounds) %.2f ms\n",
                         editor.openMs, editor.firstPaintMs, editor.fullPaintMs, editor.knobPaintMs);
        }
        else
        {
            std::printf ("\nEditor: no display, not timed (run under Xvfb)\n");
        }
    }
    std::printf ("\nTook %.1f s.\n", juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks));
    return 0;
}
