#pragma once

// The parts of a voice's sample, inlined where they run: the reference step
// (SynthVoice::renderVoiceSample) and the block renderer's stages (VoiceBlock) run the same code.
// Only those two include it.

#include "engine/voice/SynthVoice.h"

#include "engine/mpe/ZemMpeProcessor.h"
#include "engine/state/EngineState.h"

#include <algorithm>
#include <cmath>

// Forces inlining where a function's values must stay in its callers' registers.
#if defined(__GNUC__) || defined(__clang__)
    #define ZEM_VOICE_INLINE inline __attribute__ ((always_inline))
#else
    #define ZEM_VOICE_INLINE inline
#endif

namespace
{
constexpr double kRunOnSeconds = 0.22675736961451248; // 10000 samples at 44.1 kHz

// Semitones per unit of the bend and modulation depths: a depth of 1 moves the pitch an octave.
constexpr float kSemitonesPerDepth = 12.0f;
// The fine-tune control is centred: 0.5 is in tune.
constexpr float kFineTuneCentre = 0.5f;

// The amplifier's level follows velocity within 4 samples (at 44.1 kHz), but MPE pressure and
// timbre over 800: they move continuously and would zipper.
constexpr float kLevelSmoothingSamples = 4.0f;
constexpr float kMpeLevelSmoothingSamples = 800.0f;

// The de-click switch lengthens attack and release a little (and ends the quick release at once).
constexpr double kDeclickTime = 0.0015;
// The smallest times of the amplitude envelope in "Envelope" mode, and of the release in "Gate" mode
// (added to half the de-click time): a segment never takes a single sample, which would click.
constexpr double kShortestAmpTime = 0.0001;
constexpr double kShortestGateRelease = 0.00005;
// The filter envelope's smallest attack, and its smallest release in each amplifier mode: slightly
// slower than the amplifier's, so the filter never closes before the sound has faded.
constexpr double kShortestFilterAttack = 0.00017;
constexpr double kShortestFilterReleaseEnvelopeMode = 0.00014;
constexpr double kShortestFilterReleaseGateMode = 0.00028;
// The amplifier ignores the envelope's last 2 %: the long tail that the release approaches slowly
// is cut to silence.
constexpr double kEnvelopeThreshold = 0.02;

float crossfade (const MpeNoteState& e, float amount) noexcept
{
    const float p = e.pressureFollower.value;
    const float t = e.timbreFollower.value;
    return (t - p) * amount + p;
}
} // namespace

// Each value where it is used: a lone voice then keeps only what its sample needs in registers.
// Every formula of the voice's sample that reads nothing but the snapshot is here, once.
struct SynthVoice::LiveValues
{
    const ParameterSnapshot& es;

    const ParameterSnapshot& snapshot() const noexcept { return es; }
    bool engineOff() const noexcept { return es.engineOff; }
    bool mpeEnabled() const noexcept { return es.mpeEnabled; }
    bool mtsEnabled (const TuningTable& tuning) const noexcept { return tuning.mtsEnabled; }

    // The envelopes' controls.
    double attackControl() const noexcept { return (double) es.smoothedAttackTimeNorm; }
    double decayControl() const noexcept { return (double) es.smoothedDecayTimeNorm; }
    double sustainLevel() const noexcept { return (double) es.smoothedSustainLevel; }
    double decayFloor() const noexcept { return AdsrEnvelope::decayFloorFor (sustainLevel()); }
    double filterAttack() const noexcept { return (double) es.smoothedAttackTimeNorm + kShortestFilterAttack; }
    double filterRelease() const noexcept
    {
        return (double) es.releaseTimeNorm + (es.vcaEnvelopeMode ? kShortestFilterReleaseEnvelopeMode : kShortestFilterReleaseGateMode);
    }
    bool vcaEnvelopeMode() const noexcept { return es.vcaEnvelopeMode; }
    bool envelopeDeclick() const noexcept { return es.envelopeDeclick; }
    double declickTime() const noexcept { return es.envelopeDeclick ? kDeclickTime : 0.0; }
    // The amplitude envelope's attack before its per-voice part, and its release ("Envelope" mode).
    double ampAttackOffset() const noexcept { return declickTime() + kShortestAmpTime; }
    double ampRelease() const noexcept { return (double) es.releaseTimeNorm + declickTime() + kShortestAmpTime; }
    double gateRelease() const noexcept { return 0.5 * declickTime() + kShortestGateRelease; }
    // "Gate" mode: an almost rectangular envelope, full level while the gate is open.
    bool ampDeClick() const noexcept { return es.vcaEnvelopeMode ? es.envelopeDeclick : true; }
    double ampSustain() const noexcept { return es.vcaEnvelopeMode ? sustainLevel() : 1.0; }
    double ampDecayFloor() const noexcept { return es.vcaEnvelopeMode ? decayFloor() : AdsrEnvelope::decayFloorFor (1.0); }
    float levelSmoothingAmount() const noexcept { return es.mpeEnabled ? kMpeLevelSmoothingSamples : kLevelSmoothingSamples; }

