#pragma once

#include <juce_core/juce_core.h>

class TuningTable;

// The "tuningtable" element: the tuning's name and one "entry" per MIDI note.
namespace TuningDocument
{
// Appends the element with all 128 entries to `program`.
void appendTo (juce::XmlElement& program, const TuningTable& tuning);

// Unless the table is locked: equal temperament first, then child j's pitch into entry j (at most
// 128 children; a missing or non-finite pitch gives note j's own pitch) and the name, unless the
// table keeps its name. Null (a document without a tuning) leaves equal temperament and no name.
void apply (const juce::XmlElement* tuningTable, TuningTable& tuning);
} // namespace TuningDocument
