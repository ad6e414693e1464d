#pragma once

#include <array>

// The four-stage ladder itself, run at four times the voice's sample rate. Each stage is a
// topology-preserving one-pole low-pass whose gain is shaped by a soft nonlinearity of its own
// state; the feedback loop around the four stages is solved in closed form for every step, so the
// resonance has no extra sample of delay and stays in tune up to the top of the range.
struct LadderCore
{
    struct Outputs
    {
        float twoPole;  // after the second stage: 12 dB per octave
        float fourPole; // after the fourth stage: 24 dB per octave
    };

    // One oversampled step. gain: the prewarped stage gain G; feedback: the loop gain k;
    // firstLoopFactor: the loop factor used to estimate the loop for the input saturation.
    Outputs step (float v, float gain, float feedback, float loopFactor) noexcept;

    void reset() noexcept
    {
        stage = {};
        previousInput = 0.0f;
    }

    bool isFinite() const noexcept;

    std::array<float, 4> stage {};
    float previousInput = 0.0f;
};
