#pragma once

// The first-order allpass section a + z^-1 / 1 + a z^-1 of the half-band resamplers, at the
// stage's lower rate, written once over a lane type (float, or one section of several resamplers
// or chains side by side): its output from its coefficient, its input and its last input and
// output. Every caller keeps its own history and moves it on (the last input becomes the input, the
// last output the output).
template <typename V>
inline V allpassOutput (V coefficient, V input, V lastInput, V lastOutput) noexcept
{
    return coefficient * (input - lastOutput) + lastInput;
}
