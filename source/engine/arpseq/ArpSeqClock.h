#pragma once

#include "engine/arpseq/SeqStep.h"
#include "engine/state/RelaxedAtomic.h"

class PublishedRate;

// The step clock shared by the arpeggiator and the sequencer. It runs from its own rate, from the
// host's play position ("HOST"), or from external steps (MIDI clock or channel-16 notes), and it
// delays odd steps by the shuffle and times each step's gate length.
//
// `phase` is the position within the current step at the start of the sample being computed, so a
// step fires on the first sample whose start lies at or after the boundary: steps, shuffle delays
// and host positions land on exact sample indices. Phase and increment are doubles because the
// host positions computed per block and the positions accumulated per sample must agree closely
// enough that a boundary falling on a block edge is played exactly once.
//
// The rate is written by parameter listeners on any thread and by the processor per block; those
// fields are atomics. Everything else belongs to the audio thread.
class ArpSeqClock
{
public:
    static constexpr double kStepsPerBeat = 4.0;

    explicit ArpSeqClock (float sampleRateHz) noexcept;

    // rateHz <= 0 or non-finite counts as 44100 Hz. Keeps the steps per second.
    void prepare (float rateHz) noexcept;
    float getSampleRate() const noexcept { return sampleRateHz; }

    // The rate from the rate parameter (0..1): with sync, one of twelve tempo divisions at tempoBpm;
    // without, 1..25 steps per second. Publishes the rate as text for the editor and the host.
    // A tempo outside 1..999 BPM or non-finite is refused and the last good one is used.
    void updateRate (float rateNorm, bool syncEnabled, float tempoBpm, PublishedRate& rateText) noexcept;

    // --- Processor hooks, audio thread, once per block ----------------------------------------
    // "HOST" mode with sync on and a host tempo: follow the host's tempo, and while it plays (with a
    // valid time signature) its position, raising a pending boundary when the position wrapped past
    // a step between blocks. Tempos outside 1..999 BPM are ignored.
    void followHostTransport (double hostBpm, bool hostIsPlaying, bool timeSignatureIsValid, double ppqPosition) noexcept;

    // --- Processor hooks, audio thread, per MIDI event ----------------------------------------
    // One MIDI clock (24 per quarter note): a step every (int) (6 / factor) clocks, on the clocks
    // 0, N, 2N, ... counted from the first clock after a start or continue, which is the master's
    // downbeat. The count runs on across a rate change, so a new division keeps the master's grid.
    void midiClockTick() noexcept;
    // MIDI start or continue: the next clock is the downbeat and steps.
    void midiClockRestart() noexcept { midiClockCount = 0; }
    // A channel-16 note in "EXT 16" mode: one step at the next sample.
    void triggerExternalStep() noexcept { timing.externalStepPending = true; }

    // "MIDI CLK" or "EXT 16": steps come from outside while sync is on. Any thread.
    void setExternalSteps (bool external) noexcept { externalSteps = external; }
    // Whether the clock runs in "HOST" mode (set at each arpeggiator/sequencer key). Any thread.
    void setHostMode (bool isHostMode) noexcept { hostMode = isHostMode; }

    // A player started from silence: the next sample plays a step, except in host mode, where the
    // key has played its step already and a boundary less than half a step away is skipped.
    void restart() noexcept;

    // One sample: returns true when a step fires on it. delaySteps is the shuffle delay of the step
    // waiting to fire, in steps.
    bool tick (double delaySteps) noexcept;

    // After tick(): whether the current step's gate length has just run out on this sample and the
    // voice should be released (lengths from 0.95 tie into the next step; slide-envelope steps and
    // externally clocked steps are never released). Not on the sample where a step fired.
    bool gateLengthRunsOut (const SeqStep& currentStep, bool stepFiredNow) noexcept;

    // tick and gateLengthRunsOut for a sample on which neither a step fires nor the gate runs out,
    // which is all the players do on it: returns true. On any other sample returns false and leaves
    // the clock as it was, so that tick and gateLengthRunsOut take that sample again.
    bool tickWithoutEvent (double delaySteps, const SeqStep& currentStep) noexcept;

    // Read-outs, mainly for tests and the processor.
    double getPhase() const noexcept { return timing.phase; }
    double getIncrement() const noexcept { return increment; }
    float getFactor() const noexcept { return factor; }
    double getBpm() const noexcept { return bpm; }
    bool isSynced() const noexcept { return synced; }
    bool isExternallyStepped() const noexcept { return externalSteps && synced; }
    int getMidiClockCount() const noexcept { return midiClockCount; }
    bool isHostWrapPending() const noexcept { return timing.hostWrapPending; }

private:
    void startShuffleWait() noexcept;

    // A tiny margin for boundary comparisons: far above the rounding of the double sums, far below
    // one sample at any rate and tempo.
    static constexpr double kBoundaryToleranceSteps = 1.0e-9;

    // Where the clock stands, moved by every sample's tick: kept together so that a tick can be
    // taken back (tickWithoutEvent).
    struct Timing
    {
        double phase = 1.0;
        bool externalStepPending = false;
        bool hostWrapPending = false;
        bool skipNextWrap = false;
        bool gateReleased = false;
        bool shuffleWaiting = false;
        double shuffleElapsedSteps = 0.0;
        double stepElapsedSteps = 0.0;
    };

    Timing timing;
    RelaxedAtomic<double> increment { 0.0 };  // steps per sample
    RelaxedAtomic<float> sampleRateHz { 44100.0f };
    RelaxedAtomic<float> factor { 1.0f };     // steps per sixteenth note of the synced rate
    RelaxedAtomic<double> bpm { 120.0 };
    RelaxedAtomic<bool> externalSteps { false };
    RelaxedAtomic<bool> synced { false };
    RelaxedAtomic<bool> hostMode { false };
    // Clocks since the last start or continue, wrapped at a multiple of every clocks-per-step
    // count: the position of the next clock on the master's grid.
    int midiClockCount = 0;
};
