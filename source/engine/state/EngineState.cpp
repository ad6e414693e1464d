/*
 * Keeps the engine's shared parameter values and the audio thread's snapshot of them in step.
 * Listener stores raise parametersChanged; refreshSnapshot takes the flag and copySnapshot copies
 * every watched value at once, which also marks the five control smoothers unsettled.
 * stepControlSmoothers then moves the smoothed copies towards their new targets until one step
 * leaves all five bit for bit unchanged. After that, advanceSmoothersOnly skips them until the
 * next copy or prepare.
 */
#include "engine/state/EngineState.h"

#include <cstdint>
#include <cstring>

namespace
{
// Compares bit patterns rather than values. With ==, a NaN state would never count as settled, and
// -0 and +0 would count as equal; equal bits mean the next step from this state repeats exactly.
bool sameBits (float a, float b) noexcept
{
    std::uint32_t x = 0, y = 0;
    std::memcpy (&x, &a, sizeof (x));
    std::memcpy (&y, &b, sizeof (y));
    return x == y;
}

// Steps a smoother; settled stays true only if the step left its state exactly where it was. The
// step depends on nothing but the state and the target (and the rate), so with both unchanged the
// next step would leave it there again.
float step (OnePoleSmoother& smoother, float target, bool& settled) noexcept
{
    const float before = smoother.getState();
    const float after = smoother.process (target);
    settled = settled && sameBits (before, after);
    return after;
}
} // namespace

EngineState::EngineState() = default;

EngineState::EngineState (std::unique_ptr<MtsClient> mtsClient) : tuning (std::move (mtsClient)) {}

void EngineState::prepare (float rateHz) noexcept
{
    // A zero, negative or NaN rate would give meaningless smoother coefficients, so it falls back
    // to 44100 Hz.
    const float fs = (rateHz > 0.0f && std::isfinite (rateHz)) ? rateHz : 44100.0f;
    for (auto* smoother : { &volumeSmoother, &attackSmoother, &decaySmoother, &sustainSmoother, &fmIntensitySmoother,
                            &keyboardTrackingSmoother })
    {
        smoother->prepare (fs);
        smoother->reset();
    }
    // A new rate changes what a step does, so the five must be stepped again even where their
    // states had stopped moving.
    controlSmoothersSettled = false;
    pitchInstability.prepare (fs);
}

void EngineState::stepControlSmoothers() noexcept
{
    auto& s = snapshot;
    // Starts true and is cleared by any smoother that moves. Every step still runs, because
    // process is called before the && test.
    bool settled = true;
    s.smoothedAttackTimeNorm = step (attackSmoother, s.attackTimeNorm, settled);
    s.smoothedDecayTimeNorm = step (decaySmoother, s.decayTimeNorm, settled);
    s.smoothedSustainLevel = step (sustainSmoother, s.sustainLevel, settled);
    s.smoothedFmIntensityNorm = step (fmIntensitySmoother, s.fmIntensityNorm, settled);
    s.smoothedKeyboardTrackingNorm = step (keyboardTrackingSmoother, s.keyboardTrackingNorm, settled);
    controlSmoothersSettled = settled;
}

void EngineState::copySnapshot() noexcept
{
    controlSmoothersSettled = false; // their targets may have moved
    ++snapshotCopies;
    auto& s = snapshot;
    s.lfoOutputBipolar = lfoValue;
    s.lfoTriangleBipolar = lfoTriangle;
    s.lfoSineBipolar = lfoSine;
    s.attackTimeNorm = attack;
    s.decayTimeNorm = decay;
    s.sustainLevel = sustain;
    s.releaseTimeNorm = release;
    s.fmIntensityNorm = fmIntensity;
    s.keyboardTrackingNorm = keyboardTracking;
    s.pitchBendBipolar = pitchBend;
    s.modulationWheelNorm = modulationWheel;
    s.octaveTransposeSemitones = octaveTranspose;
    s.dcoRangeSemitones = dcoRange;
    s.dcoLfoDepthSemitones = dcoLfoDepth;
    s.fineTuneNorm = fineTune;
    s.benderFilterNorm = benderFilter;
    s.benderDcoNorm = benderDco;
    s.benderModulationNorm = benderModulation;
    s.cutoffNorm = cutoff;
    s.resonanceNorm = resonance;
    s.filterEnvelopeAmountNorm = filterEnvelopeAmount;
    s.filterLfoDepthNorm = filterLfoDepth;
    s.velocityToFilterEnvelopeNorm = velocityEnvelope;
    s.velocityToVolumeNorm = velocityVolume;
    s.portamentoIntensityNorm = portamentoIntensity;
    s.pwmDepthNorm = pwmDepth;
    s.pulseVolume = pulseVolume;
    s.sawVolume = sawVolume;
    s.subOscVolume = subOscVolume;
    s.noiseVolume = noiseVolume;
    s.distortionAmountNorm = distortion;
    // Only the raw target is copied; nextVolumeGain smooths it at the end of each sample.
    s.volumeGain = volume;
    s.portamentoMode = portamentoMode;
    s.pwmMode = pwmMode;
    s.subOscMode = subOscMode;
    s.linearPortamento = portamentoLinear;
    s.filterVolumeCorrection = filterVolumeCorrection;
    s.twelveDbFilter = filter12db;
    s.vcaEnvelopeMode = vcaMode;
    s.envelopeDeclick = adsrDeclick;
    s.fmPulse = fmPulse;
    s.fmSaw = fmSaw;
    s.fmSubOsc = fmSubOsc;
    s.fmNoise = fmNoise;
    s.whiteNoise = whiteNoise;
    s.noiseFloor = noiseFloor;
    s.engineOff = engineOff;
    s.mpeEnabled = mpeEnabled;
}
