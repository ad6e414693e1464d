#include "engine/distortion/ZemDistortion.h"
#include "engine/distortion/ZemHardClipper.h"
#include "engine/oversampling/HalfBandOversampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

// Each benchmark processes one block of samples per iteration and reports the cost per base-rate
// sample ("time_per_sample", shown with an SI prefix, e.g. 32n = 32 ns) and how many seconds of 44.1 kHz audio one CPU second renders
// ("realtime_x"). The clipper alone at the base rate is the baseline the oversampled paths are
// read against.
namespace
{
constexpr int kBlockSamples = 512;
constexpr double kSampleRateHz = 44100.0;

std::vector<float> makeTestSignal()
{
    std::vector<float> signal (kBlockSamples);
    for (int n = 0; n < kBlockSamples; ++n)
        signal[(size_t) n] = (float) (0.8 * std::sin (0.05 * n) + 0.3 * std::sin (0.71 * n));
    return signal;
}

void addPerSampleCounters (benchmark::State& state)
{
    state.counters["time_per_sample"] = benchmark::Counter (kBlockSamples,
                                                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter (kBlockSamples / kSampleRateHz, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_HardClipperAtBaseRate (benchmark::State& state)
{
    const auto signal = makeTestSignal();
    ZemHardClipper clipper;
    for (auto _ : state)
        for (const auto x : signal)
            benchmark::DoNotOptimize (clipper.process (4.0f * x));
    addPerSampleCounters (state);
}

// The voice filter's resampling: 1x -> 4x -> 1x on two resamplers, as each voice runs it.
void BM_FilterRoundTrip4x (benchmark::State& state)
{
    const auto signal = makeTestSignal();
    HalfBandOversampler upsampler (kFilterHalfBandDesign), downsampler (kFilterHalfBandDesign);
    std::array<float, 4> oversampled {};
    for (auto _ : state)
        for (const auto x : signal)
        {
            upsampler.up4 (x, oversampled);
            benchmark::DoNotOptimize (downsampler.down4 (oversampled));
        }
    addPerSampleCounters (state);
}

// The output distortion with the full 8x path and clipper.
void BM_Distortion8x (benchmark::State& state)
{
    const auto signal = makeTestSignal();
    ZemDistortion distortion;
    for (auto _ : state)
        for (const auto x : signal)
            benchmark::DoNotOptimize (distortion.processSample (x, 0.7f));
    addPerSampleCounters (state);
}
} // namespace

BENCHMARK (BM_HardClipperAtBaseRate);
BENCHMARK (BM_FilterRoundTrip4x);
BENCHMARK (BM_Distortion8x);
