/*
 * Checks the pitch wander as a rendered series of semitone offsets: its spectrum at three set
 * frequencies, its peak size, how it handles bad sample rates, and bit-exact agreement with a
 * plain per-sample reference across rate changes. The helpers render a fresh instance for a given
 * length of time and measure the amplitude at one frequency by correlation, so each spectral test
 * starts from freshly prepared phases.
 */
#include "engine/dsp/VcoPitchInstability.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// Amplitude of the component at frequencyHz (single-bin DFT over a whole number of periods).
double amplitudeAt (const std::vector<float>& signal, double frequencyHz, double sampleRateHz)
{
    // Only whole periods are summed, so the other components leak little into this bin; for
    // example, 96000 samples at 48 kHz and 120 Hz give 240 periods and a length of 96000.
    const auto periods = std::floor ((double) signal.size() * frequencyHz / sampleRateHz);
    const auto length = (size_t) std::floor (periods * sampleRateHz / frequencyHz);
    double re = 0.0, im = 0.0;
    const double step = 2.0 * 3.14159265358979 * frequencyHz / sampleRateHz;
    for (size_t n = 0; n < length; ++n)
    {
        re += signal[n] * std::cos (step * (double) n);
        im += signal[n] * std::sin (step * (double) n);
    }
    // A sine of amplitude A sums to a magnitude of A·length/2, so 2/length turns the sum back into
    // A.
    return 2.0 * std::sqrt (re * re + im * im) / (double) length;
}

std::vector<float> render (float sampleRateHz, double seconds)
{
    VcoPitchInstability instability;
    instability.prepare (sampleRateHz);
    // processSample runs before each read, so the first value already reflects one step; 2 s at
    // 44.1 kHz gives 88200 samples.
    std::vector<float> out ((size_t) (seconds * sampleRateHz));
    for (auto& x : out)
    {
        instability.processSample();
        x = instability.getOutputSemitones();
    }
    return out;
}
} // namespace

TEST (VcoPitchInstability, ThreeComponentsAtFixedFrequenciesAndDepthsAtEveryRate)
{
    // 0.3, 1.46 and 0.7 × 261.6159 Hz with depths 0.0005, 0.002 and 0.0004 semitones. The phase
    // coupling and the approximate sine leave the measured depths within 10 %.
    struct Component { double ratio, depthSemitones; };
    const Component components[] { { 0.3, 0.0005 }, { 1.46, 0.002 }, { 0.7, 0.0004 } };
    for (const float rateHz : { 44100.0f, 48000.0f, 96000.0f })
    {
        const auto signal = render (rateHz, 2.0);
        for (const auto& c : components)
        {
            const double hz = c.ratio * VcoPitchInstability::kBaseFrequencyHz;
            SCOPED_TRACE (testing::Message() << hz << " Hz at a rate of " << rateHz << " Hz");
            EXPECT_NEAR (amplitudeAt (signal, hz, rateHz), c.depthSemitones, 0.1 * c.depthSemitones);
        }
        // Nothing between the components (e.g. 120 Hz) beyond a trace.
        EXPECT_LT (amplitudeAt (signal, 120.0, rateHz), 5.0e-5);
    }
}

TEST (VcoPitchInstability, OutputStaysWithinTheSumOfTheDepths)
{
    const auto signal = render (44100.0f, 5.0);
    for (const float x : signal)
        ASSERT_LE (std::abs (x), (0.0005f + 0.002f + 0.0004f) * 1.002f);
}

TEST (VcoPitchInstability, NonsenseSampleRatesAreRefused)
{
    VcoPitchInstability instability;
    for (const float badRate : { 0.0f, -48000.0f, 1.0e-30f, 1.0f, std::nanf (""), INFINITY })
    {
        // One instance is reused, so every prepare must fall back to 44100, including tiny
        // positive values, 1 Hz, NaN and infinity, whatever the previous call left.
        instability.prepare (badRate);
        EXPECT_EQ (instability.getSampleRate(), 44100.0f);
    }
    for (int i = 0; i < 1000; ++i)
        instability.processSample();
    // After 1000 steps at the fallback rate the output must still be a number.
    EXPECT_TRUE (std::isfinite (instability.getOutputSemitones()));
}

namespace
{
// The wander worked out one sample at a time, straight from its definition.
struct SampleBySampleWander
{
    // The phases count cycles, and rate is cycles per sample at the base frequency, which the test
    // sets before each segment.
    float phase1 = 0.0f, phase2 = 0.0f, phase3 = 0.0f, rate = 0.0f;

    float next()
    {
        constexpr float k = 6.283185f;
        phase1 += 0.3f * rate;
        // The sine is taken before the wrap, and the wrap only subtracts while the phase is above
        // 1, so a phase of exactly 1.0 stays as it is.
        float out = 0.0005f * fastSin (k * phase1);
        while (phase1 > 1.0f)
            phase1 -= 1.0f;
        // The second phase is pushed by 0.1 times the first component's output, and the third by
        // 0.1 times the sum of the first two, so the components must be computed in this order.
        phase2 += 1.46f * rate + 0.1f * out;
        out += 0.002f * fastSin (k * phase2);
        while (phase2 > 1.0f)
            phase2 -= 1.0f;
        phase3 += 0.7f * rate + 0.1f * out;
        out += 0.0004f * fastSin (k * phase3);
        while (phase3 > 1.0f)
            phase3 -= 1.0f;
        return out;
    }
};
} // namespace

TEST (VcoPitchInstability, GivesTheSampleBySampleValuesExactlyAcrossRateChanges)
{
    // Rate changes land at the start, the middle and the end of the blocks worked out ahead.
    struct Segment { float rateHz; int samples; };
    const Segment segments[] { { 48000.0f, 1000 }, { 96000.0f, 1 }, { 44100.0f, 63 }, { 192000.0f, 64 }, { 48000.0f, 5000 } };

    VcoPitchInstability instability;
    SampleBySampleWander reference;
    int sample = 0;
    for (const auto& segment : segments)
    {
        instability.prepare (segment.rateHz);
        // Only the rate is reset between segments and the reference phases carry on, so the engine
        // must keep its phases through prepare as well.
        reference.rate = VcoPitchInstability::kBaseFrequencyHz / segment.rateHz;
        for (int i = 0; i < segment.samples; ++i, ++sample)
        {
            instability.processSample();
            // Exact float equality means any change in the engine's arithmetic order shows up
            // here; the message gives the running sample index across all segments.
            ASSERT_EQ (instability.getOutputSemitones(), reference.next()) << "sample " << sample;
        }
    }
}
