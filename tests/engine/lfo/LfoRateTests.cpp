/*
 * Checks how the LFO rate parameter becomes a frequency, its displayed text and the oscillator's
 * per-sample increment, in free mode and in tempo-synced divisions. Each case sets sync, rate and
 * tempo in the rig's engine state and calls updateRate. It then reads the rate from the LFO and
 * the text from the published rate.
 */
#include "engine/lfo/LfoRate.h"
#include "engine/lfo/LfoTestRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

TEST (LfoRate, FreeRateSpansTwoHundredthsToThirtyHz)
{
    struct FreeCase
    {
        float rateNorm;
        double expectedHz;
        const char* expectedText;
    };
    // The three expectations fit 0.02 + 29.98·(30^rateNorm − 1)/29: 0 gives 0.02, 1 gives 30, and
    // 0.5 gives about 4.6485, which is shown with two decimals as "4.65".
    const FreeCase cases[] {
        { 0.0f, 0.02, "0.02" },
        { 0.5f, 0.02 + 29.98 * (std::sqrt (30.0) - 1.0) / 29.0, "4.65" }, // the parameter's default
        { 1.0f, 30.0, "30.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "lforate " << c.rateNorm);
        LfoTestRig rig (48000.0);
        rig.setFreeRate (c.rateNorm);
        EXPECT_NEAR (rig.lfo.getRateHz(), c.expectedHz, 1e-9 * c.expectedHz);
        EXPECT_EQ (rig.rateText.getText(), juce::String (c.expectedText));
        // The increment is 255 table positions per cycle times the rate, divided by the sample
        // rate; 30 Hz at 48 kHz gives 0.159375 per sample.
        EXPECT_NEAR (rig.lfo.getOscillator().getIncrement(), c.expectedHz * 255.0 / 48000.0, 1e-12);
    }
}

TEST (LfoRate, SyncedDivisionsFollowTheTempo)
{
    struct SyncCase
    {
        int division;
        double tempoBpm;
        const char* expectedText;
        double expectedHz;
    };
    // The synced rate is the tempo times the division's Hz per BPM. "1/4" is one cycle per beat,
    // so 120 BPM gives 2 Hz and 90 BPM gives 1.5 Hz; "16/1" at 120 BPM gives 120/3840 Hz.
    const SyncCase cases[] {
        { 0, 120.0, "16/1", 0.03125 },   { 14, 120.0, "2/1", 0.25 },  { 15, 120.0, "1/1.", 120.0 * 0.002777777777708333 },
        { 16, 120.0, "2/1T", 0.375 },    { 17, 120.0, "1/1", 0.5 },   { 20, 120.0, "1/2", 1.0 },
        { 23, 120.0, "1/4", 2.0 },       { 24, 120.0, "1/8.", 120.0 * 0.022222222221666664 },
        { 25, 120.0, "1/4T", 3.0 },      { 26, 120.0, "1/8", 4.0 },   { 29, 120.0, "1/16", 8.0 },
        { 31, 120.0, "1/16T", 12.0 },    { 23, 90.0, "1/4", 1.5 },    { 23, 999.0, "1/4", 16.65 },
        { 0, 1.0, "16/1", 1.0 / 3840.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.expectedText << " at " << c.tempoBpm << " BPM");
        LfoTestRig rig;
        rig.setSyncedRate (c.division, c.tempoBpm);
        EXPECT_NEAR (rig.lfo.getRateHz(), c.expectedHz, 1e-9 * c.expectedHz);
        EXPECT_EQ (rig.rateText.getText(), juce::String (c.expectedText));
    }
}

TEST (LfoRate, EachOfTheThirtyTwoDivisionsIsReachableAndNamedOnce)
{
    std::set<std::string> names;
    double previousHzPerBpm = 0.0;
    for (int n = 0; n < LfoRate::kDivisionCount; ++n)
    {
        // Division n is stored as n/31, so each of those exact values must map back to n, or a
        // neighbouring division could not be selected.
        EXPECT_EQ (LfoRate::divisionIndex (n / 31.0), n);
        const auto& division = LfoRate::division (n);
        names.insert (division.text);
        // Rates must strictly rise with the index, and the set of names catches any name used
        // twice.
        EXPECT_GT (division.hzPerBpm, previousHzPerBpm) << division.text; // slowest first
        previousHzPerBpm = division.hzPerBpm;
    }
    EXPECT_EQ (names.size(), (size_t) LfoRate::kDivisionCount);
}

TEST (LfoRate, OutOfRangeParameterValuesAreHeldAtTheEnds)
{
    struct ClampCase
    {
        bool synced;
        float rateNorm;
        double expectedHz;
        const char* expectedText;
    };
    // NaN and values below 0 hold at the slowest end, and values above 1 at the fastest. No tempo
    // is set here, so the synced expectations rely on the rig's state starting at 120 BPM.
    const ClampCase cases[] {
        { false, std::numeric_limits<float>::quiet_NaN(), 0.02, "0.02" },
        { false, -3.0f, 0.02, "0.02" },
        { false, 7.0f, 30.0, "30.00" },
        { true, std::numeric_limits<float>::quiet_NaN(), 120.0 / 3840.0, "16/1" },
        { true, -1.0f, 120.0 / 3840.0, "16/1" },
        { true, 2.0f, 12.0, "1/16T" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.synced ? "synced " : "free ") << c.rateNorm);
        LfoTestRig rig;
        rig.state.lfoSync = c.synced;
        rig.state.lfoRate = c.rateNorm;
        rig.lfo.updateRate();
        EXPECT_NEAR (rig.lfo.getRateHz(), c.expectedHz, 1e-9 * c.expectedHz);
        EXPECT_EQ (rig.rateText.getText(), juce::String (c.expectedText));
    }
}

TEST (LfoRate, RefusedTemposKeepTheLastGoodRate)
{
    // 0.5 and 1000 BPM are refused, while the synced test accepts 1 and 999.
    const double refused[] { 0.0, -120.0, 0.5, 1000.0, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN() };
    for (const auto tempoBpm : refused)
    {
        SCOPED_TRACE (testing::Message() << tempoBpm << " BPM");
        LfoTestRig rig;
        rig.setSyncedRate (23, 100.0);
        rig.setSyncedRate (23, tempoBpm);
        // The rate stays at the 100/60 Hz set by "1/4" at 100 BPM just before.
        EXPECT_DOUBLE_EQ (rig.lfo.getRateHz(), 100.0 / 60.0);
        EXPECT_TRUE (std::isfinite (rig.lfo.getOscillator().getIncrement()));
    }
}

TEST (LfoRate, ACycleLastsSampleRateOverRateSamples)
{
    // "1/4" at 120 BPM is 2 Hz: the phase wraps every 22050 samples at 44.1 kHz.
    LfoTestRig rig (44100.0);
    rig.setSyncedRate (23, 120.0);

    std::vector<long> wrapSamples;
    // 5 × 22050 + 10 ticks leaves room for exactly five wraps; the spacing may vary by one tick
    // because 2·255/44100 is not exact in binary.
    for (long n = 0; n < 5 * 22050 + 10; ++n)
    {
        rig.lfo.processSample();
        if (rig.state.lfoWrapped)
            wrapSamples.push_back (n);
    }
    ASSERT_EQ (wrapSamples.size(), 5u);
    for (size_t i = 1; i < wrapSamples.size(); ++i)
        EXPECT_NEAR ((double) (wrapSamples[i] - wrapSamples[i - 1]), 22050.0, 1.0);
}
