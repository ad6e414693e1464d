#pragma once

#include <array>

// The arithmetic of one oversampled ladder step, written once over a lane type: plain float for one
// voice, a vector for several side by side (see LadderFilterStep.h). Every lane performs the same
// correctly rounded operations in the same order, so voices stepped together give bit for bit what
// each gives alone.
//
// Each stage is a topology-preserving one-pole low-pass y = (g x + s) / (1 + g) whose gain g is
// shaped by a soft nonlinearity of its own state. Two rewrites keep the loop short without changing
// the result beyond rounding:
// - g and 1 / (1 + g) are never formed: with g = G n / d, the stage needs only a = g / (1 + g) =
//   G n / (d + G n) and rho = 1 / (1 + g) = d / (d + G n), two independent divisions;
// - the state update s += 2 g (x - y) equals s = 2 y - s, because y (1 + g) = g x + s.
// The outputs of the first three stages are taken straight from the loop input x0 through the
// products of the a's, so they do not wait for one another.
namespace ladder
{
// A stage's nonlinearity reads its state less 0.6 of the value before it, shifted by 0.14: the
// shift makes the stage asymmetric, as the bias of a transistor ladder does.
constexpr float kShareOfPrevious = 0.6f;
constexpr float kBias = 0.14f;
// The gain shape t (z) = ((z + 105) z + 200) / ((6 z + 220) z + 200): 1 at rest, falling towards 1/6
// as the stage swings far, so a loud stage slows down as a saturating transistor pair does.
constexpr float kShapeNumeratorLinear = 105.0f;
constexpr float kShapeConstant = 200.0f;
constexpr float kShapeDenominatorSquare = 6.0f;
constexpr float kShapeDenominatorLinear = 220.0f;
// The input saturation c = (y² + 50) / (15 y² + 50): 1 for a quiet loop, falling towards 1/15 as the
// estimate y of the signal at the summing point grows, a soft clip of the ladder's input.
constexpr float kSaturationKnee = 50.0f;
constexpr float kSaturationDepth = 15.0f;
// The estimate takes the last two scaled inputs twice (their sum, twice their mean).
constexpr float kInputEstimateScale = 2.0f;
// Trapezoidal integration: the new state is twice the output less the old state.
constexpr float kTrapezoidal = 2.0f;

template <typename V>
struct State
{
    std::array<V, 4> stage {}; // the four one-pole stages' states
    V previousInput {};        // the scaled ladder input of the previous step
};

template <typename V>
struct StepOutputs
{
    V twoPole;  // after the second stage: 12 dB per octave
    V fourPole; // after the fourth stage: 24 dB per octave
};

// The gain shape of one stage from its state s and the value before it b: fills a = g / (1 + g)
// and rho = 1 / (1 + g) for g = gain × ((z + 105) z + 200) / ((6 z + 220) z + 200), z = o⁴,
// o = s − 0.6 b + 0.14 (the offset makes the stage asymmetric, as in a transistor ladder).
template <typename V>
inline void stageFactors (V s, V b, V gain, V& a, V& rho) noexcept
{
    const V o = s - V (kShareOfPrevious) * b + V (kBias);
    const V o2 = o * o;
    const V z = o2 * o2;
    const V numerator = (z + V (kShapeNumeratorLinear)) * z + V (kShapeConstant);
    const V denominator = (V (kShapeDenominatorSquare) * z + V (kShapeDenominatorLinear)) * z + V (kShapeConstant);
    const V gn = gain * numerator;
    const V total = denominator + gn;
    a = gn / total;
    rho = denominator / total;
}

// The input saturation c of one step, from an estimate of the signal at the loop's summing point:
// p and v are the previous and the new scaled input, lastStage the fourth stage's state.
template <typename V>
inline V inputSaturation (V p, V v, V lastStage, V loopFactor) noexcept
{
    const V y = loopFactor * lastStage + V (kInputEstimateScale) * (p + v) + V (kBias);
    const V yy = y * y;
    return (yy + V (kSaturationKnee)) / (V (kSaturationDepth) * yy + V (kSaturationKnee));
}

// The four stage outputs of one step.
template <typename V>
struct StageOutputs
{
    V y0, y1, y2, y3;
};

// Solves the loop of one step from the stages' factors a0..a3, their states' shares rho_k × s_k,
// the input saturation c, the input v and the loop gain. Stage k's output is (product of a0..ak)
// x0 + pk, where pk collects the states' shares.
template <typename V>
inline StageOutputs<V> solveLoop (const V (&a)[4], const V (&shares)[4], V c, V v, V feedback) noexcept
{
    const V p0 = shares[0];
    const V p1 = a[1] * p0 + shares[1];
    const V p2 = a[2] * p1 + shares[2];
    const V p3 = a[3] * p2 + shares[3];
    const V a01 = a[0] * a[1];
    const V a012 = a01 * a[2];
    const V a0123 = a012 * a[3];

    // Closed-form solution of the loop x0 = c (v − feedback × y3), y3 = a0123 x0 + p3.
    const V gamma = c * a0123;
    const V y3 = (p3 + gamma * v) / (V (1.0f) + feedback * gamma);
    const V x0 = c * (v - feedback * y3);
    return { a[0] * x0 + p0, a01 * x0 + p1, a012 * x0 + p2, y3 };
}

// One step for input v (already scaled), prewarped stage gain `gain`, loop gain `feedback` and the
// loop factor that estimates the signal at the summing point for the input saturation. Each lane
// of V is a ladder of its own.
template <typename V>
inline StepOutputs<V> step (State<V>& st, V v, V gain, V feedback, V loopFactor) noexcept
{
    const V p = st.previousInput;
    st.previousInput = v;
    const V c = inputSaturation (p, v, st.stage[3], loopFactor);

    V a[4], rho[4];
    stageFactors (st.stage[0], c, gain, a[0], rho[0]);
    stageFactors (st.stage[1], st.stage[0], gain, a[1], rho[1]);
    stageFactors (st.stage[2], st.stage[1], gain, a[2], rho[2]);
    stageFactors (st.stage[3], st.stage[2], gain, a[3], rho[3]);
    const V shares[4] { rho[0] * st.stage[0], rho[1] * st.stage[1], rho[2] * st.stage[2], rho[3] * st.stage[3] };

    const auto y = solveLoop (a, shares, c, v, feedback);
    st.stage[0] = V (kTrapezoidal) * y.y0 - st.stage[0];
    st.stage[1] = V (kTrapezoidal) * y.y1 - st.stage[1];
    st.stage[2] = V (kTrapezoidal) * y.y2 - st.stage[2];
    st.stage[3] = V (kTrapezoidal) * y.y3 - st.stage[3];
    return { y.y1, y.y3 };
}

} // namespace ladder
