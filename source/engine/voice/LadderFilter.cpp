#include "engine/voice/LadderFilter.h"

#include "engine/dsp/CpuLanes.h"
#include "engine/voice/LadderFilterStep.h"

#include <algorithm>

namespace
{
// The filter design's resampler coefficients, each in every lane of a row: made the first time a
// filter is made (never on the audio thread) from the design's one definition, and shared by every
// filter.
struct SectionRows
{
    alignas (32) float a[FilterRows::kSectionsA][FilterRows::kLanes] {};
    alignas (32) float b[FilterRows::kSectionsB][FilterRows::kLanes] {};
};

const SectionRows& sectionRows()
{
    static const SectionRows rows = [] {
        const auto& design = HalfBandCoefficients::of (kFilterHalfBandDesign);
        SectionRows made;
        for (int k = 0; k < FilterRows::kSectionsA; ++k)
            std::fill_n (made.a[k], FilterRows::kLanes, design[HalfBandStage::A].coefficients[k]);
        for (int k = 0; k < FilterRows::kSectionsB; ++k)
            std::fill_n (made.b[k], FilterRows::kLanes, design[HalfBandStage::B].coefficients[k]);
        return made;
    }();
    return rows;
}

// Lane i of one set of rows into lane j of another: everything a filter keeps in its lane.
void copyLane (const FilterRows& from, int i, FilterRows& to, int j) noexcept
{
    const auto copyRows = [i, j] (const auto& source, auto& target)
    {
        for (std::size_t k = 0; k < std::size (source); ++k)
            target[k][j] = source[k][i];
    };
    copyRows (from.stage, to.stage);
    copyRows (from.upA, to.upA);
    copyRows (from.upB, to.upB);
    copyRows (from.downA, to.downA);
    copyRows (from.downB, to.downB);
    copyRows (from.inputs, to.inputs);
    copyRows (from.cachedInputs, to.cachedInputs);
    copyRows (from.cached, to.cached);
    to.previousInput[j] = from.previousInput[i];
    to.fm[j] = from.fm[i];
    to.output[j] = from.output[i];
    to.sectionsA = from.sectionsA;
    to.sectionsB = from.sectionsB;
}
} // namespace

bool LadderFilter::useAvxLanes (bool wanted) noexcept
{
    return cpuLanes::useAvx (wanted);
}

LadderFilter::LadderFilter()
{
    const auto& sections = sectionRows();
    own.sectionsA = sections.a;
    own.sectionsB = sections.b;
    clearLane();
    prepare (44100.0f);
}

LadderFilter::LadderFilter (const LadderFilter& other) noexcept
{
    *this = other;
}

LadderFilter& LadderFilter::operator= (const LadderFilter& other) noexcept
{
    // The other's state into this one's lane, wherever that is (a new one's: its own rows).
    if (this != &other)
    {
        copyLane (*other.rows, other.lane, *rows, lane);
        keyTrackingSmoother = other.keyTrackingSmoother;
        keyPitch = other.keyPitch;
        sampleRate = other.sampleRate;
        maxCutoffHz = other.maxCutoffHz;
    }
    return *this;
}

void LadderFilter::moveToLane (FilterRows& target, int j) noexcept
{
    copyLane (*rows, lane, target, j);
    rows = &target;
    lane = j;
}

void LadderFilter::prepare (float sampleRateHz) noexcept
{
    sampleRate = sampleRateHz;
    maxCutoffHz = (1.5f * sampleRateHz + 1000.0f) / ladder::kOversampling;
    keepRateInputs();
    keyTrackingSmoother.prepare (sampleRateHz);
    // The cached coefficients were clamped at the old rate's limit.
    rows->forgetCache (lane);
}

void LadderFilter::keepRateInputs() noexcept
{
    rows->inputs[FilterRows::kRateInputs][lane] = maxCutoffHz;
    rows->inputs[FilterRows::kRateInputs + 1][lane] = sampleRate;
}

void LadderFilter::restartAfterRateChange() noexcept
{
    // The stages start afresh; the previous input of the loop estimate is left as it was.
    auto& r = *rows;
    for (auto& row : r.stage)
        row[lane] = 0.0f;
    keyTrackingSmoother.reset();
    for (auto* history : { &r.upA, &r.downA })
        for (auto& row : *history)
            row[lane] = 0.0f;
    for (auto* history : { &r.upB, &r.downB })
        for (auto& row : *history)
            row[lane] = 0.0f;
}

void LadderFilter::reset() noexcept
{
    clearLane();
    keepRateInputs();
    keyTrackingSmoother.reset();
    keyPitch = 0.0f;
}

void LadderFilter::clearLane() noexcept
{
    FilterRows cleared;
    cleared.sectionsA = rows->sectionsA;
    cleared.sectionsB = rows->sectionsB;
    cleared.forgetCache (0);
    copyLane (cleared, 0, *rows, lane);
}

float LadderFilter::process (float x, float cutoffControl, float voicePitchSemitones, float fmSource, const FilterSettings& settings) noexcept
{
    prepareCoefficientInputs (cutoffControl, voicePitchSemitones, settings, laneInputs(), FilterRows::kLanes);
    return step (x, fmSource, settings);
}

float LadderFilter::step (float x, float fmSource, const FilterSettings& settings) noexcept
{
    auto& r = *rows;
    float in[FilterRows::kInputCount];
    for (int k = 0; k < FilterRows::kInputCount; ++k)
        in[k] = r.inputs[k][lane];
    in[1] = filterStep::smoothFm (r, lane, fmSource, settings.fmIntensity, true);
    auto st = filterStep::loadLadder<float> (r, lane);
    const float y = filterStep::sample (r, lane, st, x, in, settings.twelveDb, 1, true, true);
    filterStep::storeLadder (st, r, lane);
    return y;
}
