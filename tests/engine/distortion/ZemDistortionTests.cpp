#include "engine/distortion/ZemDistortion.h"
#include "engine/dsp/CpuLanes.h"
#include "engine/oversampling/ToneMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr double kSampleRateHz = 44100.0;

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

float settleOnConstantInput (ZemDistortion& distortion, float input, float amount)
{
    float output = 0.0f;
    for (int n = 0; n < 4000; ++n)
        output = distortion.processSample (input, amount);
    return output;
}
} // namespace

TEST (ZemDistortion, ZeroAmountIsABitExactBypassThatLeavesStateAlone)
{
    const auto music = tone::makeSine (0.013, 600, 0.02);
    const float oddInputs[] { -0.0f, 1e-40f, 3.0e30f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(), 0.123456789f };

    ZemDistortion interrupted, uninterrupted;
    for (size_t n = 0; n < 300; ++n)
        ASSERT_EQ (interrupted.processSample (music[n], 0.5f), uninterrupted.processSample (music[n], 0.5f));

    for (int round = 0; round < 50; ++round)
        for (const auto x : oddInputs)
            ASSERT_TRUE (sameBits (interrupted.processSample (x, 0.0f), x)) << "input " << x;

    // Resuming continues exactly where the other instance, never bypassed, stands.
    for (size_t n = 300; n < music.size(); ++n)
        ASSERT_TRUE (sameBits (interrupted.processSample (music[n], 0.5f), uninterrupted.processSample (music[n], 0.5f)))
            << "sample " << n;
}

