#pragma once

#include <juce_core/juce_core.h>

// What a JUCE host's saved state of a plug-in holds. Of a VST3: JUCE's host wraps the plug-in
// component's state in XML, and JUCE's VST3 client appends its own private block (bypass) to the
// processor's state. Of a VST2-API plug-in: JUCE's host wraps the plug-in's chunk in a bank file. The smoke test needs the size of the processor's own part to tell a
// plug-in that saves nothing yet from one that loses what it saved.
namespace HostedStateBlob
{
// Bytes the plug-in's processor wrote itself, or -1 when the state is not in the expected shape.
juce::int64 processorStateSize (const juce::MemoryBlock& hostState);
} // namespace HostedStateBlob
