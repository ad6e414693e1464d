#pragma once

#include "engine/dsp/OnePoleSmoother.h"
#include "engine/mpe/MpeNoteState.h"
#include "engine/state/ParameterSnapshot.h"
#include "engine/voice/AdsrEnvelope.h"
#include "engine/voice/DcBlocker.h"
#include "engine/voice/Dco.h"
#include "engine/voice/LadderFilter.h"
#include "engine/voice/Portamento.h"

struct EngineState;
class MidiOutputQueue;

// One monophonic voice: oscillator, ladder filter, filter and amplitude envelopes with the VCA,
// glide and pitch. Its owner (note allocation, the arpeggiator or the sequencer) starts notes with
// noteOn and releases them with releaseWithEcho; the engine renders it once per sample.
//
// Every note start and stop is echoed into the MIDI output queue. After its amplitude envelope has
// ended the voice keeps its oscillator and filter running silently for about 0.23 s, so that a note
// started soon after finds them in a steady state rather than frozen mid-cycle.
//
// Audio thread only. Reads the engine state, the tuning table and its note's MPE record without
// locks.
class SynthVoice
{
public:
    SynthVoice (float sampleRateHz, EngineState* engineState, MidiOutputQueue* midiOutput);

    void prepare (float sampleRateHz) noexcept;

    // What a rate change has always restarted, and only that: the oscillator's jitter and noise
    // stage, the filter's stages and resamplers, the voice's smoothers; and an idle voice does not
    // run on. Envelopes, phases and glide run on. Owners call it after prepare.
    void restartAfterRateChange() noexcept;

    // Starts a note, or moves a sounding voice to a new note. note: MIDI note (outside 0..127 plays
    // at pitch 60); expressionNote: the note whose MPE record the voice follows; slide: the next
    // note glides and keeps the cutoff smoother; legato: the next note keeps the envelopes running.
    void noteOn (int note, int expressionNote, bool slide, float velocityNorm, bool legatoNote) noexcept;

    // The LFO-gated envelope mode restarts the envelopes of a held voice. Unlike a note start it
    // leaves the gate alone: a voice held only by the sustain pedal must still release when the
    // pedal goes up. A gated voice echoes note-off then note-on; a voice held only by the pedal has
    // already echoed its note-off and echoes nothing, so the MIDI output never keeps a note hanging.
    void retriggerFromLfoGate() noexcept;

    // When gated, echoes a note-off for the current note; then clears the gate so the envelopes
    // release (unless the sustain pedal holds the voice).
    void releaseWithEcho() noexcept;

    // Adds the voice's sample to the engine's per-sample sum (nothing while idle or switched off),
    // for a voice that stands alone: the reference a voice block is tested against. A voice block
    // renders the voices it has taken on (VoiceBlock).
    void renderVoiceSample (float& sum) noexcept;

    bool isIdle() const noexcept { return ampEnvelope.isIdle(); }

    // True when the next sample, with the engine switch as it reads it, has nothing to do but hold
    // the filter envelope at 0: the amplitude envelope is idle (or the engine switched off) and the
    // run-on is over. The voice stays so until a note starts on it, the engine is switched on again
    // or the rate changes.
    bool isSilentWith (bool engineOff) const noexcept { return (ampEnvelope.isIdle() || engineOff) && runOnCount >= runOnLimit; }

    // Read-outs, mostly for tests and the engine.
    float getPitch() const noexcept { return pitch; }
    const AdsrEnvelope& getAmpEnvelope() const noexcept { return ampEnvelope; }
    const AdsrEnvelope& getFilterEnvelope() const noexcept { return filterEnvelope; }
    int getRunOnCount() const noexcept { return runOnCount; }
    int getRunOnLimit() const noexcept { return runOnLimit; }
    double getGlidePosition() const noexcept { return portamento.current; }

    // Test seam: lets a test place the idle run-on counter, e.g. just below the largest int.
    void setRunOnCountForTest (int count) noexcept { runOnCount = count; }
    // Test seam: lets a test reach the filter, e.g. to put a value that is not finite into its ladder.
    LadderFilter& getFilterForTest() noexcept { return filter; }

    // Fields that note allocation reads and writes.
    bool gate = false;          // the key is down
    bool sustained = false;     // held by the sustain pedal
    bool legato = false;        // the next note keeps the envelopes running
    bool lfoGateClosed = false; // the LFO-gated envelope mode holds the gate closed
    float velocity = 0.0f;      // 0..1
    int currentNote = 60;

    // Factors every voice gets (a very slight flattening of the pitch, as the hardware had).
    float detune = 0.999955f;
    float attackFactor = 1.0f;
    float decayFactor = 0.8f;

private:
    // The block renderer runs the parts of a voice's sample below as stages over many samples.
    friend class VoiceBlock;

