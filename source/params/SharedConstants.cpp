/*
 * Builds the shared note-name table once, on first call. Later calls return the same static array.
 */
#include "SharedConstants.h"

const std::array<juce::String, kNumNoteNames>& noteNames()
{
    static const auto table = []
    {
        static const char* const pitchClasses[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
        std::array<juce::String, kNumNoteNames> names;
        for (int i = 0; i < kNumNoteNames; ++i)
            names[(size_t) i] = juce::String (pitchClasses[i % 12]) + juce::String (i / 12 - 5);
        return names;
    }();
    return table;
}
