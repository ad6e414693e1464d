#pragma once

#include "engine/notes/NoteStack.h"
#include "engine/notes/VoiceAllocationList.h"
#include "engine/state/RelaxedAtomic.h"
#include "engine/voice/VoiceBlock.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

struct EngineState;
class MidiOutputQueue;
class SynthVoice;

// The twelve voices that play notes directly (not through the arpeggiator or the sequencer):
// one monophonic voice with a note stack and legato, or up to six polyphonic voices with
// voice stealing. Note handling and rendering run on the audio thread; the voice count and the
// reset requests are written by parameter listeners on other threads and only served here.
class ManualVoiceController
{
public:
    static constexpr int kNumVoices = 12;
    static constexpr int kPolyVoices = 6;

    ManualVoiceController (EngineState& engineState, float sampleRateHz, MidiOutputQueue* midiOutput);
    virtual ~ManualVoiceController();

    /** True while one voice plays with a note stack. */
    virtual bool isMonophonic() const noexcept { return voiceCount.load() == 1; }

    /** Starts a note on the direct voices (mono or poly allocation). velocityNorm 0..1.
        Returns how many notes are held afterwards (stack entries or allocated voices), the figure
        that sequencer recording takes. */
    int noteOn (int note, float velocityNorm) noexcept;

    /** Releases a note on the direct voices; in mono mode returns to the previous held key. */
    void noteOff (int note) noexcept;

    /** Parameter "polymode" (any thread): 6 voices when on, 1 when off. A change of the count
        asks for a reset of the direct voices at the next sample. */
    void setPolyMode (bool polyOn) noexcept;

    /** Asks for the reset that a voice-count change needs (any thread). In mono mode the sounding
        voice is kept, so a note held through a switch to mono sounds on until its key is up. */
    void requestReset() noexcept { resetRequest.store (true); }

    /** Asks for every direct voice to be released at the next sample ("panic", all notes off;
        any thread). Unlike requestReset this includes the mono voice. */
    void requestReleaseAll() noexcept
    {
        releaseAllRequest.store (true);
        resetRequest.store (true);
    }

    /** Serves a pending reset; called by the per-sample loop before rendering. */
    void serveResetRequest() noexcept
    {
        if (resetRequest.load (std::memory_order_relaxed))
            serveReset();
    }

    /** Sustain pedal (audio thread): applied to the twelve voices when it changes. */
    void setSustain (bool pedalDown) noexcept;

    /** One sample of the direct branch: LFO-gated envelopes, pending reset, then the twelve
        voices rendered into sum (idle ones run on silently; silent ones are skipped). */
    void renderSample (float& sum) noexcept;

    bool isResetPending() const noexcept { return resetRequest.load (std::memory_order_relaxed); }

    /** Whether the next sample may join a block of samples (renderBlock): no reset waits, the
        envelope mode is the block's (set by its first sample), and with LFO-gated envelopes the
        gate neither retriggers nor closes a voice on it. If so, moves the gate's record over the
        sample and returns true; otherwise changes nothing and returns false (renderSample then
        takes the sample). */
    bool takeQuietSample (bool firstOfBlock) noexcept;
    /** Whether takeQuietSample reads the LFO's sine of the sample before, in the block it takes. */
    bool quietSamplesReadLfo() const noexcept { return blockLfoGated; }

    /** Whether every voice sleeps through the block takeQuietSample is taking, with the engine
        switch as all its samples have it: renderBlock would change nothing and add nothing. */
    bool sleepsThrough (bool engineOff) const noexcept { return awakeVoices == 0 && engineOff == engineOffSeen; }

    /** The voices of count samples (up to VoiceBlock::kMaxSamples) that takeQuietSample took, each
        sample's values in inputs, added into sums: the same as renderSample for each sample. */
    void renderBlock (const VoiceSampleInputs* inputs, float* sums, int count) noexcept;

    void prepare (float sampleRateHz) noexcept;

    // Whoever may change a voice wakes it: a silent voice is not looked at again until then.
    SynthVoice& getVoice (int index) noexcept
    {
        wake (index);
        return *voices[(size_t) index];
    }
    const NoteStack& getNoteStack() const noexcept { return noteStack; }
    const VoiceAllocationList<kNumVoices>& getAllocationList() const noexcept { return allocationList; }

    std::array<std::unique_ptr<SynthVoice>, kNumVoices> voices;
    RelaxedAtomic<int> voiceCount { kNumVoices };   // replaced by the first "polymode" delivery
    VoiceAllocationList<kNumVoices> allocationList;
    NoteStack noteStack;
    bool sustain = false;
    EngineState& engineState;
    bool lfoRetriggerDone = true;
    bool lfoPositive = false;
    std::atomic<bool> resetRequest { false };

private:
    int monoNoteOn (int note, float velocityNorm) noexcept;
    int polyNoteOn (int note, float velocityNorm) noexcept;
    int pickPolyVoice (int note, int voicesInUse) noexcept;
    void updateLfoGate() noexcept;
    void serveReset() noexcept;
    void wake (int index) noexcept { awakeVoices |= 1u << index; }
    void renderAwakeVoices (const VoiceSampleInputs* inputs, float* sums, int count) noexcept;
    void wakeAll() noexcept { awakeVoices = kAllVoices; }

    static constexpr std::uint32_t kAllVoices = (1u << kNumVoices) - 1;

    std::atomic<bool> releaseAllRequest { false };
    std::array<SynthVoice*, kNumVoices> voicePointers {}; // the voices, for rendering them together
    VoiceBlock block;

    // Most of the twelve voices are silent most of the time (a mono patch never uses eleven of
    // them). A voice found silent at a sample start is rendered that once more, which settles it,
    // and then left out until a note, a release, the pedal, the LFO gate, a reset, a rate change or
    // the engine switch touches it: until then its sample would do nothing, so leaving it out
    // changes no output.
    std::uint32_t awakeVoices = kAllVoices;
    bool engineOffSeen = false;
    bool blockLfoGated = false; // the envelope mode of the block takeQuietSample takes
};
