#pragma once

#include "engine/arpseq/HeldNoteList.h"
#include "engine/arpseq/SeqStep.h"
#include "engine/voice/SynthVoice.h"

#include <atomic>

struct EngineState;
class MidiOutputQueue;

// Plays the pattern on its own voice, transposed by the most recent held key (the root).
// Audio thread only, apart from the release request.
class StepSequencer
{
public:
    StepSequencer (EngineState& engineState, MidiOutputQueue& midiOutput, float sampleRateHz);

    void prepare (float sampleRateHz) noexcept
    {
        voice.prepare (sampleRateHz);
        voice.restartAfterRateChange();
    }

    // A new key becomes the root; while holding, it replaces the held keys.
    void noteOn (int note) noexcept;
    // Without hold the key leaves the list; the voice falls silent with the last key.
    void noteOff (int note) noexcept;

    void setHold (bool shouldHold) noexcept { hold = shouldHold; }
    bool isHolding() const noexcept { return hold; }

    // Releases the sounding note and, unless the step is a pause, strikes root + the step's
    // offset. The first step after a new root always retriggers the envelopes. Returns false only
    // when no key is held.
    bool playStep (const SeqStep& step) noexcept;

    void release() noexcept { voice.releaseWithEcho(); }

    // Any thread: forget the keys and silence the voice at the next sample.
    void requestRelease() noexcept { releaseRequest.store (true, std::memory_order_release); }
    void serveReleaseRequest() noexcept;
    bool isReleaseRequested() const noexcept { return releaseRequest.load (std::memory_order_relaxed); }

    // The voice, for the controller to render together with the other player's.
    SynthVoice& getVoiceToRender() noexcept { return voice; }

    bool hasHeldNotes() const noexcept { return ! heldNotes.isEmpty(); }
    const HeldNoteList& getHeldNotes() const noexcept { return heldNotes; }
    const SynthVoice& getVoice() const noexcept { return voice; }

private:
    EngineState& engineState;
    SynthVoice voice;
    HeldNoteList heldNotes;
    bool hold = false;
    bool newRoot = true;
    std::atomic<bool> releaseRequest { false };
};
