#include "engine/voice/BlepTable.h"
#include "engine/voice/Dco.h"
#include "support/SpectrumAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
double pitchForHz (double hz) { return 69.0 + 12.0 * std::log2 (hz / 440.0); }

std::vector<float> renderDco (double sampleRateHz, double frequencyHz, const DcoSettings& settings, size_t numSamples)
{
    Dco dco;
    dco.prepare ((float) sampleRateHz);
    dco.setPitchJitterEnabled (false);
    const auto pitch = (float) pitchForHz (frequencyHz);
    for (int i = 0; i < 2000; ++i) // past the start-up transient of the correction rings
    {
        float s = 0.0f;
        dco.process (s, pitch, 0.0f, settings);
    }
    std::vector<float> out (numSamples);
    for (auto& s : out)
    {
        s = 0.0f;
        dco.process (s, pitch, 0.0f, settings);
    }
    return out;
}
} // namespace

TEST (BlepTable, IsABandLimitedStepFromExactlyZeroToExactlyOne)
{
    const auto& table = blep::table();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (table[(size_t) i], 0.0f);
    EXPECT_EQ (table[blep::kTableSize - 1], 1.0f);

    // Transition near eight samples in, with ringing on both sides.
    EXPECT_NEAR (table[1024], 0.5f, 0.05f);
    float minimum = 1.0f, maximum = 0.0f;
    for (int i = 0; i < 1024; ++i)
        minimum = std::min (minimum, table[(size_t) i]);
    for (int i = 1024; i < blep::kTableSize; ++i)
        maximum = std::max (maximum, table[(size_t) i]);
    EXPECT_LT (minimum, -0.01f);
    EXPECT_GT (maximum, 1.01f);
}

// Every fold-back below 10 kHz stays 60 dB under the fundamental, at the top of the keyboard too.
TEST (Dco, PulseSawAndSubModesAreBandLimited)
{
    struct Waveform
    {
        const char* name;
        float pulse, saw, sub;
        float pwmDepth;
        int subMode;
        double fundamentalDivider; // the sub sounds one or two octaves down
    };
    // pwmDepth 0 gives width 0.496; "Manual" mode at depth d gives 0.496 + 0.992 × 0.47 × d, so
    // d = 0.8687 gives a width of 0.9.
    const Waveform waveforms[] {
        { "pulse 0.496", 1.0f, 0.0f, 0.0f, 0.0f, 0, 1.0 },
        { "pulse 0.9", 1.0f, 0.0f, 0.0f, (0.9f - 0.496496022f) / (0.992f * 0.47f), 0, 1.0 },
        { "saw", 0.0f, 1.0f, 0.0f, 0.0f, 0, 1.0 },
        { "sub -2 Oct/50%PW", 0.0f, 0.0f, 1.0f, 0.0f, 0, 4.0 },
        { "sub -2 Octave", 0.0f, 0.0f, 1.0f, 0.0f, 1, 4.0 },
        { "sub -1 Octave", 0.0f, 0.0f, 1.0f, 0.0f, 2, 2.0 },
    };
    const double fundamentalsHz[] { 440.0, 1234.5, 3000.0, 5111.0, 8000.0 };
    const double sampleRatesHz[] { 44100.0, 48000.0 };

    for (const auto& waveform : waveforms)
        for (const double rate : sampleRatesHz)
            for (const double hz : fundamentalsHz)
            {
                SCOPED_TRACE (testing::Message() << waveform.name << " at " << hz << " Hz, rate " << rate);
                DcoSettings settings;
                settings.pulseVolume = waveform.pulse;
                settings.sawVolume = waveform.saw;
                settings.subOscVolume = waveform.sub;
                settings.pwmDepth = waveform.pwmDepth;
                settings.pwmMode = PwmMode::manual;
                settings.subOscMode = EngineModes::fromIndex<SubOscMode> (waveform.subMode);
                settings.noiseFloor = false;

                const auto signal = renderDco (rate, hz, settings, 65536);
                const double worst = spectrum::worstNonHarmonicDb (signal, rate, hz / waveform.fundamentalDivider, 10000.0);
                EXPECT_LT (worst, -60.0);
            }
}

