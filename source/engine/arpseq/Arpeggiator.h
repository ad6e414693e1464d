#pragma once

#include "engine/arpseq/ArpPlayList.h"
#include "engine/arpseq/SeqStep.h"
#include "engine/voice/SynthVoice.h"

#include <atomic>

struct EngineState;
class MidiOutputQueue;

// Plays the held keys one after another on its own voice, one note per clock step, in the order
// that its play list keeps. Audio thread only, apart from the release request.
class Arpeggiator
{
public:
    Arpeggiator (EngineState& engineState, MidiOutputQueue& midiOutput, float sampleRateHz);

    void prepare (float sampleRateHz) noexcept
    {
        voice.prepare (sampleRateHz);
        voice.restartAfterRateChange();
    }

    void noteOn (int note) noexcept { playList.noteOn (note); }
    // The voice falls silent when the last key goes up, unless the notes are latched.
    void noteOff (int note) noexcept;

    void setMode (ArpMode mode) noexcept { playList.setMode (mode); }
    void setHold (bool shouldHold) noexcept { playList.setHold (shouldHold); }

    // Plays the next note with the step's pause, slide, velocity and slide-envelope flags. Returns
    // true when a note was struck or a rest was played; a single held key is struck once and then
    // only held, which returns false.
    bool playNextStep (const SeqStep& step) noexcept;

    // Releases the voice unless a single key is being held (that key sounds until it goes up).
    void releaseForGateLength() noexcept;

    // Any thread: empty the lists and silence the voice at the next sample.
    void requestRelease() noexcept { releaseRequest.store (true, std::memory_order_release); }
    void serveReleaseRequest() noexcept;
    bool isReleaseRequested() const noexcept { return releaseRequest.load (std::memory_order_relaxed); }

    // The voice, for the controller to render together with the other player's.
    SynthVoice& getVoiceToRender() noexcept { return voice; }

    int getPlayLength() const noexcept { return playList.getPlayLength(); }
    const ArpPlayList& getPlayList() const noexcept { return playList; }
    const SynthVoice& getVoice() const noexcept { return voice; }

private:
    EngineState& engineState;
    SynthVoice voice;
    ArpPlayList playList;
    std::atomic<bool> releaseRequest { false };
};
