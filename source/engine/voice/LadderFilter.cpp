#include "engine/voice/LadderFilter.h"

#include "engine/dsp/CpuLanes.h"
#include "engine/dsp/FastMath.h"
#include "engine/dsp/LaneMath.h"
#include "engine/voice/LadderCoefficients.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
using namespace ladder;

} // namespace

bool LadderFilter::useAvxLanes (bool wanted) noexcept
{
    return cpuLanes::useAvx (wanted);
}

LadderFilter::LadderFilter()
{
    prepare (44100.0f);
}

void LadderFilter::prepare (float sampleRateHz) noexcept
{
    sampleRate = sampleRateHz;
    maxCutoffHz = (1.5f * sampleRateHz + 1000.0f) / kOversampling;
    keepRateInputs();
    keyTrackingSmoother.prepare (sampleRateHz);
    // The cached coefficients were clamped at the old rate's limit.
    cache.forget();
}

void LadderFilter::keepRateInputs() noexcept
{
    pending.coefficientInputs[6] = maxCutoffHz;
    pending.coefficientInputs[7] = sampleRate;
}

void LadderFilter::restartAfterRateChange() noexcept
{
    // The stages start afresh; the previous input of the loop estimate is left as it was.
    const float previousInput = core.state.previousInput;
    core.reset();
    core.state.previousInput = previousInput;
    keyTrackingSmoother.reset();
    upsampler.reset();
    downsampler.reset();
}

void LadderFilter::reset() noexcept
{
    core.reset();
    pending = {};
    keepRateInputs();
    cache = {};
    kept = {};
    keyTrackingSmoother.reset();
    upsampler.reset();
    downsampler.reset();
    fm = 0.0f;
    output = 0.0f;
    ranAmongOthers = false;
    keyPitch = 0.0f;
}

inline bool LadderFilter::CoefficientCache::holds (const std::array<float, kInputCount>& candidate) const noexcept
{
#if ZEM_SIMD_FLOAT4_SSE
    // Both are 16-byte aligned: two whole-vector comparisons of the bit patterns.
    static_assert (kInputCount == 8);
    const auto word = [] (const std::array<float, kInputCount>& a, std::size_t half)
    { return _mm_load_si128 (reinterpret_cast<const __m128i*> (a.data() + 4 * half)); };
    const __m128i same = _mm_and_si128 (_mm_cmpeq_epi32 (word (inputs, 0), word (candidate, 0)), _mm_cmpeq_epi32 (word (inputs, 1), word (candidate, 1)));
    return _mm_movemask_epi8 (same) == 0xFFFF;
#else
    return std::memcmp (inputs.data(), candidate.data(), sizeof (inputs)) == 0;
#endif
}

inline void LadderFilter::restartIfNotFinite() noexcept
{
    // Should the state ever become non-finite (it cannot from finite input, but a bug upstream must
    // not silence the voice for good), start the ladder afresh.
    if (! core.isFinite())
    {
        core.reset();
        kept = {};
    }
}

void LadderFilter::downsample() noexcept
{
    restartIfNotFinite();
    // The result is waited on at once.
    output = downsampler.down4OneByOne (kept);
}

#if defined(ZEM_LADDER_AVX)
static_assert (kFilterHalfBandDesign.a.coefficientCount == 8 && kFilterHalfBandDesign.b.coefficientCount == 4,
               "the AVX resamplers are written for these counts");

void LadderFilter::upsampleQuad (LadderFilter& a, LadderFilter& b, LadderFilter& c, LadderFilter& d) noexcept
{
    HalfBandOversampler::up4QuadAvx (a.upsampler, a.pending.input, a.pending.upsampled, b.upsampler, b.pending.input, b.pending.upsampled,
                                     c.upsampler, c.pending.input, c.pending.upsampled, d.upsampler, d.pending.input, d.pending.upsampled);
}

void LadderFilter::upsampleWaitingInQuads (LadderFilter* const* filters, int count) noexcept
{
    // The filters that left it to this pass, four at a time, three with the first repeated in the
    // fourth place (its lanes compute what its own do), two as a pair.
    LadderFilter* waiting[4];
    int waitingCount = 0;
    for (int i = 0; i < count; ++i)
    {
        auto& f = *filters[i];
        if (! f.ranAmongOthers)
        {
            f.ranAmongOthers = true;
            continue;
        }
        waiting[waitingCount] = &f;
        if (++waitingCount == 4)
        {
            upsampleQuad (*waiting[0], *waiting[1], *waiting[2], *waiting[3]);
            waitingCount = 0;
        }
    }
    if (waitingCount == 3)
        upsampleQuad (*waiting[0], *waiting[1], *waiting[2], *waiting[0]);
    else if (waitingCount == 2)
        HalfBandOversampler::up4Pair (waiting[0]->upsampler, waiting[0]->pending.input, waiting[0]->pending.upsampled, waiting[1]->upsampler,
                                      waiting[1]->pending.input, waiting[1]->pending.upsampled);
    else if (waitingCount == 1)
        waiting[0]->upsample();
}

