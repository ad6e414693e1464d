#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// MIDI to play, timed in seconds from the start, with the tempo the host reports while it plays.
struct TimedPhrase
{
    juce::MidiMessageSequence events; // timestamps in seconds, in order
    double tempoBpm = 120.0;

    // Time of the last event in seconds; 0 when there is none.
    double endSec() const;

    // Events with timestamps from startSample (inclusive) to startSample + numSamples, as sample
    // positions within that block. Events keep their order; each lands on the sample its time
    // rounds to, so the result does not depend on how the render is cut into blocks.
    void addBlockEvents (juce::MidiBuffer& destination, double sampleRateHz, juce::int64 startSample, int numSamples) const;
};