TEST (Dco, PulseWidthFollowsDepthAndMode)
{
    // Share of the cycle at the low level, measured on a slow pulse.
    auto measuredWidth = [] (const DcoSettings& settings, float envelope)
    {
        Dco dco;
        dco.prepare (48000.0f);
        dco.setPitchJitterEnabled (false);
        const float pitch = (float) pitchForHz (100.0);
        int low = 0, total = 0;
        for (int i = 0; i < 48000; ++i)
        {
            float s = 0.0f;
            dco.process (s, pitch, envelope, settings);
            if (i < 2000)
                continue;
            ++total;
            low += dco.getPulseOut() < 0.0f ? 1 : 0;
        }
        return (double) low / total;
    };

    struct Case { float depth; int mode; float lfoTriangle; float envelope; double expectedWidth; };
    const Case cases[] {
        { 0.0f, 1, 0.0f, 0.0f, 0.496 },                                     // no depth: nearly square
        { 0.0f, 0, 0.0f, 1.0f, 0.496 },                                     // whatever the mode
        { 1.0f, 1, 0.0f, 0.0f, 0.496496022 + 0.992 * 0.47 },                // "Manual"
        { 1.0f, 2, 1.0f, 0.0f, 0.496496022 + 0.992 * 0.49 },                // "LFO" at the triangle's top
        { 1.0f, 2, -1.0f, 0.0f, 0.496496022 },                              // and at its bottom
        { 0.5f, 0, 0.0f, 1.0f, 0.496496022 + 0.992 * 0.49 * 0.5 },          // "Envelope"
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "depth " << c.depth << " mode " << c.mode);
        DcoSettings settings;
        settings.pwmDepth = c.depth;
        settings.pwmMode = EngineModes::fromIndex<PwmMode> (c.mode);
        settings.lfoTriangle = c.lfoTriangle;
        EXPECT_NEAR (measuredWidth (settings, c.envelope), c.expectedWidth, 0.002);
    }
}

TEST (Dco, NoiseNeverFallsFullySilent)
{
    for (const bool floorOn : { false, true })
    {
        DcoSettings settings;
        settings.noiseFloor = floorOn;
        settings.whiteNoise = true;
        Dco dco;
        dco.prepare (44100.0f);
        double sumSquares = 0.0, noiseSquares = 0.0;
        for (int i = 0; i < 44100; ++i)
        {
            float s = 0.0f;
            dco.process (s, 60.0f, 0.0f, settings);
            sumSquares += (double) s * s;
            noiseSquares += (double) dco.getNoiseOut() * dco.getNoiseOut();
        }
        const double expectedGain = floorOn ? 1.0e-8 : 1.0e-9;
        EXPECT_NEAR (std::sqrt (sumSquares / noiseSquares), expectedGain, expectedGain * 1.0e-3);
    }
}

TEST (Dco, ExtremePitchesKeepTheOutputFiniteAndBounded)
{
    const float pitches[] { 200.0f, 1000.0f, -200.0f, -1.0e6f, std::nanf (""), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() };
    for (const float pitch : pitches)
    {
        SCOPED_TRACE (testing::Message() << "pitch " << pitch);
        DcoSettings settings;
        settings.pulseVolume = settings.sawVolume = settings.subOscVolume = settings.noiseVolume = 1.0f;
        for (const int subMode : { 0, 1, 2 })
        {
            settings.subOscMode = EngineModes::fromIndex<SubOscMode> (subMode);
            Dco dco;
            dco.prepare (44100.0f);
            for (int i = 0; i < 2000; ++i)
            {
                float s = 0.0f;
                dco.process (s, pitch, 1.0f, settings);
                ASSERT_TRUE (std::isfinite (s));
                ASSERT_LT (std::abs (s), 10.0f);
            }
        }
    }
}
