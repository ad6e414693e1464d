/*
 * Sets a voice up for a sample rate, starts and releases its notes and renders it alone. A note
 * start refreshes the snapshot, echoes the note to the MIDI queue, retriggers the envelopes unless
 * a legato note moves a sounding voice, resets the smoothers that must not glide and places the
 * glide by mode. renderVoiceSample runs the sample's stages in order.
 */
#include "engine/voice/SynthVoice.h"

#include "engine/midi/MidiOutputQueue.h"
#include "engine/mpe/ZemMpeProcessor.h"
#include "engine/state/EngineState.h"

#include "engine/voice/SynthVoiceSample.h"

SynthVoice::SynthVoice (float sampleRateHz, EngineState* state, MidiOutputQueue* output)
    : midiOutput (output), engineState (state), parameters (&state->snapshot)
{
    prepare (sampleRateHz);
    // Uses runOnLimit from prepare: runOnCount starts at that limit, so a new voice is silent
    // rather than running on.
    restartAfterRateChange();
}

void SynthVoice::prepare (float sampleRateHz) noexcept
{
    dco.prepare (sampleRateHz);
    filter.prepare (sampleRateHz);
    ampEnvelope.prepare (sampleRateHz);
    filterEnvelope.prepare (sampleRateHz);
    dcBlocker.prepare (sampleRateHz);
    for (auto* smoother : { &cutoffSmoother, &levelSmoother, &bendSmoother, &expressionPitchSmoother })
        smoother->prepare (sampleRateHz);
    portamento.prepare (sampleRateHz);
    neutralExpression.prepare (sampleRateHz);
    // At 44.1 kHz this is 10000 samples; at 48 kHz 10884, the cast dropping the fraction.
    runOnLimit = (int) ((double) sampleRateHz * kRunOnSeconds);
}

void SynthVoice::restartAfterRateChange() noexcept
{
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
    // An expression note of -3 reads record 0, one of 200 reads record 127.
    return mpe->getNoteState (std::clamp (expressionNote, 0, 127));
}

inline float SynthVoice::cutoffTarget() const noexcept
{
    return cutoffTarget (LiveValues { engineState->snapshot });
}


inline float SynthVoice::mtsRetuning() const noexcept
{
    return mtsRetuning (LiveValues { engineState->snapshot });
}

void SynthVoice::noteOn (int note, int expressionNote, bool slideNote, float velocityNorm, bool legatoNote) noexcept
{
    startNote (note, expressionNote, slideNote, velocityNorm, legatoNote, true);
}

void SynthVoice::retriggerFromLfoGate() noexcept
{
    // Cleared so startNote retriggers a sounding voice's envelopes; passing gate as gateAndEcho
    // leaves a pedal-held voice ungated and silent on the MIDI output.
    legato = false;
    startNote (currentNote, currentNote, false, velocity, false, gate);
}

void SynthVoice::startNote (int note, int expressionNote, bool slideNote, float velocityNorm, bool legatoNote, bool gateAndEcho) noexcept
{
    // Notes start between samples (MIDI events, the players): bring the snapshot up to date first,
    // as a parameter may have changed since the last sample.
    engineState->refreshSnapshot();
    auto& es = *engineState;

    runOnCount = 0;
    expression = &expressionFor (expressionNote);

    // currentNote is still the previous note here, so its note-off is echoed before the new
    // note-on.
    if (gateAndEcho && midiOutput != nullptr)
    {
        if (gate)
            midiOutput->addNoteOffEcho (currentNote);
        midiOutput->addNoteOnEcho (note, velocityNorm);
    }

    bool retrigger = true;
    // An idle voice starts fresh: the bend smoother and, through levelJump, the level smoother
    // jump to their targets, and clearing slide makes the cutoff jump too.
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
        // A legato note on a sounding voice keeps its envelopes running.
        retrigger = false;
    }

    if (retrigger)
    {
        ampEnvelope.retrigger();
        filterEnvelope.retrigger();
        velocity = velocityNorm;
    }

    // slide still holds the previous note's flag here, so only a note after a sliding one keeps
    // the cutoff smoothing.
    if (! slide)
        cutoffSmoother.setState (cutoffTarget());

    // Notes outside the keyboard sound at the fallback note, and every tuning or MTS-ESP query
    // uses that note too, so nothing ever indexes past the 128 entries.
    const bool onKeyboard = note >= 0 && note <= 127;
    // Note 130 plays pitch 60 and queries the tuning as note 60.
    tuningNote = onKeyboard ? note : 60;
    notePitch = onKeyboard ? es.tuning.pitchForNote (note) : 60.0f;

    const float retuning = mtsRetuning();
    // Set outright so the retuning and MPE bend are not smoothed in from the last note's values.
    expressionPitchSmoother.setState (retuning + expression->pitchBend);

    portamentoMode = es.snapshot.portamentoMode;
    startGlide ((double) retuning + (double) expression->pitchBend + (double) notePitch, velocityNorm);

    if (gateAndEcho)
    {
        gate = true;
        currentNote = note;
    }
    lfoGateClosed = false;
    slide = slideNote;
    legato = legatoNote;
}

