#include "TimedPhrase.h"

#include <cmath>

namespace
{
// Index of the first event at or after timeSec. The framework's own lookup walks the list from the
// start, which would make rendering a long file in small blocks quadratic.
int firstIndexAtOrAfter (const juce::MidiMessageSequence& events, double timeSec)
{
    int low = 0, high = events.getNumEvents();
    while (low < high)
    {
        const int middle = low + (high - low) / 2;
        if (events.getEventPointer (middle)->message.getTimeStamp() < timeSec)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}
} // namespace

double TimedPhrase::endSec() const
{
    return events.getNumEvents() > 0 ? std::max (0.0, events.getEndTime()) : 0.0;
}

void TimedPhrase::addBlockEvents (juce::MidiBuffer& destination, double sampleRateHz, juce::int64 startSample, int numSamples) const
{
    // Starts a sample early so that no event that rounds into this block is missed; the check
    // below drops those that belong to the block before.
    const double searchFromSec = ((double) startSample - 1.0) / sampleRateHz;
    for (int i = firstIndexAtOrAfter (events, searchFromSec); i < events.getNumEvents(); ++i)
    {
        const auto& message = events.getEventPointer (i)->message;
        const auto sample = (juce::int64) std::llround (std::max (0.0, message.getTimeStamp()) * sampleRateHz);
        if (sample >= startSample + numSamples)
            break;
        if (sample >= startSample)
            destination.addEvent (message, (int) (sample - startSample));
    }
}
