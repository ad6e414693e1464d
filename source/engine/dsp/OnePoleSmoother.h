#pragma once

#include <cmath>

// One-pole parameter smoother whose time constant is given in samples at 44.1 kHz and follows the
// sample rate, so a parameter glides over the same time at every rate. A small value type: owners
// keep it by value and call it on one thread at a time.
class OnePoleSmoother
{
public:
    OnePoleSmoother() noexcept = default;

    // amountSamplesAt44k: smoothing time in samples at 44.1 kHz (>= 0).
    explicit OnePoleSmoother (float amountSamplesAt44k) noexcept { setAmount (amountSamplesAt44k); }

    // Steps the state towards the target. Differences within the dead band leave the state where it
    // is, so a settled smoother stops producing denormal-sized steps. A non-finite target is ignored:
    // one NaN or inf from upstream would otherwise stick in the state for good.
    float process (float target) noexcept
    {
        const auto difference = std::abs (target - state);
        if (difference > kDeadBand && std::isfinite (target))
            state = (state * coefficient + target) * reciprocal;
        return state;
    }

    // Re-times the smoother for a new sample rate (Hz, > 0); the state is left as it is. A
    // non-positive or non-finite rate keeps the previous timing.
    void prepare (float newSampleRateHz) noexcept
    {
        if (newSampleRateHz > 0.0f && std::isfinite (newSampleRateHz))
            sampleRateHz = newSampleRateHz;
        updateCoefficient();
    }

    // Back to 0, keeping rate and amount.
    void reset() noexcept { state = 0.0f; }

    // New smoothing time in samples at 44.1 kHz (negative or non-finite counts as 0: no smoothing);
    // clears the state.
    void setAmount (float newAmountSamplesAt44k) noexcept
    {
        amount = (newAmountSamplesAt44k > 0.0f && std::isfinite (newAmountSamplesAt44k)) ? newAmountSamplesAt44k : 0.0f;
        updateCoefficient();
        state = 0.0f;
    }

    // Jumps straight to a value (used where a note start must not glide). Non-finite values are ignored.
    void setState (float newState) noexcept
    {
        if (std::isfinite (newState))
            state = newState;
    }

    float getState() const noexcept { return state; }
    float getAmount() const noexcept { return amount; }
    float getCoefficient() const noexcept { return coefficient; }
    float getSampleRate() const noexcept { return sampleRateHz; }

    static constexpr float kDeadBand = 1.0e-7f;

private:
    void updateCoefficient() noexcept
    {
        // 1/44100 as a single-precision constant, so the scaled time matches at 44.1 kHz exactly.
        coefficient = amount * sampleRateHz * 2.2675737e-5f;
        reciprocal = 1.0f / (coefficient + 1.0f);
    }

    float amount = 0.0f;
    float coefficient = 0.0f;
    float reciprocal = 1.0f;
    float sampleRateHz = 44100.0f;
    float state = 0.0f;
};
