#pragma once

#include "params/Params.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

// Two jobs on the boundary between the audio thread and the message thread:
// - the cursor through which processBlock takes the block's MIDI events one sample at a time;
// - the hand-over of parameter changes that MIDI causes (wheels, learned controllers). While the
//   host renders in real time they are queued lock-free and applied with host notification by the
//   processor's 20 ms timer on the message thread, so hosts and the editor hear of them there;
//   offline they are applied at once. A state or preset load is newer than what waits in the
//   queue, so it drops it. The queue has one reader at a time: the processor calls
//   applyQueuedChanges() and discardQueuedChanges() under its state lock.
class ZemMidiProcessorBase
{
public:
    // Room for more changes than any realistic burst between two 20 ms ticks; a full queue drops
    // the newest change and counts it rather than allocating on the audio thread.
    static constexpr int kQueueCapacity = 4096;

    // The longest event the cursor hands on: what a juce::MidiMessage holds without the heap.
    // Longer ones (system exclusive) are skipped.
    static constexpr int kLongestMessageBytes = 8;

    explicit ZemMidiProcessorBase (ITreeStateWrapper& parameterSource);

    // Points the cursor at the block's MIDI and reads its first event ahead.
    void beginMidiBlock (const juce::MidiBuffer& buffer) noexcept;

    // When the event read ahead is due at sample index (its position <= index), copies it into
    // message, reads the next one ahead and returns true.
    // Asked every sample; nearly always nothing is due, which costs a compare.
    bool takeEventDueAt (int sampleIndex, juce::MidiMessage& message) noexcept
    {
        if (! hasPendingEvent || pendingEventPosition > sampleIndex)
            return false;
        takeDueEvent (message);
        return true;
    }

    // Queues (queue true) or applies at once (queue false: offline rendering) a normalised value
    // for the parameter with this ID.
    void queueParameterChange (const juce::String& parameterId, float normalisedValue, bool queue);

    // Applies every waiting change in queue order; the processor's timer calls it every 20 ms.
    void applyQueuedChanges();

    // Drops every waiting change unapplied.
    void discardQueuedChanges() noexcept;

    int getDroppedChangeCount() const noexcept { return droppedChanges.load (std::memory_order_relaxed); }

    bool hasPendingEvent = false;
    int pendingEventPosition = 0;

private:
    void readNextEventAhead() noexcept;
    void takeDueEvent (juce::MidiMessage& message) noexcept;

    struct ParameterChange
    {
        juce::AudioParameterFloat* parameter = nullptr;
        float value = 0.0f;
    };

    ITreeStateWrapper& parameterSource;

    const juce::MidiBuffer* blockBuffer = nullptr;
    juce::MidiBufferIterator blockCursor {};
    juce::MidiMessage pendingEvent;

    juce::AbstractFifo fifo { kQueueCapacity };
    std::array<ParameterChange, kQueueCapacity> changes {};
    std::atomic<int> droppedChanges { 0 };

    JUCE_DECLARE_NON_COPYABLE (ZemMidiProcessorBase)
};
