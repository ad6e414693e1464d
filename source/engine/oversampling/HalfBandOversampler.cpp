#include "engine/oversampling/HalfBandOversampler.h"

#include "engine/oversampling/HalfBandDesign.h"
#include "engine/oversampling/SampleGuard.h"

#include <algorithm>

namespace
{
// First-order allpass section a + z^-1 / 1 + a z^-1 at the stage's lower rate.
inline float runAllpassSection (float coefficient, float input, float& previousInput, float& previousOutput) noexcept
{
    const float output = coefficient * (input - previousOutput) + previousInput;
    previousInput = input;
    previousOutput = output;
    return output;
}
} // namespace

HalfBandOversampler::HalfBandOversampler (HalfBandStageDesign stageA, HalfBandStageDesign stageB, HalfBandStageDesign stageC)
{
    designStage (stages[0], stageA);
    designStage (stages[1], stageB);
    designStage (stages[2], stageC);
}

HalfBandOversampler::HalfBandOversampler (const HalfBandCascadeDesign& design)
    : HalfBandOversampler (design.a, design.b, design.c)
{
}

void HalfBandOversampler::designStage (Stage& stage, HalfBandStageDesign design) noexcept
{
    stage.coefficientCount = std::clamp (design.coefficientCount, 0, kMaxCoefficientsPerStage);

    // Designed in double precision; the filters run in single precision.
    std::array<double, kMaxCoefficientsPerStage> designed {};
    if (stage.coefficientCount > 0)
        designHalfBandCoefficients (designed.data(), stage.coefficientCount, design.transitionBandwidth);

    for (size_t i = 0; i < designed.size(); ++i)
        stage.coefficients[i] = (float) designed[i];

    stage.upState = {};
    stage.downState = {};
}

void HalfBandOversampler::reset() noexcept
{
    for (auto& stage : stages)
    {
        stage.upState = {};
        stage.downState = {};
    }
}

namespace
{
// The two chains of one stage with a count fixed at compile time: fully unrolled, so the sections'
// states stay in registers between the two chains; the same operations in the same order as the
// general loop below.
template <int kCount, typename Stage, typename State>
inline void runChains (const Stage& stage, State& state, float& evenChain, float& oddChain) noexcept
{
    for (size_t i = 0; i + 1 < (size_t) kCount; i += 2)
    {
        evenChain = runAllpassSection (stage.coefficients[i], evenChain, state.previousInput[i], state.previousOutput[i]);
        oddChain = runAllpassSection (stage.coefficients[i + 1], oddChain, state.previousInput[i + 1], state.previousOutput[i + 1]);
    }
    if constexpr (kCount % 2 != 0)
        evenChain = runAllpassSection (stage.coefficients[kCount - 1], evenChain, state.previousInput[kCount - 1], state.previousOutput[kCount - 1]);
}

// Advances both chains of a stage through its sections: unrolled for the counts the engine's
// designs use, a loop for any other. The two chains are independent, so they advance side by side.
template <typename Stage, typename State>
inline void runStageChains (const Stage& stage, State& state, float& evenChain, float& oddChain) noexcept
{
    switch (stage.coefficientCount)
    {
        case 8: runChains<8> (stage, state, evenChain, oddChain); return;
        case 4: runChains<4> (stage, state, evenChain, oddChain); return;
        default: break;
    }

    const auto count = (size_t) stage.coefficientCount;
    size_t i = 0;
    for (; i + 1 < count; i += 2)
    {
        evenChain = runAllpassSection (stage.coefficients[i], evenChain, state.previousInput[i], state.previousOutput[i]);
        oddChain = runAllpassSection (stage.coefficients[i + 1], oddChain, state.previousInput[i + 1], state.previousOutput[i + 1]);
    }
    if (i < count)
        evenChain = runAllpassSection (stage.coefficients[i], evenChain, state.previousInput[i], state.previousOutput[i]);
}
} // namespace

void HalfBandOversampler::runUp2 (Stage& stage, float input, float& earlierOutput, float& laterOutput) noexcept
{
    // Locals, not the outputs: the chains stay in registers instead of going through references
    // the compiler must assume may alias the states.
    float evenChain = input;
    float oddChain = input;
    runStageChains (stage, stage.upState, evenChain, oddChain);
    earlierOutput = evenChain;
    laterOutput = oddChain;
}

float HalfBandOversampler::runDown2 (Stage& stage, float earlierInput, float laterInput) noexcept
{
    float evenChain = laterInput;
    float oddChain = earlierInput;
    runStageChains (stage, stage.downState, evenChain, oddChain);
    return 0.5f * (evenChain + oddChain);
}

void HalfBandOversampler::up2 (HalfBandStage stage, float input, float& earlierOutput, float& laterOutput) noexcept
{
    runUp2 (get (stage), guardSample (input), earlierOutput, laterOutput);
}

float HalfBandOversampler::down2 (HalfBandStage stage, float earlierInput, float laterInput) noexcept
{
    return runDown2 (get (stage), guardSample (earlierInput), guardSample (laterInput));
}

void HalfBandOversampler::up4 (float input, std::array<float, 4>& output) noexcept
{
    float atTwice[2];
    runUp2 (stages[0], guardSample (input), atTwice[0], atTwice[1]);
    runUp2 (stages[1], atTwice[0], output[0], output[1]);
    runUp2 (stages[1], atTwice[1], output[2], output[3]);
}

float HalfBandOversampler::down4 (const std::array<float, 4>& input) noexcept
{
    auto& stageB = stages[1];
    const float first = runDown2 (stageB, guardSample (input[0]), guardSample (input[1]));
    const float second = runDown2 (stageB, guardSample (input[2]), guardSample (input[3]));
    return runDown2 (stages[0], first, second);
}

void HalfBandOversampler::up8 (float input, std::array<float, 8>& output) noexcept
{
    float atTwice[2];
    runUp2 (stages[0], guardSample (input), atTwice[0], atTwice[1]);

    float atFourTimes[4];
    runUp2 (stages[1], atTwice[0], atFourTimes[0], atFourTimes[1]);
    runUp2 (stages[1], atTwice[1], atFourTimes[2], atFourTimes[3]);

    for (size_t i = 0; i < 4; ++i)
        runUp2 (stages[2], atFourTimes[i], output[2 * i], output[2 * i + 1]);
}

float HalfBandOversampler::down8 (const std::array<float, 8>& input) noexcept
{
    float atFourTimes[4];
    for (size_t i = 0; i < 4; ++i)
        atFourTimes[i] = runDown2 (stages[2], guardSample (input[2 * i]), guardSample (input[2 * i + 1]));

    const float first = runDown2 (stages[1], atFourTimes[0], atFourTimes[1]);
    const float second = runDown2 (stages[1], atFourTimes[2], atFourTimes[3]);
    return runDown2 (stages[0], first, second);
}

int HalfBandOversampler::getCoefficientCount (HalfBandStage stage) const noexcept
{
    return get (stage).coefficientCount;
}

float HalfBandOversampler::getCoefficient (HalfBandStage stage, int index) const noexcept
{
    const auto& s = get (stage);
    return (index >= 0 && index < s.coefficientCount) ? s.coefficients[(size_t) index] : 0.0f;
}
