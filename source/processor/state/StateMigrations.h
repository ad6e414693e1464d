#pragma once

#include <juce_core/juce_core.h>

class Params;

// Brings parameters read from an older document to their meaning in this version. Runs after the
// parameters have been set from the document; reads them back as normalised values.
//
// Versions are compared as the float the reader narrowed them to, against double constants, as
// every earlier release did: a document stamped "1.29" is therefore still below 1.29 and migrated,
// while "1.09", "1.19" and "1.99" are not below their own thresholds.
namespace StateMigrations
{
// Arpeggiator length and mode (below 1.09 and 1.19) and the synced rate (below 1.99) only while the
// arpeggiator/sequencer lock is off; the synced LFO rate (below 1.19 and 1.29) always.
void apply (Params& params, const juce::XmlElement& program, float documentVersion);
} // namespace StateMigrations
