/*
 * Tests HalfBandOversampler, which turns each base-rate sample into 4 or 8 through up to three
 * half-band stages A, B and C and brings blocks of 4 or 8 back down, together with
 * designHalfBandCoefficients and the per-design HalfBandCoefficients it reads. Small helpers run a
 * whole signal through a fresh resampler in either direction, choosing the 4x or 8x calls from the
 * path's factor, and tone helpers measure sine amplitudes in dB. Tests check coefficients against
 * reference values, round-trip flatness, image and alias rejection, that non-finite input leaves
 * no trace in the state, bit-exact agreement between runs, whole paths and single stages,
 * coefficient sharing, separate up and down states, reset, and input limiting.
 */
#include "engine/dsp/CpuLanes.h"
#include "engine/oversampling/HalfBandDesign.h"
#include "engine/oversampling/HalfBandOversampler.h"
#include "engine/oversampling/ToneMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
constexpr double kSampleRateHz = 44100.0;
// 32768 samples are measured, and kSettlingSamples more are generated and handed to
// tone::measureAmplitude along with the tone.
constexpr size_t kMeasuredSamples = 1 << 15;
constexpr size_t kSettlingSamples = 2048;

// The two ways the engine uses the resampler: 4x around the voice filter, 8x around the distortion.
struct ResamplingPath
{
    const char* name;
    HalfBandCascadeDesign design;
    // Selects the up4/down4 calls when 4 and the up8/down8 calls otherwise.
    int factor;
};

const ResamplingPath kFilterPath { "filter 4x", kFilterHalfBandDesign, 4 };
const ResamplingPath kDistortionPath { "distortion 8x", kDistortionHalfBandDesign, 8 };

// Any factor other than 4 runs the 8x path.
void appendUpsampled (HalfBandOversampler& oversampler, int factor, float input, std::vector<float>& output)
{
    if (factor == 4)
    {
        std::array<float, 4> block {};
        oversampler.up4 (input, block);
        output.insert (output.end(), block.begin(), block.end());
    }
    else
    {
        std::array<float, 8> block {};
        oversampler.up8 (input, block);
        output.insert (output.end(), block.begin(), block.end());
    }
}

// Reads exactly factor floats from input, so the caller must have that many left.
float downsampleBlock (HalfBandOversampler& oversampler, int factor, const float* input)
{
    if (factor == 4)
    {
        std::array<float, 4> block {};
        std::copy (input, input + 4, block.begin());
        return oversampler.down4 (block);
    }
    std::array<float, 8> block {};
    std::copy (input, input + 8, block.begin());
    return oversampler.down8 (block);
}

// A new resampler per call starts from zeroed state, and the result holds factor samples per input
// sample.
std::vector<float> upsampleAll (const ResamplingPath& path, const std::vector<float>& input)
{
    HalfBandOversampler oversampler (path.design);
    std::vector<float> output;
    output.reserve (input.size() * (size_t) path.factor);
    for (const auto x : input)
        appendUpsampled (oversampler, path.factor, x, output);
    return output;
}

// Comparing bit patterns lets NaN equal the same NaN and tells -0.0 from 0.0, which float == does
// not.
uint32_t bitsOf (float x)
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

// A tail shorter than one block is dropped: ten samples at factor 4 give two outputs.
std::vector<float> downsampleAll (const ResamplingPath& path, const std::vector<float>& input)
{
    HalfBandOversampler oversampler (path.design);
    std::vector<float> output;
    for (size_t n = 0; n + (size_t) path.factor <= input.size(); n += (size_t) path.factor)
        output.push_back (downsampleBlock (oversampler, path.factor, input.data() + n));
    return output;
}
} // namespace