    // Pitch: the modulation wheel's vibrato, and the oscillator's fine tune and LFO depth.
    float pitchModulation() const noexcept { return kSemitonesPerDepth * es.modulationWheelNorm * es.lfoSineBipolar * es.benderModulationNorm; }
    float oscillatorOffset() const noexcept { return es.fineTuneNorm - kFineTuneCentre + es.dcoLfoDepthSemitones * es.lfoOutputBipolar; }
    // The master-channel bend reaches the voice twice in MPE mode (the record and the pitch wheel);
    // it must count once.
    float bendTarget (const MpeNoteState& e) const noexcept
    {
        return es.benderDcoNorm * kSemitonesPerDepth * e.masterBendForPitch (es.pitchBendBipolar, es.mpeEnabled);
    }

    float velocityVolume() const noexcept { return es.velocityToVolumeNorm; }
    float levelFloor() const noexcept { return 1.0f - es.velocityToVolumeNorm; }

    // The filter: its LFO modulation, its FM source and its settings.
    float filterModulation() const noexcept { return es.filterLfoDepthNorm * es.lfoOutputBipolar; }
    // Which FM source the filter reads: 0 none, 1 the pulse, 2 the saw, 3 the sub, 4 the noise.
    int fmChoice() const noexcept { return es.fmPulse ? 1 : es.fmSaw ? 2 : es.fmSubOsc ? 3 : es.fmNoise ? 4 : 0; }
    float fmSource (const Dco& dco) const noexcept
    {
        // Only one FM source is used: the first that is switched on.
        if (es.fmPulse)
            return dco.getPulseOut();
        if (es.fmSaw)
            return dco.getSawOut();
        if (es.fmSubOsc)
            return dco.getSubOut();
        if (es.fmNoise)
            return dco.getNoiseOut();
        return 0.0f;
    }
    FilterSettings filterSettings() const noexcept
    {
        FilterSettings settings;
        settings.fmIntensity = es.smoothedFmIntensityNorm;
        settings.keyboardTracking = es.smoothedKeyboardTrackingNorm;
        settings.resonance = es.resonanceNorm;
        settings.volumeCorrection = es.filterVolumeCorrection;
        settings.twelveDb = es.twelveDbFilter;
        return settings;
    }
};

// The same values worked out once for all voices of a sample. What only an envelope outside its
// decay and sustain reads (rarely, and then for one voice) is worked out where it is used.
struct SynthVoice::SharedValues
{
    SharedValues (const ParameterSnapshot& snapshot, const TuningTable& tuning) noexcept
        : live { snapshot }
    {
        off = live.engineOff();
        mpe = live.mpeEnabled();
        mts = live.mtsEnabled (tuning);
        decay = live.decayControl();
        sustain = live.sustainLevel();
        sustainFloor = live.decayFloor();
        ampSustainLevel = live.ampSustain();
        ampFloor = live.ampDecayFloor();
        levelAmount = live.levelSmoothingAmount();
        pitchModulationSemitones = live.pitchModulation();
        oscillatorOffsetSemitones = live.oscillatorOffset();
        bendScale = snapshot.benderDcoNorm * kSemitonesPerDepth;
        wheelBend = bendScale * snapshot.pitchBendBipolar;
        velocityVolumeAmount = live.velocityVolume();
        levelFloorValue = live.levelFloor();
        filterModulationValue = live.filterModulation();
        fmSourceChoice = live.fmChoice();
        settings = live.filterSettings();
    }

