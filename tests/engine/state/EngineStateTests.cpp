/*
 * Checks EngineState: the values it starts with, how prepare sets each smoother's coefficient and
 * rate, how stores reach the ParameterSnapshot, and which tempos it accepts. The tests rely on one
 * order throughout: a parameter field is stored, then one call to advanceParameterSmoothers (or
 * refreshSnapshot, as a note start does) copies it into the snapshot, and the smoothed snapshot
 * fields then move one step per call towards their targets. The master volume is the exception:
 * nextVolumeGain steps its own smoother. Every state is built with an MtsClient over an empty
 * function table, so tuning stays the identity.
 */
#include "engine/state/EngineState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace
{

// Builds the MtsClient from a value-initialised MtsFunctionTable; the first test expects tuning to
// be the identity and MTS to be off with it.
std::unique_ptr<MtsClient> noMtsLibrary() { return std::make_unique<MtsClient> (MtsFunctionTable {}); }
} // namespace

// Reads a fresh state before any prepare call: the pitch instability already reports 44.1 kHz, the
// same rate prepare falls back to when the rate is not yet known.
TEST (EngineState, StartsWithTheDocumentedValues)
{
    const EngineState state (noMtsLibrary());
    EXPECT_EQ ((float) state.tempo, 120.0f);
    EXPECT_EQ ((float) state.volume, 0.0f);
    EXPECT_EQ ((float) state.pitchBend, 0.0f);
    EXPECT_EQ (state.mainSyncMode, SyncMode::trigger);
    EXPECT_FALSE (state.polyMode);
    EXPECT_FALSE (state.engineOff);
    // The MPE processor pointer is atomic and starts out empty.
    EXPECT_EQ (state.mpeProcessor.load(), nullptr);
    EXPECT_TRUE (state.tuning.isIdentity());
    EXPECT_FALSE (state.tuning.mtsEnabled);
    EXPECT_EQ (state.pitchInstability.getSampleRate(), 44100.0f);
    EXPECT_EQ (state.pitchInstability.getOutputSemitones(), 0.0f);
}

// For every smoother, prepare must keep the amount, set the coefficient to amount * rate / 44100
// and put the state back to 0. For example, volume at 96 kHz gives 1000 * 96000 / 44100 ≈ 2176.9,
// and attack gives about 1088.4.
TEST (EngineState, SmoothersHaveTheirAmountsAndFollowTheSampleRate)
{
    EngineState state (noMtsLibrary());
    // Holds a reference, so each case reads the live smoother inside state and not a copy.
    struct Case { const char* name; OnePoleSmoother& smoother; float amount; };
    const Case cases[] {
        { "volume", state.volumeSmoother, 1000.0f },
        { "attack", state.attackSmoother, 500.0f },
        { "decay", state.decaySmoother, 500.0f },
        { "sustain", state.sustainSmoother, 500.0f },
        { "fm intensity", state.fmIntensitySmoother, 500.0f },
        { "keyboard tracking", state.keyboardTrackingSmoother, 500.0f },
    };

    // Feeding 1.0 first makes every smoother's state non-zero, so the zero check after prepare
    // shows a real reset rather than an untouched smoother.
    for (const auto& c : cases)
        c.smoother.process (1.0f);

    // A rate of 0 stands for a rate that is not yet known; the expected rate then falls back to
    // 44.1 kHz, so the coefficient equals the amount itself.
    for (const float rateHz : { 44100.0f, 96000.0f, 0.0f /* not yet known: 44.1 kHz */ })
    {
        state.prepare (rateHz);
        const float expectedRate = rateHz > 0.0f ? rateHz : 44100.0f;
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.name << " at " << rateHz << " Hz");
            EXPECT_EQ (c.smoother.getAmount(), c.amount);
            EXPECT_FLOAT_EQ (c.smoother.getCoefficient(), c.amount * expectedRate / 44100.0f);
            EXPECT_EQ (c.smoother.getState(), 0.0f);
        }
        // The pitch instability must follow the same rate, including the fallback for 0.
        EXPECT_EQ (state.pitchInstability.getSampleRate(), expectedRate);
    }
}