TEST (HalfBandDesign, CoefficientsMatchTheReferenceDesigns)
{
    struct DesignCase
    {
        HalfBandStageDesign design;
        std::vector<double> expected;
    };
    // Each case pairs a coefficient count and a transition bandwidth with the reference values,
    // matched to within 1e-6.
    const DesignCase cases[] {
        { { 8, 0.01 }, { 0.077115, 0.265969, 0.482071, 0.665104, 0.796820, 0.884102, 0.941251, 0.982005 } },
        { { 4, 0.255 }, { 0.041894, 0.168903, 0.390561, 0.743896 } },
        { { 4, 0.3775 }, { 0.033369, 0.140333, 0.346110, 0.713346 } },
        { { 8, 0.04 }, { 0.040633, 0.150505, 0.300757, 0.460775, 0.609524, 0.738504, 0.849224, 0.949743 } },
        { { 4, 0.27 }, { 0.040341, 0.163792, 0.382822, 0.738750 } },
        { { 4, 0.385 }, { 0.033086, 0.139363, 0.344547, 0.712225 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.design.coefficientCount << " coefficients, transition " << c.design.transitionBandwidth);
        std::vector<double> designed ((size_t) c.design.coefficientCount);
        designHalfBandCoefficients (designed.data(), c.design.coefficientCount, c.design.transitionBandwidth);

        // Every stage slot of a resampler stores the same design in single precision.
        const HalfBandOversampler oversampler (c.design, c.design, c.design);
        // The stage B slot is checked; all three hold the same design here.
        ASSERT_EQ (oversampler.getCoefficientCount (HalfBandStage::B), c.design.coefficientCount);

        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_NEAR (designed[i], c.expected[i], 1e-6) << "coefficient " << i;
            EXPECT_NEAR (oversampler.getCoefficient (HalfBandStage::B, (int) i), c.expected[i], 1e-6) << "stored coefficient " << i;
        }
    }
}

TEST (HalfBandOversampler, RoundTripIsFlatThroughTheAudioBand)
{
    struct FlatnessCase
    {
        const ResamplingPath* path;
        double frequencyHz;
    };
    const FlatnessCase cases[] {
        { &kFilterPath, 50.0 },      { &kFilterPath, 1000.0 },      { &kFilterPath, 8000.0 },
        { &kFilterPath, 15000.0 },   { &kFilterPath, 18000.0 },     { &kDistortionPath, 50.0 },
        { &kDistortionPath, 1000.0 }, { &kDistortionPath, 8000.0 }, { &kDistortionPath, 15000.0 },
        { &kDistortionPath, 18000.0 },
    };
    constexpr double kToleranceDb = 0.05;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.path->name << " at " << c.frequencyHz << " Hz");
        // 1000 Hz gives about 0.0227 cycles per sample at 44.1 kHz.
        const double cyclesPerSample = c.frequencyHz / kSampleRateHz;
        const auto input = tone::makeSine (cyclesPerSample, kMeasuredSamples + kSettlingSamples);
        // The input length times the factor divides evenly back down, so the round trip returns
        // one sample per input sample.
        const auto output = downsampleAll (*c.path, upsampleAll (*c.path, input));
        ASSERT_EQ (output.size(), input.size());

        // The ratio of output to input amplitude at the tone's frequency, in dB, must stay within
        // 0.05 dB of unity.
        const double gainDb = tone::toDb (tone::measureAmplitude (output, cyclesPerSample, kSettlingSamples)
                                          / tone::measureAmplitude (input, cyclesPerSample, kSettlingSamples));
        EXPECT_NEAR (gainDb, 0.0, kToleranceDb);
    }
}