void SynthVoice::startGlide (double unglidedPitch, float velocityNorm) noexcept
{
    // Read before startNote updates gate and slide: it tells whether the previous note is still
    // held or slides into this one.
    const bool legatoPlaying = gate || slide;
    switch (portamentoMode)
    {
        case PortamentoMode::off:
            portamento.current = unglidedPitch;
            velocity = velocityNorm;
            break;
        // Glides from wherever the pitch is; a legato note keeps the earlier velocity.
        case PortamentoMode::on:
            if (! legatoPlaying)
                velocity = velocityNorm;
            break;
        // A note after a released, non-sliding note jumps; a legato one glides.
        case PortamentoMode::automatic: // glide only between overlapping notes
        default:
            if (! legatoPlaying)
            {
                portamento.current = unglidedPitch;
                velocity = velocityNorm;
            }
            break;
    }
}

void SynthVoice::releaseWithEcho() noexcept
{
    // The sustained flag is left untouched, so a pedal-held voice keeps sounding.
    if (gate && midiOutput != nullptr)
        midiOutput->addNoteOffEcho (currentNote);
    gate = false;
}

DcoSettings SynthVoice::dcoSettings (const ParameterSnapshot& es, float pitchInstabilitySemitones) noexcept
{
    DcoSettings s;
    s.pitchInstabilitySemitones = pitchInstabilitySemitones;
    s.pwmDepth = es.pwmDepthNorm;
    s.pwmMode = es.pwmMode;
    s.lfoTriangle = es.lfoTriangleBipolar;
    s.subOscMode = es.subOscMode;
    s.whiteNoise = es.whiteNoise;
    s.noiseFloor = es.noiseFloor;
    s.pulseVolume = es.pulseVolume;
    s.sawVolume = es.sawVolume;
    s.subOscVolume = es.subOscVolume;
    s.noiseVolume = es.noiseVolume;
    return s;
}

inline bool SynthVoice::skipSilentSample() noexcept
{
    return skipSilentSample (LiveValues { *parameters });
}

void SynthVoice::renderVoiceSample (float& sum) noexcept
{
    if (skipSilentSample())
        return;
    const LiveValues values { *parameters };
    SampleStart start;
    float oscillatorPitch, envelope;
    // Also silent on the sample where the run-on reaches its limit.
    if (startSample (values, start, oscillatorPitch, envelope) == SampleStep::silent)
        return;
    // Fills the filter's own lane rows at stride kLanes; the amplifier is prepared only when the
    // sample is audible.
    continueSample (values, start, filter.laneInputs(), FilterRows::kLanes);
    float oscillator = 0.0f;
    dco.process (oscillator, oscillatorPitch, envelope, dcoSettings (*parameters, engineState->pitchInstability.getOutputSemitones()));
    // The oscillator and filter step during run-on too, so they stay in a steady state.
    const float filtered = filter.step (oscillator, values.fmSource (dco), values.filterSettings());
    // Run-on output is discarded; the DC blocker runs only on audible samples.
    if (start.step == SampleStep::audible)
        sum += finishAmplifier (filtered, pendingLevel, pendingEnvelope);
}
