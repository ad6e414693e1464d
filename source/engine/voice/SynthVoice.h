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

    // Adds the voice's sample to the engine's per-sample sum (nothing while idle or switched off).
    void renderVoiceSample (float& sum) noexcept;

    // Renders one sample of count distinct voices and adds them to sum in the order given: the same
    // as calling renderVoiceSample on each in turn, but the oscillators (of three or more voices)
    // and the filters' ladders of the voices that sound (or run on) are stepped side by side in
    // vector lanes, several times faster than one after the other. A lone voice, a pair or (where the
    // processor has AVX) a group of three to eight running voices rendered into the sum the engine
    // allows (EngineState::lateSumAllowed) may add its sample there only during its next sample, or
    // when finishLateSample is called.
    static void renderVoiceSamples (SynthVoice* const* voices, int count, float& sum) noexcept;

    // Finishes the sample a lone voice (a pair, a group) of this engine state left waiting (see renderVoiceSamples):
    // its ladder steps, resampling down and amplifier, added to the sum it belongs to. Nothing when
    // none waits. The engine calls it before it reads the voices' sums; whatever changes a voice
    // calls it first.
    static void finishLateSample (EngineState& state) noexcept;

    bool isIdle() const noexcept { return ampEnvelope.isIdle(); }

    // True when the next sample has nothing to do but hold the filter envelope at 0: the amplitude
    // envelope is idle (or the engine switched off) and the run-on is over. The voice stays so
    // until a note starts on it, the engine is switched on again or the rate changes.
    bool isSilent() const noexcept { return isSilentWith (parameters->engineOff); }

    // Read-outs, mostly for tests and the engine.
    float getPitch() const noexcept { return pitch; }
    float getNotePitch() const noexcept { return notePitch; }
    const AdsrEnvelope& getAmpEnvelope() const noexcept { return ampEnvelope; }
    const AdsrEnvelope& getFilterEnvelope() const noexcept { return filterEnvelope; }
    const LadderFilter& getFilter() const noexcept { return filter; }
    int getRunOnCount() const noexcept { return runOnCount; }
    int getRunOnLimit() const noexcept { return runOnLimit; }
    double getGlidePosition() const noexcept { return portamento.current; }
    Dco& getDco() noexcept { return dco; }

    // Test seam: lets a test place the idle run-on counter, e.g. just below the largest int.
    void setRunOnCountForTest (int count) noexcept
    {
        finishLateSample();
        runOnCount = count;
    }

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
    // isSilent with the engine switch as the caller has it (the voices of a sample read it once).
    bool isSilentWith (bool engineOff) const noexcept { return (ampEnvelope.isIdle() || engineOff) && runOnCount >= runOnLimit; }

    void startNote (int note, int expressionNote, bool slideNote, float velocityNorm, bool legatoNote, bool gateAndEcho) noexcept;
    MpeNoteState& expressionFor (int expressionNote) noexcept;
    float cutoffTarget() const noexcept;
    template <typename Values>
    float cutoffTarget (const Values& values) const noexcept;
    float mtsRetuning() const noexcept;
    template <typename Values>
    float mtsRetuning (const Values& values) const noexcept;
    DcoSettings readDcoSettings() const noexcept;
    // A voice sample in two parts around the filter's ladder steps (see renderVoiceSamples).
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
    // every voice in a sample. A lone voice works each value out where it is used (LiveValues);
    // several voices take them worked out once for all (SharedValues), the same values.
    struct LiveValues;
    struct SharedValues;
    struct PlainValues;
    // beginSample in three parts, so that the oscillators of several voices can run side by side:
    // pitch, envelopes and what the sample reads from the expression record; the oscillator; the
    // filter's and amplifier's preparation.
    struct SampleStart
    {
        SampleStep step;
        // The smoothed cutoff control and the amplifier's level target: what the rest of the
        // sample reads from the note's expression record, read in this part, as voices that play
        // one note share its record and each steps it here.
        float cutoffControl, levelTarget;
    };
    // Fills start and what the oscillator takes (its pitch and the filter envelope) unless the
    // step it returns is silent.
    template <typename Values>
    SampleStep startSample (const Values& values, SampleStart& start, float& oscillatorPitch, float& filterEnvelopeValue) noexcept;
    template <typename Values>
    void continueSample (const Values& values, const SampleStart& start, float oscillatorSample) noexcept;
    // continueSample in two parts, for a voice whose oscillator does not modulate the cutoff: the
    // first needs no oscillator output.
    template <typename Values>
    void prepareFilterCoefficients (const Values& values, const SampleStart& start) noexcept;
    template <typename Values>
    void continueAfterCoefficients (const Values& values, const SampleStart& start, float oscillatorSample) noexcept;
    SampleStep beginSample() noexcept;
    template <typename Values>
    float levelTarget (const Values& values) const noexcept;
    void finishSample (SampleStep step, float& sum) noexcept;
    template <typename Values>
    void prepareFilter (const Values& values, float x, float cutoffControl) noexcept;
    // The filter's cutoff control: the smoothed control c0 moved by the LFO and the filter envelope.
    template <typename Values>
    float filterCutoffControl (const Values& values, float c0) const noexcept;
    // Steps the filter and amplitude envelopes of a sounding voice; the amplitude's value waits in
    // pendingEnvelope for the amplifier.
    template <typename Values>
    void stepEnvelopes (const Values& values, float& filterEnvelopeValue) noexcept;
    template <typename Values>
    void prepareAmplifier (const Values& values, float levelTarget) noexcept;
    float finishAmplifier (float filtered, float level, double envelope) noexcept;

    // A lone voice's sample whose end waits for the voice's next sample: what the end reads that the
    // next sample's start overwrites (the ladder's input and coefficients, the amplifier's level and
    // envelope), and the sum it is added to. Each voice of a waiting pair keeps one too, without the
    // ladder's part: the pair's steps wait in its first voice's latePairSteps.
    struct LateSample
    {
        SampleStep step;
        float level;
        double envelope;
        LadderFilter::LoneSteps steps;
        float* sum;
    };
    void renderLoneSample (float& sum) noexcept;
    void leaveLate (SampleStep step, const LadderFilter::LoneSteps& steps, float& sum) noexcept;
    void renderInterleaved (float& sum) noexcept;
    void finishLate (const LateSample& waiting) noexcept;
    void finishLateSteps (const LateSample& waiting, const ladder::StagesInLanes& stages) noexcept; // resampling down and amplifier
    void addLateOutput (const LateSample& waiting) noexcept; // the amplifier, once the filter has its result
    void finishLateSample() noexcept { finishLateSample (*engineState); }
    // The same for two voices rendered together, their ladders side by side in lanes.
    struct PairNext;
    static void renderPair (SynthVoice& a, SynthVoice& b, float& sum) noexcept;
    static void renderPairInterleaved (SynthVoice& a, SynthVoice& b, float& sum) noexcept;
    static void finishLatePair (SynthVoice& a, SynthVoice& b) noexcept;
    static PairNext takePairNext (SynthVoice& a, SampleStep stepA, SynthVoice& b, SampleStep stepB, LadderFilter::PairCoefficients& coefficients) noexcept;
    // stages: the pair's stages in lanes when it runs on as a pair, else null (they are in the filters).
    static void leavePairLate (SynthVoice& a, SynthVoice& b, const PairNext& next, float& sum, const LadderFilter::PairStages* stages) noexcept;

    // The samples of three or more voices, a chunk of them at a time; returns total with their sum
    // added. Its parts, which renderGroup runs too, hand on what they make in a ChunkSample.
    struct ChunkSample;
    template <typename Values>
    static float renderInChunks (SynthVoice* const* voices, int count, const Values& values, float total) noexcept;
    template <typename Values>
    static void startVoices (SynthVoice* const* voices, int count, const Values& values, ChunkSample& s) noexcept;
    static void runOscillators (ChunkSample& s) noexcept;
    template <typename Values>
    static void continueVoices (const Values& values, const ChunkSample& s) noexcept;
    static float finishVoices (const ChunkSample& s, float total) noexcept;
