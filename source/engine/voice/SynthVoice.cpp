#include "engine/voice/SynthVoice.h"

#include "engine/midi/MidiOutputQueue.h"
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
    // Whether the filter's FM reads the oscillator's output (else its source counts as 0).
    bool fmReadsOscillator() const noexcept { return es.smoothedFmIntensityNorm > 0.0f && (es.fmPulse || es.fmSaw || es.fmSubOsc || es.fmNoise); }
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
        fmChoice = snapshot.fmPulse ? 1 : snapshot.fmSaw ? 2 : snapshot.fmSubOsc ? 3 : snapshot.fmNoise ? 4 : 0;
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
    float fmSource (const Dco& dco) const noexcept
    {
        if (fmChoice == 0)
            return 0.0f;
        switch (fmChoice)
        {
            case 1: return dco.getPulseOut();
            case 2: return dco.getSawOut();
            case 3: return dco.getSubOut();
            case 4: return dco.getNoiseOut();
            default: return 0.0f;
        }
    }
    const FilterSettings& filterSettings() const noexcept { return settings; }

    LiveValues live;
    bool off, mpe, mts;
    double decay, sustain, sustainFloor, ampSustainLevel, ampFloor;
    float levelAmount, pitchModulationSemitones, oscillatorOffsetSemitones, bendScale, wheelBend, velocityVolumeAmount, levelFloorValue,
        filterModulationValue;
    int fmChoice;
    FilterSettings settings;
};

// The shared values of the usual case, with what they then leave out known when compiling: the
// engine on, MPE and MTS-ESP off, no filter FM. The voices' sample drops those branches.
struct SynthVoice::PlainValues : SharedValues
{
    using SharedValues::SharedValues;

    static bool covers (const SharedValues& values) noexcept { return ! values.off && ! values.mpe && ! values.mts && values.fmChoice == 0; }

    static constexpr bool engineOff() noexcept { return false; }
    static constexpr bool mpeEnabled() noexcept { return false; }
    static constexpr bool mtsEnabled (const TuningTable&) noexcept { return false; }
    static constexpr float levelSmoothingAmount() noexcept { return kLevelSmoothingSamples; }
    float bendTarget (const MpeNoteState&) const noexcept { return wheelBend; }
    static constexpr float fmSource (const Dco&) noexcept { return 0.0f; }
};

SynthVoice::SynthVoice (float sampleRateHz, EngineState* state, MidiOutputQueue* output)
    : midiOutput (output), engineState (state), parameters (&state->snapshot)
{
    prepare (sampleRateHz);
    restartAfterRateChange();
}

void SynthVoice::prepare (float sampleRateHz) noexcept
{
    finishLateSample();
    dco.prepare (sampleRateHz);
    filter.prepare (sampleRateHz);
    ampEnvelope.prepare (sampleRateHz);
    filterEnvelope.prepare (sampleRateHz);
    dcBlocker.prepare (sampleRateHz);
    for (auto* smoother : { &cutoffSmoother, &levelSmoother, &bendSmoother, &expressionPitchSmoother })
        smoother->prepare (sampleRateHz);
    portamento.prepare (sampleRateHz);
    neutralExpression.prepare (sampleRateHz);
    runOnLimit = (int) ((double) sampleRateHz * kRunOnSeconds);
}

void SynthVoice::restartAfterRateChange() noexcept
{
    finishLateSample();
    dco.restartAfterRateChange();
    filter.restartAfterRateChange();
    for (auto* smoother : { &cutoffSmoother, &levelSmoother, &bendSmoother, &expressionPitchSmoother })
        smoother->reset();

    // A voice idle at a rate change does not run on.
    runOnCount = runOnLimit;
}

MpeNoteState& SynthVoice::expressionFor (int expressionNote) noexcept
{
    // Until the processor hands the engine its MPE processor there is no expression: all 0.
    auto* mpe = engineState->mpeProcessor.load();
    if (mpe == nullptr)
        return neutralExpression;
    return mpe->getNoteState (std::clamp (expressionNote, 0, 127));
}

