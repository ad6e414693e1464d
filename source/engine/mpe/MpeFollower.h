#pragma once

// Smooths one expression dimension (pressure or timbre) of a note: the value rises linearly to
// its target within riseTime and falls exponentially towards it with time constant fallTime, so
// a quick press is felt at once while a release decays without a click.
struct MpeFollower
{
    float sampleRate = 44100.0f;
    float riseTime = 0.0f;          // ms
    float fallTime = 0.0f;          // ms
    float riseStep = 1.0f;          // linear increase per sample
    float fallCoefficient = 0.0f;   // remaining distance kept per sample
    float value = 0.0f;

    MpeFollower() noexcept { updateCoefficients(); }

    /** Sets both times in ms and recomputes the step and the coefficient. */
    void setTimes (float riseTimeMs, float fallTimeMs) noexcept;

    /** Takes a new sample rate in Hz (0 or less gives an instant rise and a fall of e^-1 per
        sample) and recomputes the step and the coefficient from the stored times. */
    void prepare (float newSampleRateHz) noexcept;

    /** One sample towards target. */
    void advanceTowards (float target) noexcept
    {
        // A settled follower (nearly always) takes one comparison instead of two.
        if (value == target)
            return;
        if (value < target)
        {
            value += riseStep;
            if (value > target)
                value = target;
        }
        else if (value > target)
        {
            value = target + (value - target) * fallCoefficient;
        }
    }

private:
    void updateCoefficients() noexcept;
};
