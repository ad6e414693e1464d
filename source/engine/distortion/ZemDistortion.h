#pragma once

#include "engine/distortion/ZemHardClipper.h"
#include "engine/oversampling/HalfBandOversampler.h"

#include <array>

// The engine's output distortion: a drive gain, eight times oversampling around a hard clipper,
// and a crossfade from the driven input to the clipped signal that reaches fully wet at an amount
// of 0.2. Working at 8x keeps the clipper's harmonics that would fold back below the audio band
// small; the clipper's own anti-aliasing takes care of most of the rest.
//
// All state (resamplers, clipper memory) persists while the amount is 0, so switching the
// distortion back on resumes where it stopped.
class ZemDistortion
{
public:
    ZemDistortion();
    virtual ~ZemDistortion() = default;

    // input:      the summed voices scaled by 300 (the caller scales the result back).
    // amountNorm: "distortionamount", 0..1. At exactly 0 (or below) the input is returned unchanged
    //             and no state is touched. The drive gain is 1 + 60 * amount^4 (61 at amount 1).
    // A non-finite driven input counts as 0, so it can never lodge in the resamplers or clipper.
    float processSample (float input, float amountNorm) noexcept;

    // processSample over count samples in time order, in place: samples[i] with amountNorm[i]. The
    // same results, faster: the resamplers and the clipper each work through the run at once, and
    // not at all while silence comes into a distortion at rest.
    void processRun (float* samples, const float* amountNorm, int count) noexcept;

    // Zeroes resamplers and clipper (construction state).
    void reset() noexcept;

private:
    // The longest run processRun works through at once (its buffers live on the stack).
    static constexpr int kRunSamples = 64;

    // Whether count driven samples are all zero and every state is too.
    bool atRest (const float* driven, int count) const noexcept;
    // Whether the clipper and both resamplers hold nothing but zeros.
    bool statesAtRest() const noexcept;

    ZemHardClipper clipper;
    HalfBandOversampler upsampler { kDistortionHalfBandDesign };
    HalfBandOversampler downsampler { kDistortionHalfBandDesign };
    std::array<float, 8> oversampled {};
};