// Sets five smoothed targets and the volume, then steps for one second at 44.1 kHz. Each smoothed
// snapshot field must then lie within 0.01 percent of its target, while the volume smoother must
// not have moved at all.
TEST (EngineState, EachSmoothedFieldFollowsItsOwnParameter)
{
    EngineState state (noMtsLibrary());
    state.prepare (44100.0f);
    state.attack = 0.1f;
    state.decay = 0.2f;
    state.sustain = 0.3f;
    state.fmIntensity = 0.4f;
    state.keyboardTracking = 0.5f;
    state.volume = 7.0f;

    // 44100 calls are one second at the prepared rate.
    for (int i = 0; i < 44100; ++i)
        state.advanceParameterSmoothers();

    EXPECT_NEAR (state.snapshot.smoothedAttackTimeNorm, 0.1f, 0.1f * 1.0e-4f);
    EXPECT_NEAR (state.snapshot.smoothedDecayTimeNorm, 0.2f, 0.2f * 1.0e-4f);
    EXPECT_NEAR (state.snapshot.smoothedSustainLevel, 0.3f, 0.3f * 1.0e-4f);
    EXPECT_NEAR (state.snapshot.smoothedFmIntensityNorm, 0.4f, 0.4f * 1.0e-4f);
    EXPECT_NEAR (state.snapshot.smoothedKeyboardTrackingNorm, 0.5f, 0.5f * 1.0e-4f);
    EXPECT_EQ (state.volumeSmoother.getState(), 0.0f); // stepped only at the end of each sample

    // The volume ramp takes about 1000 samples at 44.1 kHz to reach 1 - 1/e of the change.
    int samples = 0;
    // Each nextVolumeGain call steps the volume smoother once and returns the gain; the loop
    // counts calls until the gain reaches 7 * (1 - 1/e) ≈ 4.425, the mark for one time constant.
    while (state.nextVolumeGain() < 7.0f * (1.0f - (float) std::exp (-1.0)))
        ++samples;
    // Allows two samples either way around the 1000-sample time constant that goes with amount
    // 1000 at 44.1 kHz.
    EXPECT_NEAR (samples, 1000, 2);
}

// Settled smoothers are no longer stepped; a target that moves must wake them, also when a note start
// took the change into the snapshot between two samples, and so must a rate change.
TEST (EngineState, SettledSmoothersMoveAgainWhenTheirTargetOrTheRateChanges)
{
    // The sustain smoother is settled at 0.5 over 100000 steps; its target is then moved to 0.9
    // through the note-start path, and later the rate is changed.
    EngineState state (noMtsLibrary());
    state.prepare (44100.0f);
    state.sustain = 0.5f;
    for (int i = 0; i < 100000; ++i)
        state.advanceParameterSmoothers();
    // After 100000 steps at 44.1 kHz the smoother counts as settled.
    const float settled = state.snapshot.smoothedSustainLevel;
    EXPECT_NEAR (settled, 0.5f, 1.0e-4f);

    state.sustain = 0.9f;
    state.refreshSnapshot(); // as a note start does
    // refreshSnapshot has already copied the new target, so this single step must find the
    // smoother awake and move it above the settled value.
    state.advanceParameterSmoothers();
    EXPECT_GT (state.snapshot.smoothedSustainLevel, settled);
    // The smoothed snapshot field must equal the smoother's state exactly, not a value derived
    // from it.
    EXPECT_EQ (state.snapshot.smoothedSustainLevel, state.sustainSmoother.getState());

    for (int i = 0; i < 100000; ++i)
        state.advanceParameterSmoothers();
    state.prepare (48000.0f); // the smoothers start again from 0
    // One step from 0 towards 0.9 must leave the value above 0 but still below 0.1.
    state.advanceParameterSmoothers();
    EXPECT_GT (state.snapshot.smoothedSustainLevel, 0.0f);
    EXPECT_LT (state.snapshot.smoothedSustainLevel, 0.1f);
}

