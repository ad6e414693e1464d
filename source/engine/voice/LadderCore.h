#pragma once

#include "engine/voice/LadderMath.h"

// The four-stage ladder itself, run at four times the voice's sample rate. Each stage is a
// topology-preserving one-pole low-pass whose gain is shaped by a soft nonlinearity of its own
// state; the feedback loop around the four stages is solved in closed form for every step, so the
// resonance has no extra sample of delay and stays in tune up to the top of the range. The
// arithmetic lives in LadderMath.h, shared with the path that steps four voices' ladders at once.
struct LadderCore
{
    using Outputs = ladder::StepOutputs<float>;

    // One oversampled step. gain: the prewarped stage gain G; feedback: the loop gain k;
    // loopFactor: the factor that estimates the loop for the input saturation.
    Outputs step (float v, float gain, float feedback, float loopFactor) noexcept
    {
        return ladder::step (state, v, gain, feedback, loopFactor);
    }

    void reset() noexcept { state = {}; }

    bool isFinite() const noexcept;

    ladder::State<float> state;
};
