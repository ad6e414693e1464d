#include "engine/state/EngineState.h"

EngineState::EngineState() = default;

EngineState::EngineState (std::unique_ptr<MtsClient> mtsClient) : tuning (std::move (mtsClient)) {}

void EngineState::setSampleRate (float rateHz) noexcept
{
    const float fs = (rateHz > 0.0f && std::isfinite (rateHz)) ? rateHz : 44100.0f;
    for (auto* smoother : { &volumeSmoother, &attackSmoother, &decaySmoother, &sustainSmoother, &fmIntensitySmoother,
                            &keyboardTrackingSmoother })
        smoother->setSampleRate (fs);
    pitchInstability.setSampleRate (fs);
}

void EngineState::advanceParameterSmoothers() noexcept
{
    smoothedAttack = attackSmoother.process (attack);
    smoothedDecay = decaySmoother.process (decay);
    smoothedSustain = sustainSmoother.process (sustain);
    smoothedFmIntensity = fmIntensitySmoother.process (fmIntensity);
    smoothedKeyboardTracking = keyboardTrackingSmoother.process (keyboardTracking);
}
