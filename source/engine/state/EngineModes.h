#pragma once

#include <algorithm>

// The engine's switch-like settings. Each enumerator's value is the integer its parameter rounds
// to and that stored presets and sessions hold, so these values never change; new modes go at
// the end. The engine, the processor and the editor all name a mode through these types.

// How a voice glides to a new note.
enum class PortamentoMode : int
{
    automatic = 0, // glides between overlapping notes only
    off = 1,
    on = 2
};

// What moves the pulse width.
enum class PwmMode : int
{
    envelope = 0,
    manual = 1,
    lfo = 2
};

// The sub-oscillator's waveform and octave.
enum class SubOscMode : int
{
    twoOctavesDownPulses = 0, // "-2 Oct/50%PW": two pulses two octaves down
    twoOctavesDown = 1,       // "-2 Octave"
    oneOctaveDown = 2         // "-1 Octave"
};

// What starts and ends the envelopes.
enum class AdsrMode : int
{
    lfo = 0,         // the LFO's cycle gates them
    gate = 1,        // a key gates them; legato notes do not restart them
    gateTrigger = 2  // a key gates them and every new note restarts them
};

// Where the arpeggiator, sequencer and synced LFO take their clock from.
enum class SyncMode : int
{
    trigger = 0,    // their own tempo
    host = 1,       // the host's transport
    midiClock = 2,  // MIDI clock messages
    external16 = 3  // notes on MIDI channel 16, one step each
};

// The arpeggiator's note order.
enum class ArpMode : int
{
    up = 0,
    upDown = 1,       // up and back down, the ends once per cycle
    upDownRepeat = 2, // up and back down, the ends twice in a row
    down = 3,
    mostRecentFirst = 4,
    random = 5,
    asPlayed = 6      // the first pressed key first
};

// The LFO's waveform.
enum class LfoWaveform : int
{
    triangle = 0,
    rectangle = 1,
    random = 2,
    noise = 3
};

namespace EngineModes
{
// The number of modes of each kind (the largest value plus one).
template <typename Mode> constexpr int count() noexcept;
template <> constexpr int count<PortamentoMode>() noexcept { return 3; }
template <> constexpr int count<PwmMode>() noexcept { return 3; }
template <> constexpr int count<SubOscMode>() noexcept { return 3; }
template <> constexpr int count<AdsrMode>() noexcept { return 3; }
template <> constexpr int count<SyncMode>() noexcept { return 4; }
template <> constexpr int count<ArpMode>() noexcept { return 7; }
template <> constexpr int count<LfoWaveform>() noexcept { return 4; }

// The mode a parameter's rounded index names; indices outside the range are kept to it.
template <typename Mode>
constexpr Mode fromIndex (int index) noexcept
{
    return static_cast<Mode> (std::clamp (index, 0, count<Mode>() - 1));
}

// The integer a mode is stored and automated as.
template <typename Mode>
constexpr int toIndex (Mode mode) noexcept
{
    return static_cast<int> (mode);
}
} // namespace EngineModes
