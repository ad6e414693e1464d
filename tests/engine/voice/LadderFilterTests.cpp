#include "engine/dsp/NoiseGenerator.h"
#include "engine/voice/LadderCoefficients.h"
#include "engine/voice/LadderFilter.h"
#include "support/SpectrumAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
// The control value whose exact cutoff curve gives audibleCutoffHz.
float controlForCutoffHz (double audibleCutoffHz) { return (float) (std::log2 (audibleCutoffHz) / 12.4252052 - 0.15); }

struct Response
{
    std::vector<double> magnitude; // |H| per bin
    double binHz;

    double at (double hz) const
    {
        const double position = hz / binHz;
        const auto b = (size_t) position;
        const double t = position - (double) b;
        return magnitude[b] * (1.0 - t) + magnitude[b + 1] * t;
    }

    // Mean power gain (dB) between two frequencies.
    double levelDb (double fromHz, double toHz) const
    {
        double sum = 0.0;
        int count = 0;
        for (auto b = (size_t) std::ceil (fromHz / binHz); (double) b * binHz <= toHz; ++b, ++count)
            sum += magnitude[b] * magnitude[b];
        return 10.0 * std::log10 (sum / count);
    }

    // First frequency above fromHz where the response falls dropDb below the reference level.
    double frequencyBelowDb (double referenceDb, double dropDb, double fromHz) const
    {
        for (auto b = (size_t) (fromHz / binHz); b + 1 < magnitude.size(); ++b)
        {
            const double a = spectrum::toDb (magnitude[b]) - referenceDb;
            const double c = spectrum::toDb (magnitude[b + 1]) - referenceDb;
            if (a > -dropDb && c <= -dropDb)
                return ((double) b + (a + dropDb) / (a - c)) * binHz;
        }
        return 0.0;
    }
};

struct FilterCase
{
    float cutoffControl;
    float voicePitch = 60.0f;
    FilterSettings settings {};
};

Response measureWithNoise (double sampleRateHz, const FilterCase& c)
{
    LadderFilter filter;
    filter.prepare ((float) sampleRateHz);
    NoiseGenerator noise;

    const size_t segment = 16384;
    const auto total = (size_t) (sampleRateHz * 3.0);
    std::vector<float> input (total), output (total);
    for (int i = 0; i < 4000; ++i) // the key-tracking smoother settles
        filter.process (0.0f, c.cutoffControl, c.voicePitch, 0.0f, c.settings);
    for (size_t i = 0; i < total; ++i)
    {
        input[i] = 0.5f * noise.nextWhite();
        output[i] = filter.process (input[i], c.cutoffControl, c.voicePitch, 0.0f, c.settings);
    }
    return { spectrum::transferMagnitude (input, output, segment), sampleRateHz / (double) segment };
}

const double kSampleRatesHz[] { 44100.0, 48000.0, 96000.0, 192000.0 };
} // namespace

// In 24 dB mode each of the four stages is 3 dB down at the cutoff, so the whole ladder is 12 dB
// down there; in 12 dB mode two stages give 6 dB.
TEST (LadderFilter, CutoffPointAndSlopeMatchTheModeAtEveryRate)
{
    struct Mode { bool twelveDb; double dropAtCutoffDb; double slopeDbPerOctave; double slopeTolerance; };
    const Mode modes[] { { false, 12.0, 24.0, 2.0 }, { true, 6.0, 12.0, 1.5 } };
    const double cutoffsHz[] { 500.0, 1000.0, 2000.0 };

    for (const auto& mode : modes)
        for (const double rate : kSampleRatesHz)
            for (const double cutoffHz : cutoffsHz)
            {
                SCOPED_TRACE (testing::Message() << (mode.twelveDb ? "12" : "24") << " dB, cutoff " << cutoffHz << " Hz, rate " << rate);
                FilterCase c { controlForCutoffHz (cutoffHz) };
                c.settings.twelveDb = mode.twelveDb;
                const auto response = measureWithNoise (rate, c);

                const double passbandDb = response.levelDb (20.0, cutoffHz / 8.0);
                const double measuredCutoff = response.frequencyBelowDb (passbandDb, mode.dropAtCutoffDb, cutoffHz / 8.0);
                EXPECT_NEAR (measuredCutoff / cutoffHz, 1.0, 0.05);

                // Slope between four and eight times the cutoff, where the asymptote is nearly reached.
                const double slope = spectrum::toDb (response.at (4.0 * cutoffHz)) - spectrum::toDb (response.at (8.0 * cutoffHz));
                EXPECT_NEAR (slope, mode.slopeDbPerOctave, mode.slopeTolerance);
            }
}

