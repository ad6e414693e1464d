#pragma once

#include "engine/mpe/ZemMpeInterface.h"
#include "engine/notes/ManualVoiceController.h"

#include <memory>

struct EngineState;
class MidiOutputQueue;

// Where every note goes: the direct voices, or the arpeggiator and step sequencer, which play
// the held keys on their own voices on the clock's steps. Plain MIDI reaches it from the
// processor's dispatch, MPE notes from the MPE processor. Audio thread only.
class VoiceController final : public ZemMpeInterface
{
public:
    VoiceController (EngineState& engineState, float sampleRateHz, MidiOutputQueue* midiOutput);
    ~VoiceController() override;

    /** midiChannel is not used; velocityNorm 0..1. */
    void noteOn (int midiChannel, int noteNumber, float velocityNorm) override;
    void noteOff (int noteNumber) override;
    bool isMonophonic() const override;

    /** True when the direct voices play notes: arpeggiator and sequencer off, or poly mode or
        sequencer recording on. */
    bool directVoicesPlay() const noexcept;

    ManualVoiceController& getManualVoices() noexcept { return *manualVoices; }

    std::unique_ptr<ManualVoiceController> manualVoices;
    EngineState& engineState;

private:
    void arpSeqNoteOn (int noteNumber) noexcept;
    void arpSeqNoteOff (int noteNumber) noexcept;
    void recordNote (int noteNumber, float velocityNorm, int heldNotes) noexcept;
};
