#include "engine/distortion/ZemHardClipper.h"

#include <algorithm>
#include <cmath>

namespace
{
// Below this input step the quotient of antiderivatives loses its precision; the midpoint of the
// two inputs, clipped, is the limit the quotient tends to.
constexpr double kSmallestInputStep = 1e-6;

double clipAntiderivative (double x) noexcept
{
    const double magnitude = std::abs (x);
    return magnitude > 1.0 ? magnitude - 0.5 : 0.5 * x * x;
}
} // namespace

float ZemHardClipper::process (float input) noexcept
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

void ZemHardClipper::reset() noexcept
{
    previousInput = 0.0;
    previousAntiderivative = 0.0;
}
