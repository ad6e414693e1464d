#pragma once

#include <algorithm>
#include <cmath>

// Hard clipper at +-1 with first-order antiderivative anti-aliasing: each output is the mean of
// the clip curve over the straight line between the previous and the current input, which is the
// difference of the curve's antiderivative divided by the input step. Inside +-1 that mean is the
// average of the two inputs, a half-sample delay without distortion. Arithmetic is in double
// precision because the division subtracts two nearly equal antiderivatives.
class ZemHardClipper
{
public:
    virtual ~ZemHardClipper() = default;

    // One sample; returns a value in -1..1. Inline: the distortion runs it eight times a sample,
    // and inlined the two states stay in registers from one call to the next.
    float process (float input) noexcept;

    // process over count samples in time order, in place: the same results, four samples at a time in
    // AVX lanes where the processor has them (each lane computes what process computes; the
    // division, which bounds the clipper's speed, then serves four samples). Two lanes of SSE2 gain
    // no time over the plain loop, so without AVX it is that loop.
    void processRun (float* samples, int count) noexcept;

    void reset() noexcept;

    // Whether the previous input and its antiderivative are exactly zero (either sign): then an
    // input of zero gives zero (its step is below kSmallestInputStep, so no division runs).
    bool atRest() const noexcept { return previousInput == 0.0 && previousAntiderivative == 0.0; }

private:
    // processRun four samples at a time in AVX lanes, as far as whole fours go; returns how many it
    // processed. Built for AVX in a file of its own: call only where cpuLanes::avxInUse().
    int processQuadsAvx (float* samples, int count) noexcept;

    // Below this input step the quotient of antiderivatives loses its precision; the midpoint of
    // the two inputs, clipped, is the limit the quotient tends to.
    static constexpr double kSmallestInputStep = 1e-6;

    static double clipAntiderivative (double x) noexcept
    {
        const double magnitude = std::abs (x);
        return magnitude > 1.0 ? magnitude - 0.5 : 0.5 * x * x;
    }

    double previousInput = 0.0;
    double previousAntiderivative = 0.0;
};

inline float ZemHardClipper::process (float input) noexcept
{
    const double x = input;
    const double antiderivative = clipAntiderivative (x);
    const double step = x - previousInput;

    const double output = std::abs (step) < kSmallestInputStep
                              ? std::clamp ((x + previousInput) * 0.5, -1.0, 1.0)
                              : (antiderivative - previousAntiderivative) / step;

    previousInput = x;
    previousAntiderivative = antiderivative;
    return (float) output;
}