TEST (LadderFilter, PassbandLevelIsTheSameAtEveryRate)
{
    for (const float resonance : { 0.0f, 0.5f })
    {
        FilterCase c { controlForCutoffHz (2000.0) };
        c.settings.resonance = resonance;
        const double reference = measureWithNoise (44100.0, c).levelDb (50.0, 250.0);
        for (const double rate : kSampleRatesHz)
        {
            SCOPED_TRACE (testing::Message() << "resonance " << resonance << ", rate " << rate);
            EXPECT_NEAR (measureWithNoise (rate, c).levelDb (50.0, 250.0), reference, 0.3);
        }
    }
}

TEST (LadderFilter, KeyboardTrackingMovesTheCutoffOneSemitonePerSemitoneAroundPitch48)
{
    const double baseCutoffHz = 1000.0;
    for (const float pitch : { 36.0f, 48.0f, 60.0f, 72.0f })
    {
        SCOPED_TRACE (testing::Message() << "voice pitch " << pitch);
        FilterCase c { controlForCutoffHz (baseCutoffHz), pitch };
        c.settings.keyboardTracking = 1.0f;
        const auto response = measureWithNoise (48000.0, c);
        const double expectedHz = baseCutoffHz * std::exp2 ((pitch - 48.0) / 12.0);
        const double passbandDb = response.levelDb (20.0, expectedHz / 8.0);
        EXPECT_NEAR (response.frequencyBelowDb (passbandDb, 12.0, expectedHz / 8.0) / expectedHz, 1.0, 0.05);
    }
}

namespace
{
// Rings the filter with a short burst, then lets it run on silence.
std::vector<float> ringOut (double sampleRateHz, float cutoffControl, float resonance, double seconds)
{
    LadderFilter filter;
    filter.prepare ((float) sampleRateHz);
    FilterSettings settings;
    settings.resonance = resonance;
    NoiseGenerator noise;
    std::vector<float> out ((size_t) (sampleRateHz * seconds));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = filter.process (i < 100 ? noise.nextWhite() : 0.0f, cutoffControl, 60.0f, 0.0f, settings);
    return out;
}

double rms (const std::vector<float>& x, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += (double) x[i] * x[i];
    return std::sqrt (sum / (double) (x.size() - from));
}

// Mean of the signal over its second half removed, then the frequency from rising zero crossings.
double zeroCrossingFrequencyHz (const std::vector<float>& x, double sampleRateHz)
{
    const size_t from = x.size() / 2;
    double mean = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        mean += x[i];
    mean /= (double) (x.size() - from);
    double first = -1.0, last = -1.0;
    int crossings = 0;
    for (size_t i = from + 1; i < x.size(); ++i)
    {
        const double a = x[i - 1] - mean, b = x[i] - mean;
        if (a < 0.0 && b >= 0.0)
        {
            const double at = (double) (i - 1) + a / (a - b);
            if (first < 0.0)
                first = at;
            else
                ++crossings;
            last = at;
        }
    }
    return crossings * sampleRateHz / (last - first);
}
} // namespace

TEST (LadderFilter, SelfOscillatesNearTheCutoffAtFullResonanceOnly)
{
    for (const double rate : kSampleRatesHz)
        for (const double cutoffHz : { 440.0, 1500.0 })
        {
            SCOPED_TRACE (testing::Message() << "cutoff " << cutoffHz << " Hz, rate " << rate);
            const auto control = controlForCutoffHz (cutoffHz);

            const auto singing = ringOut (rate, control, 1.0f, 1.0);
            EXPECT_GT (spectrum::toDb (rms (singing, singing.size() / 2)), -60.0);
            EXPECT_NEAR (zeroCrossingFrequencyHz (singing, rate) / cutoffHz, 1.0, 0.1);

            // The "filterresonance" control at 0.70 maps to 2^0.7 − 1: the ring must die away.
            const auto damped = ringOut (rate, control, (float) (std::exp2 (0.7) - 1.0), 1.0);
            EXPECT_LT (rms (damped, damped.size() / 2), 1.0e-7);
        }
}

TEST (LadderFilter, NonFiniteInputNeverReachesTheState)
{
    LadderFilter filter;
    filter.prepare (44100.0f);
    FilterSettings settings;
    settings.resonance = 0.8f;
    const float bad[] { std::nanf (""), std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 1.0e30f };
    for (const float x : bad)
        EXPECT_TRUE (std::isfinite (filter.process (x, 0.6f, 60.0f, 0.0f, settings)));

    // Afterwards the filter still passes sound.
    double energy = 0.0;
    for (int i = 0; i < 4410; ++i)
    {
        const float y = filter.process (std::sin (0.05f * (float) i), 0.8f, 60.0f, 0.0f, settings);
        ASSERT_TRUE (std::isfinite (y));
        energy += (double) y * y;
    }
    EXPECT_GT (energy, 0.0);

    // Settings out of range, or not numbers, are held to what the ladder can take.
    settings.resonance = std::nanf ("");
    EXPECT_TRUE (std::isfinite (filter.process (0.5f, std::nanf (""), std::nanf (""), std::nanf (""), settings)));
    settings.resonance = 50.0f;
    for (int i = 0; i < 4410; ++i)
        ASSERT_TRUE (std::isfinite (filter.process (0.5f, 5.0f, 200.0f, 1.0f, settings)));
}

