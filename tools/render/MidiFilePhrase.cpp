#include "MidiFilePhrase.h"

#include <algorithm>
#include <vector>

namespace MidiFilePhrase
{
std::optional<TimedPhrase> read (juce::InputStream& stream, juce::String& error)
{
    juce::MidiFile file;
    if (! file.readFrom (stream, true))
    {
        error = "not a standard MIDI file";
        return std::nullopt;
    }

    TimedPhrase phrase;
    juce::MidiMessageSequence tempoEvents;
    file.findAllTempoEvents (tempoEvents);
    if (tempoEvents.getNumEvents() > 0)
    {
        const double secondsPerQuarter = tempoEvents.getEventPointer (0)->message.getTempoSecondsPerQuarterNote();
        if (secondsPerQuarter > 0.0)
            phrase.tempoBpm = 60.0 / secondsPerQuarter;
    }

    file.convertTimestampTicksToSeconds();

    // Merged by a stable sort and appended in order: inserting track after track into one sequence
    // would walk the list for every event and crawl on long files. Events at the same time keep
    // their track order, so a note-off before a note-on of the same key stays before it.
    std::vector<juce::MidiMessage> merged;
    for (int track = 0; track < file.getNumTracks(); ++track)
    {
        const auto& events = *file.getTrack (track);
        for (int i = 0; i < events.getNumEvents(); ++i)
            if (const auto& message = events.getEventPointer (i)->message; ! message.isMetaEvent())
                merged.push_back (message);
    }
    std::stable_sort (merged.begin(), merged.end(), [] (const juce::MidiMessage& a, const juce::MidiMessage& b)
                      { return a.getTimeStamp() < b.getTimeStamp(); });

    bool hasNotes = false;
    for (const auto& message : merged)
    {
        hasNotes = hasNotes || message.isNoteOn();
        phrase.events.addEvent (message);
    }

    if (! hasNotes)
    {
        error = "the MIDI file holds no notes";
        return std::nullopt;
    }
    return phrase;
}

std::optional<TimedPhrase> load (const juce::File& file, juce::String& error)
{
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
    {
        error = "cannot read " + file.getFullPathName() + ": " + stream.getStatus().getErrorMessage();
        return std::nullopt;
    }
    auto phrase = read (stream, error);
    if (! phrase)
        error = file.getFullPathName() + ": " + error;
    return phrase;
}
} // namespace MidiFilePhrase
