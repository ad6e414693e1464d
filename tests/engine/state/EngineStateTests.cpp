#include "engine/state/EngineState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

std::unique_ptr<MtsClient> noMtsLibrary() { return std::make_unique<MtsClient> (MtsFunctionTable {}); }
} // namespace

TEST (EngineState, StartsWithTheDocumentedValues)
{
    const EngineState state (noMtsLibrary());
    EXPECT_EQ ((float) state.tempo, 120.0f);
    EXPECT_EQ ((float) state.volume, 0.0f);
    EXPECT_EQ ((float) state.pitchBend, 0.0f);
    EXPECT_EQ (state.mainSyncMode, SyncMode::trigger);
    EXPECT_FALSE (state.polyMode);
    EXPECT_FALSE (state.engineOff);
    EXPECT_EQ (state.mpeProcessor.load(), nullptr);
    EXPECT_TRUE (state.tuning.isIdentity());
    EXPECT_FALSE (state.tuning.mtsEnabled);
    EXPECT_EQ (state.pitchInstability.getSampleRate(), 44100.0f);
    EXPECT_EQ (state.pitchInstability.getOutputSemitones(), 0.0f);
}

TEST (EngineState, SmoothersHaveTheirAmountsAndFollowTheSampleRate)
{
    EngineState state (noMtsLibrary());
    struct Case { const char* name; OnePoleSmoother& smoother; float amount; };
    const Case cases[] {
        { "volume", state.volumeSmoother, 1000.0f },
        { "attack", state.attackSmoother, 500.0f },
        { "decay", state.decaySmoother, 500.0f },
        { "sustain", state.sustainSmoother, 500.0f },
        { "fm intensity", state.fmIntensitySmoother, 500.0f },
        { "keyboard tracking", state.keyboardTrackingSmoother, 500.0f },
    };

    for (const auto& c : cases)
        c.smoother.process (1.0f);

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
        EXPECT_EQ (state.pitchInstability.getSampleRate(), expectedRate);
    }
}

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

    for (int i = 0; i < 44100; ++i)
        state.advanceParameterSmoothers();

    EXPECT_NEAR (state.smoothedAttack, 0.1f, 0.1f * 1.0e-4f);
    EXPECT_NEAR (state.smoothedDecay, 0.2f, 0.2f * 1.0e-4f);
    EXPECT_NEAR (state.smoothedSustain, 0.3f, 0.3f * 1.0e-4f);
    EXPECT_NEAR (state.smoothedFmIntensity, 0.4f, 0.4f * 1.0e-4f);
    EXPECT_NEAR (state.smoothedKeyboardTracking, 0.5f, 0.5f * 1.0e-4f);
    EXPECT_EQ (state.volumeSmoother.getState(), 0.0f); // stepped only at the end of each sample

    // The volume ramp takes about 1000 samples at 44.1 kHz to reach 1 - 1/e of the change.
    int samples = 0;
    while (state.nextVolumeGain() < 7.0f * (1.0f - (float) std::exp (-1.0)))
        ++samples;
    EXPECT_NEAR (samples, 1000, 2);
}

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
        state.tempo = 140.0f;
        EXPECT_EQ (state.tempo.trySet (c.bpm), c.accepted);
        EXPECT_EQ ((float) state.tempo, c.accepted ? (float) c.bpm : 140.0f);

        state.tempo = 140.0f;
        state.tempo = c.bpm; // plain assignment goes through the same check
        EXPECT_EQ ((float) state.tempo, c.accepted ? (float) c.bpm : 140.0f);
    }
}
