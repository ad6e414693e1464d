#pragma once

#include "VoiceTestRig.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

// A fixed set of voice renderings that together reach every oscillator source and sub mode, both
// filter slopes with resonance up to the clamp of the cutoff, FM from each source, keyboard
// tracking, both VCA modes, retriggers, legato glides in both curves and the silent run-on between
// notes. The sound of the voice is pinned by comparing these renderings with stored ones, so any
// speed work on the voice can prove it left the output alone.
namespace voice_reference
{
constexpr int kScenarioSamples = 12000;
constexpr int kStoredStride = 29; // every 29th sample is stored: about 400 values per scenario

struct Scenario
{
    const char* name;
    float sampleRateHz;
    std::function<void (VoiceTestRig&)> configure;
    int firstNote, secondNote;
    bool secondNoteSlides; // the first note asks for the next to slide legato
};

inline std::vector<Scenario> scenarios()
{
    using Rig = VoiceTestRig;
    return {
        { "saw24Resonant", 44100.0f,
          [] (Rig& r) {
              r.state.cutoff = 0.45f;
              r.state.resonance = 0.75f;
              r.state.filterEnvelopeAmount = 0.3f;
              r.state.velocityEnvelope = 0.2f;
              Rig::setControl (r.state.attackSmoother, r.state.attack, 0.05f);
              Rig::setControl (r.state.decaySmoother, r.state.decay, 0.3f);
              Rig::setControl (r.state.sustainSmoother, r.state.sustain, 0.6f);
              r.state.release = 0.1f;
          },
          45, 52, false },
        { "pulsePwmLfo12dBCorrected", 48000.0f,
          [] (Rig& r) {
              r.state.sawVolume = 0.0f;
              r.state.pulseVolume = 1.0f;
              r.state.pwmMode = PwmMode::lfo;
              r.state.pwmDepth = 0.8f;
              r.state.filter12db = true;
              r.state.resonance = 0.9f;
              r.state.filterVolumeCorrection = true;
              r.state.filterLfoDepth = 0.3f;
              r.state.cutoff = 0.55f;
              r.state.release = 0.05f;
          },
          60, 67, false },
        { "subNoiseFmTracking", 44100.0f,
          [] (Rig& r) {
              r.state.sawVolume = 0.3f;
              r.state.subOscVolume = 0.8f;
              r.state.subOscMode = SubOscMode::twoOctavesDownPulses;
              r.state.noiseVolume = 0.5f;
              r.state.noiseFloor = true;
              r.state.fmSubOsc = true;
              Rig::setControl (r.state.fmIntensitySmoother, r.state.fmIntensity, 0.6f);
              Rig::setControl (r.state.keyboardTrackingSmoother, r.state.keyboardTracking, 1.0f);
              r.state.cutoff = 0.5f;
              r.state.resonance = 0.5f;
              r.state.release = 0.08f;
          },
          36, 84, false },
        { "subOctavesWhiteNoiseEnvelopePwm", 44100.0f,
          [] (Rig& r) {
              r.state.sawVolume = 0.0f;
              r.state.pulseVolume = 0.6f;
              r.state.pwmMode = PwmMode::envelope;
              r.state.pwmDepth = 1.0f;
              r.state.subOscVolume = 0.7f;
              r.state.subOscMode = SubOscMode::twoOctavesDown;
              r.state.noiseVolume = 0.3f;
              r.state.whiteNoise = true;
              r.state.fmNoise = true;
              Rig::setControl (r.state.fmIntensitySmoother, r.state.fmIntensity, 0.4f);
              r.state.filterEnvelopeAmount = 0.5f;
              Rig::setControl (r.state.decaySmoother, r.state.decay, 0.2f);
              Rig::setControl (r.state.sustainSmoother, r.state.sustain, 0.3f);
              r.state.cutoff = 0.4f;
              r.state.resonance = 0.6f;
              r.state.release = 0.03f;
          },
          50, 43, false },
        { "glideExponentialLegato", 44100.0f,
          [] (Rig& r) {
              r.state.portamentoMode = PortamentoMode::on;
              r.state.portamentoIntensity = 0.5f;
              r.state.cutoff = 0.6f;
              r.state.resonance = 0.4f;
              r.state.pulseVolume = 0.5f;
              r.state.release = 0.1f;
          },
          48, 60, true },
        { "glideLinearAutoBendAndVibrato", 44100.0f,
          [] (Rig& r) {
              r.state.portamentoMode = PortamentoMode::automatic;
              r.state.portamentoLinear = true;
              r.state.portamentoIntensity = 0.6f;
              r.state.modulationWheel = 0.5f;
              r.state.benderModulation = 0.3f;
              r.state.pitchBend = 0.25f;
              r.state.benderDco = 0.1667f;
              r.state.benderFilter = 0.2f;
              r.state.dcoLfoDepth = 0.5f;
              r.state.fmSaw = true;
              Rig::setControl (r.state.fmIntensitySmoother, r.state.fmIntensity, 0.2f);
              r.state.cutoff = 0.5f;
              r.state.resonance = 0.8f;
              r.state.release = 0.1f;
          },
          55, 62, true },
        { "gateModeDeclickClampedCutoff", 44100.0f,
          [] (Rig& r) {
              r.state.vcaMode = false;
              r.state.adsrDeclick = true;
              r.state.cutoff = 1.0f;
              r.state.filterEnvelopeAmount = 1.0f;
              r.state.resonance = 1.0f;
              r.state.velocityVolume = 0.5f;
              r.state.subOscVolume = 0.5f;
              r.state.subOscMode = SubOscMode::oneOctaveDown;
              r.state.fmPulse = true;
              r.state.pulseVolume = 0.2f;
              Rig::setControl (r.state.fmIntensitySmoother, r.state.fmIntensity, 1.0f);
          },
          72, 79, false },
        { "highNoteOctaveUpAt96k", 96000.0f,
          [] (Rig& r) {
              r.state.octaveTranspose = 12.0f;
              r.state.cutoff = 0.9f;
              r.state.resonance = 0.3f;
              r.state.filterEnvelopeAmount = 0.4f;
              r.state.pulseVolume = 0.5f;
              r.state.pwmMode = PwmMode::manual;
              r.state.pwmDepth = 0.5f;
              Rig::setControl (r.state.keyboardTrackingSmoother, r.state.keyboardTracking, 0.5f);
              r.state.release = 0.02f;
          },
          96, 100, false },
    };
}

// Drives one scenario: a note at the start, a second note (retriggered, or legato with a slide)
// at sample 3000, a release at 7000 and the first note again at 10000, after the release and
// part of the run-on. The LFO follows a fixed 3.1 Hz sine and triangle.
inline std::vector<float> renderScenario (const Scenario& scenario)
{
    VoiceTestRig rig (scenario.sampleRateHz);
    scenario.configure (rig);

    std::vector<float> out ((size_t) kScenarioSamples);
    for (int i = 0; i < kScenarioSamples; ++i)
    {
        const double lfoPhase = 3.1 * (double) i / (double) scenario.sampleRateHz;
        const double fraction = lfoPhase - std::floor (lfoPhase);
        rig.state.lfoSine = (float) std::sin (6.283185307179586 * lfoPhase);
        rig.state.lfoValue = rig.state.lfoSine;
        rig.state.lfoTriangle = (float) (fraction < 0.5 ? 4.0 * fraction - 1.0 : 3.0 - 4.0 * fraction);

        if (i == 0)
            rig.voice.noteOn (scenario.firstNote, scenario.firstNote, scenario.secondNoteSlides, 0.8f, scenario.secondNoteSlides);
        else if (i == 3000)
            rig.voice.noteOn (scenario.secondNote, scenario.secondNote, false, 0.6f, false);
        else if (i == 7000)
            rig.voice.releaseWithEcho();
        else if (i == 10000)
            rig.voice.noteOn (scenario.firstNote, scenario.firstNote, false, 1.0f, false);

        out[(size_t) i] = rig.renderSample();
        rig.midi.reset();
    }
    return out;
}
} // namespace voice_reference