    const ParameterSnapshot& snapshot() const noexcept { return live.es; }
    bool engineOff() const noexcept { return off; }
    bool mpeEnabled() const noexcept { return mpe; }
    bool mtsEnabled (const TuningTable&) const noexcept { return mts; }
    double attackControl() const noexcept { return live.attackControl(); }
    double decayControl() const noexcept { return decay; }
    double sustainLevel() const noexcept { return sustain; }
    double decayFloor() const noexcept { return sustainFloor; }
    double filterAttack() const noexcept { return live.filterAttack(); }
    double filterRelease() const noexcept { return live.filterRelease(); }
    bool vcaEnvelopeMode() const noexcept { return live.vcaEnvelopeMode(); }
    bool envelopeDeclick() const noexcept { return live.envelopeDeclick(); }
    double declickTime() const noexcept { return live.declickTime(); }
    double ampAttackOffset() const noexcept { return live.ampAttackOffset(); }
    double ampRelease() const noexcept { return live.ampRelease(); }
    double gateRelease() const noexcept { return live.gateRelease(); }
    bool ampDeClick() const noexcept { return live.ampDeClick(); }
    double ampSustain() const noexcept { return ampSustainLevel; }
    double ampDecayFloor() const noexcept { return ampFloor; }
    float levelSmoothingAmount() const noexcept { return levelAmount; }
    float pitchModulation() const noexcept { return pitchModulationSemitones; }
    float oscillatorOffset() const noexcept { return oscillatorOffsetSemitones; }
    // The live formula's product, in its order: (depth * 12) * bend.
    float bendTarget (const MpeNoteState& e) const noexcept { return mpe ? bendScale * e.masterBend : wheelBend; }
    float velocityVolume() const noexcept { return velocityVolumeAmount; }
    float levelFloor() const noexcept { return levelFloorValue; }
    float filterModulation() const noexcept { return filterModulationValue; }
    int fmChoice() const noexcept { return fmSourceChoice; }
    const FilterSettings& filterSettings() const noexcept { return settings; }

    LiveValues live;
    bool off, mpe, mts;
    double decay, sustain, sustainFloor, ampSustainLevel, ampFloor;
    float levelAmount, pitchModulationSemitones, oscillatorOffsetSemitones, bendScale, wheelBend, velocityVolumeAmount, levelFloorValue,
        filterModulationValue;
    int fmSourceChoice;
    FilterSettings settings;
};

struct SynthVoice::PlainValues : SharedValues
{
    using SharedValues::SharedValues;

    static bool covers (const ParameterSnapshot& es, const TuningTable& tuning) noexcept
    {
        return ! es.engineOff && ! es.mpeEnabled && ! tuning.mtsEnabled && ! (es.fmPulse || es.fmSaw || es.fmSubOsc || es.fmNoise);
    }

    static constexpr bool engineOff() noexcept { return false; }
    static constexpr bool mpeEnabled() noexcept { return false; }
    static constexpr bool mtsEnabled (const TuningTable&) noexcept { return false; }
    static constexpr float levelSmoothingAmount() noexcept { return kLevelSmoothingSamples; }
    float bendTarget (const MpeNoteState&) const noexcept { return wheelBend; }
    static constexpr int fmChoice() noexcept { return 0; }
};

template <typename Values>
inline float SynthVoice::cutoffTarget (const Values& values) const noexcept
{
    const auto& es = values.snapshot();
    const float p = expression->pressureFollower.value;
    const float t = expression->timbreFollower.value;
    const float crossfade1 = expression->settings != nullptr ? expression->settings->crossfade1.load (std::memory_order_relaxed) : 1.0f;
    return (p + es.pitchBendBipolar + (t - p) * crossfade1) * es.benderFilterNorm + es.cutoffNorm;
}

template <typename Values>
inline float SynthVoice::mtsRetuning (const Values& values) const noexcept
{
    const auto& tuning = engineState->tuning;
    return values.mtsEnabled (tuning) ? tuning.mtsRetuningSemitones (tuningNote) : 0.0f;
}

template <typename Values>
inline float SynthVoice::filterCutoffControl (const Values& values, const SampleStart& start) const noexcept
{
    const auto& es = values.snapshot();
    const float envelopeAmount = es.velocityToFilterEnvelopeNorm * velocity + es.filterEnvelopeAmountNorm;
    return values.filterModulation() + start.cutoffControl + envelopeAmount * start.filterEnvelope;
}

template <typename Values>
inline void SynthVoice::prepareFilter (const Values& values, const SampleStart& start, float* coefficientInputs, std::size_t stride) noexcept
{
    const float m = filterCutoffControl (values, start);
    filter.prepareCoefficientInputs (m, start.pitch, values.filterSettings(), coefficientInputs, stride);
}

template <typename Values>
inline float SynthVoice::levelTarget (const Values& values) const noexcept
{
    float k = velocity;
    if (values.mpeEnabled())
        k = crossfade (*expression, expression->settings != nullptr ? expression->settings->crossfade2.load (std::memory_order_relaxed) : 0.0f);
    return values.velocityVolume() * k + values.levelFloor();
}

template <typename Values>
inline void SynthVoice::prepareAmplifier (const Values& values, float target) noexcept
{
    const float wantedAmount = values.levelSmoothingAmount();
    if (levelSmoother.getAmount() != wantedAmount)
        levelSmoother.setAmount (wantedAmount);

    if (levelJump)
    {
        levelJump = false;
        levelSmoother.setState (target);
    }

    pendingLevel = levelSmoother.process (target);
}