// The narrowest guard band lies between the top of the audio band and its first image just above
// the base sample rate's Nyquist frequency; these components test that the steep stage sits there.
// The filter's steep stage is an equiripple design whose stopband floor is 69.15 dB, so 69 dB is the
// most it can promise anywhere in its stopband; the distortion's reaches 100 dB at 0.55 of the rate.
TEST (HalfBandOversampler, UpsamplingRejectsImagesAboveTheBaseBand)
{
    struct ImageCase
    {
        const ResamplingPath* path;
        double inputCyclesPerBaseSample;
        double imageCyclesPerBaseSample;
        double minimumRejectionDb;
    };
    const ImageCase cases[] {
        { &kFilterPath, 0.45, 0.55, 69.0 },     { &kFilterPath, 0.40, 0.60, 69.0 },
        { &kFilterPath, 0.45, 1.55, 110.0 },    { &kDistortionPath, 0.45, 0.55, 100.0 },
        { &kDistortionPath, 0.45, 1.55, 120.0 }, { &kDistortionPath, 0.45, 2.55, 140.0 },
        { &kDistortionPath, 0.45, 3.55, 140.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.path->name << ": input " << c.inputCyclesPerBaseSample << " fs, image "
                                         << c.imageCyclesPerBaseSample << " fs");
        const auto factor = (double) c.path->factor;
        // Fewer base samples are generated so the upsampled output has the usual length: at 8x,
        // 34816 / 8 = 4352 base samples give 34816 output samples.
        const auto input = tone::makeSine (c.inputCyclesPerBaseSample, (kMeasuredSamples + kSettlingSamples) / (size_t) c.path->factor);
        const auto output = upsampleAll (*c.path, input);

        // Both frequencies are divided by the factor because they are measured at the oversampled
        // rate: 0.45 of the base rate is 0.05625 cycles per sample at 8x.
        const double wanted = tone::measureAmplitude (output, c.inputCyclesPerBaseSample / factor, kSettlingSamples);
        const double image = tone::measureAmplitude (output, c.imageCyclesPerBaseSample / factor, kSettlingSamples);
        EXPECT_NEAR (tone::toDb (wanted), 0.0, 0.05);
        // The image is judged against the wanted tone, not against full scale.
        EXPECT_LE (tone::toDb (image / wanted), -c.minimumRejectionDb);
    }
}

TEST (HalfBandOversampler, DownsamplingRejectsComponentsThatWouldAlias)
{
    struct AliasCase
    {
        const ResamplingPath* path;
        double inputCyclesPerBaseSample; // at the oversampled rate, expressed against the base rate
        double aliasCyclesPerBaseSample;
        double minimumRejectionDb;
    };
    const AliasCase cases[] {
        { &kFilterPath, 0.55, 0.45, 69.0 },      { &kFilterPath, 0.60, 0.40, 69.0 },
        { &kFilterPath, 1.55, 0.45, 110.0 },     { &kDistortionPath, 0.55, 0.45, 100.0 },
        { &kDistortionPath, 1.55, 0.45, 120.0 }, { &kDistortionPath, 2.55, 0.45, 140.0 },
        { &kDistortionPath, 3.55, 0.45, 140.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.path->name << ": input " << c.inputCyclesPerBaseSample << " fs");
        // The input is made at the oversampled rate, its frequency divided and its length
        // multiplied by the factor, so the output has the usual measured length; 0.55 of the base
        // rate folds to 0.45 after decimation.
        const auto input = tone::makeSine (c.inputCyclesPerBaseSample / (double) c.path->factor,
                                           (kMeasuredSamples + kSettlingSamples) * (size_t) c.path->factor);
        const auto output = downsampleAll (*c.path, input);

        // Measured as an absolute level at the base rate, since no wanted tone survives
        // downsampling.
        EXPECT_LE (tone::toDb (tone::measureAmplitude (output, c.aliasCyclesPerBaseSample, kSettlingSamples)), -c.minimumRejectionDb);
    }
}

