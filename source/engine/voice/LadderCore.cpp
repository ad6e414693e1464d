#include "engine/voice/LadderCore.h"

#include <cmath>

bool LadderCore::isFinite() const noexcept
{
    return std::isfinite (state.s0) && std::isfinite (state.s1) && std::isfinite (state.s2) && std::isfinite (state.s3)
           && std::isfinite (state.previousInput);
}