inline float SynthVoice::cutoffTarget() const noexcept
{
    return cutoffTarget (LiveValues { engineState->snapshot });
}

template <typename Values>
inline float SynthVoice::cutoffTarget (const Values& values) const noexcept
{
    const auto& es = values.snapshot();
    const float p = expression->pressureFollower.value;
    const float t = expression->timbreFollower.value;
    const float crossfade1 = expression->settings != nullptr ? expression->settings->crossfade1.load (std::memory_order_relaxed) : 1.0f;
    return (p + es.pitchBendBipolar + (t - p) * crossfade1) * es.benderFilterNorm + es.cutoffNorm;
}

inline float SynthVoice::mtsRetuning() const noexcept
{
    return mtsRetuning (LiveValues { engineState->snapshot });
}

template <typename Values>
inline float SynthVoice::mtsRetuning (const Values& values) const noexcept
{
    const auto& tuning = engineState->tuning;
    return values.mtsEnabled (tuning) ? tuning.mtsRetuningSemitones (tuningNote) : 0.0f;
}

void SynthVoice::noteOn (int note, int expressionNote, bool slideNote, float velocityNorm, bool legatoNote) noexcept
{
    startNote (note, expressionNote, slideNote, velocityNorm, legatoNote, true);
}

void SynthVoice::retriggerFromLfoGate() noexcept
{
    legato = false;
    startNote (currentNote, currentNote, false, velocity, false, gate);
}

void SynthVoice::startNote (int note, int expressionNote, bool slideNote, float velocityNorm, bool legatoNote, bool gateAndEcho) noexcept
{
    finishLateSample();
    // Notes start between samples (MIDI events, the players): bring the snapshot up to date first,
    // as a parameter may have changed since the last sample.
    engineState->refreshSnapshot();
    auto& es = *engineState;

    runOnCount = 0;
    expression = &expressionFor (expressionNote);

    if (gateAndEcho && midiOutput != nullptr)
    {
        if (gate)
            midiOutput->addNoteOffEcho (currentNote);
        midiOutput->addNoteOnEcho (note, velocityNorm);
    }

    bool retrigger = true;
    if (ampEnvelope.isIdle())
    {
        dco.realignSubPhases();
        bendSmoother.setState (LiveValues { es.snapshot }.bendTarget (*expression));
        legato = false;
        levelJump = true;
        slide = false;
    }
    else if (legato)
    {
        retrigger = false;
    }

    if (retrigger)
    {
        ampEnvelope.retrigger();
        filterEnvelope.retrigger();
        velocity = velocityNorm;
    }

    if (! slide)
        cutoffSmoother.setState (cutoffTarget());

    // Notes outside the keyboard sound at the fallback note, and every tuning or MTS-ESP query
    // uses that note too, so nothing ever indexes past the 128 entries.
    const bool onKeyboard = note >= 0 && note <= 127;
    tuningNote = onKeyboard ? note : 60;
    notePitch = onKeyboard ? es.tuning.pitchForNote (note) : 60.0f;

    const float retuning = mtsRetuning();
    expressionPitchSmoother.setState (retuning + expression->pitchBend);

    portamentoMode = es.snapshot.portamentoMode;
    const bool legatoPlaying = gate || slide;
    const double unglided = (double) retuning + (double) expression->pitchBend + (double) notePitch;
    switch (portamentoMode)
    {
        case PortamentoMode::off:
            portamento.current = unglided;
            velocity = velocityNorm;
            break;
        case PortamentoMode::on:
            if (! legatoPlaying)
                velocity = velocityNorm;
            break;
        case PortamentoMode::automatic: // glide only between overlapping notes
        default:
            if (! legatoPlaying)
            {
                portamento.current = unglided;
                velocity = velocityNorm;
            }
            break;
    }

    if (gateAndEcho)
    {
        gate = true;
        currentNote = note;
    }
    lfoGateClosed = false;
    slide = slideNote;
    legato = legatoNote;
}

