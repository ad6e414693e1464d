#pragma once

#include <atomic>

// The MPE panel's settings. The panel and the state reader write them on the message thread
// while the audio thread reads them, so each is an atomic: a reader sees the old or the new value
// of a field, never a torn one, and no field depends on another being updated at the same moment.
struct MpeSettings
{
    /** Semitones of master bend range per unit of "controlbenderdco". */
    std::atomic<float> pitchbendScale { 12.0f };

    /** Master-channel pitch-bend range in whole semitones, 0..12; follows "controlbenderdco". */
    std::atomic<int> pitchbendRange { 1 };

    /** Filter modulation source: 0 pressure .. 1 timbre. */
    std::atomic<float> crossfade1 { 1.0f };

    /** Amplitude source: 0 pressure .. 1 timbre. */
    std::atomic<float> crossfade2 { 0.0f };

    /** Expression rise time in units of 2000 ms (0.1 = 200 ms). */
    std::atomic<float> rise { 0.1f };

    /** Expression fall time constant in units of 2000 ms. */
    std::atomic<float> fall { 0.1f };

    /** Timbre stays in -1..1 when set; otherwise it is mapped to 0..1. */
    std::atomic<bool> bipolarTimbre { true };

    /** Shape of the pressure curve: 0 square, 0.5 linear, 1 inverted square. */
    std::atomic<float> pressureScale { 1.0f };

    /** Restores every field to its default (a preset without MPE settings). */
    void resetToDefaults() noexcept
    {
        pitchbendScale = 12.0f;
        pitchbendRange = 1;
        crossfade1 = 1.0f;
        crossfade2 = 0.0f;
        rise = 0.1f;
        fall = 0.1f;
        bipolarTimbre = true;
        pressureScale = 1.0f;
    }
};
