/*
 * Checks that each DSP block's reset() returns it to the state of a freshly prepared block.
 * blockCases pairs a name with a render function built from two lambdas: one that makes and
 * prepares a block, one that steps it by one sample given the sample index. render makes the
 * block, optionally steps it through a warm-up and resets it, then records kRenderSamples outputs.
 * The test compares these renders bit for bit. The render loop restarts its index at zero, so
 * after a reset the block gets exactly the inputs a fresh block gets.
 */
#include "engine/distortion/ZemDistortion.h"
#include "engine/dsp/NoiseGenerator.h"
#include "engine/dsp/OnePoleSmoother.h"
#include "engine/dsp/VcoPitchInstability.h"
#include "engine/oversampling/HalfBandOversampler.h"
#include "engine/voice/AdsrEnvelope.h"
#include "engine/voice/BlepGenerators.h"
#include "engine/voice/DcBlocker.h"
#include "engine/voice/Dco.h"
#include "engine/voice/LadderFilter.h"
#include "engine/voice/Portamento.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
constexpr float kRateHz = 48000.0f;
constexpr int kWarmUpSamples = 3001; // not a multiple of any block or ring length
constexpr int kRenderSamples = 4000;

// A busy, deterministic input: two sines, neither periodic in the render length.
float stimulus (int i) noexcept
{
    return 0.7f * std::sin (0.0371f * (float) i) + 0.25f * std::sin (0.913f * (float) i);
}

// Makes a prepared block, optionally runs it for warmUp samples and resets it, then renders.
template <typename Make, typename Step>
std::vector<double> render (Make make, Step step, int warmUp, bool resetAfterWarmUp)
{
    // The block is held by value, so every block type here, DrivenPulse included, must have a
    // reset() member for the call below to compile.
    auto block = make();
    for (int i = 0; i < warmUp; ++i)
        step (block, i);
    // The reset comes after the warm-up and before the render loop, whose index starts again at 0,
    // so any output difference can come only from state the reset left behind.
    if (resetAfterWarmUp)
        block.reset();
    std::vector<double> out;
    for (int i = 0; i < kRenderSamples; ++i)
        out.push_back ((double) step (block, i));
    return out;
}

bool sameBits (const std::vector<double>& a, const std::vector<double>& b)
{
    // memcmp compares raw bits, so NaN outputs count as equal to themselves and -0.0 differs from
    // +0.0, which == would not do.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (double)) == 0;
}

struct BlockCase
{
    const char* name;
    // The std::function hides each case's own Make and Step types, so all cases fit in one vector.
    std::function<std::vector<double> (int warmUp, bool resetAfterWarmUp)> render;
};

template <typename Make, typename Step>
BlockCase blockCase (const char* name, Make make, Step step)
{
    // make and step are captured by value, and every call builds a new block, so one case can be
    // rendered any number of times without the runs sharing state.
    return { name, [make, step] (int warmUp, bool resetAfterWarmUp) { return render (make, step, warmUp, resetAfterWarmUp); } };
}

// The band-limited pulse is driven by its caller's phase; the caller keeps it here.
struct DrivenPulse
{
    BlepPulse pulse;
    // The phase lives outside BlepPulse, so reset() must clear it too; otherwise the warm-up's
    // phase would carry into the render.
    float phase = 0.0f;
    void reset() noexcept
    {
        pulse.reset();
        phase = 0.0f;
    }
};

