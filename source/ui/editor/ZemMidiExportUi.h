#pragma once

#include "engine/arpseq/SeqPattern.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class ZemCore;

// The "MIDI DRAG & DROP" box beside the sequencer: dragging out of it writes the pattern as a
// standard MIDI file into the temporary folder and hands that file to the system as an external
// file drag. One file per drag gesture; a file that cannot be written starts no drag, and the user
// is told why.
//
// The pattern is read from its message-thread view and the clock's factor from its atomic, so the
// export never reads what the audio thread is writing. Message thread only.
class ZemMidiExportUi : public juce::Label
{
public:
    static constexpr int kTicksPerQuarterNote = 960;

    // The pattern as a format-1 MIDI file of one track: one note per step that is not paused, a
    // step 240 / divisionFactor ticks long.
    static juce::MemoryBlock createMidiFile (const SeqPattern::Steps& steps, int numberOfSteps, float divisionFactor);

    // Writes the bytes to the file; on failure removes what was written and gives the reason.
    static bool writeFile (const juce::File& file, const juce::MemoryBlock& bytes, juce::String& whyNot);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    ZemCore* core = nullptr;
    // Where the files go; the system's temporary folder unless replaced.
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    // Starts the external drag of the written file; replaced by tests.
    std::function<void (const juce::File&)> startDrag;
    // Tells the user why no drag started; shows a message box unless replaced (tests do).
    std::function<void (const juce::String& message)> reportProblem;

private:
    bool exportedThisGesture = false;
};
