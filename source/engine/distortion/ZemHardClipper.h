#pragma once

// Hard clipper at +-1 with first-order antiderivative anti-aliasing: each output is the mean of
// the clip curve over the straight line between the previous and the current input, which is the
// difference of the curve's antiderivative divided by the input step. Inside +-1 that mean is the
// average of the two inputs, a half-sample delay without distortion. Arithmetic is in double
// precision because the division subtracts two nearly equal antiderivatives.
class ZemHardClipper
{
public:
    virtual ~ZemHardClipper() = default;

    // One sample; returns a value in -1..1.
    float process (float input) noexcept;

    void reset() noexcept;

private:
    double previousInput = 0.0;
    double previousAntiderivative = 0.0;
};