const std::vector<BlockCase>& blockCases()
{
    // Built once, on the first call, and shared by every later call.
    static const std::vector<BlockCase> cases {
        blockCase (
            "OnePoleSmoother",
            []
            {
                OnePoleSmoother s (100.0f);
                s.prepare (kRateHz);
                return s;
            },
            [] (OnePoleSmoother& s, int i) { return s.process (stimulus (i)); }),
        blockCase (
            "NoiseGenerator",
            []
            {
                NoiseGenerator n;
                n.prepare (kRateHz);
                return n;
            },
            [] (NoiseGenerator& n, int) { return n.nextLowpassed(); }),
        blockCase (
            "VcoPitchInstability",
            []
            {
                VcoPitchInstability v;
                v.prepare (kRateHz);
                return v;
            },
            [] (VcoPitchInstability& v, int)
            {
                v.processSample();
                return v.getOutputSemitones();
            }),
        blockCase (
            "DcBlocker",
            []
            {
                DcBlocker d;
                d.prepare (kRateHz);
                return d;
            },
            [] (DcBlocker& d, int i) { return d.process (stimulus (i) + 0.3f); }),
        blockCase (
            "AdsrEnvelope",
            []
            {
                AdsrEnvelope e;
                e.prepare (kRateHz);
                return e;
            },
            [] (AdsrEnvelope& e, int i)
            {
                // Retriggered every 1500 samples with the gate open for the first 1000. The
                // 3001-sample warm-up ends one sample after the retrigger at 3000, so the envelope
                // is mid-attack when it is reset.
                if (i % 1500 == 0)
                    e.retrigger();
                return e.process (i % 1500 < 1000, 0.05, 0.1, 0.5, 0.05);
            }),
        blockCase (
            "Portamento",
            []
            {
                Portamento p;
                p.prepare (kRateHz);
                return p;
            },
            [] (Portamento& p, int i) { return p.process (i % 800 < 400 ? 60.0 : 72.0, PortamentoMode::on, 0.4f, i % 1600 < 800); }),
        blockCase (
            "BlepPulse",
            []
            {
                DrivenPulse d;
                d.pulse.prepare (kRateHz);
                return d;
            },
            [] (DrivenPulse& d, int)
            {
                // The phase advances 0.0123 per sample, a frequency of 0.0123 × 48000 = 590.4 Hz.
                // It is wrapped only after process(), so the pulse sees the value that crossed 1.
                d.phase += 0.0123f;
                const float out = d.pulse.process (d.phase, 0.0123f * kRateHz, 0.3f);
                if (d.phase >= 1.0f)
                    d.phase -= 1.0f;
                return out;
            }),
        blockCase (
            "Dco",
            []
            {
                Dco d;
                d.prepare (kRateHz);
                return d;
            },
            [] (Dco& d, int i)
            {
                // The settings are rebuilt on every call, so only the Dco itself carries state
                // from sample to sample.
                DcoSettings settings;
                settings.pwmDepth = 0.6f;
                settings.pulseVolume = settings.sawVolume = settings.subOscVolume = settings.noiseVolume = 0.5f;
                float sample = 0.0f;
                // The pitch climbs from 45 to 51.99 over each 700 samples, and the envelope swings
                // between 0.1 and about 0.9 with the stimulus.
                d.process (sample, 45.0f + 0.01f * (float) (i % 700), 0.5f + 0.4f * stimulus (i), settings);
                return sample;
            }),
        blockCase (
            "LadderFilter",
            []
            {
                LadderFilter f;
                f.prepare (kRateHz);
                return f;
            },
            [] (LadderFilter& f, int i)
            {
                FilterSettings settings;
                settings.fmIntensity = 0.5f;
                settings.keyboardTracking = 0.5f;
                settings.resonance = 0.8f;
                // The cutoff control reads the stimulus at i / 7, so it moves about seven times
                // slower than the audio input.
                return f.process (stimulus (i), 0.55f + 0.2f * stimulus (i / 7), 60.0f, 0.5f * stimulus (i + 11), settings);
            }),
        blockCase (
            "HalfBandOversampler",
            [] { return HalfBandOversampler { kFilterHalfBandDesign }; },
            [] (HalfBandOversampler& h, int i)
            {
                std::array<float, 4> up {};
                // Each input sample is upsampled to four and brought straight back down to one, so
                // both halves of the oversampler keep state.
                h.up4 (stimulus (i), up);
                return h.down4 (up);
            }),
        blockCase (
            "ZemDistortion", [] { return ZemDistortion(); }, [] (ZemDistortion& d, int i) { return d.processSample (300.0f * stimulus (i), 0.5f); }),
    };
    return cases;
}
} // namespace

// Every block's reset() returns it to the state of a freshly prepared one: after it, the block
// renders bit for bit what a new block renders. Running on without the reset must differ, or the
// warm-up left nothing for the reset to clear.
TEST (DspBlockLifecycle, ResetRendersExactlyAsAFreshlyPreparedBlock)
{
    for (const auto& c : blockCases())
    {
        SCOPED_TRACE (c.name);
        const auto fresh = c.render (0, false);
        EXPECT_TRUE (sameBits (c.render (kWarmUpSamples, true), fresh));
        // Without this check, a block whose warm-up left no state behind would pass the equality
        // above trivially.
        EXPECT_FALSE (sameBits (c.render (kWarmUpSamples, false), fresh));
    }
}