TEST (HalfBandOversampler, NonFiniteInputLeavesNoTrace)
{
    const float kPoison[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity() };

    for (const auto* path : { &kFilterPath, &kDistortionPath })
    {
        for (const auto poison : kPoison)
        {
            SCOPED_TRACE (testing::Message() << path->name << ", input " << poison);
            const auto signal = tone::makeSine (0.01, 256, 0.5);
            const auto factor = (size_t) path->factor;

            // One resampler receives the bad sample, the other a 0 in its place; both must agree
            // afterwards, in both directions.
            HalfBandOversampler poisoned (path->design), clean (path->design);
            std::vector<float> poisonedUp, cleanUp;
            for (size_t n = 0; n < signal.size(); ++n)
            {
                appendUpsampled (poisoned, path->factor, n == 10 ? poison : signal[n], poisonedUp);
                appendUpsampled (clean, path->factor, n == 10 ? 0.0f : signal[n], cleanUp);
            }
            // Vector equality fails on any NaN in the first output, since the second holds none.
            EXPECT_EQ (poisonedUp, cleanUp);

            HalfBandOversampler poisonedDownsampler (path->design), cleanDownsampler (path->design);
            for (size_t n = 0; n + factor <= cleanUp.size(); n += factor)
            {
                // Both downsamplers receive the same blocks from the second upsampler's output;
                // only block 10 differs, at position 1.
                std::vector<float> poisonedBlock (cleanUp.begin() + (long) n, cleanUp.begin() + (long) (n + factor));
                auto cleanBlock = poisonedBlock;
                if (n == 10 * factor)
                {
                    poisonedBlock[1] = poison;
                    cleanBlock[1] = 0.0f;
                }
                ASSERT_EQ (downsampleBlock (poisonedDownsampler, path->factor, poisonedBlock.data()),
                           downsampleBlock (cleanDownsampler, path->factor, cleanBlock.data()))
                    << "block " << n / factor;
            }
        }
    }
}

// The resamplers that run together (a filter's upsampler and downsampler, several voices' in
// vector lanes) read their coefficients from one definition per design, whichever of them made it
// first and however each was made; a copy keeps referring to it, and another design has its own.
TEST (HalfBandCoefficients, ResamplersOfOneDesignShareOneDefinition)
{
    const HalfBandOversampler up (kFilterHalfBandDesign), down (kFilterHalfBandDesign);
    const HalfBandOversampler fromStages (kFilterHalfBandDesign.a, kFilterHalfBandDesign.b, kFilterHalfBandDesign.c);
    const HalfBandOversampler copy = up;
    // of returns one object per design, so comparing addresses shows whether each resampler reads
    // the shared definition.
    const HalfBandCoefficients& filter = HalfBandCoefficients::of (kFilterHalfBandDesign);
    for (const auto* resampler : { &up, &down, &fromStages, &copy })
        EXPECT_EQ (&resampler->getCoefficients(), &filter);

    const HalfBandOversampler distortion (kDistortionHalfBandDesign);
    const HalfBandCoefficients& distortionCoefficients = HalfBandCoefficients::of (kDistortionHalfBandDesign);
    EXPECT_EQ (&distortion.getCoefficients(), &distortionCoefficients);
    EXPECT_NE (&distortionCoefficients, &filter);
    // Different designs give different stage A coefficients, so the two definitions really differ.
    EXPECT_NE (distortion.getCoefficient (HalfBandStage::A, 0), up.getCoefficient (HalfBandStage::A, 0));
}

TEST (HalfBandOversampler, UpAndDownPathsKeepTheirOwnStates)
{
    // The filter may use one object for both directions: interleaving them must change nothing.
    const auto signal = tone::makeSine (0.03, 512);
    // shared runs both directions in turn; upOnly and downOnly each run one direction.
    HalfBandOversampler shared (kFilterHalfBandDesign), upOnly (kFilterHalfBandDesign), downOnly (kFilterHalfBandDesign);

    for (const auto x : signal)
    {
        std::array<float, 4> viaShared {}, viaSeparate {};
        shared.up4 (x, viaShared);
        upOnly.up4 (x, viaSeparate);
        ASSERT_EQ (viaShared, viaSeparate);
        // The down call on shared must not disturb what its next up call produces, and the
        // reverse.
        ASSERT_EQ (shared.down4 (viaShared), downOnly.down4 (viaSeparate));
    }
}