TEST (LadderFilter, CutoffIsClampedBelowTheLimitOfTheOversampledLadder)
{
    for (const double rate : { 44100.0, 192000.0 })
    {
        LadderFilter filter;
        filter.prepare ((float) rate);
        FilterSettings settings;
        settings.fmIntensity = 1.0f;
        for (int i = 0; i < 100; ++i)
            filter.process (0.0f, 3.0f, 60.0f, 1.0f, settings);
        EXPECT_FLOAT_EQ (filter.getCutoffHz(), (float) ((1.5 * rate + 1000.0) / 4.0));
    }
}

TEST (LadderFilter, CoefficientsInLanesEqualTheFloatFormulasBitForBit)
{
    // The coefficients are written once over a lane type; every lane must give what the float
    // formulas give, at ordinary values and at the edges each input can reach: out-of-range
    // controls and resonances, NaN, infinities, zero and negative cutoff limits.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<float> controls { 0.0f, 1.0f, 40.0f, -40.0f, nan, inf, -inf, -0.0f, 1.6f, -0.3f, 0.5f, 0.77f };
    for (int i = 0; i < 1996; ++i)
        controls.push_back (-0.4f + 0.00103f * (float) i);
    const float others[] { 0.0f, -0.0f, 0.3f, 1.0f, -1.0f, 2.5f, 60.0f, nan, inf, -inf, 1.0e-40f, 0.85f };
    const auto bits = [] (float x)
    {
        uint32_t b;
        std::memcpy (&b, &x, sizeof (b));
        return b;
    };

    // in[i][lane]: input i of ladderCoefficients (cutoff control, FM, key pitch, key amount,
    // resonance, correction, cutoff limit, rate) for the lane.
    alignas (32) float in[8][8] {};
#if ZEM_SIMD_FLOAT4_SSE
    // Denormals as IEEE arithmetic has them, whatever mode an earlier test left the thread in: a
    // float path may take a minimum where the lanes select, which the flush modes tell apart.
    struct PlainDenormals
    {
        unsigned int saved = _mm_getcsr();
        PlainDenormals() { _mm_setcsr (saved & ~0x8040u); }
        ~PlainDenormals() { _mm_setcsr (saved); }
    } plainDenormals;
#endif
    size_t lane = 0;
    int checked = 0;
    for (size_t c = 0; c < controls.size(); ++c)
        for (size_t o = 0; o < std::size (others); ++o)
        {
            const float row[8] { controls[c], others[o] * 0.5f, 60.0f + others[(o + 3) % 12], others[(o + 5) % 12], others[(o + c) % 12],
                                 (o % 2 == 0) ? 1.0f : 0.0f, c % 3 == 0 ? 18000.0f : (c % 3 == 1 ? 12000.0f : others[o]),
                                 c % 2 == 0 ? 48000.0f : 44100.0f };
            for (size_t i = 0; i < 8; ++i)
                in[i][lane] = row[i];
            if (++lane < 8)
                continue;
            lane = 0;

            SimdFloat8 v[8];
            for (size_t i = 0; i < 8; ++i)
                v[i] = SimdFloat8::load (in[i]);
            const auto lanes = ladder::ladderCoefficients (v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
            alignas (32) float out[6][8];
            const SimdFloat8 results[6] { lanes.gain, lanes.feedback, lanes.firstLoopFactor, lanes.otherLoopFactor, lanes.inputGain, lanes.cutoffHz };
            for (size_t i = 0; i < 6; ++i)
                results[i].store (out[i]);
            for (size_t l = 0; l < 8; ++l)
            {
                const auto k = ladder::ladderCoefficients (in[0][l], in[1][l], in[2][l], in[3][l], in[4][l], in[5][l], in[6][l], in[7][l]);
                const float expected[6] { k.gain, k.feedback, k.firstLoopFactor, k.otherLoopFactor, k.inputGain, k.cutoffHz };
                for (size_t i = 0; i < 6; ++i)
                    ASSERT_EQ (bits (out[i][l]), bits (expected[i])) << "output " << i << ", lane " << l << ", control " << in[0][l];
                ++checked;
            }
        }
    EXPECT_EQ (checked, 2008 * 12);
}
