/*
 * Times SynthVoice rendering with Google Benchmark. BenchVoice and BenchVoiceBank each bundle an
 * EngineState set up by setUpState, a MidiOutputQueue, and voices built with pointers to both.
 * Every timed loop advances the parameter smoothers once per sample before rendering and resets
 * the MIDI queue once per block, as a host block would. The counter divides the elapsed time by
 * the samples rendered across all voices.
 */
#include "engine/midi/MidiOutputQueue.h"
#include "engine/state/EngineState.h"
#include "engine/voice/SynthVoice.h"
#include "engine/voice/VoiceBlock.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// Cost of one voice per sample ("time_per_voice_sample"), for a sounding voice with every source and
// modulation on, and for an idle voice whose run-on has ended (the cheap path that most of the
// twelve direct voices take most of the time). The filter step dominates the active case. Six
// sounding voices are timed both rendered in turn and rendered together (their ladders in vector
// lanes), the way a polyphonic engine would play them.
namespace
{
constexpr int kBlockSamples = 512;

// The four sources are mixed at 0.7, with PWM, saw FM, the filter envelope and key tracking all
// non-zero, so the active benchmarks run every modulation path.
void setUpState (EngineState& state)
{
    state.prepare (44100.0f);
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
}

struct BenchVoice
{
    // The members are declared state, midi, voice, so the state and queue exist before the voice
    // that takes their addresses. The MtsClient pointer is left empty.
    BenchVoice() : state (std::unique_ptr<MtsClient> {}), voice (44100.0f, &state, &midi)
    {
        setUpState (state);
        midi.reset();
    }

    EngineState state;
    MidiOutputQueue midi;
    SynthVoice voice;
};

// With kIsIterationInvariantRate and kInvert, the counter shows seconds per (kBlockSamples ×
// voices) samples. For example, six voices give 3072 voice samples per iteration, so an iteration
// of 30.72 µs reads as 10 ns.
void addPerSampleCounter (benchmark::State& state, int voices = 1)
{
    state.counters["time_per_voice_sample"] = benchmark::Counter (kBlockSamples * voices,
                                                                benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ActiveVoice (benchmark::State& state)
{
    BenchVoice bench;
    // The same value, 57, is given for both note arguments, at velocity 0.8.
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
    // Renders untimed until the run-on count reaches its limit and the voice reports idle, so that
    // only the idle path is measured. No smoothers are advanced here or in the timed loop.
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

struct BenchVoiceBank
{
    static constexpr int kVoices = 6;

    // Each voice sits behind a unique_ptr, so its address stays fixed while the vector grows. The
    // raw pointers given to the block therefore stay valid.
    BenchVoiceBank() : state (std::unique_ptr<MtsClient> {})
    {
        setUpState (state);
        for (int i = 0; i < kVoices; ++i)
        {
            voices.push_back (std::make_unique<SynthVoice> (44100.0f, &state, &midi));
            pointers.push_back (voices.back().get());
        }
        // The voices live in the block's lanes, as their owners in the engine hand them over.
        block->takeOn (pointers.data(), kVoices);
        // Six notes three semitones apart: 48, 51, 54, 57, 60, 63.
        for (int i = 0; i < kVoices; ++i)
            voices[(std::size_t) i]->noteOn (48 + 3 * i, 48 + 3 * i, false, 0.8f, false);
        midi.reset();
    }

    EngineState state;
    MidiOutputQueue midi;
    std::unique_ptr<VoiceBlock> block = std::make_unique<VoiceBlock>();
    std::vector<std::unique_ptr<SynthVoice>> voices;
    std::vector<SynthVoice*> pointers;
};

void BM_SixVoicesInTurn (benchmark::State& state)
{
    BenchVoiceBank bank;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kBlockSamples; ++i)
        {
            bank.state.advanceParameterSmoothers();
            // Every voice adds into the one shared sum, one voice after another for each sample.
            for (auto* voice : bank.pointers)
                voice->renderVoiceSample (sum);
        }
        bank.midi.reset();
        benchmark::DoNotOptimize (sum);
    }
    addPerSampleCounter (state, BenchVoiceBank::kVoices);
}
BENCHMARK (BM_SixVoicesInTurn);

void BM_SixVoicesTogether (benchmark::State& state)
{
    BenchVoiceBank bank;
    // Keeps the chunks of kMaxSamples tiling the 512-sample block with no remainder.
    static_assert (kBlockSamples % VoiceBlock::kMaxSamples == 0);
    ParameterSnapshot snapshots[VoiceBlock::kMaxSamples];
    VoiceSampleInputs inputs[VoiceBlock::kMaxSamples];
    float sums[VoiceBlock::kMaxSamples];
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int first = 0; first < kBlockSamples; first += VoiceBlock::kMaxSamples)
        {
            for (int i = 0; i < VoiceBlock::kMaxSamples; ++i)
            {
                // The smoothers advance once per sample of the chunk, and each snapshot is copied
                // out, so the block sees the same per-sample parameter values as the in-turn path.
                // The inputs point into snapshots, which must outlive the render call.
                bank.state.advanceParameterSmoothers();
                snapshots[i] = bank.state.snapshot;
                inputs[i] = { &snapshots[i], bank.state.pitchInstability.getOutputSemitones() };
                // Zeroed for each chunk, because render adds the voices' output into each entry,
                // as ArpSeqController relies on when it passes its running sum.
                sums[i] = 0.0f;
            }
            bank.block->render (bank.pointers.data(), BenchVoiceBank::kVoices, inputs, sums, VoiceBlock::kMaxSamples);
            for (const float x : sums)
                sum += x;
        }
        bank.midi.reset();
        benchmark::DoNotOptimize (sum);
    }
    addPerSampleCounter (state, BenchVoiceBank::kVoices);
}
BENCHMARK (BM_SixVoicesTogether);
} // namespace
