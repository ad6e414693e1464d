#pragma once

#include "TimedPhrase.h"

#include <optional>

namespace MidiFilePhrase
{
// The events of every track of a standard MIDI file merged into one phrase timed in seconds
// (following the file's tempo map), with the file's first tempo (120 BPM when it has none).
// Meta events (tempo, names, end of track) are not played. On failure returns nothing and sets
// error: not a standard MIDI file, or a file without a single note.
std::optional<TimedPhrase> read (juce::InputStream& stream, juce::String& error);
std::optional<TimedPhrase> load (const juce::File& file, juce::String& error);
} // namespace MidiFilePhrase