void SynthVoice::releaseWithEcho() noexcept
{
    finishLateSample();
    if (gate && midiOutput != nullptr)
        midiOutput->addNoteOffEcho (currentNote);
    gate = false;
}

inline DcoSettings SynthVoice::readDcoSettings() const noexcept
{
    const auto& es = engineState->snapshot;
    DcoSettings s;
    s.pitchInstabilitySemitones = engineState->pitchInstability.getOutputSemitones();
    s.pwmDepth = es.pwmDepthNorm;
    s.pwmMode = es.pwmMode;
    s.lfoTriangle = es.lfoTriangleBipolar;
    s.subOscMode = es.subOscMode;
    s.whiteNoise = es.whiteNoise;
    s.noiseFloor = es.noiseFloor;
    s.pulseVolume = es.pulseLevel;
    s.sawVolume = es.sawLevel;
    s.subOscVolume = es.subOscLevel;
    s.noiseVolume = es.noiseLevel;
    return s;
}

template <typename Values>
inline float SynthVoice::filterCutoffControl (const Values& values, float c0) const noexcept
{
    const auto& es = values.snapshot();
    const float envelopeAmount = es.velocityToFilterEnvelopeNorm * velocity + es.filterEnvelopeAmountNorm;
    const float e = (float) filterEnvelope.getValue();
    return values.filterModulation() + c0 + envelopeAmount * e;
}

template <typename Values>
inline void SynthVoice::prepareFilter (const Values& values, float x, float c0) noexcept
{
    const float fmSource = values.fmSource (dco);
    const float m = filterCutoffControl (values, c0);
    filter.prepareSample (x, m, pitch, fmSource, values.filterSettings());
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
    return start.step;
}

template <typename Values>
inline void SynthVoice::continueSample (const Values& values, const SampleStart& start, float oscillatorSample) noexcept
{
    prepareFilter (values, oscillatorSample, start.cutoffControl);
    if (start.step == SampleStep::audible)
        prepareAmplifier (values, start.levelTarget);
}

// continueSample in two parts, for a voice whose oscillator does not modulate its cutoff: what the
// filter's coefficients are worked out from, which the oscillator's output is not needed for, and
// then the filter's input and the amplifier.
template <typename Values>
inline void SynthVoice::prepareFilterCoefficients (const Values& values, const SampleStart& start) noexcept
{
    filter.prepareCoefficientInputs (filterCutoffControl (values, start.cutoffControl), pitch, 0.0f, values.filterSettings());
}

template <typename Values>
inline void SynthVoice::continueAfterCoefficients (const Values& values, const SampleStart& start, float oscillatorSample) noexcept
{
    filter.prepareInput (oscillatorSample);
    if (start.step == SampleStep::audible)
        prepareAmplifier (values, start.levelTarget);
}

inline SynthVoice::SampleStep SynthVoice::beginSample() noexcept
{
    const LiveValues values { *parameters };
    SampleStart start;
    float oscillatorPitch, envelope;
    if (startSample (values, start, oscillatorPitch, envelope) == SampleStep::silent)
        return SampleStep::silent;
    float local = 0.0f;
    dco.process (local, oscillatorPitch, envelope, readDcoSettings());
    continueSample (values, start, local);
    return start.step;
}

inline void SynthVoice::finishSample (SampleStep step, float& sum) noexcept
{
    const float filtered = filter.finishSample();
    if (step == SampleStep::audible)
        sum += finishAmplifier (filtered, pendingLevel, pendingEnvelope);
}

