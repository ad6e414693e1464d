#pragma once

#include "engine/arpseq/ArpSeqClock.h"
#include "engine/arpseq/ArpSeqRequests.h"
#include "engine/arpseq/Arpeggiator.h"
#include "engine/arpseq/SeqPattern.h"
#include "engine/arpseq/StepSequencer.h"
#include "engine/voice/VoiceBlock.h"

#include <array>

struct EngineState;
class MidiOutputQueue;
class PublishedRate;

// The arpeggiator and the step sequencer with their shared clock and pattern. While either is on
// (and neither poly mode nor recording), the keys come here instead of the direct voices; both
// players strike on the same clock steps, each step taking pause, slide, velocity and gate length
// from the same pattern step.
//
// Threads: notes, recording and processSample() run on the audio thread. Parameter listeners on
// other threads call only the request*() functions, updateRate() and the clock's setters; their
// structural changes are served on the audio thread before the next note or sample.
class ArpSeqController
{
public:
    ArpSeqController (EngineState& engineState, MidiOutputQueue& midiOutput, float sampleRateHz);

    void prepare (float sampleRateHz) noexcept;

    // --- Audio thread -------------------------------------------------------------------------
    // A key routed here (the caller has checked the routing). The key's velocity is not used:
    // steps play with their own velocity.
    void noteOn (int note) noexcept;
    // Every key release, whatever the routing.
    void noteOff (int note) noexcept;

    // Sequencer recording, after a direct note-on: writes the next step. heldCount is the number
    // of notes held on the direct voices including this one; exactly two makes a slide step.
    void recordNote (int note, float velocityNorm, int heldCount) noexcept;

    // A channel-16 note in "EXT 16" mode with sync on: one step at the next sample.
    void externalStepFromNote() noexcept;

    // One sample of the arpeggiator/sequencer branch: runs the clock, plays the step, releases by
    // gate length and renders both voices into sum. Returns true when a step was played while the
    // LFO is to restart on steps; the caller restarts the LFO then.
    bool processSample (float& sum) noexcept;

    // Whether the next sample is one on which the players only render their voices: nothing waits
    // to be served, no step fires and no gate runs out. If so, moves the clock over it and returns
    // true; otherwise changes nothing and returns false (processSample then takes the sample).
    bool takeQuietSample() noexcept;
    // The voices of count such samples (up to VoiceBlock::kMaxSamples), each sample's values in
    // inputs, added into sums: what processSample gives on each of them.
    void renderBlock (const VoiceSampleInputs* inputs, float* sums, int count) noexcept;
    // Whether renderBlock would change nothing and add nothing, the engine switch as all the
    // block's samples have it: each voice it renders is silent and its sample's one step (holding
    // the filter envelope at 0) has nothing left to do.
    bool sleepsThrough (bool engineOff) noexcept;

    // Serves pending requests from other threads. processSample() and the note functions do this
    // themselves; the engine also calls it on samples that render the direct voices, so that a
    // recording restart is in place before the first recorded note.
    void serveRequests() noexcept
    {
        pattern.serveHandOver();
        if (requests.takeAnyPending())
            serveTakenRequests();
    }

    // --- Any thread ----------------------------------------------------------------------------
    // The rate parameter (0..1): stores it in the engine state, sets the clock from it and the
    // engine's tempo and sync switch, and publishes the rate text.
    void updateRate (float rateNorm, PublishedRate& rateText) noexcept;

    void requestArpMode (ArpMode mode) noexcept { requests.requestMode (EngineModes::toIndex (mode)); }
    // Latch on or off; switching it off silences both players.
    void requestHold (bool hold) noexcept { requests.requestHold (hold); }
    void requestResetSteps() noexcept { requests.requestResetSteps(); }
    void requestRecordRestart() noexcept { requests.requestRecordRestart(); }
    void requestPauseRecord() noexcept { requests.requestPauseRecord(); }
    // "panic" and all-notes-off: both players fall silent and forget their keys.
    void requestRelease() noexcept;

    ArpSeqClock& getClock() noexcept { return clock; }
    SeqPattern& getPattern() noexcept { return pattern; }
    const Arpeggiator& getArpeggiator() const noexcept { return arpeggiator; }
    const StepSequencer& getSequencer() const noexcept { return sequencer; }
    int getStepIndex() const noexcept { return stepIndex; }
    int getCurrentStepIndex() const noexcept { return currentStepIndex; }
    int getNextStepIndex() const noexcept { return nextStepIndex; }

private:
    void renderVoices (SynthVoice* const* voices, int count, float& sum) noexcept; // one sample
    // The voices processSample renders, in its order; returns how many.
    int voicesToRender (std::array<SynthVoice*, 2>& voices) noexcept;
    // The shuffle's delay of the step waiting to fire, in steps.
    double shuffleDelaySteps (const SeqStep& nextStep) const noexcept;
    void serveTakenRequests() noexcept;
    void restart() noexcept;
    void recordRestart() noexcept;
    void advanceStep() noexcept;
    void recordPause() noexcept;
    void applyHold (bool hold) noexcept;

    EngineState& engineState;
    VoiceBlock block;
    int stepIndex = 0;         // the step that becomes current at the next advance
    ArpSeqClock clock;
    Arpeggiator arpeggiator;
    StepSequencer sequencer;
    SeqPattern pattern;
    int nextStepIndex = 0;     // the step the next clock step plays
    int currentStepIndex = 0;  // the step now sounding; its gate length applies
    ArpSeqRequests requests;
};
