#include "engine/dsp/CpuLanes.h"
#include "engine/voice/BlepGenerators.h"
#include "engine/voice/BlepTable.h"
#include "engine/voice/Dco.h"
#include "engine/voice/VoiceLanes.h"
#include "support/SpectrumAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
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

// A jump's correction is the table's step, read between its sub-steps, subtracted from 1 over the
// next 16 slots from the current one on (as far as the table reaches): checked bit for bit against
// that rule read straight off the table, at every kind of delay and ring position, in a ring of its
// own and in one interleaved with others (whose slots must stay as they are).
TEST (BlepRing, AddsTheTablesStepAtAnyDelayRingPositionAndStride)
{
    const auto& table = blep::table();
    const float delays[] { 0.0f, 0.25f, 0.5f, 0.99999f, 1.0f, 1.7f, 7.503f, 14.999f, 15.0f, 15.99f, 16.0f, 40.0f, -3.0f,
                           std::nanf (""), std::numeric_limits<float>::infinity() };
    for (const int stride : { 1, 8 })
    {
        for (const int index : { 0, 5, 15 })
        {
            for (const float delay : delays)
            {
                for (const float sign : { 1.0f, -1.0f })
                {
                    SCOPED_TRACE (testing::Message() << "stride " << stride << ", index " << index << ", delay " << delay << ", sign " << sign);
                    std::vector<float> slots ((size_t) (blep::kTaps * stride)), expected;
                    for (size_t i = 0; i < slots.size(); ++i)
                        slots[i] = 0.001f * (float) (i % 7) - 0.002f;
                    expected = slots;

                    const float clamped = delay >= 0.0f ? std::min (delay, 16.0f) : 0.0f;
                    const float offset = clamped * 128.0f;
                    const int k = (int) offset;
                    const float t = offset - (float) k;
                    for (int i = 0; i < blep::kTaps && k + 128 * i + 1 < blep::kTableSize; ++i)
                    {
                        const float before = table[(size_t) (k + 128 * i)], after = table[(size_t) (k + 128 * i + 1)];
                        expected[(size_t) (((index + i) % blep::kTaps) * stride)] += sign * (1.0f - (before + (after - before) * t));
                    }

                    BlepRing::addStep (slots.data(), stride, index, sign, delay);
                    EXPECT_EQ (slots, expected);
                }
            }
        }
    }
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

// Oscillators in a voice block's lanes keep their state there; lanes step or pause sample by sample
// (their rings' pending corrections wait while they pause), and whatever else touches one of them
// (a sub-phase realignment, a rate restart, a copy) must see and leave exactly what it would on an
// oscillator on its own. Every sample's mix and every output getter of the lanes that step is
// compared bit for bit with twins that step alone, in the samples their lanes step.
TEST (Dco, OscillatorsInLanesSoundLikeTheirOwnSteps)
{
    constexpr int kCount = 6;
    float allBits;
    const uint32_t bits = 0xFFFFFFFFu;
    std::memcpy (&allBits, &bits, sizeof (allBits));
    for (const bool avx : { false, true })
    {
        SCOPED_TRACE (testing::Message() << "AVX: " << cpuLanes::useAvx (avx));
        const auto& steps = VoiceLaneSteps::inUse();
        const auto lanes = std::make_unique<VoiceLanes>();
        std::vector<std::unique_ptr<Dco>> inLanes, alone;
        std::vector<std::unique_ptr<LadderFilter>> filters; // the lanes' filters step too
        for (int i = 0; i < kCount; ++i)
        {
            filters.push_back (std::make_unique<LadderFilter>());
            filters.back()->moveToLane (lanes->filters, i);
            for (auto* bank : { &inLanes, &alone })
            {
                bank->push_back (std::make_unique<Dco>());
                bank->back()->prepare (48000.0f);
            }
            inLanes.back()->moveToLane (lanes->oscillators, i);
            lanes->members[i] = inLanes.back().get();
            lanes->voiceBits |= 1 << i;
        }

        DcoSettings settings;
        settings.pwmDepth = 0.7f;
        settings.pulseVolume = settings.sawVolume = settings.subOscVolume = settings.noiseVolume = 0.5f;
        for (int n = 0; n < 6000; ++n)
        {
            SCOPED_TRACE (testing::Message() << "sample " << n);
            // Each phase of the run takes another path: all lanes, some, others, lanes that pause
            // every few samples, every sub mode and noise colour.
            settings.subOscMode = EngineModes::fromIndex<SubOscMode> ((n / 700) % 3);
            settings.whiteNoise = (n / 1100) % 2 == 1;
            std::vector<int> group;
            if (n < 800 || n >= 4000)
                group = { 0, 1, 2, 3, 4, 5 };
            else if (n < 1600)
                group = { 0, 1, 2, 3 };
            else if (n < 2400)
                group = { 1, 2, 3, 5 };
            else if (n < 3200)
                group = { 5, 3, 1 };
            else
                group = n % 5 < 2 ? std::vector<int> { 0, 4 } : std::vector<int> { 2, 4, 5 };
            if (n == 1000 || n == 3000)
                for (auto* bank : { &inLanes, &alone })
                    (*bank)[2]->realignSubPhases();
            if (n == 2000)
                for (auto* bank : { &inLanes, &alone })
                    (*bank)[1]->restartAfterRateChange();
            if (n == 2600 || n == 4500)
                for (auto* bank : { &inLanes, &alone })
                    *(*bank)[3] = *(*bank)[(size_t) (n == 2600 ? 0 : 4)];

            lanes->runsBits[0] = 0;
            lanes->fmChoice[0] = 1 + n % 4; // the filters read one of the outputs
            float aloneSamples[kCount] {};
            for (int i = 0; i < kCount; ++i)
            {
                const float pitch = 60.0f + 7.0f * (float) i + 3.0f * std::sin (0.001f * (float) (n * (i + 1)));
                const float envelope = 0.5f + 0.5f * std::sin (0.002f * (float) (n + 300 * i));
                const bool runs = std::find (group.begin(), group.end(), i) != group.end();
                lanes->pitch[0][i] = pitch;
                lanes->envelope[0][i] = envelope;
                lanes->runs[0][i] = runs ? allBits : 0.0f;
                lanes->runsBits[0] |= runs ? 1 << i : 0;
                if (runs)
                    alone[(size_t) i]->process (aloneSamples[i], pitch, envelope, settings);
            }
            steps.oscillators (*lanes, settings, 0);

            for (const int i : group)
            {
                const Dco &a = *inLanes[(size_t) i], &b = *alone[(size_t) i];
                ASSERT_EQ (lanes->oscillator[0][i], aloneSamples[i]) << "oscillator " << i;
                ASSERT_EQ (a.getPulseOut(), b.getPulseOut()) << "oscillator " << i;
                ASSERT_EQ (a.getSawOut(), b.getSawOut()) << "oscillator " << i;
                ASSERT_EQ (a.getSubOut(), b.getSubOut()) << "oscillator " << i;
                ASSERT_EQ (a.getNoiseOut(), b.getNoiseOut()) << "oscillator " << i;
                ASSERT_EQ (a.getFrequencyHz(), b.getFrequencyHz()) << "oscillator " << i;
            }
        }
    }
    cpuLanes::useAvx (true); // back to the default
}
