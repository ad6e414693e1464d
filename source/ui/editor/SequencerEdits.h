#pragma once

#include "engine/arpseq/SeqPattern.h"

#include <juce_core/juce_core.h>

// What the sequencer editor does to a pattern, apart from the views: the value mappings of a
// step's two bars and the actions of the step menu. Everything works on a message-thread copy of
// the steps; the editor hands the result to the engine through SeqPattern's hand-over.
namespace SequencerEdits
{
// Step menu ids.
enum MenuId : int
{
    deleteStep = 1,
    copyStep = 2,
    setVelocityGlobal = 3,
    setLengthGlobal = 4,
    randomNotes = 10,
    randomLengthI = 11,
    randomVelocityI = 12,
    randomNotes1Octave = 13,
    randomNotes2Octave = 14,
    randomNotes3Octave = 15,
    randomNotes4Octave = 16,
    randomLengthII = 17,
    randomVelocityII = 18,
    randomNotes5Octave = 19,
    octaveUp = 20,
    octaveDown = 21,
};

// The upper bar: velocity, or in length mode the square root of the length.
double upperBarValue (const SeqStep& step, bool editLength) noexcept;
void applyUpperBar (SeqStep& step, bool editLength, double value) noexcept;
// The note bar: offsets -48..48 over 0..1, 0.5 is offset 0.
double noteBarValue (int noteOffset) noexcept;
int noteOffsetFromBar (double value) noexcept;

// The step's state symbol: 0 plain, 1 slide, 2 slide with held envelope, 3 pause.
int stateIndexOf (const SeqStep& step) noexcept;
void applyStateIndex (SeqStep& step, int stateIndex) noexcept;

// The six fields a copy of a step carries (the index and shuffle flag stay with the position).
void copyEditableFields (SeqStep& destination, const SeqStep& source) noexcept;

// Applies one pattern-wide menu action (ids 1-4 and 10-19) for the step at position to the steps;
// random actions draw one value per step for the first numberOfSteps steps from random. Returns
// false for ids that are not pattern-wide (the octave shifts, a dismissed menu, unknown ids).
bool applyPatternAction (SeqPattern::Steps& steps, int numberOfSteps, int position, int menuId, juce::Random& random) noexcept;

// The step menu's text for an id ("Octave Up", ...).
juce::String menuText (int menuId);
} // namespace SequencerEdits