inline bool SynthVoice::skipSilentSample() noexcept
{
    return skipSilentSample (LiveValues { *parameters });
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

void SynthVoice::renderVoiceSample (float& sum) noexcept
{
    if (skipSilentSample())
        return;
    const auto step = beginSample();
    if (step == SampleStep::silent)
        return;
    filter.runLadder();
    finishSample (step, sum);
}

// A lone voice's sample is bounded by its filter's ladder: four oversampled steps, one long chain
// of dependent operations. The rest of the sample (envelopes, pitch, oscillator, the filter's
// resampling and coefficients) does not wait for it, but is too long to fit in the processor's
// window beside it, so it would mostly run before or after the chain. Where the engine allows
// (EngineState::lateSumAllowed), a lone voice therefore leaves the ladder steps and what follows
// them of each sample to its next sample, whose start runs between them, one step at a time. Every
// sample still computes the same values in the same order; only its sum is completed late.
void SynthVoice::renderLoneSample (float& sum) noexcept
{
    auto& state = *engineState;
    if (state.lateVoice == this && state.latePartner == nullptr && ! state.lateGroupWaits && late.sum != &sum && state.lateSumAllowed == &sum)
    {
        renderInterleaved (sum);
        return;
    }
    finishLateSample (state);
    if (state.lateSumAllowed != &sum)
    {
        renderVoiceSample (sum);
        return;
    }
    if (skipSilentSample())
        return;
    const auto step = beginSample();
    if (step != SampleStep::silent)
        leaveLate (step, filter.takeLoneSteps(), sum);
}

inline void SynthVoice::leaveLate (SampleStep step, const LadderFilter::LoneSteps& steps, float& sum) noexcept
{
    late = { step, pendingLevel, pendingEnvelope, steps, &sum };
    engineState->lateVoice = this;
}

void SynthVoice::renderInterleaved (float& sum) noexcept
{
    // The waiting sample's ladder steps between the parts of this sample's start, which overwrites
    // what the waiting sample's end reads: that is taken out first.
    const LateSample waiting = late;
    engineState->lateVoice = nullptr;
    auto stages = filter.loadStages();

    filter.loneStep (stages, waiting.steps, 0);
    const LiveValues values { *parameters };
    SampleStart start;
    float oscillatorPitch, envelope;
    const bool runs = ! skipSilentSample() && startSample (values, start, oscillatorPitch, envelope) != SampleStep::silent;

    filter.loneStep (stages, waiting.steps, 1);
    float oscillatorSample = 0.0f;
    if (runs)
        dco.process (oscillatorSample, oscillatorPitch, envelope, readDcoSettings());

    filter.loneStep (stages, waiting.steps, 2);
    LadderFilter::LoneSteps next;
    if (runs)
    {
        continueSample (values, start, oscillatorSample);
        next = filter.takeLoneSteps();
    }

    filter.loneStep (stages, waiting.steps, 3);
    finishLateSteps (waiting, stages);

    if (runs)
        leaveLate (start.step, next, sum);
}

inline void SynthVoice::finishLate (const LateSample& waiting) noexcept
{
    auto stages = filter.loadStages();
    for (std::size_t i = 0; i < 4; ++i)
        filter.loneStep (stages, waiting.steps, i);
    finishLateSteps (waiting, stages);
}

inline void SynthVoice::finishLateSteps (const LateSample& waiting, const ladder::StagesInLanes& stages) noexcept
{
    filter.finishLoneSteps (stages);
    addLateOutput (waiting);
}

inline void SynthVoice::addLateOutput (const LateSample& waiting) noexcept
{
    if (waiting.step == SampleStep::audible)
        *waiting.sum += finishAmplifier (filter.finishSample(), waiting.level, waiting.envelope);
}

void SynthVoice::finishLateSample (EngineState& state) noexcept
{
    if (auto* voice = state.lateVoice)
    {
        auto* partner = state.latePartner;
        state.lateVoice = nullptr;
        state.latePartner = nullptr;
#if defined(ZEM_LADDER_AVX)
        if (state.lateGroupWaits)
        {
            state.lateGroupWaits = false;
            finishLateGroup (voice->lateGroup);
            return;
        }
#endif
        if (partner != nullptr)
            finishLatePair (*voice, *partner);
        else
            voice->finishLate (voice->late);
    }
}

void SynthVoice::finishLatePair (SynthVoice& a, SynthVoice& b) noexcept
{
    auto pair = a.latePairStages;
    for (std::size_t i = 0; i < 4; ++i)
        LadderFilter::pairStep (pair, a.latePairSteps, i);
    LadderFilter::finishPairSteps (a.filter, b.filter, pair);
    a.addLateOutput (a.late);
    b.addLateOutput (b.late);
}

// What a pair's sample leaves to the next: the ladder steps of both side by side when both run,
// else those of the one that runs. Taken after the waiting sample's last ladder step but before
// its end (resampling down and amplifier). The coefficients, a long chain of their own, are mostly
// worked out by then, in parts between the steps; what is left of them overlaps that end rather
// than holding up the step.
struct SynthVoice::PairNext
{
    SampleStep stepA, stepB;
    LadderFilter::PairSteps pair;
    LadderFilter::LoneSteps lone;

    bool both() const noexcept { return stepA != SampleStep::silent && stepB != SampleStep::silent; }
};

inline SynthVoice::PairNext SynthVoice::takePairNext (SynthVoice& a, SampleStep stepA, SynthVoice& b, SampleStep stepB,
                                                    LadderFilter::PairCoefficients& coefficients) noexcept
{
    PairNext next { stepA, stepB, {}, {} };
    if (next.both())
        next.pair = LadderFilter::takePairSteps (a.filter, b.filter, coefficients);
    else if (stepA != SampleStep::silent)
        next.lone = a.filter.takeLoneSteps();
    else if (stepB != SampleStep::silent)
        next.lone = b.filter.takeLoneSteps();
    return next;
}

inline void SynthVoice::leavePairLate (SynthVoice& a, SynthVoice& b, const PairNext& next, float& sum, const LadderFilter::PairStages* stages) noexcept
{
    if (next.both())
    {
        a.latePairSteps = next.pair;
        a.latePairStages = stages != nullptr ? *stages : LadderFilter::loadPairStages (a.filter, b.filter);
        a.late = { next.stepA, a.pendingLevel, a.pendingEnvelope, {}, &sum };
        b.late = { next.stepB, b.pendingLevel, b.pendingEnvelope, {}, &sum };
        a.engineState->lateVoice = &a;
        a.engineState->latePartner = &b;
    }
    else if (next.stepA != SampleStep::silent)
        a.leaveLate (next.stepA, next.lone, sum);
    else if (next.stepB != SampleStep::silent)
        b.leaveLate (next.stepB, next.lone, sum);
}

// Two voices (a held note and the release of the one before, as an arpeggio plays) as a lone voice:
// each sample's ladder steps, for both side by side in lanes, run between the parts of the next
// sample's start.
void SynthVoice::renderPair (SynthVoice& a, SynthVoice& b, float& sum) noexcept
{
    auto& state = *a.engineState;
    if (state.lateVoice == &a && state.latePartner == &b && a.late.sum != &sum)
    {
        renderPairInterleaved (a, b, sum);
        return;
    }
    finishLateSample (state);
    const auto stepA = a.skipSilentSample() ? SampleStep::silent : a.beginSample();
    const auto stepB = b.skipSilentSample() ? SampleStep::silent : b.beginSample();
    LadderFilter::PairCoefficients coefficients;
    leavePairLate (a, b, takePairNext (a, stepA, b, stepB, coefficients), sum, nullptr);
}

void SynthVoice::renderPairInterleaved (SynthVoice& a, SynthVoice& b, float& sum) noexcept
{
    // As renderInterleaved, for two voices: the waiting sample's ladder steps between the parts of
    // this sample's start, which overwrites what the waiting sample's end reads.
    auto& state = *a.engineState;
    const LateSample waitingA = a.late, waitingB = b.late;
    const LadderFilter::PairSteps steps = a.latePairSteps;
    state.lateVoice = nullptr;
    state.latePartner = nullptr;
    auto pair = a.latePairStages;

    LadderFilter::pairStep (pair, steps, 0);
    const LiveValues values { *a.parameters };
    SampleStart startA, startB;
    float pitchA, pitchB, envelopeA, envelopeB;
    const auto stepA = a.skipSilentSample() ? SampleStep::silent : a.startSample (values, startA, pitchA, envelopeA);
    const auto stepB = b.skipSilentSample() ? SampleStep::silent : b.startSample (values, startB, pitchB, envelopeB);

    // The coefficients of both, one long chain of dependent operations, in parts between the steps
    // from here on: worked out in one go after the last step, the chain would hold up the next
    // sample's first. Where the oscillators modulate the cutoff, their inputs wait for the
    // oscillators, and the chain runs after the last step.
    const bool both = stepA != SampleStep::silent && stepB != SampleStep::silent;
    const bool early = both && ! values.fmReadsOscillator();
    LadderFilter::PairCoefficients coefficients;
    if (early)
    {
        a.prepareFilterCoefficients (values, startA);
        b.prepareFilterCoefficients (values, startB);
        LadderFilter::startPairCoefficients (a.filter, b.filter, coefficients);
    }

    LadderFilter::pairStep (pair, steps, 1);
    if (early)
        LadderFilter::continuePairCoefficients (coefficients, 1);
    float oscillatorA = 0.0f, oscillatorB = 0.0f;
    const auto settings = a.readDcoSettings();
    if (stepA != SampleStep::silent)
        a.dco.process (oscillatorA, pitchA, envelopeA, settings);
    if (stepB != SampleStep::silent)
        b.dco.process (oscillatorB, pitchB, envelopeB, settings);

    LadderFilter::pairStep (pair, steps, 2);
    if (early)
    {
        LadderFilter::continuePairCoefficients (coefficients, 2);
        LadderFilter::continuePairCoefficients (coefficients, 3);
        a.continueAfterCoefficients (values, startA, oscillatorA);
        b.continueAfterCoefficients (values, startB, oscillatorB);
    }
    else
    {
        if (stepA != SampleStep::silent)
            a.continueSample (values, startA, oscillatorA);
        if (stepB != SampleStep::silent)
            b.continueSample (values, startB, oscillatorB);
    }
    LadderFilter::pairStep (pair, steps, 3);
    const auto next = takePairNext (a, stepA, b, stepB, coefficients);

    // A pair that runs on as a pair keeps its stages in lanes.
    const bool carried = next.both() && LadderFilter::finishPairStepsInLanes (a.filter, b.filter, pair);
    if (! next.both())
        LadderFilter::finishPairSteps (a.filter, b.filter, pair);
    a.addLateOutput (waitingA);
    b.addLateOutput (waitingB);

    leavePairLate (a, b, next, sum, carried ? &pair : nullptr);
}

// What a sample of several voices keeps between its parts: the voices that run, with what each
// part hands the next. Fixed-size arrays keep it on the stack.
struct SynthVoice::ChunkSample
{
    static constexpr int kSize = 16;
    SampleStart starts[kSize];
    SynthVoice* running[kSize];
    Dco* oscillators[kSize];
    LadderFilter* filters[kSize];
    float pitches[kSize], envelopes[kSize], samples[kSize];
    int runningCount = 0;
};

// The parts of a sample of several voices, inlined into the loops that run them: the starts of
// count voices (up to ChunkSample::kSize), which gather the ones that run ...
template <typename Values>
ZEM_VOICE_INLINE void SynthVoice::startVoices (SynthVoice* const* voices, int count, const Values& values, ChunkSample& s) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        auto& voice = *voices[i];
        const int j = s.runningCount;
        if (voice.skipSilentSample (values))
            continue;
        if (voice.startSample (values, s.starts[j], s.pitches[j], s.envelopes[j]) == SampleStep::silent)
            continue;
        s.running[j] = &voice;
        s.oscillators[j] = &voice.dco;
        s.filters[j] = &voice.filter;
        s.samples[j] = 0.0f;
        ++s.runningCount;
    }
}

