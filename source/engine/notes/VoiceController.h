#pragma once

#include "engine/arpseq/ArpSeqController.h"
#include "engine/mpe/ZemMpeInterface.h"
#include "engine/notes/ManualVoiceController.h"
#include "engine/state/EngineState.h"

#include <memory>

class MidiOutputQueue;

// Where every note goes: the direct voices, or the arpeggiator and step sequencer, which play
// the held keys on their own voices on the clock's steps. Plain MIDI reaches it from the
// processor's dispatch, MPE notes from the MPE processor. Notes and rendering run on the audio
// thread; the request functions may be called from any thread.
class VoiceController final : public ZemMpeInterface
{
public:
    VoiceController (EngineState& engineState, float sampleRateHz, MidiOutputQueue& midiOutput);
    ~VoiceController() override;

    /** midiChannel is not used; velocityNorm 0..1. */
    void noteOn (int midiChannel, int noteNumber, float velocityNorm) override;
    void noteOff (int noteNumber) override;
    bool isMonophonic() const override;

    /** True when the direct voices play notes: arpeggiator and sequencer off, or poly mode or
        sequencer recording on. */
    bool directVoicesPlay() const noexcept
    {
        return (! engineState.arpEnabled && ! engineState.seqEnabled) || engineState.seqRecord || engineState.polyMode;
    }

    /** The voices' part of one sample: either the arpeggiator/sequencer branch or the twelve
        direct voices, added into sum. Returns true when a step asks for an LFO restart. */
    bool renderSample (float& sum) noexcept
    {
        if (! directVoicesPlay())
        {
            // The direct voices are not rendered in this branch, but a reset asked for meanwhile
            // ("panic", all notes off) must still echo their note-offs now, or notes that were held
            // when the arpeggiator took over would stay on in the MIDI output.
            manualVoices->serveResetRequest();
            return arpSeq->processSample (sum);
        }

        arpSeq->serveRequests();
        manualVoices->renderSample (sum);
        return false;
    }

    /** Whether the next sample may join a block of samples (renderBlock): the routing is the
        block's (set by its first sample) and neither the direct voices' owner nor the players
        change a voice on it (see their takeQuietSample). If so, takes the owner's part of the
        sample that reaches no voice and returns true; otherwise changes nothing and returns false,
        and renderSample takes the sample. */
    bool takeQuietSample (bool firstOfBlock) noexcept
    {
        const bool direct = directVoicesPlay();
        if (firstOfBlock)
            blockIsDirect = direct;
        else if (direct != blockIsDirect)
            return false;

        if (direct)
            return manualVoices->takeQuietSample (firstOfBlock);
        return ! manualVoices->isResetPending() && arpSeq->takeQuietSample();
    }

    /** Whether no voice sounds or changes in the block takeQuietSample is taking, with the engine
        switch as all its samples have it (a block ends where a value changes): renderBlock would
        add nothing, and skipBlock does the rest of its work. */
    bool blockIsSilent (bool engineOff) noexcept
    {
        return blockIsDirect ? manualVoices->sleepsThrough (engineOff) : arpSeq->sleepsThrough (engineOff);
    }
    void skipBlock() noexcept
    {
        if (blockIsDirect)
            arpSeq->serveRequests();
    }
    /** Whether takeQuietSample reads the LFO's output of the sample before, in the block it takes
        (the LFO-gated envelopes'). */
    bool quietSamplesReadLfo() const noexcept { return blockIsDirect && manualVoices->quietSamplesReadLfo(); }

    /** The voices' part of the count samples that takeQuietSample took, each sample's values in
        inputs, added into sums: the same as renderSample for each sample. */
    void renderBlock (const VoiceSampleInputs* inputs, float* sums, int count) noexcept
    {
        if (! blockIsDirect)
        {
            arpSeq->renderBlock (inputs, sums, count);
            return;
        }
        arpSeq->serveRequests();
        manualVoices->renderBlock (inputs, sums, count);
    }

    /** "panic" and all-notes-off (any thread): every direct voice, the arpeggiator and the
        sequencer fall silent at the next sample. */
    void requestReleaseAll() noexcept;

    void prepare (float sampleRateHz) noexcept;

    ManualVoiceController& getManualVoices() noexcept { return *manualVoices; }
    ArpSeqController& getArpSeq() noexcept { return *arpSeq; }

    // Declared in this order so that the arpeggiator/sequencer goes first on destruction.
    std::unique_ptr<ManualVoiceController> manualVoices;
    std::unique_ptr<ArpSeqController> arpSeq;
    EngineState& engineState;

private:
    bool blockIsDirect = true; // the routing of the block takeQuietSample is taking
};
