#include "ProcessorTiming.h"

#include "engine/voice/LadderFilter.h"
#include "engine/voice/LadderMath.h"
#include "processor/ZemCore.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace
{
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

void setParameter (ZemCore& core, const juce::String& id, float value)
{
    auto* parameter = core.getParams().getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

struct Driver
{
    Driver (ZemCore& coreToDrive, int blockSizeSamples) : core (coreToDrive), block (2, blockSizeSamples) {}

    // Renders numSamples in whole blocks; returns the peak.
    float render (juce::int64 numSamples)
    {
        float peak = 0.0f;
        for (juce::int64 done = 0; done < numSamples; done += block.getNumSamples())
        {
            block.clear();
            core.processBlock (block, midi);
            midi.clear(); // the keys went in with the first block; what comes back is the echo
            peak = std::max (peak, block.getMagnitude (0, block.getNumSamples()));
        }
        return peak;
    }

    ZemCore& core;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
};

// The timed runs' CPU seconds as figures per sample: the fastest run met the least interference from
// the rest of the machine; the median is what a run typically takes.
TimingResult resultOfRuns (std::vector<double> runSec, double samplesPerRun, double sampleRateHz)
{
    std::sort (runSec.begin(), runSec.end());
    const auto n = runSec.size();
    const double fastestSec = std::max (runSec.front(), 1.0e-9);
    const double medianSec = std::max (n % 2 == 1 ? runSec[n / 2] : 0.5 * (runSec[n / 2 - 1] + runSec[n / 2]), 1.0e-9);
    TimingResult result;
    result.realtimeFactor = (samplesPerRun / sampleRateHz) / fastestSec;
    result.medianRealtimeFactor = (samplesPerRun / sampleRateHz) / medianSec;
    result.nsPerSample = fastestSec * 1.0e9 / samplesPerRun;
    return result;
}

// Runs render (numSamples) for the warm-up, then the timed runs.
template <typename Render>
TimingResult timeLoop (const TimingSetup& setup, Render&& render, const float& peak)
{
    render ((juce::int64) (setup.warmUpSec * setup.sampleRateHz));

    const auto samplesPerRun = (juce::int64) (setup.runSec * setup.sampleRateHz);
    std::vector<double> runSec;
    for (int run = 0; run < setup.runs; ++run)
    {
        const double startSec = threadCpuSeconds();
        render (samplesPerRun);
        runSec.push_back (threadCpuSeconds() - startSec);
    }
    auto result = resultOfRuns (std::move (runSec), (double) samplesPerRun, setup.sampleRateHz);
    result.peak = peak;
    return result;
}
} // namespace

TimingResult timeScenario (const BenchScenario& scenario, const TimingSetup& setup)
{
    ZemCore core;
    core.setRateAndBufferSizeDetails (setup.sampleRateHz, setup.blockSizeSamples);
    core.prepareToPlay (setup.sampleRateHz, setup.blockSizeSamples);
    for (const auto& [id, value] : scenario.parameters)
        setParameter (core, id, value);

    Driver driver (core, setup.blockSizeSamples);
    for (const int note : scenario.heldNotes)
        driver.midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
    driver.render ((juce::int64) (setup.warmUpSec * setup.sampleRateHz));

    const auto samplesPerRun = (juce::int64) (setup.runSec * setup.sampleRateHz);
    const auto renderedPerRun = (samplesPerRun + setup.blockSizeSamples - 1) / setup.blockSizeSamples * setup.blockSizeSamples;
    std::vector<double> runSec;
    float peak = 0.0f;
    for (int run = 0; run < setup.runs; ++run)
    {
        const double startSec = threadCpuSeconds();
        peak = std::max (peak, driver.render (samplesPerRun));
        runSec.push_back (threadCpuSeconds() - startSec);
    }
    auto result = resultOfRuns (std::move (runSec), (double) renderedPerRun, setup.sampleRateHz);
    result.peak = peak;
    return result;
}

TimingResult timeLoneFilter (const TimingSetup& setup)
{
    // A 110 Hz saw through the filter half open with some resonance: values in the range a note
    // meets, so nothing runs into denormals or the clamps.
    LadderFilter filter;
    filter.prepare ((float) setup.sampleRateHz);
    FilterSettings settings;
    settings.resonance = 0.5f;
    const float increment = (float) (110.0 / setup.sampleRateHz);
    float phase = 0.0f, sink = 0.0f;
    const auto render = [&] (juce::int64 numSamples)
    {
        for (juce::int64 i = 0; i < numSamples; ++i)
        {
            phase += increment;
            phase -= phase >= 1.0f ? 1.0f : 0.0f;
            sink = std::max (sink, std::abs (filter.process (2.0f * phase - 1.0f, 0.5f, 45.0f, 0.0f, settings)));
        }
    };
    return timeLoop (setup, render, sink);
}

TimingResult timeLadderSteps (const TimingSetup& setup)
{
    // A lone ladder's four steps a sample with fixed coefficients and nothing else: each step waits
    // on the one before, so this is the shortest time a mono note's sample can take.
    ladder::State<float> stages {};
    float sink = 0.0f;
    const auto render = [&] (juce::int64 numSamples)
    {
        for (juce::int64 i = 0; i < numSamples; ++i)
        {
            const float input = (i & 64) != 0 ? 0.02f : -0.02f;
            for (int step = 0; step < 4; ++step)
                sink = std::max (sink, std::abs (ladder::step (stages, input, 0.05f, 2.0f, 56.0f).fourPole));
        }
    };
    return timeLoop (setup, render, sink);
}