template <typename Values>
inline void SynthVoice::stepEnvelopes (const Values& values, float& filterEnvelopeValue) noexcept
{
    const bool heldOpen = (gate || sustained) && ! lfoGateClosed;
    const double decay = (double) decayFactor * values.decayControl();
    const bool stepFilter = gate || ! filterEnvelope.isIdle();

    // A held note's envelopes both decay or sustain nearly all the time: then they step together.
    if (heldOpen && stepFilter
        && AdsrEnvelope::stepBothInDecay (filterEnvelope, decay, values.sustainLevel(), values.decayFloor(), ampEnvelope, decay, values.ampSustain(),
                                          values.ampDecayFloor()))
    {
        filterEnvelopeValue = (float) filterEnvelope.getValue();
        pendingEnvelope = ampEnvelope.getValue();
        return;
    }

    // Only the quick release reads the de-click switch, and that is never stepped in pairs.
    ampEnvelope.deClick = values.ampDeClick();
    filterEnvelopeValue = 0.0f;
    if (stepFilter)
        filterEnvelopeValue = (float) filterEnvelope.process (heldOpen, values.filterAttack(), decay, values.sustainLevel(), values.decayFloor(),
                                                              values.filterRelease());
    if (values.vcaEnvelopeMode())
        pendingEnvelope = ampEnvelope.process (heldOpen, values.ampAttackOffset() + (double) attackFactor * values.attackControl(), decay,
                                               values.sustainLevel(), values.decayFloor(), values.ampRelease());
    else
        pendingEnvelope = ampEnvelope.process (heldOpen, values.declickTime(), decay, 1.0, values.gateRelease());
}

inline float SynthVoice::finishAmplifier (float filtered, float level, double envelope) noexcept
{
    const float h = dcBlocker.process (filtered);
    return (float) ((double) (h * level) * std::max (0.0, envelope - kEnvelopeThreshold));
}

// Inlined into each of its callers, where its values stay in registers: GCC would keep one copy
// for the lone voice's two paths.
template <typename Values>
ZEM_VOICE_INLINE SynthVoice::SampleStep SynthVoice::startSample (const Values& values, SampleStart& start, float& oscillatorPitch, float& filterEnvelopeValue) noexcept
{
    const auto& es = values.snapshot();

    // A voice that runs on plays its note's pitch with the filter envelope held at 0; the
    // oscillator and the filter are then stepped as for a sounding voice (one place for both, so
    // each is inlined once).
    if (ampEnvelope.isIdle() || values.engineOff())
    {
        filterEnvelope.setValue (0.0);

        // The counter stops at its limit: counting on for hours would overflow and start the run-on
        // over again.
        if (runOnCount >= runOnLimit)
            return SampleStep::silent;
        if (++runOnCount >= runOnLimit)
            return SampleStep::silent;
        start.step = SampleStep::runOn;
        start.levelTarget = 0.0f;
        oscillatorPitch = notePitch;
        filterEnvelopeValue = 1.0f;
    }
    else
    {
        expression->advanceSample();

        stepEnvelopes (values, filterEnvelopeValue);

        const float e = expressionPitchSmoother.process (mtsRetuning (values) + expression->pitchBend);
        const double t = (double) e + (double) notePitch;
        const float g = portamento.process (t, portamentoMode, es.portamentoIntensityNorm, es.linearPortamento);

        pitch = g * detune + es.octaveTransposeSemitones + values.pitchModulation();
        const float b = bendSmoother.process (values.bendTarget (*expression));
        oscillatorPitch = values.oscillatorOffset() + b + pitch + es.dcoRangeSemitones;
        start.step = SampleStep::audible;
        start.levelTarget = levelTarget (values);
    }

    // What the rest of the sample reads from the note's expression record, read now: voices that
    // play one note share its record, and each steps it in this part of its sample.
    start.cutoffControl = cutoffSmoother.process (cutoffTarget (values));
    start.pitch = pitch;
    start.filterEnvelope = (float) filterEnvelope.getValue();
    return start.step;
}

template <typename Values>
inline void SynthVoice::continueSample (const Values& values, const SampleStart& start, float* coefficientInputs, std::size_t stride) noexcept
{
    prepareFilter (values, start, coefficientInputs, stride);
    if (start.step == SampleStep::audible)
        prepareAmplifier (values, start.levelTarget);
}

template <typename Values>
inline bool SynthVoice::skipSilentSample (const Values& values) noexcept
{
    // Most voices are idle most of the time: this keeps their sample to a few instructions.
    if (isSilentWith (values.engineOff()))
    {
        filterEnvelope.setValue (0.0);
        return true;
    }
    return false;
}