// Constant inputs settle to exact levels: the resamplers pass DC unchanged and a constant clips
// to +-1, so drive and dry/wet mix can be read directly.
TEST (ZemDistortion, DrivesByUpTo61AndMixesTheDrivenInputWithTheClippedSignal)
{
    struct LevelCase
    {
        const char* what;
        float amount;
        float input;
        float expectedOutput;
    };
    const LevelCase cases[] {
        { "amount 1 drives by 61, unclipped", 1.0f, 0.001f, 0.061f },
        { "amount 0.5 drives by 1 + 60 / 16", 0.5f, 0.01f, 0.0475f },
        { "amount 0.1 is half wet: driven 2.012, clipped 1", 0.1f, 2.0f, 2.012f + (1.0f - 2.012f) * 0.5f },
        { "amount 0.05 is a quarter wet", 0.05f, -4.0f, -4.0015f + (-1.0f + 4.0015f) * 0.25f },
        { "amount 0.2 is fully wet", 0.2f, 3.0f, 1.0f },
        { "amount 0.7 is fully wet", 0.7f, -3.0f, -1.0f },
        { "amounts above 1 count as 1", 5.0f, 0.001f, 0.061f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ZemDistortion distortion;
        EXPECT_NEAR (settleOnConstantInput (distortion, c.input, c.amount), c.expectedOutput, 1e-5f);
    }
}

TEST (ZemDistortion, PassesQuietSignalsAtTheDriveGain)
{
    const double cyclesPerSample = 1000.0 / kSampleRateHz;
    const auto input = tone::makeSine (cyclesPerSample, 20000, 0.01);
    ZemDistortion distortion;
    std::vector<float> output;
    for (const auto x : input)
        output.push_back (distortion.processSample (x, 1.0f));

    EXPECT_NEAR (tone::toDb (tone::measureAmplitude (output, cyclesPerSample, 2000) / 0.61), 0.0, 0.05);
}

// A hard-clipped sine has strong harmonics far above the audio band; after oversampling and the
// clipper's anti-aliasing their folded images stay far below the fundamental. Clipping at the base
// rate alone would leave them near -50 dB.
TEST (ZemDistortion, KeepsFoldedHarmonicsOfAHardClippedSineFarDown)
{
    const double fundamentalHz = 1234.5;
    const double cyclesPerSample = fundamentalHz / kSampleRateHz;
    constexpr size_t kSettling = 4096;
    const auto input = tone::makeSine (cyclesPerSample, (1 << 16) + kSettling, 0.1); // driven to 6.1
    ZemDistortion distortion;
    std::vector<float> output;
    for (const auto x : input)
        output.push_back (distortion.processSample (x, 1.0f));

    const double fundamental = tone::measureAmplitude (output, cyclesPerSample, kSettling);
    EXPECT_GT (fundamental, 1.0); // a square-like wave of height 1 has a fundamental near 4 / pi

    double loudestAliasDb = -400.0;
    for (int harmonic = 19; harmonic < 400; ++harmonic)
    {
        const double harmonicHz = harmonic * fundamentalHz;
        if (harmonicHz < kSampleRateHz / 2)
            continue;
        double foldedHz = std::fmod (harmonicHz, kSampleRateHz);
        if (foldedHz > kSampleRateHz / 2)
            foldedHz = kSampleRateHz - foldedHz;
        loudestAliasDb = std::max (loudestAliasDb, tone::toDb (tone::measureAmplitude (output, foldedHz / kSampleRateHz, kSettling) / fundamental));
    }
    EXPECT_LT (loudestAliasDb, -90.0);
}

TEST (ZemDistortion, NonFiniteInputCannotLodgeInItsState)
{
    const float kPoison[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() };
    const auto music = tone::makeSine (0.02, 400, 0.01);

    for (const auto poison : kPoison)
    {
        SCOPED_TRACE (testing::Message() << "input " << poison);
        ZemDistortion poisoned, clean;
        for (size_t n = 0; n < music.size(); ++n)
        {
            const float poisonedOutput = poisoned.processSample (n == 50 ? poison : music[n], 0.8f);
            const float cleanOutput = clean.processSample (n == 50 ? 0.0f : music[n], 0.8f);
            ASSERT_TRUE (std::isfinite (poisonedOutput)) << "sample " << n;
            ASSERT_EQ (poisonedOutput, cleanOutput) << "sample " << n;
        }
    }
}

TEST (ZemDistortion, ResetReturnsToTheFreshState)
{
    ZemDistortion used, fresh;
    for (const auto x : tone::makeSine (0.05, 500, 0.1))
        used.processSample (x, 0.9f);
    used.reset();
    for (const auto x : tone::makeSine (0.01, 200, 0.05))
        ASSERT_EQ (used.processSample (x, 0.6f), fresh.processSample (x, 0.6f));
}

// processRun works through a run stage by stage; it must give bit for bit what processSample gives
// sample by sample, whatever the run lengths, with the amount changing from sample to sample, off
// (0, negative, NaN) for some samples of a run, and odd inputs now and then. Silence comes first,
// into the distortion at rest (which processRun skips), and again later, while the resamplers and
// the clipper still ring (which it must not).
TEST (ZemDistortion, RunsMatchSampleBySampleProcessing)
{
    const float kOdd[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 3.0e30f, -0.0f, 1e-40f,
                         -std::numeric_limits<float>::infinity() };
    const auto music = tone::makeSine (0.0123, 1500, 4.0);
    std::vector<float> input (music.begin(), music.end()), amounts (music.size());
    for (size_t n = 0; n < input.size(); ++n)
    {
        if (n % 97 == 13)
            input[n] = kOdd[(n / 97) % std::size (kOdd)];
        // A slow sweep through the whole range and beyond, off in stretches and single samples.
        amounts[n] = 1.2f * (float) ((n * 7) % 500) / 500.0f;
        if ((n / 150) % 3 == 1 || n % 11 == 5)
            amounts[n] = 0.0f;
        if (n % 53 == 8)
            amounts[n] = n % 2 == 0 ? -0.3f : std::numeric_limits<float>::quiet_NaN();
        if (n < 200 || (n >= 800 && n < 1000))
            input[n] = n % 3 == 0 ? -0.0f : 0.0f;
    }

    for (const bool avx : { true, false })
    {
        if (cpuLanes::useAvx (avx) != avx)
            continue;
        for (const int runLength : { 1, 5, 64, 65, 300 })
        {
            SCOPED_TRACE (testing::Message() << (avx ? "AVX" : "plain") << ", runs of " << runLength);
            ZemDistortion byRun, bySample;
            std::vector<float> viaRuns = input;
            for (size_t first = 0; first < viaRuns.size(); first += (size_t) runLength)
                byRun.processRun (viaRuns.data() + first, amounts.data() + first, (int) std::min ((size_t) runLength, viaRuns.size() - first));
            for (size_t n = 0; n < input.size(); ++n)
                ASSERT_TRUE (sameBits (viaRuns[n], bySample.processSample (input[n], amounts[n]))) << "sample " << n;
        }
    }
    cpuLanes::useAvx (true); // back to the default
}