TEST (HalfBandOversampler, RunsMatchOneSampleAtATime)
{
    // up8Run and down8Run work stage by stage over a run: bit for bit what up8 and down8 give
    // sample by sample, for any run length, loud, tiny and non-finite samples included.
    const float kOdd[] { 4.0e12f, -3.0e20f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e-40f, -0.0f };
    std::vector<float> signal = tone::makeSine (0.017, 900, 0.9);
    // Odd values land at samples 31, 120, 209 and so on, cycling through kOdd.
    for (size_t n = 31; n < signal.size(); n += 89)
        signal[n] = kOdd[(n / 89) % std::size (kOdd)];

    // Run lengths include single samples, lengths on each side of 64 and ones leaving a short last
    // run: 900 samples make four runs of 200 and one of 100.
    for (const size_t runLength : { size_t { 1 }, size_t { 3 }, size_t { 64 }, size_t { 65 }, size_t { 200 } })
    {
        SCOPED_TRACE (testing::Message() << "runs of " << runLength);
        HalfBandOversampler byRun (kDistortionHalfBandDesign), bySample (kDistortionHalfBandDesign);
        for (size_t first = 0; first < signal.size(); first += runLength)
        {
            // The last run takes whatever is left of the signal.
            const size_t count = std::min (runLength, signal.size() - first);
            std::vector<float> up (8 * count), down (count);
            byRun.up8Run (signal.data() + first, up.data(), (int) count);
            for (size_t i = 0; i < count; ++i)
            {
                std::array<float, 8> block {};
                bySample.up8 (signal[first + i], block);
                for (size_t k = 0; k < 8; ++k)
                    ASSERT_EQ (bitsOf (block[k]), bitsOf (up[8 * i + k])) << "up, sample " << first + i;
            }

            // Down again, with an odd sample inside the run now and then.
            if (first % 7 == 3)
                up[5] = kOdd[first % std::size (kOdd)];
            // The run result is compared against down8 on the same 8-sample blocks, odd value
            // included.
            byRun.down8Run (up.data(), down.data(), (int) count);
            for (size_t i = 0; i < count; ++i)
            {
                std::array<float, 8> block {};
                std::copy (up.begin() + (std::ptrdiff_t) (8 * i), up.begin() + (std::ptrdiff_t) (8 * i + 8), block.begin());
                ASSERT_EQ (bitsOf (bySample.down8 (block)), bitsOf (down[i])) << "down, sample " << first + i;
            }
        }
    }
}

TEST (HalfBandOversampler, ResetReturnsToTheFreshState)
{
    HalfBandOversampler used (kDistortionHalfBandDesign), fresh (kDistortionHalfBandDesign);
    std::array<float, 8> block {};
    for (const auto x : tone::makeSine (0.07, 300))
    {
        used.up8 (x, block);
        used.down8 (block);
    }
    // After 300 samples through both directions, reset must make used behave exactly like fresh.
    used.reset();

    for (const auto x : tone::makeSine (0.02, 100))
    {
        std::array<float, 8> fromUsed {}, fromFresh {};
        used.up8 (x, fromUsed);
        fresh.up8 (x, fromFresh);
        ASSERT_EQ (fromUsed, fromFresh);
        ASSERT_EQ (used.down8 (fromUsed), fresh.down8 (fromFresh));
    }
}

