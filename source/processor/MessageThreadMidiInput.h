#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

// Short MIDI messages played from the message thread (the editor's keyboards, releasing all notes
// on a mode switch) on their way to the audio thread, which drains them at the start of each
// block. Notes thus never reach the engine while the audio thread handles its own.
// One producer thread, one consumer thread; a full queue drops the message and counts it.
class MessageThreadMidiInput
{
public:
    static constexpr int kCapacity = 512;

    // Any channel message of up to three bytes. Returns false when it was dropped.
    bool push (const juce::MidiMessage& message) noexcept
    {
        if (message.getRawDataSize() > 3)
            return false;

        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 == 0)
        {
            dropped.fetch_add (1, std::memory_order_relaxed);
            return false;
        }

        auto& slot = messages[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
        slot = {};
        std::copy_n (message.getRawData(), message.getRawDataSize(), slot.bytes.begin());
        slot.size = (std::uint8_t) message.getRawDataSize();
        return true;
    }

    // Hands every waiting message to handler, oldest first (audio thread).
    template <typename Handler>
    void drain (Handler&& handler)
    {
        const auto scope = fifo.read (fifo.getNumReady());
        scope.forEach ([&] (int index)
                       {
                           const auto& slot = messages[(size_t) index];
                           handler (juce::MidiMessage (slot.bytes.data(), (int) slot.size, 0.0));
                       });
    }

    int getDroppedCount() const noexcept { return dropped.load (std::memory_order_relaxed); }

private:
    struct Slot
    {
        std::array<std::uint8_t, 3> bytes {};
        std::uint8_t size = 0;
    };

    juce::AbstractFifo fifo { kCapacity };
    std::array<Slot, kCapacity> messages {};
    std::atomic<int> dropped { 0 };
};
