#pragma once

#include <algorithm>
#include <cmath>

// One step of the sequencer pattern. The editor edits these fields in place on the message
// thread; the audio thread reads them when the step plays.
struct SeqStep
{
    // Recording writes note - 60 for notes 0..127; nothing further from the root can sound anyway,
    // since root + offset outside 0..127 plays the fallback pitch.
    static constexpr int kMinNoteOffsetSemitones = -127;
    static constexpr int kMaxNoteOffsetSemitones = 127;
    static constexpr float kDefaultVelocityNorm = 0.5f;
    static constexpr float kDefaultLengthNorm = 1.0f;
    // Lengths from here on tie into the next step instead of releasing. Compared as a float, so
    // that a stored 0.95 ties as the editor shows it.
    static constexpr float kTieLengthNorm = 0.95f;

    bool slide = false;     // glide from the previous note
    bool slideAdsr = false; // no envelope retrigger, and never released by its length
    bool pause = false;     // rest: release and play nothing
    int noteOffset = 0;     // semitones added to the root
    float velocity = kDefaultVelocityNorm; // 0..1
    float length = kDefaultLengthNorm;     // gate length in steps, 0..1
    bool oddStep = false;   // delayed by the shuffle
    int index = 0;          // 0..95

    void resetToDefault() noexcept
    {
        slide = false;
        slideAdsr = false;
        pause = false;
        noteOffset = 0;
        velocity = kDefaultVelocityNorm;
        length = kDefaultLengthNorm;
    }

    // Values from a stored document or another outside source are brought into range here, so that
    // a damaged or hostile file cannot produce wild notes, NaN velocities or a gate that never ends.
    void assignFromOutside (bool newSlide, bool newSlideAdsr, bool newPause, int newNoteOffset,
                            float newVelocity, float newLength) noexcept
    {
        slide = newSlide;
        slideAdsr = newSlideAdsr;
        pause = newPause;
        noteOffset = clampNoteOffset (newNoteOffset);
        velocity = clampNorm (newVelocity, kDefaultVelocityNorm);
        length = clampNorm (newLength, kDefaultLengthNorm);
    }

    static int clampNoteOffset (int offsetSemitones) noexcept
    {
        return std::clamp (offsetSemitones, kMinNoteOffsetSemitones, kMaxNoteOffsetSemitones);
    }

    // NaN takes the fallback; everything else is limited to 0..1.
    static float clampNorm (float value, float fallback) noexcept
    {
        return std::isnan (value) ? fallback : std::clamp (value, 0.0f, 1.0f);
    }
};
