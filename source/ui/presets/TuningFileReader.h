#pragma once

#include "engine/tuning/TuningTable.h"

#include <juce_core/juce_core.h>

#include <array>

// Reads tuning files of the ".tun" text format: a "[Tuning]" or "[Exact Tuning]" section with one
// line per MIDI note, "note <key>=<cents>". Reading never touches the engine; the caller applies
// a successful result to the tuning table in one go.
namespace TuningFileReader
{
// Anything larger is not a tuning file (a full 128-note file with comments is a few kilobytes);
// reading it whole on the message thread would stall the editor.
constexpr juce::int64 kMaxFileSizeBytes = 1024 * 1024;

struct Contents
{
    // Pitch of each MIDI note in semitones; notes without a usable line keep their own number.
    std::array<float, TuningTable::kNumNotes> pitchesSemitones {};
    // Whether the text held a "[Exact Tuning]" or "[Tuning]" section at all.
    bool hasTuningSection = false;
};

// Reads the text of a tuning file. The "[Exact Tuning]" section wins over "[Tuning]" wherever each
// stands; a section runs up to the next "[". Lines are trimmed (so "\r\n" ends read as "\n"), ";"
// starts a comment, and only lines beginning with "note" (in that case) count. A line whose key is
// outside 0..127 or whose pitch is not a finite number of semitones within 0..the table's highest
// pitch changes nothing; later lines for the same key win.
Contents parse (const juce::String& text);

struct Result
{
    bool ok = false;
    // Why the file was refused, for the user; empty when ok.
    juce::String problem;
    Contents contents;
};

// Reads and parses a file. Refused, with a problem text: a file that cannot be read, one larger
// than kMaxFileSizeBytes, and one without a tuning section.
Result read (const juce::File& file);
} // namespace TuningFileReader