#if defined(ZEM_LADDER_AVX)
    // Three to eight voices rendered together whose sample waits as a lone voice's does: the
    // voices in order, their filters, the sum, the ladder steps, and the ladders' stages in lanes,
    // which stay there while the same group runs sample after sample (the filters' own are out of
    // date until the group ends). Kept by the group's first voice; each voice's level and envelope
    // wait in its late record.
    struct LateGroup
    {
        SynthVoice* voices[LadderFilter::kMostInGroup];
        LadderFilter* filters[LadderFilter::kMostInGroup];
        int count;
        float* sum;
        LadderFilter::GroupSteps steps;
        LadderFilter::GroupStages stages;
    };
    template <typename Values>
    static void renderGroup (SynthVoice* const* voices, int count, const Values& values, float& sum) noexcept;
    static void finishLateGroup (LateGroup& group) noexcept;
    static void addLateOutputs (const LateGroup& group) noexcept;
    LateGroup lateGroup {};
#endif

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
    LateSample late {};
    LadderFilter::PairSteps latePairSteps {}; // the ladder steps of a waiting pair, kept by its first voice
    // The waiting pair's ladder stages in lanes, also kept by its first voice: the filters' own are
    // out of date while the pair runs on.
    LadderFilter::PairStages latePairStages {};

    MidiOutputQueue* midiOutput = nullptr;
    EngineState* engineState = nullptr;
    const ParameterSnapshot* parameters = nullptr; // the engine state's snapshot, read every sample
    MpeNoteState neutralExpression;
    MpeNoteState* expression = &neutralExpression;
};
