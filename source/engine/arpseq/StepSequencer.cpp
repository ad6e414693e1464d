/*
 * Turns key presses into the root of the pattern and plays each step on the sequencer's own voice.
 * noteOn and noteOff keep the held list, whose front is the root; playStep reads it and clears
 * newRoot once a note sounds.
 */
#include "engine/arpseq/StepSequencer.h"

#include "engine/state/EngineState.h"
#include "engine/state/TakeRequest.h"

StepSequencer::StepSequencer (EngineState& state, MidiOutputQueue& midiOutput, float sampleRateHz)
    : engineState (state), voice (sampleRateHz, &state, &midiOutput)
{
}

void StepSequencer::noteOn (int note) noexcept
{
    if (hold)
    {
        // While holding, only the newest key is kept.
        heldNotes.clear();
        heldNotes.insertFront (note);
        newRoot = true;
    }
    else if (! heldNotes.contains (note))
    {
        heldNotes.insertFront (note);
        newRoot = true;
    }
}

void StepSequencer::noteOff (int note) noexcept
{
    if (hold)
        return;
    heldNotes.removeFirst (note);
    if (heldNotes.isEmpty())
        voice.releaseWithEcho();
}

bool StepSequencer::playStep (const SeqStep& step) noexcept
{
    if (heldNotes.isEmpty())
        return false;

    const int root = heldNotes.front();
    // A note outside 0..127 is left to the voice, which plays it at the fallback pitch.
    const int note = root + step.noteOffset;
    voice.releaseWithEcho();
    if (! step.pause)
    {
        // Legato applies only once the current root has sounded: after a new root, the first step
        // retriggers even with slideAdsr set or in gate mode.
        const bool legato = (step.slideAdsr || engineState.adsrMode == AdsrMode::gate) && ! newRoot;
        voice.noteOn (note, root & 0x7F, step.slide, step.velocity, legato);
        newRoot = false;
    }
    return true;
}

void StepSequencer::serveReleaseRequest() noexcept
{
    if (! takeRequest (releaseRequest, false))
        return;
    heldNotes.clear();
    voice.releaseWithEcho();
}
