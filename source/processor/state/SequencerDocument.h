#pragma once

#include <juce_core/juce_core.h>

class SeqPattern;

// The "sequencer" element: the number of steps and one "step" child per pattern step.
namespace SequencerDocument
{
// Appends the element with all 96 steps to `program`: the pattern as the message thread sees it.
// Message thread.
void appendTo (juce::XmlElement& program, SeqPattern& pattern);

// Fills the pattern from the element: child j into step j, at most 96 children; steps without a
// child keep their values. The result is handed to the audio thread as one prepared pattern.
// Message thread. The step count is held to 1..96. Before version 3.0 a step's slide flags
// were stored on the following child, so they move one step back, the first child's onto the last
// played step. Numbers that are not finite give the step's defaults.
void apply (const juce::XmlElement& sequencer, SeqPattern& pattern, float documentVersion);
} // namespace SequencerDocument