// ... their oscillators in one step (every voice reads the same settings; gathering into lanes and
// back has a cost of its own: one or two voices are cheaper one after the other) ...
ZEM_VOICE_INLINE void SynthVoice::runOscillators (ChunkSample& s) noexcept
{
    if (s.runningCount == 0)
        return;
    const auto settings = s.running[0]->readDcoSettings();
    if (s.runningCount < Dco::kFewestForLanes)
        for (int j = 0; j < s.runningCount; ++j)
            s.running[j]->dco.process (s.samples[j], s.pitches[j], s.envelopes[j], settings);
    else
        Dco::processLanes (s.oscillators, s.runningCount, s.pitches, s.envelopes, s.samples, settings);
}

// ... the preparation of their filters and amplifiers ...
template <typename Values>
ZEM_VOICE_INLINE void SynthVoice::continueVoices (const Values& values, const ChunkSample& s) noexcept
{
    for (int j = 0; j < s.runningCount; ++j)
        s.running[j]->continueSample (values, s.starts[j], s.samples[j]);
}

// ... and, once their filters have run, their results added to total in voice order.
ZEM_VOICE_INLINE float SynthVoice::finishVoices (const ChunkSample& s, float total) noexcept
{
    for (int j = 0; j < s.runningCount; ++j)
        s.running[j]->finishSample (s.starts[j].step, total);
    return total;
}

