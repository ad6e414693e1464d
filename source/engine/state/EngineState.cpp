#include "engine/state/EngineState.h"

EngineState::EngineState() = default;

EngineState::EngineState (std::unique_ptr<MtsClient> mtsClient) : tuning (std::move (mtsClient)) {}

void EngineState::prepare (float rateHz) noexcept
{
    const float fs = (rateHz > 0.0f && std::isfinite (rateHz)) ? rateHz : 44100.0f;
    for (auto* smoother : { &volumeSmoother, &attackSmoother, &decaySmoother, &sustainSmoother, &fmIntensitySmoother,
                            &keyboardTrackingSmoother })
    {
        smoother->prepare (fs);
        smoother->reset();
    }
    pitchInstability.prepare (fs);
}

void EngineState::advanceParameterSmoothers() noexcept
{
    refreshSnapshot();
    auto& s = snapshot;
    s.smoothedAttackTimeNorm = attackSmoother.process (s.attackTimeNorm);
    s.smoothedDecayTimeNorm = decaySmoother.process (s.decayTimeNorm);
    s.smoothedSustainLevel = sustainSmoother.process (s.sustainLevel);
    s.smoothedFmIntensityNorm = fmIntensitySmoother.process (s.fmIntensityNorm);
    s.smoothedKeyboardTrackingNorm = keyboardTrackingSmoother.process (s.keyboardTrackingNorm);
}

void EngineState::setLfoOutputs (float value, float triangle, float sine) noexcept
{
    lfoValue.storeUnwatched (value);
    lfoTriangle.storeUnwatched (triangle);
    lfoSine.storeUnwatched (sine);
    snapshot.lfoOutputBipolar = value;
    snapshot.lfoTriangleBipolar = triangle;
    snapshot.lfoSineBipolar = sine;
}

void EngineState::copySnapshot() noexcept
{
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
    s.pulseLevel = pulseVolume;
    s.sawLevel = sawVolume;
    s.subOscLevel = subOscVolume;
    s.noiseLevel = noiseVolume;
    s.distortionAmountNorm = distortion;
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
