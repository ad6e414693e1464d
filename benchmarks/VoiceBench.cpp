#include "engine/state/EngineState.h"
#include "engine/voice/SynthVoice.h"
#include "processor/midi/MidiOutputQueue.h"

#include <benchmark/benchmark.h>

#include <memory>

// Cost of one voice per sample ("time_per_voice_sample"), for a sounding voice with every source and
// modulation on, and for an idle voice whose run-on has ended (the cheap path that most of the
// twelve direct voices take most of the time). The filter step dominates the active case.
namespace
{
constexpr int kBlockSamples = 512;

struct BenchVoice
{
    BenchVoice() : state (std::unique_ptr<MtsClient> {}), voice (44100.0f, &state, &midi)
    {
        state.setSampleRate (44100.0f);
        state.fineTune = 0.5f;
        state.dcoRange = -12.0f;
        state.cutoff = 0.6f;
        state.resonance = 0.6f;
        state.pulseVolume = state.sawVolume = state.subOscVolume = state.noiseVolume = 0.7f;
        state.pwmDepth = 0.5f;
        state.filterEnvelopeAmount = 0.5f;
        state.fmSaw = true;
        state.fmIntensity = 0.3f;
        state.keyboardTracking = 0.5f;
        state.sustain = 0.8f;
        state.decay = 0.3f;
        state.vcaMode = true;
        midi.reset();
    }

    EngineState state;
    MidiOutputQueue midi;
    SynthVoice voice;
};

void addPerSampleCounter (benchmark::State& state)
{
    state.counters["time_per_voice_sample"] = benchmark::Counter (kBlockSamples,
                                                                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ActiveVoice (benchmark::State& state)
{
    BenchVoice bench;
    bench.voice.noteOn (57, 57, false, 0.8f, false);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kBlockSamples; ++i)
        {
            bench.state.advanceParameterSmoothers();
            bench.voice.renderVoiceSample (sum);
        }
        bench.midi.reset();
        benchmark::DoNotOptimize (sum);
    }
    addPerSampleCounter (state);
}
BENCHMARK (BM_ActiveVoice);

void BM_IdleVoiceAfterRunOn (benchmark::State& state)
{
    BenchVoice bench;
    bench.voice.noteOn (57, 57, false, 0.8f, false);
    bench.voice.releaseWithEcho();
    float sum = 0.0f;
    while (bench.voice.getRunOnCount() < bench.voice.getRunOnLimit() || ! bench.voice.isIdle())
        bench.voice.renderVoiceSample (sum);
    for (auto _ : state)
    {
        for (int i = 0; i < kBlockSamples; ++i)
            bench.voice.renderVoiceSample (sum);
        benchmark::DoNotOptimize (sum);
    }
    addPerSampleCounter (state);
}
BENCHMARK (BM_IdleVoiceAfterRunOn);
} // namespace