template <typename Values>
float SynthVoice::renderInChunks (SynthVoice* const* voices, int count, const Values& values, float total) noexcept
{
    // total is the voices' sum, in a register: through a reference, each voice's add would wait on a
    // store.
    for (int first = 0; first < count; first += ChunkSample::kSize)
    {
        ChunkSample s;
        startVoices (voices + first, std::min (ChunkSample::kSize, count - first), values, s);
        if (s.runningCount == 0)
            continue;
        runOscillators (s);
        continueVoices (values, s);
        LadderFilter::runLadders (s.filters, s.runningCount);
        total = finishVoices (s, total);
    }
    return total;
}

#if defined(ZEM_LADDER_AVX)
// A group of three to eight voices as a lone voice: each sample's ladder steps, for all of them
// side by side in the lanes of one AVX register, run between the parts of the next sample's start.
// A sample whose voices do not form such a group runs its ladders at once, after the waiting
// sample's.
template <typename Values>
void SynthVoice::renderGroup (SynthVoice* const* voices, int count, const Values& values, float& sum) noexcept
{
    auto& state = *voices[0]->engineState;
    LateGroup* waiting = nullptr;
    if (state.lateGroupWaits && state.lateVoice->lateGroup.sum != &sum)
    {
        waiting = &state.lateVoice->lateGroup;
        state.lateVoice = nullptr;
        state.lateGroupWaits = false;
    }
    else
    {
        finishLateSample (state);
    }

    // The waiting sample's steps between the parts of this sample's start, which overwrites what
    // the waiting sample's end reads: its steps were taken out of the filters, and each voice's
    // level and envelope wait in its late record.
    const auto stepWaiting = [&] (std::size_t i) {
        if (waiting != nullptr)
            LadderFilter::groupStep (waiting->stages, waiting->steps, i);
    };

    stepWaiting (0);
    ChunkSample s;
    startVoices (voices, count, values, s);
    stepWaiting (1);
    runOscillators (s);
    stepWaiting (2);
    continueVoices (values, s);
    stepWaiting (3);

    // This sample's steps are taken after the waiting sample's last step (they may go where its
    // steps were) but before its end, which working them out then overlaps.
    const int n = s.runningCount;
    const bool leaves = n >= LadderFilter::kFewestInGroup && n <= LadderFilter::kMostInGroup;
    if (leaves)
        LadderFilter::takeGroupSteps (s.filters, n, s.running[0]->lateGroup.steps);
    // A group that runs again as it is (the usual case) keeps its stages in lanes, in the same
    // record; else they go back to the filters, and the next group takes its own from there.
    const bool sameGroup = leaves && waiting != nullptr && waiting->count == n && std::equal (s.filters, s.filters + n, waiting->filters);
    bool carried = false;
    if (waiting != nullptr)
    {
        carried = sameGroup && LadderFilter::finishGroupStepsInLanes (waiting->filters, waiting->count, waiting->stages);
        if (! sameGroup)
            LadderFilter::finishGroupSteps (waiting->filters, waiting->count, waiting->stages);
        addLateOutputs (*waiting);
    }

    if (leaves)
    {
        auto& group = s.running[0]->lateGroup;
        if (! carried)
            LadderFilter::loadGroupStages (s.filters, n, group.stages);
        group.count = n;
        group.sum = &sum;
        for (int j = 0; j < n; ++j)
        {
            auto& voice = *s.running[j];
            group.voices[j] = &voice;
            group.filters[j] = &voice.filter;
            voice.late.step = s.starts[j].step;
            voice.late.level = voice.pendingLevel;
            voice.late.envelope = voice.pendingEnvelope;
            voice.late.sum = &sum;
        }
        state.lateVoice = s.running[0];
        state.lateGroupWaits = true;
    }
    else if (n > 0)
    {
        LadderFilter::runLadders (s.filters, n);
        sum = finishVoices (s, sum);
    }
}

