#pragma once

#include "engine/dsp/LaneMath.h"

// Cheap approximations used per sample by the oscillator, the filter and the pitch instability:
// the float versions of the lane approximations in LaneMath.h, where each states its accuracy over
// the range the engine uses it in (the tests hold them to it). Inputs outside the useful range are
// clamped rather than allowed to produce undefined integer conversions or NaN.
inline float fastPow2 (float p) noexcept { return lanes::pow2 (p); }
inline float fastLog2 (float x) noexcept { return lanes::log2 (x); }
inline float fastSin (float x) noexcept { return lanes::sin (x); }
inline float fastTan (float w) noexcept { return lanes::tan (w); }
