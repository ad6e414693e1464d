#include "engine/notes/VoiceController.h"

#include "engine/state/EngineState.h"

VoiceController::VoiceController (EngineState& state, float sampleRateHz, MidiOutputQueue* midiOutput)
    : manualVoices (std::make_unique<ManualVoiceController> (state, sampleRateHz, midiOutput)),
      engineState (state)
{
}

VoiceController::~VoiceController() = default;

bool VoiceController::directVoicesPlay() const noexcept
{
    const auto& es = engineState;
    return (! es.arpEnabled && ! es.seqEnabled) || es.seqRecord || es.polyMode;
}

void VoiceController::noteOn (int /*midiChannel*/, int noteNumber, float velocityNorm)
{
    if (! directVoicesPlay())
    {
        arpSeqNoteOn (noteNumber);
        return;
    }

    const auto held = manualVoices->noteOn (noteNumber, velocityNorm);

    if (engineState.seqRecord)
        recordNote (noteNumber, velocityNorm, held);
}

void VoiceController::noteOff (int noteNumber)
{
    // Whatever the routing: a key may have been pressed before the routing changed.
    manualVoices->noteOff (noteNumber);
    arpSeqNoteOff (noteNumber);
}

bool VoiceController::isMonophonic() const
{
    return manualVoices->isMonophonic();
}

void VoiceController::arpSeqNoteOn (int) noexcept {}
void VoiceController::arpSeqNoteOff (int) noexcept {}
void VoiceController::recordNote (int, float, int) noexcept {}
