#include "engine/distortion/ZemHardClipper.h"
#include "engine/dsp/CpuLanes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

TEST (ZemHardClipper, ReturnsTheMeanOfTheClipCurveBetweenSuccessiveInputs)
{
    struct ClipCase
    {
        const char* what;
        std::vector<float> inputs; // fed from a fresh clipper (previous input 0)
        float expectedLastOutput;
        float tolerance;
    };
    const ClipCase cases[] {
        { "two equal inputs above 1 give exactly 1", { 2.0f, 2.0f }, 1.0f, 0.0f },
        { "two equal inputs below -1 give exactly -1", { -3.0f, -3.0f }, -1.0f, 0.0f },
        { "nearly equal inputs above 1 give exactly 1", { 5.0f, std::nextafter (5.0f, 6.0f) }, 1.0f, 0.0f },
        { "inputs within +-1 give their average", { 0.2f, 0.6f }, 0.4f, 1e-7f },
        { "average across zero", { -0.5f, 0.9f }, 0.2f, 1e-7f },
        { "first sample averages with the zero memory", { 0.5f }, 0.25f, 1e-7f },
        { "nearly equal inputs inside +-1 give their average", { 0.3f, 0.3f + 5e-7f }, 0.30000025f, 1e-7f },
        // From 0 to 3 the curve is x on 0..1 and 1 on 1..3: mean (0.5 + 2) / 3.
        { "rising into the clip", { 0.0f, 3.0f }, 2.5f / 3.0f, 1e-7f },
        // From 4 to -4 the curve averages to 0 by symmetry.
        { "swinging through the whole curve", { 4.0f, -4.0f }, 0.0f, 1e-7f },
        // From 2 to 1.5 everything is clipped.
        { "falling inside the clip", { 2.0f, 1.5f }, 1.0f, 1e-7f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ZemHardClipper clipper;
        float output = 0.0f;
        for (const auto x : c.inputs)
            output = clipper.process (x);
        EXPECT_NEAR (output, c.expectedLastOutput, c.tolerance);
    }
}

TEST (ZemHardClipper, OutputNeverLeavesTheClipRange)
{
    ZemHardClipper clipper;
    const float inputs[] { 1e6f, -1e6f, 1.0f, 1.0000001f, -0.9999999f, 1e-30f, -7.0f, 7.0f, 0.0f, 100.0f };
    for (int round = 0; round < 3; ++round)
        for (const auto x : inputs)
        {
            const float y = clipper.process (x);
            EXPECT_LE (std::abs (y), 1.0f + 1e-6f) << "input " << x;
        }
}

TEST (ZemHardClipper, ResetForgetsThePreviousInput)
{
    ZemHardClipper clipper;
    clipper.process (7.0f);
    clipper.reset();
    EXPECT_NEAR (clipper.process (0.5f), 0.25f, 1e-7f);
}

// processRun, in AVX lanes where the processor has them and in the plain loop, must give bit for bit
// what process gives sample by sample, over runs of every length (whole fours and the rest): inside
// and beyond the clip range, signs crossing, and steps too small to divide by (held values, tiny
// wobbles), which take the midpoint instead.
TEST (ZemHardClipper, RunsMatchSampleBySampleProcessing)
{
    std::vector<float> input;
    for (int n = 0; n < 700; ++n)
    {
        const float x = 3.0f * std::sin (0.05f * (float) n) + 0.4f * std::sin (0.9f * (float) n);
        input.push_back ((n / 40) % 4 == 1 ? 0.25f + 1e-8f * (float) (n % 3) : ((n / 40) % 4 == 2 ? 1.5f : x));
    }

    for (const bool avx : { true, false })
    {
        if (cpuLanes::useAvx (avx) != avx)
            continue;
        for (const int runLength : { 1, 3, 4, 7, 64, 300 })
        {
            SCOPED_TRACE (testing::Message() << (avx ? "AVX" : "plain") << ", runs of " << runLength);
            ZemHardClipper byRun, bySample;
            std::vector<float> viaRuns = input;
            for (size_t first = 0; first < viaRuns.size(); first += (size_t) runLength)
                byRun.processRun (viaRuns.data() + first, (int) std::min ((size_t) runLength, viaRuns.size() - first));
            for (size_t n = 0; n < input.size(); ++n)
            {
                const float expected = bySample.process (input[n]);
                ASSERT_EQ (std::memcmp (&expected, &viaRuns[n], sizeof (float)), 0) << "sample " << n << ": " << expected << " vs " << viaRuns[n];
            }
        }
    }
    cpuLanes::useAvx (true); // back to the default
}
