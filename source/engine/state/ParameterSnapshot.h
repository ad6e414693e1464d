#pragma once

#include "engine/state/EngineModes.h"

// A plain copy of the engine values that the voices, the distortion and the master volume read
// every sample. The audio thread copies it from the engine state's atomics whenever one of them
// changed (at the first sample after a parameter change, also one a MIDI event makes inside a
// block) and writes the values it makes itself each sample (the LFO outputs, the smoothed
// controls) straight into it; the voices then read plain fields the compiler may keep in registers.
// Audio thread only.
struct ParameterSnapshot
{
    // Made by the audio thread every sample.
    float lfoOutputBipolar = 0.0f;   // the LFO as it modulates: -1..1
    float lfoTriangleBipolar = 0.0f; // -1..1
    float lfoSineBipolar = 0.0f;     // -1..1
    float smoothedAttackTimeNorm = 0.0f;
    float smoothedDecayTimeNorm = 0.0f;
    float smoothedSustainLevel = 0.0f;
    float smoothedFmIntensityNorm = 0.0f;
    float smoothedKeyboardTrackingNorm = 0.0f;

    // Copied from the engine state.
    float attackTimeNorm = 0.0f;   // envelope time controls 0..1 (the envelope scales them by the rate)
    float decayTimeNorm = 0.0f;
    float sustainLevel = 0.0f;     // 0..1
    float releaseTimeNorm = 0.0f;  // not smoothed
    float fmIntensityNorm = 0.0f;
    float keyboardTrackingNorm = 0.0f;
    float pitchBendBipolar = 0.0f;         // -1..1; in MPE mode also the master bend
    float modulationWheelNorm = 0.0f;      // 0..1
    float octaveTransposeSemitones = 0.0f; // -12, 0 or 12
    float dcoRangeSemitones = 0.0f;        // -24, -12, 0 or 12
    float dcoLfoDepthSemitones = 0.0f;     // 0..24
    float fineTuneNorm = 0.0f;             // raw; the voice uses it - 0.5 semitones
    float benderFilterNorm = 0.0f;
    float benderDcoNorm = 0.0f;            // 12 × this is the bend range in semitones
    float benderModulationNorm = 0.0f;
    float cutoffNorm = 0.0f;               // raw "filtercutoff" 0..1
    float resonanceNorm = 0.0f;            // 0..1
    float filterEnvelopeAmountNorm = 0.0f;
    float filterLfoDepthNorm = 0.0f;       // 0..0.5
    float velocityToFilterEnvelopeNorm = 0.0f;
    float velocityToVolumeNorm = 0.0f;
    float portamentoIntensityNorm = 0.0f;
    float pwmDepthNorm = 0.0f;             // 0..1
    float pulseVolume = 0.0f, sawVolume = 0.0f, subOscVolume = 0.0f, noiseVolume = 0.0f;
    float distortionAmountNorm = 0.0f;     // raw "distortionamount"
    float volumeGain = 0.0f;               // master gain 0..136.8
    PortamentoMode portamentoMode = PortamentoMode::automatic;
    PwmMode pwmMode = PwmMode::envelope;
    SubOscMode subOscMode = SubOscMode::twoOctavesDownPulses;
    bool linearPortamento = false;
    bool filterVolumeCorrection = false;
    bool twelveDbFilter = false;           // two-pole output
    bool vcaEnvelopeMode = false;          // false "Gate", true "Envelope"
    bool envelopeDeclick = false;
    bool fmPulse = false, fmSaw = false, fmSubOsc = false, fmNoise = false;
    bool whiteNoise = false;
    bool noiseFloor = false;
    bool engineOff = false;                // the voices render silence
    bool mpeEnabled = false;

    // Takes the values made every sample from another snapshot, leaving the copied ones.
    void takeValuesMadeEverySample (const ParameterSnapshot& from) noexcept
    {
        lfoOutputBipolar = from.lfoOutputBipolar;
        lfoTriangleBipolar = from.lfoTriangleBipolar;
        lfoSineBipolar = from.lfoSineBipolar;
        smoothedAttackTimeNorm = from.smoothedAttackTimeNorm;
        smoothedDecayTimeNorm = from.smoothedDecayTimeNorm;
        smoothedSustainLevel = from.smoothedSustainLevel;
        smoothedFmIntensityNorm = from.smoothedFmIntensityNorm;
        smoothedKeyboardTrackingNorm = from.smoothedKeyboardTrackingNorm;
    }
};