    void startNote (int note, int expressionNote, bool slideNote, float velocityNorm, bool legatoNote, bool gateAndEcho) noexcept;
    // Where the glide starts for a note at unglidedPitch, and the velocity it takes, by the glide mode.
    void startGlide (double unglidedPitch, float velocityNorm) noexcept;
    MpeNoteState& expressionFor (int expressionNote) noexcept;
    float cutoffTarget() const noexcept;
    template <typename Values>
    float cutoffTarget (const Values& values) const noexcept;
    float mtsRetuning() const noexcept;
    template <typename Values>
    float mtsRetuning (const Values& values) const noexcept;
    // What the oscillator reads from the engine in a sample with this snapshot and pitch instability.
    static DcoSettings dcoSettings (const ParameterSnapshot& snapshot, float pitchInstabilitySemitones) noexcept;
    enum class SampleStep
    {
        silent,  // nothing to do: idle after the run-on, or switched off
        runOn,   // oscillator and filter run, the output is discarded
        audible, // the voice sounds
    };
    bool skipSilentSample() noexcept;
    template <typename Values>
    bool skipSilentSample (const Values& values) noexcept;
    // What a voice sample reads from the parameter snapshot besides its own state: the same for
    // every voice in a sample. The reference step works each value out where it is used
    // (LiveValues); the block renderer takes them worked out once a sample for all voices
    // (SharedValues), the same values.
    struct LiveValues;
    struct SharedValues;
    // SharedValues for a sample with the engine on and neither MPE, MTS-ESP nor the filter's FM:
    // the code that only those read is left out.
    struct PlainValues;
    // What the start of a sample hands on to the rest of it: the voices' starts run one sample at
    // a time for all voices, the rest may run later.
    struct SampleStart
    {
        SampleStep step;
        // The smoothed cutoff control and the amplifier's level target: what the rest of the
        // sample reads from the note's expression record, read in this part, as voices that play
        // one note share its record and each steps it here.
        float cutoffControl, levelTarget;
        // The voice's pitch (for keyboard tracking) and the filter envelope's value in this sample.
        float pitch, filterEnvelope;
    };
    // Fills start and what the oscillator takes (its pitch and the filter envelope) unless the
    // step it returns is silent.
    template <typename Values>
    SampleStep startSample (const Values& values, SampleStart& start, float& oscillatorPitch, float& filterEnvelopeValue) noexcept;
    // The rest of the voice's own part of a sample: the filter's coefficient inputs into
    // coefficientInputs[k * stride] (see LadderFilter::prepareCoefficientInputs) and the
    // amplifier's level. Nothing in it reads the oscillator.
    template <typename Values>
    void continueSample (const Values& values, const SampleStart& start, float* coefficientInputs, std::size_t stride) noexcept;
    template <typename Values>
    float levelTarget (const Values& values) const noexcept;
    template <typename Values>
    void prepareFilter (const Values& values, const SampleStart& start, float* coefficientInputs, std::size_t stride) noexcept;
    // The filter's cutoff control: the smoothed control moved by the LFO and the filter envelope.
    template <typename Values>
    float filterCutoffControl (const Values& values, const SampleStart& start) const noexcept;
    // Steps the filter and amplitude envelopes of a sounding voice; the amplitude's value waits in
    // pendingEnvelope for the amplifier.
    template <typename Values>
    void stepEnvelopes (const Values& values, float& filterEnvelopeValue) noexcept;
    template <typename Values>
    void prepareAmplifier (const Values& values, float levelTarget) noexcept;
    float finishAmplifier (float filtered, float level, double envelope) noexcept;

    OnePoleSmoother cutoffSmoother { 1000.0f };
    OnePoleSmoother levelSmoother { 200.0f };
    OnePoleSmoother bendSmoother { 1000.0f };
    OnePoleSmoother expressionPitchSmoother { 1000.0f };
    DcBlocker dcBlocker;
    Dco dco;
    AdsrEnvelope ampEnvelope, filterEnvelope;
    Portamento portamento;
    LadderFilter filter;

    float notePitch = 0.0f;
    int tuningNote = 60; // currentNote limited to the keyboard, for tuning and MTS-ESP queries
    int runOnCount = 0, runOnLimit = 0;
    PortamentoMode portamentoMode = PortamentoMode::automatic;
    float pitch = 60.0f;
    bool levelJump = false;
    bool slide = false;

    // The amplifier's level and envelope for the sample being rendered, set before the filter runs.
    float pendingLevel = 0.0f;
    double pendingEnvelope = 0.0;

    MidiOutputQueue* midiOutput = nullptr;
    EngineState* engineState = nullptr;
    const ParameterSnapshot* parameters = nullptr; // the engine state's snapshot, read every sample
    MpeNoteState neutralExpression;
    MpeNoteState* expression = &neutralExpression;
    int blockLane = -1; // the lane of the voice block that took the voice on
};
