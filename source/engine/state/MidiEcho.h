#pragma once

// MIDI moves the wheels' sound on the audio thread at the event's sample; their parameters hear of
// it later (through the 20 ms queue in real time, at once offline) for the editor and hosts. While
// such a delivery runs, on whichever thread runs it, the parameter must not move the sound again:
// by then the wheel may have moved on, and the late value would take it back.
namespace MidiEcho
{
inline bool& flagOfThisThread() noexcept
{
    thread_local bool delivering = false;
    return delivering;
}

// True while this thread delivers parameter changes that MIDI caused.
inline bool isBeingDelivered() noexcept { return flagOfThisThread(); }

// Marks the delivery of MIDI-caused parameter changes on this thread for its lifetime.
struct Scope
{
    Scope() noexcept : previous (flagOfThisThread()) { flagOfThisThread() = true; }
    ~Scope() { flagOfThisThread() = previous; }
    Scope (const Scope&) = delete;
    Scope& operator= (const Scope&) = delete;

private:
    bool previous;
};
} // namespace MidiEcho