void LadderFilter::downsampleKeptInQuads (LadderFilter* const* filters, int count) noexcept
{
    // Four at a time, three with the first repeated in the fourth place, two as a pair.
    int i = 0;
    for (; i + 4 <= count; i += 4)
        HalfBandOversampler::down4QuadAvx (filters[i]->downsampler, filters[i]->kept, filters[i]->output, filters[i + 1]->downsampler,
                                           filters[i + 1]->kept, filters[i + 1]->output, filters[i + 2]->downsampler, filters[i + 2]->kept,
                                           filters[i + 2]->output, filters[i + 3]->downsampler, filters[i + 3]->kept, filters[i + 3]->output);
    if (count - i == 3)
        HalfBandOversampler::down4QuadAvx (filters[i]->downsampler, filters[i]->kept, filters[i]->output, filters[i + 1]->downsampler,
                                           filters[i + 1]->kept, filters[i + 1]->output, filters[i + 2]->downsampler, filters[i + 2]->kept,
                                           filters[i + 2]->output, filters[i]->downsampler, filters[i]->kept, filters[i]->output);
    else if (count - i == 2)
        HalfBandOversampler::down4Pair (filters[i]->downsampler, filters[i]->kept, filters[i]->output, filters[i + 1]->downsampler,
                                        filters[i + 1]->kept, filters[i + 1]->output);
    else if (count - i == 1)
        filters[i]->output = filters[i]->downsampler.down4 (filters[i]->kept);
}

void LadderFilter::resampleDownInQuads (LadderFilter* const* filters, int count, const float (*outputs)[4]) noexcept
{
    for (int i = 0; i < count; ++i)
        std::copy (outputs[i], outputs[i] + 4, filters[i]->kept.begin());
    downsampleKeptInQuads (filters, count);
}

void LadderFilter::resampleGroupDown (LadderFilter* const* group, int count, const GroupStages& stages) noexcept
{
    // Whole rows stored, which the downsamplers' loads then take at once; lanes beyond the group
    // go nowhere.
    alignas (16) float unused[4];
    float* rows[8];
    for (int j = 0; j < 8; ++j)
        rows[j] = j < count ? group[j]->kept.data() : unused;
    for (int half = 0; half < 2 && 4 * half < count; ++half)
    {
        SimdFloat4 kept4[4];
        for (std::size_t k = 0; k < 4; ++k)
            kept4[k] = SimdFloat4::load (stages.kept[k] + 4 * half);
        storeTransposed4 (kept4, rows + 4 * half);
    }
    downsampleKeptInQuads (group, count);
}

bool LadderFilter::groupStepsInUse() noexcept
{
    return cpuLanes::avxInUse();
}

int LadderFilter::atLeastFewestInGroup (LadderFilter* const*& group, int count, LadderFilter* (&repeated)[kFewestInGroup]) noexcept
{
    if (count >= kFewestInGroup)
        return count;
    // One or two filters: the group's first lanes repeat them, computing what their own lanes do.
    for (int j = 0; j < kFewestInGroup; ++j)
        repeated[j] = group[j % count];
    group = repeated;
    return kFewestInGroup;
}

void LadderFilter::takeGroupSteps (LadderFilter* const* group, int count, GroupSteps& steps) noexcept
{
    upsampleWaitingInQuads (group, count);
    LadderFilter* repeated[kFewestInGroup];
    count = atLeastFewestInGroup (group, count, repeated);
    takeGroupStepsAvx (group, count, steps);
}

void LadderFilter::loadGroupStages (LadderFilter* const* group, int count, GroupStages& stages) noexcept
{
    LadderFilter* repeated[kFewestInGroup];
    count = atLeastFewestInGroup (group, count, repeated);
    loadGroupStagesAvx (group, count, stages);
}

#endif

void LadderFilter::runLadder() noexcept
{
    if (ranAmongOthers)
    {
        upsample();
        ranAmongOthers = false;
    }
    stepLadder();
    downsample();
}

LadderFilter::LoneSteps LadderFilter::takeLoneSteps() noexcept
{
    if (ranAmongOthers)
    {
        upsample();
        ranAmongOthers = false;
    }
    return stepsFromCache();
}

inline LadderFilter::LoneSteps LadderFilter::stepsFromCache() noexcept
{
    const auto& inputs = pending.coefficientInputs;
    if (! cache.holds (inputs))
    {
        CoefficientCache::toSlots (ladderCoefficients (inputs[0], inputs[1], inputs[2], inputs[3], inputs[4], inputs[5], inputs[6], inputs[7]),
                                   cache.values.data());
        cache.inputs = inputs;
    }
    const auto& k = cache.values;
    return { pending.upsampled,
             k[CoefficientCache::kInputGain],
             k[CoefficientCache::kGain],
             k[CoefficientCache::kFeedback],
             k[CoefficientCache::kFirstLoopFactor],
             k[CoefficientCache::kOtherLoopFactor],
             pending.twelveDb };
}

void LadderFilter::stepLadder() noexcept
{
    const auto steps = stepsFromCache();
    // The four stages of a lone ladder step side by side in lanes, loaded once for the sample's steps.
    auto stages = loadStages();
    for (std::size_t i = 0; i < 4; ++i)
        loneStep (stages, steps, i);
    stages.store (core.state);
}

