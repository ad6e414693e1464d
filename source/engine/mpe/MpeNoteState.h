#pragma once

#include "engine/mpe/MpeFollower.h"
#include "engine/mpe/MpeSettings.h"

// The expression of one note number: smoothed pressure, timbre and per-note bend, and the
// master-channel part of its bend. The MPE processor writes the targets from the note's channel
// messages; the voice that plays the note advances the record once per rendered sample and reads
// the smoothed values. Everything here runs on the audio thread.
struct MpeNoteState
{
    /** One-pole smoother of the per-note bend; its state is MpeNoteState::pitchBend. */
    struct BendSmoother
    {
        float amount = 200.0f;          // samples at 44100 Hz
        float scaledAmount = 200.0f;    // samples at sampleRate
        float coefficient = 1.0f / 201.0f;
        float sampleRate = 44100.0f;
    };

    const MpeSettings* settings = nullptr;   // the processor's settings, not owned
    MpeFollower timbreFollower;
    MpeFollower pressureFollower;
    BendSmoother pitchBendSmoother;
    float pitchBend = 0.0f;        // semitones, the smoothed per-note bend
    float pressureTarget = 0.0f;   // 0..1, pressure after the curve
    float timbreTarget = 0.0f;     // -1..1, or 0..1 unless bipolar
    float masterBend = 0.0f;       // -1..1, the master-channel bend normalised by its range
    float pitchBendTarget = 0.0f;  // semitones
    bool active = false;           // true only while the note-start callbacks run

    /** Takes a new sample rate in Hz: followers recompute their steps, the bend smoother its
        coefficient, and the smoothed bend restarts from 0 (it then moves back to its target). */
    void prepare (float newSampleRateHz) noexcept;

    /** Clears values, targets and the master bend for a note that starts now, and takes the
        current rise and fall times from the settings. */
    void startNote() noexcept;

    /** One sample of smoothing; called by the voice that plays this note. */
    void advanceSample() noexcept
    {
        timbreFollower.advanceTowards (timbreTarget);
        pressureFollower.advanceTowards (pressureTarget);
        pitchBend = (pitchBend * pitchBendSmoother.scaledAmount + pitchBendTarget) * pitchBendSmoother.coefficient;
    }

    /** The master bend (-1..1) that a voice playing this note applies. The master-channel bend
        reaches the engine twice: as this record's masterBend and, through the pitch wheel
        parameter, as the engine's pitch bend. Counting both would bend twice as far, so a voice
        takes the record's value only in MPE mode and the pitch wheel only outside it; a master
        bend left in the record by an earlier MPE note never detunes a later plain note. */
    float masterBendForPitch (float pitchWheelNorm, bool mpeModeOn) const noexcept
    {
        return mpeModeOn ? masterBend : pitchWheelNorm;
    }
};
