#pragma once

#include <juce_core/juce_core.h>

class Params;

// The "midimap" element: one "map" child per learned controller.
namespace MidiMapDocument
{
// Appends the element (empty when nothing is learned) to the root.
void appendTo (juce::XmlElement& root, const Params& params);

// Lowest and highest parameter index a controller can drive: index 0 doubles as "not mapped".
constexpr int kFirstMappableIndex = 1;
constexpr int kLastMappableIndex = 76;
} // namespace MidiMapDocument