// The voices read the snapshot: a field that is not copied, or a store that does not tell the audio
// thread to copy, would leave a knob without effect until some other parameter moved.
TEST (EngineState, EveryStoreReachesTheSnapshotAtTheNextSample)
{
    // Each store must be visible in the snapshot after exactly one advanceParameterSmoothers call;
    // with no store, the call must copy nothing, so anything the audio thread wrote into the
    // snapshot stays.
    EngineState state (noMtsLibrary());
    // This first call makes the snapshot match the stores, so each case below sees only the effect
    // of its own store.
    state.advanceParameterSmoothers(); // the first copy

    // Pairs a store into EngineState with a reader for the snapshot field it must reach; readers
    // return float, so one check covers float fields, enums and flags alike.
    struct Case
    {
        const char* name;
        std::function<void (EngineState&, float)> store;
        std::function<float (const ParameterSnapshot&)> copied;
    };
    // Each float field gets its own value; flags and modes are switched on.
    const std::vector<Case> cases {
        { "pitchBend", [] (EngineState& e, float v) { e.pitchBend = v; }, [] (const ParameterSnapshot& s) { return s.pitchBendBipolar; } },
        { "octaveTranspose", [] (EngineState& e, float v) { e.octaveTranspose = v; }, [] (const ParameterSnapshot& s) { return s.octaveTransposeSemitones; } },
        { "attack", [] (EngineState& e, float v) { e.attack = v; }, [] (const ParameterSnapshot& s) { return s.attackTimeNorm; } },
        { "decay", [] (EngineState& e, float v) { e.decay = v; }, [] (const ParameterSnapshot& s) { return s.decayTimeNorm; } },
        { "sustain", [] (EngineState& e, float v) { e.sustain = v; }, [] (const ParameterSnapshot& s) { return s.sustainLevel; } },
        { "release", [] (EngineState& e, float v) { e.release = v; }, [] (const ParameterSnapshot& s) { return s.releaseTimeNorm; } },
        { "resonance", [] (EngineState& e, float v) { e.resonance = v; }, [] (const ParameterSnapshot& s) { return s.resonanceNorm; } },
        { "dcoRange", [] (EngineState& e, float v) { e.dcoRange = v; }, [] (const ParameterSnapshot& s) { return s.dcoRangeSemitones; } },
        { "filterEnvelopeAmount", [] (EngineState& e, float v) { e.filterEnvelopeAmount = v; }, [] (const ParameterSnapshot& s) { return s.filterEnvelopeAmountNorm; } },
        { "modulationWheel", [] (EngineState& e, float v) { e.modulationWheel = v; }, [] (const ParameterSnapshot& s) { return s.modulationWheelNorm; } },
        { "dcoLfoDepth", [] (EngineState& e, float v) { e.dcoLfoDepth = v; }, [] (const ParameterSnapshot& s) { return s.dcoLfoDepthSemitones; } },
        { "portamentoIntensity", [] (EngineState& e, float v) { e.portamentoIntensity = v; }, [] (const ParameterSnapshot& s) { return s.portamentoIntensityNorm; } },
        { "velocityVolume", [] (EngineState& e, float v) { e.velocityVolume = v; }, [] (const ParameterSnapshot& s) { return s.velocityToVolumeNorm; } },
        { "volume", [] (EngineState& e, float v) { e.volume = v; }, [] (const ParameterSnapshot& s) { return s.volumeGain; } },
        { "cutoff", [] (EngineState& e, float v) { e.cutoff = v; }, [] (const ParameterSnapshot& s) { return s.cutoffNorm; } },
        { "fmIntensity", [] (EngineState& e, float v) { e.fmIntensity = v; }, [] (const ParameterSnapshot& s) { return s.fmIntensityNorm; } },
        { "keyboardTracking", [] (EngineState& e, float v) { e.keyboardTracking = v; }, [] (const ParameterSnapshot& s) { return s.keyboardTrackingNorm; } },
        { "pwmDepth", [] (EngineState& e, float v) { e.pwmDepth = v; }, [] (const ParameterSnapshot& s) { return s.pwmDepthNorm; } },
        { "filterLfoDepth", [] (EngineState& e, float v) { e.filterLfoDepth = v; }, [] (const ParameterSnapshot& s) { return s.filterLfoDepthNorm; } },
        { "benderFilter", [] (EngineState& e, float v) { e.benderFilter = v; }, [] (const ParameterSnapshot& s) { return s.benderFilterNorm; } },
        { "benderDco", [] (EngineState& e, float v) { e.benderDco = v; }, [] (const ParameterSnapshot& s) { return s.benderDcoNorm; } },
        { "benderModulation", [] (EngineState& e, float v) { e.benderModulation = v; }, [] (const ParameterSnapshot& s) { return s.benderModulationNorm; } },
        { "fineTune", [] (EngineState& e, float v) { e.fineTune = v; }, [] (const ParameterSnapshot& s) { return s.fineTuneNorm; } },
        { "pulseVolume", [] (EngineState& e, float v) { e.pulseVolume = v; }, [] (const ParameterSnapshot& s) { return s.pulseVolume; } },
        { "sawVolume", [] (EngineState& e, float v) { e.sawVolume = v; }, [] (const ParameterSnapshot& s) { return s.sawVolume; } },
        { "noiseVolume", [] (EngineState& e, float v) { e.noiseVolume = v; }, [] (const ParameterSnapshot& s) { return s.noiseVolume; } },
        { "distortion", [] (EngineState& e, float v) { e.distortion = v; }, [] (const ParameterSnapshot& s) { return s.distortionAmountNorm; } },
        { "subOscVolume", [] (EngineState& e, float v) { e.subOscVolume = v; }, [] (const ParameterSnapshot& s) { return s.subOscVolume; } },
        { "velocityEnvelope", [] (EngineState& e, float v) { e.velocityEnvelope = v; }, [] (const ParameterSnapshot& s) { return s.velocityToFilterEnvelopeNorm; } },
        { "lfoValue", [] (EngineState& e, float v) { e.lfoValue = v; }, [] (const ParameterSnapshot& s) { return s.lfoOutputBipolar; } },
        { "lfoTriangle", [] (EngineState& e, float v) { e.lfoTriangle = v; }, [] (const ParameterSnapshot& s) { return s.lfoTriangleBipolar; } },
        { "lfoSine", [] (EngineState& e, float v) { e.lfoSine = v; }, [] (const ParameterSnapshot& s) { return s.lfoSineBipolar; } },
        { "portamentoMode", [] (EngineState& e, float) { e.portamentoMode = PortamentoMode::on; }, [] (const ParameterSnapshot& s) { return s.portamentoMode == PortamentoMode::on ? 1.0f : 0.0f; } },
        { "pwmMode", [] (EngineState& e, float) { e.pwmMode = PwmMode::lfo; }, [] (const ParameterSnapshot& s) { return s.pwmMode == PwmMode::lfo ? 1.0f : 0.0f; } },
        { "subOscMode", [] (EngineState& e, float) { e.subOscMode = SubOscMode::oneOctaveDown; }, [] (const ParameterSnapshot& s) { return s.subOscMode == SubOscMode::oneOctaveDown ? 1.0f : 0.0f; } },
        { "portamentoLinear", [] (EngineState& e, float) { e.portamentoLinear = true; }, [] (const ParameterSnapshot& s) { return s.linearPortamento ? 1.0f : 0.0f; } },
        { "filterVolumeCorrection", [] (EngineState& e, float) { e.filterVolumeCorrection = true; }, [] (const ParameterSnapshot& s) { return s.filterVolumeCorrection ? 1.0f : 0.0f; } },
        { "filter12db", [] (EngineState& e, float) { e.filter12db = true; }, [] (const ParameterSnapshot& s) { return s.twelveDbFilter ? 1.0f : 0.0f; } },
        { "vcaMode", [] (EngineState& e, float) { e.vcaMode = true; }, [] (const ParameterSnapshot& s) { return s.vcaEnvelopeMode ? 1.0f : 0.0f; } },
        { "adsrDeclick", [] (EngineState& e, float) { e.adsrDeclick = true; }, [] (const ParameterSnapshot& s) { return s.envelopeDeclick ? 1.0f : 0.0f; } },
        { "fmPulse", [] (EngineState& e, float) { e.fmPulse = true; }, [] (const ParameterSnapshot& s) { return s.fmPulse ? 1.0f : 0.0f; } },
        { "fmSaw", [] (EngineState& e, float) { e.fmSaw = true; }, [] (const ParameterSnapshot& s) { return s.fmSaw ? 1.0f : 0.0f; } },
        { "fmSubOsc", [] (EngineState& e, float) { e.fmSubOsc = true; }, [] (const ParameterSnapshot& s) { return s.fmSubOsc ? 1.0f : 0.0f; } },
        { "fmNoise", [] (EngineState& e, float) { e.fmNoise = true; }, [] (const ParameterSnapshot& s) { return s.fmNoise ? 1.0f : 0.0f; } },
        { "whiteNoise", [] (EngineState& e, float) { e.whiteNoise = true; }, [] (const ParameterSnapshot& s) { return s.whiteNoise ? 1.0f : 0.0f; } },
        { "noiseFloor", [] (EngineState& e, float) { e.noiseFloor = true; }, [] (const ParameterSnapshot& s) { return s.noiseFloor ? 1.0f : 0.0f; } },
        { "engineOff", [] (EngineState& e, float) { e.engineOff = true; }, [] (const ParameterSnapshot& s) { return s.engineOff ? 1.0f : 0.0f; } },
        { "mpeEnabled", [] (EngineState& e, float) { e.mpeEnabled = true; }, [] (const ParameterSnapshot& s) { return s.mpeEnabled ? 1.0f : 0.0f; } },
    };

    // Values start at 0.375 and rise by 0.125 per case, so each float field gets a value no other
    // case uses and a copy from the wrong source would show.
    float value = 0.25f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        value += 0.125f;
        c.store (state, value);
        // Exactly one step after the store, as one sample would give.
        state.advanceParameterSmoothers();
        // Switches and modes read 1 once set (0 in a fresh snapshot); the others read their value.
        const float expected = c.copied (ParameterSnapshot {}) == 0.0f && c.copied (state.snapshot) == 1.0f ? 1.0f : value;
        // For pitchBend a fresh snapshot reads 0 and the stored one reads 0.375, so the expected
        // value is 0.375. For a flag such as fmSaw the reads are 0 and then 1, so the expected
        // value is 1. The case whose value is exactly 1.0 (resonance) expects 1 either way.
        EXPECT_EQ (c.copied (state.snapshot), expected);
    }

    // Without a store nothing is copied: what the audio thread wrote itself stays.
    state.snapshot.cutoffNorm = -1.0f;
    // No field was stored since the last copy, so this call must leave the -1 written straight
    // into the snapshot.
    state.advanceParameterSmoothers();
    EXPECT_EQ (state.snapshot.cutoffNorm, -1.0f);

    // The LFO's own per-sample outputs go straight to the snapshot and tell nobody to copy.
    state.setLfoOutputs (0.5f, -0.5f, 0.25f);
    // setLfoOutputs writes lfoOutputBipolar into the snapshot directly but must not ask for a full
    // copy, so cutoffNorm is still -1 afterwards.
    state.advanceParameterSmoothers();
    EXPECT_EQ (state.snapshot.cutoffNorm, -1.0f);
    EXPECT_EQ (state.snapshot.lfoOutputBipolar, 0.5f);
    // The third output is also kept in the state's own lfoSine field.
    EXPECT_EQ ((float) state.lfoSine, 0.25f);
}

