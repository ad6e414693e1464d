/*
 * Reports whether a ladder core's four stages and previous input are all finite, neither infinite
 * nor NaN.
 */
#include "engine/voice/LadderCore.h"

#include <cmath>

bool LadderCore::isFinite() const noexcept
{
    return std::isfinite (state.stage[0]) && std::isfinite (state.stage[1]) && std::isfinite (state.stage[2]) && std::isfinite (state.stage[3])
           && std::isfinite (state.previousInput);
}
