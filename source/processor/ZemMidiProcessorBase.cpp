#include "ZemMidiProcessorBase.h"

#include "engine/state/MidiEcho.h"

ZemMidiProcessorBase::ZemMidiProcessorBase (ITreeStateWrapper& source) : parameterSource (source)
{
}

void ZemMidiProcessorBase::beginMidiBlock (const juce::MidiBuffer& buffer) noexcept
{
    blockBuffer = &buffer;
    blockCursor = buffer.cbegin();
    readNextEventAhead();
}

void ZemMidiProcessorBase::readNextEventAhead() noexcept
{
    // MidiMessage keeps up to 8 bytes inline: copying a channel message does not allocate. A longer
    // event can only be system exclusive, which nothing here reads (the MPE instrument ignores it);
    // copying it would allocate on the audio thread, so it is passed over.
    while (blockBuffer != nullptr && blockCursor != blockBuffer->cend() && (*blockCursor).numBytes > kLongestMessageBytes)
        ++blockCursor;

    hasPendingEvent = blockBuffer != nullptr && blockCursor != blockBuffer->cend();
    if (! hasPendingEvent)
        return;

    const auto metadata = *blockCursor;
    pendingEventPosition = metadata.samplePosition;
    pendingEvent = metadata.getMessage();
    ++blockCursor;
}

void ZemMidiProcessorBase::takeDueEvent (juce::MidiMessage& message) noexcept
{
    message = pendingEvent;
    readNextEventAhead();
}

void ZemMidiProcessorBase::queueParameterChange (const juce::String& parameterId, float normalisedValue, bool queue)
{
    auto* parameter = parameterSource.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    if (! queue)
    {
        const MidiEcho::Scope echo;
        parameter->setValueNotifyingHost (normalisedValue);
        return;
    }

    const auto scope = fifo.write (1);
    if (scope.blockSize1 + scope.blockSize2 == 0)
    {
        droppedChanges.fetch_add (1, std::memory_order_relaxed);
        return;
    }
    changes[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = { parameter, normalisedValue };
}

void ZemMidiProcessorBase::applyQueuedChanges()
{
    const MidiEcho::Scope echo;
    const auto scope = fifo.read (fifo.getNumReady());
    scope.forEach ([this] (int index)
                   {
                       const auto change = changes[(size_t) index];
                       change.parameter->setValueNotifyingHost (change.value);
                   });
}

void ZemMidiProcessorBase::discardQueuedChanges() noexcept
{
    const auto scope = fifo.read (fifo.getNumReady()); // marks them read when it goes
}
