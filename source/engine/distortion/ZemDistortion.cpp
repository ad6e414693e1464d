#include "engine/distortion/ZemDistortion.h"

#include "engine/oversampling/SampleGuard.h"

#include <algorithm>

namespace
{
// Amount at which the output becomes fully wet.
constexpr float kMixRangeNorm = 0.2f;

// What a sample and its amount (above 0, limited to 1) make of the clipped signal: the driven input
// the resamplers take, and the share of the clipped signal in the output.
float drive (float input, float amount) noexcept
{
    const float amountSquared = amount * amount;
    return guardSample (input * (1.0f + 60.0f * amountSquared * amountSquared));
}

float wetShare (float amount) noexcept
{
    return std::min (amount / kMixRangeNorm, 1.0f);
}

float mix (float driven, float clipped, float wet) noexcept
{
    return driven + (clipped - driven) * wet;
}
} // namespace

ZemDistortion::ZemDistortion() = default;

float ZemDistortion::processSample (float input, float amountNorm) noexcept
{
    // Written so that a NaN amount also bypasses.
    if (! (amountNorm > 0.0f))
        return input;

    const float amount = std::min (amountNorm, 1.0f);
    const float driven = drive (input, amount);

    upsampler.up8 (driven, oversampled);
    for (auto& sample : oversampled)
        sample = clipper.process (sample);
    const float clipped = downsampler.down8 (oversampled);

    return mix (driven, clipped, wetShare (amount));
}

void ZemDistortion::processRun (float* samples, const float* amountNorm, int count) noexcept
{
    for (int first = 0; first < count; first += kRunSamples)
    {
        const int n = std::min (kRunSamples, count - first);

        // Silence into a distortion at rest, the most common case by far: what the path below makes
        // of it (+0 where the distortion works, the rest untouched), without its per-sample work.
        bool silent = true;
        for (int i = first; i < first + n; ++i)
            silent = silent && samples[i] == 0.0f;
        if (silent && statesAtRest())
        {
            for (int i = first; i < first + n; ++i)
                samples[i] = amountNorm[i] > 0.0f ? 0.0f : samples[i];
            continue;
        }

        // Only the samples the distortion works on pass through it (the others leave its state
        // alone), gathered so that each stage runs over all of them at once.
        int where[kRunSamples];
        float driven[kRunSamples], wet[kRunSamples];
        int active = 0;
        for (int i = first; i < first + n; ++i)
        {
            if (! (amountNorm[i] > 0.0f))
                continue;
            const float amount = std::min (amountNorm[i], 1.0f);
            where[active] = i;
            driven[active] = drive (samples[i], amount);
            wet[active] = wetShare (amount);
            ++active;
        }
        if (active == 0)
            continue;

        // Silence into a distortion at rest: the resamplers and the clipper would give zeros and
        // stay at rest, so their work is skipped. The mix of a zero driven input with a zero of
        // either sign is +0, as the full path gives.
        if (atRest (driven, active))
        {
            for (int j = 0; j < active; ++j)
                samples[where[j]] = mix (driven[j], 0.0f, wet[j]);
            continue;
        }

        float oversampledRun[8 * kRunSamples], clipped[kRunSamples];
        upsampler.up8Run (driven, oversampledRun, active);
        clipper.processRun (oversampledRun, 8 * active);
        downsampler.down8Run (oversampledRun, clipped, active);

        for (int j = 0; j < active; ++j)
            samples[where[j]] = mix (driven[j], clipped[j], wet[j]);
    }
}

bool ZemDistortion::atRest (const float* driven, int count) const noexcept
{
    for (int j = 0; j < count; ++j)
        if (driven[j] != 0.0f)
            return false;
    return statesAtRest();
}

bool ZemDistortion::statesAtRest() const noexcept
{
    return clipper.atRest() && upsampler.atRest() && downsampler.atRest();
}

void ZemDistortion::reset() noexcept
{
    clipper.reset();
    upsampler.reset();
    downsampler.reset();
}
