/*
 * Routes each key either to the direct voices or to the arpeggiator/sequencer, as directVoicesPlay
 * decides, and passes direct notes on to sequencer recording with the held count; note-offs,
 * release-all and prepare go to both owners.
 */
#include "engine/notes/VoiceController.h"

#include "engine/state/EngineState.h"

VoiceController::VoiceController (EngineState& state, float sampleRateHz, MidiOutputQueue& midiOutput)
    : manualVoices (std::make_unique<ManualVoiceController> (state, sampleRateHz, &midiOutput)),
      arpSeq (std::make_unique<ArpSeqController> (state, midiOutput, sampleRateHz)),
      engineState (state)
{
}

VoiceController::~VoiceController() = default;

void VoiceController::noteOn (int /*midiChannel*/, int noteNumber, float velocityNorm)
{
    // On the arpeggiator/sequencer route the key is not recorded.
    if (! directVoicesPlay())
    {
        arpSeq->noteOn (noteNumber);
        return;
    }

    // held is how many notes are held after this one: stack entries in mono mode, allocated voices
    // in poly mode. Recording takes this figure.
    const auto held = manualVoices->noteOn (noteNumber, velocityNorm);

    if (engineState.seqRecord)
        arpSeq->recordNote (noteNumber, velocityNorm, held);
}

void VoiceController::noteOff (int noteNumber)
{
    // Whatever the routing: the key may have gone down before the routing changed.
    manualVoices->noteOff (noteNumber);
    arpSeq->noteOff (noteNumber);
}

bool VoiceController::isMonophonic() const
{
    return manualVoices->isMonophonic();
}

void VoiceController::requestReleaseAll() noexcept
{
    manualVoices->requestReleaseAll();
    arpSeq->requestRelease();
}

void VoiceController::prepare (float sampleRateHz) noexcept
{
    manualVoices->prepare (sampleRateHz);
    arpSeq->prepare (sampleRateHz);
}
