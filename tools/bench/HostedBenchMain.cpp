/*
 * For each rate and each case, loads a fresh plug-in, prepares it, sets the case's parameters and
 * sends the held keys in the first block. It then renders a warm-up and five timed runs of one
 * second each, and prints one table row. A missing parameter is reported and makes the exit status
 * fail, but the case still runs. A plug-in that fails to load ends the program at once.
 */
#include "BenchScenarios.h"
#include "OfflineRender.h"
#include "params/ParameterTable.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>

// Times the built VST3 through JUCE's VST3 hosting on the same cases as the processor bench, so
// the wrapper's own cost per block shows beside the processor's figures. Each case sets its
// parameters by the names the plug-in shows a host, on 0..1 as a host sends them.
namespace
{
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

bool setParameter (juce::AudioPluginInstance& plugin, const juce::String& id, float value)
{
    // The table row gives two things for the case's parameter ID: the name the plug-in shows a
    // host, which is how the hosted parameter is found, and the maxValue the value is divided by
    // (0.8 with maxValue 1 goes out as 0.8).
    const auto row = std::find_if (kParameterTable.begin(), kParameterTable.end(), [&] (const ParameterRow& r) { return id == r.id; });
    if (row == kParameterTable.end())
        return false;
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (256) == row->displayName)
        {
            // A maxValue of zero or below sends 0 instead of dividing by it.
            parameter->setValueNotifyingHost (row->maxValue > 0.0f ? value / row->maxValue : 0.0f);
            return true;
        }
    return false;
}

struct SecondsPerBlock
{
    double fastest = 0.0, median = 0.0;
};

// CPU time on this thread per block, in the fastest and in the median of five runs, after a warm-up.
SecondsPerBlock secondsPerBlock (juce::AudioPluginInstance& plugin, juce::MidiBuffer firstMidi, double rateHz, int blockSize, float& peak)
{
    juce::AudioBuffer<float> block (std::max (2, std::max (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels())), blockSize);
    const auto renderBlocks = [&] (int count)
    {
        for (int i = 0; i < count; ++i)
        {
            block.clear();
            plugin.processBlock (block, firstMidi);
            // firstMidi is a copy, so clearing it here leaves the caller's keys intact. The keys
            // reach the plug-in once, at the start of the warm-up, and stay held.
            firstMidi.clear();
            peak = std::max (peak, block.getMagnitude (0, blockSize));
        }
    };
    // The warm-up is about half a second of blocks, truncated: at 48 kHz, 0.5*48000/512 = 46.875
    // gives 46 blocks. The peak is then reset, so only the timed runs decide whether the case
    // sounds.
    renderBlocks ((int) (0.5 * rateHz / blockSize));
    peak = 0.0f;
    // One second's worth of blocks per run: 93 at 48 kHz, 375 at 192 kHz.
    const int blocksPerRun = (int) (1.0 * rateHz / blockSize);
    std::array<double, 5> runs {};
    for (auto& run : runs)
    {
        const double start = threadCpuSeconds();
        renderBlocks (blocksPerRun);
        run = threadCpuSeconds() - start;
    }
    std::sort (runs.begin(), runs.end());
    // After the sort, the front is the fastest run and index 2 of five is the median. The floor
    // keeps the ratios that main prints finite.
    return { std::max (runs.front(), 1.0e-12) / blocksPerRun, std::max (runs[runs.size() / 2], 1.0e-12) / blocksPerRun };
}
} // namespace

int main (int argc, char** argv)
{
    const juce::File bundle (argc > 1 ? juce::String (argv[1]) : juce::String (ZEM_VST3_BUNDLE_PATH));
    juce::ScopedJuceInitialiser_GUI juce; // the VST3 host talks to the plug-in on the message thread
    // A new, not yet existing folder is used for the plug-in's configuration, so settings saved by
    // earlier runs are not read. It is deleted after the last case.
    const auto config = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("zem-hosted-bench", {}, false);
    config.createDirectory();
    setenv ("XDG_CONFIG_HOME", config.getFullPathName().toRawUTF8(), 1); // the factory default preset on every machine

    constexpr int kBlockSize = 512;
    std::printf ("ZEM Grumblor VST3 through JUCE's VST3 host: %d-sample blocks, one thread, 5 runs of 1 s;\n"
                 "\"realtime x\" and the time figures are the fastest run, \"median x\" the median run\n\n",
                 kBlockSize);
    std::printf ("%-28s %8s %12s %10s %12s %12s %14s\n", "case", "rate", "realtime x", "median x", "ns/sample", "us/block", "ns/voice-smp");
    int status = 0;
    for (const double rateHz : { 48000.0, 192000.0 })
        for (const auto& scenario : benchScenarios())
        {
            juce::String error;
            // A new instance for every case and rate, so no state carries from one case into the
            // next.
            auto plugin = OfflineRender::loadVst3 (bundle, rateHz, kBlockSize, error);
            if (plugin == nullptr)
            {
                std::fprintf (stderr, "%s\n", error.toRawUTF8());
                return 1;
            }
            plugin->prepareToPlay (rateHz, kBlockSize);
            for (const auto& [id, value] : scenario.parameters)
                if (! setParameter (*plugin, id, value))
                {
                    std::fprintf (stderr, "no parameter %s\n", id.toRawUTF8());
                    status = 1;
                }
            juce::MidiBuffer keys;
            for (const int note : scenario.heldNotes)
                keys.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);

            float peak = 0.0f;
            const auto timing = secondsPerBlock (*plugin, keys, rateHz, kBlockSize, peak);
            const double perBlock = timing.fastest;
            const double nsPerSample = perBlock * 1.0e9 / kBlockSize;
            const int voices = std::max (1, (int) scenario.heldNotes.size());
            // Realtime x is the block's duration over the CPU time per block: a 512-sample block
            // lasts 10.67 ms at 48 kHz, so 0.1 ms per block prints 106.7. The per-voice figure
            // divides by the number of held notes and prints 0 for cases with none.
            std::printf ("%-28s %5.0f kHz %12.1f %10.1f %12.1f %12.1f %14.1f %s\n", scenario.name, rateHz / 1000.0, (kBlockSize / rateHz) / perBlock,
                         (kBlockSize / rateHz) / timing.median, nsPerSample, perBlock * 1.0e6, scenario.heldNotes.empty() ? 0.0 : nsPerSample / voices, peak > 0.0f ? "" : "(silent)");
            std::fflush (stdout);
            plugin->releaseResources();
        }
    config.deleteRecursively();
    return status;
}
