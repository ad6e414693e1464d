#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

// The notes the voices play, echoed as note-on and note-off on MIDI channel 1, collected during one
// block and handed to the host at its end.
//
// Every slot is allocated up front so that an echo never allocates on the audio thread. When the
// block is full the message is dropped and counted. Note-ons are refused early enough that the
// note-off of every note already sent always finds room, so the host is never left with a note-on
// whose note-off was dropped; a note-off whose note-on was dropped is not sent either.
//
// Writers are normally the voices on the audio thread. The on-screen MPE keyboard can start notes
// from the message thread; those messages go through a single-producer FIFO and are merged by the
// audio thread at the sample it is computing, so the block's event list has one writer only.
class MidiOutputQueue
{
public:
    static constexpr int kCapacityEvents = 2048;

    struct Event
    {
        int samplePosition = 0;
        std::array<std::uint8_t, 3> bytes {};
    };

    MidiOutputQueue() = default;

    // Adds a three-byte message at the current sample position. Called by the voices.
    void addMessage (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) noexcept;

    // Echo helpers with the byte rules of the plug-in's MIDI output.
    void addNoteOnEcho (int note, float velocityNorm) noexcept;
    void addNoteOffEcho (int note) noexcept;

    // Velocity 0..1 to the echoed velocity byte: 127 × v truncated, never above 127.
    static std::uint8_t velocityByte (float velocityNorm) noexcept;

    // One sample of the block has been computed: messages added from now on carry the next position.
    // Runs every sample, so it only looks at one flag unless another thread left messages.
    void advanceSample() noexcept
    {
        if (foreignPending.load (std::memory_order_relaxed))
            mergeForeignMessages();
        ++samplePosition;
    }

    // Adds the messages of positions 0 .. samplePosition − 1 to the host's buffer, in order, at the
    // same positions. The host buffer is expected to have been cleared by the caller.
    void copyToHost (juce::MidiBuffer& hostBuffer) const;

    // End of block: empties the queue and restarts the sample position at 0. Must be called on the
    // audio thread; it also tells the queue which thread that is.
    void reset() noexcept;

    int getSamplePosition() const noexcept { return samplePosition; }
    int getNumEvents() const noexcept { return numEvents; }
    const Event& getEvent (int index) const noexcept { return events[(size_t) index]; }

    // Messages dropped because a block was full (read from any thread).
    std::uint32_t getDroppedCount() const noexcept { return droppedCount.load (std::memory_order_relaxed); }

private:
    static constexpr int kForeignCapacity = 256;

    bool isForeignThread() const noexcept;
    void addFromAudioThread (std::uint8_t status, std::uint8_t data1, std::uint8_t data2) noexcept;
    void mergeForeignMessages() noexcept;
    void countDrop() noexcept { droppedCount.fetch_add (1, std::memory_order_relaxed); }

    std::array<Event, kCapacityEvents> events {};
    int numEvents = 0;
    int samplePosition = 0;

    // How many note-ons of each note number went out without their note-off yet (across blocks).
    std::array<std::uint16_t, 128> soundingCount {};
    int soundingTotal = 0;

    std::atomic<std::uint32_t> droppedCount { 0 };

    // Messages from a thread other than the audio thread, waiting to be merged.
    juce::AbstractFifo foreignFifo { kForeignCapacity };
    std::array<std::array<std::uint8_t, 3>, kForeignCapacity> foreignMessages {};
    // Raised after each message written into the FIFO, lowered by the audio thread before it merges.
    std::atomic<bool> foreignPending { false };

    // Unknown until the first block end; until then every writer counts as the audio thread.
    std::atomic<std::thread::id> audioThreadId {};
};