// Only finite tempos from 1 to 999 BPM are taken, both through trySet and through plain
// assignment; a rejected value leaves the previous tempo in place.
TEST (EngineState, TempoTakesOnlyFiniteValuesFromOneTo999Bpm)
{
    struct Case { double bpm; bool accepted; };
    const Case cases[] {
        { 1.0, true }, { 999.0, true }, { 87.5, true }, { 300.0, true },
        { 0.0, false }, { 0.999, false }, { -120.0, false }, { 999.5, false }, { 1.0e9, false },
        { std::numeric_limits<double>::quiet_NaN(), false }, { std::numeric_limits<double>::infinity(), false },
        { -std::numeric_limits<double>::infinity(), false },
    };
    EngineState state (noMtsLibrary());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.bpm);
        // Resetting to 140 before each case makes a rejection show as an unchanged 140 rather than
        // the previous case's value.
        state.tempo = 140.0f;
        EXPECT_EQ (state.tempo.trySet (c.bpm), c.accepted);
        // For example, 87.5 is stored as it is, while 999.5, NaN and 0.999 all leave 140.
        EXPECT_EQ ((float) state.tempo, c.accepted ? (float) c.bpm : 140.0f);

        state.tempo = 140.0f;
        state.tempo = c.bpm; // plain assignment goes through the same check
        EXPECT_EQ ((float) state.tempo, c.accepted ? (float) c.bpm : 140.0f);
    }
}
