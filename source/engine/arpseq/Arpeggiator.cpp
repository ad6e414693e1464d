/*
 * Drives the arpeggiator's one voice from its play list. Key releases update the list, and each
 * clock step asks the list what to play: nothing, a rest, a new strike or a single held key. A
 * release request from another thread is served on the audio thread by emptying the list and
 * silencing the voice.
 */
#include "engine/arpseq/Arpeggiator.h"

#include "engine/state/EngineState.h"
#include "engine/state/TakeRequest.h"

namespace
{
// Per-note expression records exist for MIDI notes only.
int expressionNoteFor (int note) noexcept { return note & 0x7F; }
} // namespace

Arpeggiator::Arpeggiator (EngineState& state, MidiOutputQueue& midiOutput, float sampleRateHz)
    : engineState (state), voice (sampleRateHz, &state, &midiOutput)
{
}

void Arpeggiator::noteOff (int note) noexcept
{
    // The voice is released only when the play list reports that this release ends the playing.
    if (playList.noteOff (note))
        voice.releaseWithEcho();
}

bool Arpeggiator::playNextStep (const SeqStep& step) noexcept
{
    const auto choice = playList.chooseStep (step.pause);
    switch (choice.kind)
    {
        case ArpPlayList::StepKind::nothing:
            return false;

        case ArpPlayList::StepKind::rest:
            voice.releaseWithEcho();
            return true;

        case ArpPlayList::StepKind::strike:
        {
            // The old note is released first, so each strike starts anew; the legato flag still
            // lets a slide-envelope or gate-mode step carry on.
            const bool legato = step.slideAdsr || engineState.adsrMode == AdsrMode::gate;
            voice.releaseWithEcho();
            voice.noteOn (choice.note, expressionNoteFor (choice.note), step.slide, step.velocity, legato);
            return true;
        }

        case ArpPlayList::StepKind::holdSingle:
            // A single held key is struck only when the voice is not already sounding that note,
            // so later steps keep it rather than strike it again.
            if (! ((voice.gate || voice.sustained) && voice.currentNote == choice.note))
                voice.noteOn (choice.note, expressionNoteFor (choice.note), false, step.velocity, false);
            return false;
    }
    return false;
}

void Arpeggiator::releaseForGateLength() noexcept
{
    // With fewer than two notes to play, the single key sounds on past its gate length.
    if (playList.getPlayLength() >= 2)
        voice.releaseWithEcho();
}

void Arpeggiator::serveReleaseRequest() noexcept
{
    if (! takeRequest (releaseRequest, false))
        return;
    playList.clear();
    voice.releaseWithEcho();
    // Cleared as well, so a sustained note does not outlast the release.
    voice.sustained = false;
}
