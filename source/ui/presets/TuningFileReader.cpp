#include "ui/presets/TuningFileReader.h"

#include <cmath>
#include <cstring>

namespace
{
// The key as the C library's atol reads it (leading blanks, optional sign, digits up to the first
// other character, 0 without digits), except that a long run of digits saturates instead of
// overflowing: "note 4294967365" must not wrap round to a valid key.
int readKey (const juce::String& text)
{
    constexpr long kSaturated = 1000000;
    auto p = text.getCharPointer();

    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    long value = 0;
    while (p.isDigit())
    {
        value = juce::jmin (kSaturated, value * 10 + (long) (p.getAndAdvance() - '0'));
    }

    return (int) (negative ? -value : value);
}

void readNoteLine (const juce::String& trimmedLine, TuningFileReader::Contents& contents)
{
    const auto rest = trimmedLine.replace ("note", "").trim();
    juce::StringArray parts;
    parts.addTokens (rest, "=", "");

    if (parts.size() < 2)
        return;

    const int key = readKey (parts[0]);
    // Single precision on purpose: the table holds floats, and 6950.5 cents must give exactly
    // the float 69.505 that a float multiplication gives.
    const float semitones = (float) parts[1].getDoubleValue() * 0.01f;

    if (key < 0 || key >= TuningTable::kNumNotes)
        return;
    if (! std::isfinite (semitones) || semitones < 0.0f || semitones > TuningTable::kHighestPitchSemitones)
        return;

    contents.pitchesSemitones[(size_t) key] = semitones;
}
} // namespace

namespace TuningFileReader
{
Contents parse (const juce::String& text)
{
    Contents contents;
    for (int note = 0; note < TuningTable::kNumNotes; ++note)
        contents.pitchesSemitones[(size_t) note] = (float) note;

    int start = -1;
    for (const auto* heading : { "[Exact Tuning]", "[Tuning]" })
    {
        const int found = text.indexOfIgnoreCase (heading);
        if (found >= 0)
        {
            start = found + (int) std::strlen (heading);
            break;
        }
    }

    if (start < 0)
        return contents;

    contents.hasTuningSection = true;

    int end = text.indexOfChar (start, '[');
    if (end < 0)
        end = text.length();

    juce::StringArray lines;
    lines.addTokens (text.substring (start, end), "\n", "");

    for (const auto& line : lines)
    {
        const auto trimmed = line.trim();

        if (trimmed.startsWithChar (';'))
            continue;
        if (trimmed.startsWith ("note"))
            readNoteLine (trimmed, contents);
    }

    return contents;
}

Result read (const juce::File& file)
{
    Result result;
    const auto name = file.getFileName();

    if (! file.existsAsFile())
    {
        result.problem = "The tuning file \"" + name + "\" does not exist.";
        return result;
    }

    if (file.getSize() > kMaxFileSizeBytes)
    {
        result.problem = "The file \"" + name + "\" is too large to be a tuning file.";
        return result;
    }

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
    {
        result.problem = "The tuning file \"" + name + "\" could not be read: " + stream.getStatus().getErrorMessage();
        return result;
    }

    result.contents = parse (stream.readEntireStreamAsString());

    if (! result.contents.hasTuningSection)
    {
        result.problem = "The file \"" + name + "\" holds no [Tuning] or [Exact Tuning] section.";
        return result;
    }

    result.ok = true;
    return result;
}
} // namespace TuningFileReader
