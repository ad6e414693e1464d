#include "engine/distortion/ZemDistortion.h"

#include "engine/oversampling/SampleGuard.h"

#include <algorithm>

ZemDistortion::ZemDistortion() = default;

float ZemDistortion::processSample (float input, float amountNorm) noexcept
{
    // Written so that a NaN amount also bypasses.
    if (! (amountNorm > 0.0f))
        return input;

    const float amount = std::min (amountNorm, 1.0f);
    const float amountSquared = amount * amount;
    const float driven = guardSample (input * (1.0f + 60.0f * amountSquared * amountSquared));

    upsampler.up8 (driven, oversampled);
    for (auto& sample : oversampled)
        sample = clipper.process (sample);
    const float clipped = downsampler.down8 (oversampled);

    const float wet = std::min (amount / kMixRangeNorm, 1.0f);
    return driven + (clipped - driven) * wet;
}

void ZemDistortion::reset() noexcept
{
    clipper.reset();
    upsampler.reset();
    downsampler.reset();
}
