#include "engine/dsp/NoiseGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

TEST (NoiseGenerator, WhiteNoiseFollowsTheMultiplicativeSequenceFromSeedOne)
{
    NoiseGenerator noise;
    EXPECT_FLOAT_EQ (noise.nextWhite(), 16807.0f * 4.65661287e-10f);

    // Reference: seed × 16807 modulo 2^32, read as a signed 32-bit value. 200000 steps take the
    // sequence through many wrap-arounds and sign changes.
    uint64_t reference = 16807;
    for (int i = 0; i < 200000; ++i)
    {
        reference = (reference * 16807u) & 0xFFFFFFFFu;
        const auto expectedSeed = (int32_t) (uint32_t) reference;
        const float white = noise.nextWhite();
        ASSERT_EQ (noise.getSeed(), expectedSeed) << "step " << i;
        ASSERT_EQ (white, (float) expectedSeed * 4.65661287e-10f) << "step " << i;
        ASSERT_LE (std::abs (white), 1.0f);
    }
}

TEST (NoiseGenerator, SeedNeverReachesZero)
{
    // An even seed would eventually collapse the sequence to zero and silence the noise for good.
    NoiseGenerator noise;
    for (int i = 0; i < 1000000; ++i)
        ASSERT_NE (noise.nextSeed() & 1, 0) << "step " << i;
}

TEST (NoiseGenerator, LowpassedNoiseLosesHighFrequencyEnergyAndStaysBounded)
{
    // The mean square of the first difference measures energy near Nyquist: white noise has about
    // twice its variance there, the low-passed noise far less.
    struct Case { float sampleRateHz; double maxDifferenceToVarianceRatio; };
    const Case cases[] { { 44100.0f, 0.5 }, { 96000.0f, 0.15 }, { 22050.0f, 1.2 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sampleRateHz);
        NoiseGenerator noise;
        noise.prepare (c.sampleRateHz);
        double sumSquares = 0.0, sumDifferenceSquares = 0.0;
        float previous = 0.0f;
        const int n = 200000;
        for (int i = 0; i < n; ++i)
        {
            const float x = noise.nextLowpassed();
            ASSERT_LE (std::abs (x), 1.0f);
            sumSquares += (double) x * x;
            sumDifferenceSquares += (double) (x - previous) * (x - previous);
            previous = x;
        }
        EXPECT_GT (sumSquares / n, 1.0e-3); // not silent
        EXPECT_LT (sumDifferenceSquares / sumSquares, c.maxDifferenceToVarianceRatio);
    }
}

TEST (NoiseGenerator, VeryLowSampleRatesCannotMakeTheLowpassDiverge)
{
    for (const float rateHz : { 4000.0f, 1000.0f, 1.0f })
    {
        SCOPED_TRACE (rateHz);
        NoiseGenerator noise;
        noise.prepare (rateHz);
        EXPECT_LE (noise.getCoefficient(), 1.0f);
        for (int i = 0; i < 100000; ++i)
            ASSERT_LE (std::abs (noise.nextLowpassed()), 1.0f);
    }
}

TEST (NoiseGenerator, SampleRateChangeKeepsTheSeed)
{
    // The arpeggiator's random order comes from the seed and must survive a rate change.
    NoiseGenerator noise;
    for (int i = 0; i < 17; ++i)
        noise.nextWhite();
    const auto seed = noise.getSeed();
    noise.prepare (48000.0f);
    EXPECT_EQ (noise.getSeed(), seed);
    EXPECT_FLOAT_EQ (noise.getCoefficient(), 11025.0f / 48000.0f);
}