void SynthVoice::finishLateGroup (LateGroup& group) noexcept
{
    for (std::size_t i = 0; i < 4; ++i)
        LadderFilter::groupStep (group.stages, group.steps, i);
    LadderFilter::finishGroupSteps (group.filters, group.count, group.stages);
    addLateOutputs (group);
}

void SynthVoice::addLateOutputs (const LateGroup& group) noexcept
{
    float total = *group.sum;
    for (int j = 0; j < group.count; ++j)
    {
        auto& voice = *group.voices[j];
        if (voice.late.step == SampleStep::audible)
            total += voice.finishAmplifier (voice.filter.finishSample(), voice.late.level, voice.late.envelope);
    }
    *group.sum = total;
}
#endif

void SynthVoice::renderVoiceSamples (SynthVoice* const* voices, int count, float& sum) noexcept
{
    // A lone voice (a mono patch) needs no gathering at all; two take their oscillators one after
    // the other, and only the ladders side by side.
    if (count == 1)
    {
        voices[0]->renderLoneSample (sum);
        return;
    }
    if (count <= 0)
        return;
    if (count == 2 && voices[0]->engineState->lateSumAllowed == &sum)
    {
        renderPair (*voices[0], *voices[1], sum);
        return;
    }
#if defined(ZEM_LADDER_AVX)
    if (count >= Dco::kFewestForLanes && count <= ChunkSample::kSize && voices[0]->engineState->lateSumAllowed == &sum
        && LadderFilter::groupStepsInUse())
    {
        const PlainValues values { *voices[0]->parameters, voices[0]->engineState->tuning };
        if (PlainValues::covers (values))
            renderGroup (voices, count, values, sum);
        else
            renderGroup (voices, count, static_cast<const SharedValues&> (values), sum);
        return;
    }
#endif
    // The voices' sum in voice order: a sample left waiting is added first.
    finishLateSample (*voices[0]->engineState);
    if (count < Dco::kFewestForLanes)
    {
        SampleStep steps[Dco::kFewestForLanes];
        LadderFilter* filters[Dco::kFewestForLanes];
        int runningCount = 0;
        for (int i = 0; i < count; ++i)
        {
            auto& voice = *voices[i];
            steps[i] = voice.skipSilentSample() ? SampleStep::silent : voice.beginSample();
            if (steps[i] != SampleStep::silent)
                filters[runningCount++] = &voice.filter;
        }
        LadderFilter::runLadders (filters, runningCount);
        float total = sum; // in a register: through the reference, each voice's add would wait on a store
        for (int i = 0; i < count; ++i)
            if (steps[i] != SampleStep::silent)
                voices[i]->finishSample (steps[i], total);
        sum = total;
        return;
    }

    // What the voices read from the snapshot besides their own state, once for all (every voice
    // reads the same snapshot).
    const PlainValues values { *voices[0]->parameters, voices[0]->engineState->tuning };
    if (PlainValues::covers (values))
        sum = renderInChunks (voices, count, values, sum);
    else
        sum = renderInChunks (voices, count, static_cast<const SharedValues&> (values), sum);
}