TEST (HalfBandOversampler, WholePathsMatchTheirStagesRunOneByOne)
{
    // up4/down4/up8/down8 run the engine's designs with both chains of a stage in vector lanes; the
    // single stages (up2/down2) run them one section at a time. They must agree bit for bit, over
    // loud, tiny and non-finite samples alike. (Beyond 1e15 they differ by design: each single
    // stage limits its own input, a whole path only the first.)
    std::vector<float> signal = tone::makeSine (0.013, 600, 0.9);
    const float kOdd[] { 4.0e12f, -4.0e12f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e-40f,
                         -0.0f, -std::numeric_limits<float>::infinity() };
    // Odd values go at samples 50, 87, 124 and on, 37 apart.
    for (size_t i = 0; i < std::size (kOdd); ++i)
        signal[50 + 37 * i] = kOdd[i];

    for (const auto* path : { &kFilterPath, &kDistortionPath })
    {
        SCOPED_TRACE (path->name);
        HalfBandOversampler whole (path->design), byStage (path->design);
        for (size_t n = 0; n < signal.size(); ++n)
        {
            // viaStages starts as the one input sample and doubles at each stage through up2.
            std::vector<float> viaWhole, viaStages { signal[n] };
            appendUpsampled (whole, path->factor, signal[n], viaWhole);
            for (const auto stage : { HalfBandStage::A, HalfBandStage::B, HalfBandStage::C })
            {
                // The 4x path stops after stages A and B; the 8x path also runs C.
                if (viaStages.size() == (size_t) path->factor)
                    break;
                std::vector<float> next;
                for (const auto x : viaStages)
                {
                    float earlier = 0.0f, later = 0.0f;
                    byStage.up2 (stage, x, earlier, later);
                    // Each up2 call yields two outputs, kept in earlier-then-later order.
                    next.insert (next.end(), { earlier, later });
                }
                viaStages = next;
            }
            ASSERT_EQ (viaWhole.size(), viaStages.size());
            for (size_t k = 0; k < viaWhole.size(); ++k)
                ASSERT_EQ (bitsOf (viaWhole[k]), bitsOf (viaStages[k])) << "up, sample " << n;

            // Down again, with an odd sample inside the block now and then.
            if (n % 41 == 7)
                viaWhole[1] = kOdd[n % std::size (kOdd)];
            std::vector<float> down = viaWhole;
            const float wholeResult = downsampleBlock (whole, path->factor, viaWhole.data());
            // Downsampling runs the stages in reverse, each down2 halving the block by pairs; the
            // 4x path has no stage C and skips it.
            for (const auto stage : { HalfBandStage::C, HalfBandStage::B, HalfBandStage::A })
            {
                if (stage == HalfBandStage::C && path->factor == 4)
                    continue;
                std::vector<float> next;
                for (size_t k = 0; k + 1 < down.size(); k += 2)
                    next.push_back (byStage.down2 (stage, down[k], down[k + 1]));
                down = next;
            }
            // The single remaining value of the stage-by-stage chain must match the whole path bit
            // for bit.
            ASSERT_EQ (bitsOf (wholeResult), bitsOf (down[0])) << "down, sample " << n;
        }
    }

    // Out-of-range samples are limited to ±1e15 on the way in, in both directions.
    for (const auto* path : { &kFilterPath, &kDistortionPath })
    {
        SCOPED_TRACE (path->name);
        HalfBandOversampler huge (path->design), limited (path->design);
        std::vector<float> fromHuge, fromLimited;
        // -3e20 and the limit -1e15 must give identical upsampled blocks.
        appendUpsampled (huge, path->factor, -3.0e20f, fromHuge);
        appendUpsampled (limited, path->factor, -1.0e15f, fromLimited);
        EXPECT_EQ (fromHuge, fromLimited);
        std::vector<float> hugeBlock ((size_t) path->factor, 0.25f), limitedBlock = hugeBlock;
        // The same holds downward for one large value inside a block of 0.25s.
        hugeBlock[2] = 3.0e20f;
        limitedBlock[2] = 1.0e15f;
        EXPECT_EQ (downsampleBlock (huge, path->factor, hugeBlock.data()), downsampleBlock (limited, path->factor, limitedBlock.data()));
    }
}
