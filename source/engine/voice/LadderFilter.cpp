#include "engine/voice/LadderFilter.h"

#include "engine/dsp/CpuLanes.h"
#include "engine/dsp/FastMath.h"
#include "engine/dsp/LaneMath.h"
#include "engine/voice/LadderCoefficients.h"
#include "engine/voice/LadderStepsAvx.h"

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

float LadderFilter::cutoffHzForControl (float cutoffControl) noexcept
{
    return fastPow2 ((float) ((double) cutoffControl + 0.15) * 12.4252052f);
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

void LadderFilter::downsample (bool alone) noexcept
{
    restartIfNotFinite();
    // A lone filter's result is waited on at once; several filters' downsamplers overlap.
    output = alone ? downsampler.down4OneByOne (kept) : downsampler.down4 (kept);
}

void LadderFilter::downsamplePair (LadderFilter& a, LadderFilter& b) noexcept
{
    a.restartIfNotFinite();
    b.restartIfNotFinite();
    HalfBandOversampler::down4Pair (a.downsampler, a.kept, a.output, b.downsampler, b.kept, b.output);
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

void LadderFilter::downsampleInQuads (LadderFilter* const* filters, int count) noexcept
{
    for (int i = 0; i < count; ++i)
        filters[i]->restartIfNotFinite();
    downsampleKeptInQuads (filters, count);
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
    downsample (true);
}

void LadderFilter::upsampleWaiting (LadderFilter* const* filters, int count) noexcept
{
    // The filters that left it to this pass, two at a time in the lanes of one vector; one left over
    // runs alone. (The others ran alone the sample before and have resampled already.)
    LadderFilter* unpaired = nullptr;
    for (int i = 0; i < count; ++i)
    {
        auto& f = *filters[i];
        if (! f.ranAmongOthers)
        {
            f.ranAmongOthers = true;
            continue;
        }
        if (unpaired == nullptr)
        {
            unpaired = &f;
            continue;
        }
        HalfBandOversampler::up4Pair (unpaired->upsampler, unpaired->pending.input, unpaired->pending.upsampled, f.upsampler, f.pending.input,
                                      f.pending.upsampled);
        unpaired = nullptr;
    }
    if (unpaired != nullptr)
        unpaired->upsample();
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

template <typename Lanes, int kLanes>
void LadderFilter::coefficientsOfRows (const float* const* inputRows, Lanes* k) noexcept
{
    const float* inputRowsHigh[static_cast<std::size_t> (kLanes)];
    for (int lane = 0; lane < kLanes; ++lane)
        inputRowsHigh[lane] = inputRows[lane] + 4;
    Lanes in[CoefficientCache::kInputCount];
    loadTransposed4 (inputRows, in);
    loadTransposed4 (inputRowsHigh, in + 4);
    CoefficientCache::toSlots (ladderCoefficients (in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7]), k);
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

template <typename Lanes, int kLanes>
void LadderFilter::runLadderGroup (LadderFilter* const* group, int lanes) noexcept
{
#if defined(ZEM_LADDER_AVX)
    if (cpuLanes::avxInUse())
    {
        if constexpr (kLanes == 8)
            runEightLaddersAvx (group, lanes);
        else
            runFourLaddersAvx (group, lanes);
        return;
    }
#endif
    // Unused lanes run on harmless values and are thrown away. The row fields (stage states,
    // oversampled input, outputs, coefficient inputs and cached coefficients) are gathered and
    // scattered as whole rows, turned into lanes.
    constexpr auto kLaneCount = static_cast<std::size_t> (kLanes);
    // All unused lanes read their stages, oversampled input and cached coefficients from these
    // zeros and write theirs back over them: every row is read before any is written.
    alignas (16) float unusedRow[CoefficientCache::kSlotCount] {};
    float unusedPrevious = 0.0f;
    // Lanes beyond the group work out their coefficients from these inputs: a harmless cutoff limit
    // and rate.
    alignas (16) static constexpr std::array<float, CoefficientCache::kInputCount> kUnusedInputs { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1000.0f, 44100.0f };
    float* stageRows[kLaneCount];
    float* previousInputs[kLaneCount];
    const float* upsampledRows[kLaneCount];
    float* outputRows[kLaneCount];
    const float* inputRows[kLaneCount];
    float* coefficientRows[kLaneCount];
    alignas (16) float twoPoleLanes[kLaneCount] {};
    bool cached = true;
    for (int lane = 0; lane < lanes; ++lane)
    {
        auto& f = *group[lane];
        stageRows[lane] = f.core.state.stage.data();
        previousInputs[lane] = &f.core.state.previousInput;
        upsampledRows[lane] = f.pending.upsampled.data();
        outputRows[lane] = f.kept.data();
        inputRows[lane] = f.pending.coefficientInputs.data();
        coefficientRows[lane] = f.cache.values.data();
        twoPoleLanes[lane] = f.pending.twelveDb ? 1.0f : 0.0f;
        cached = cached && f.cache.holds (f.pending.coefficientInputs);
    }
    for (int lane = lanes; lane < kLanes; ++lane)
    {
        stageRows[lane] = unusedRow;
        previousInputs[lane] = &unusedPrevious;
        upsampledRows[lane] = unusedRow;
        outputRows[lane] = unusedRow;
        inputRows[lane] = kUnusedInputs.data();
        coefficientRows[lane] = unusedRow;
    }

    // Coefficients from the caches when every lane's inputs are unchanged, else worked out in lanes
    // and kept for the next sample; then the four steps.
    float* coefficientRowsHigh[kLaneCount];
    for (std::size_t lane = 0; lane < kLaneCount; ++lane)
        coefficientRowsHigh[lane] = coefficientRows[lane] + 4;
    Lanes k[CoefficientCache::kSlotCount];
    if (cached)
    {
        loadTransposed4 (coefficientRows, k);
        loadTransposed4 (coefficientRowsHigh, k + 4);
    }
    else
    {
        coefficientsOfRows<Lanes, kLanes> (inputRows, k);
        storeTransposed4 (k, coefficientRows);
        storeTransposed4 (k + 4, coefficientRowsHigh);
    }

    alignas (16) float previous[kLaneCount];
    for (std::size_t lane = 0; lane < kLaneCount; ++lane)
        previous[lane] = *previousInputs[lane];
    ladder::State<Lanes> state;
    loadTransposed4 (stageRows, state.stage.data());
    state.previousInput = Lanes::load (previous);
    Lanes up[4];
    loadTransposed4 (upsampledRows, up);
    const auto twoPole = lanes::notEqual (Lanes::load (twoPoleLanes), Lanes (0.0f));

    Lanes kept[4];
    for (size_t i = 0; i < 4; ++i)
    {
        const auto out = ladder::step (state, up[i] * k[CoefficientCache::kInputGain], k[CoefficientCache::kGain], k[CoefficientCache::kFeedback],
                                       k[i == 0 ? CoefficientCache::kFirstLoopFactor : CoefficientCache::kOtherLoopFactor]);
        kept[i] = lanes::select (twoPole, out.twoPole, out.fourPole);
    }

    storeTransposed4 (state.stage.data(), stageRows);
    storeTransposed4 (kept, outputRows);
    state.previousInput.store (previous);
    for (std::size_t lane = 0; lane < kLaneCount; ++lane)
        *previousInputs[lane] = previous[lane];

    // The caches' keys: their values were written above.
    if (! cached)
        for (int lane = 0; lane < lanes; ++lane)
        {
            auto& f = *group[lane];
            f.cache.inputs = f.pending.coefficientInputs;
        }
}

void LadderFilter::runLadders (LadderFilter* const* filters, int count) noexcept
{
    // A lone filter takes the plain path, which needs no gathering.
    if (count == 1)
    {
        filters[0]->runLadder();
        return;
    }
    // Three or more filters' resamplers four at a time in one AVX vector where the processor has it,
    // else two at a time in SSE lanes.
#if defined(ZEM_LADDER_AVX)
    const bool inQuads = count >= 3 && cpuLanes::avxInUse();
    if (inQuads)
        upsampleWaitingInQuads (filters, count);
    else
#endif
        upsampleWaiting (filters, count);

    // Eight lanes while more than four ladders remain: two interleaved vector chains hide each
    // other's latency.
    int first = 0;
    for (; count - first > 4; first += 8)
        runLadderGroup<SimdFloat8, 8> (filters + first, std::min (8, count - first));
    if (count - first > 1)
        runLadderGroup<SimdFloat4, 4> (filters + first, count - first);
    else if (count - first == 1)
        filters[first]->stepLadder();

    // The downsamplers in a loop of their own, several filters' in the lanes of one vector: each is
    // one long chain of dependent operations, and with nothing else between them the processor
    // works on several filters' chains at once.
#if defined(ZEM_LADDER_AVX)
    if (inQuads)
    {
        downsampleInQuads (filters, count);
        return;
    }
#endif
    int i = 0;
    for (; i + 1 < count; i += 2)
        downsamplePair (*filters[i], *filters[i + 1]);
    if (i < count)
        filters[i]->downsample (false);
}
