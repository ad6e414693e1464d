#include "engine/distortion/ZemHardClipper.h"

void ZemHardClipper::reset() noexcept
{
    previousInput = 0.0;
    previousAntiderivative = 0.0;
}
