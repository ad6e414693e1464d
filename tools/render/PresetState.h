#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// A preset file handed to a hosted plug-in the only way a host can: as plug-in state. The
// plug-in reads its state in the framework's binary XML form; JUCE's VST3 host passes what it is
// given to the plug-in's component inside its own wrapper, so the preset is wrapped the same way.
namespace PresetState
{
// Root element of a preset document.
inline const juce::String kPresetRootTag { "zem" };

// Reads and parses a preset file. On failure returns null and sets error (unreadable, not XML,
// or XML of another kind).
std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file, juce::String& error);

// The plug-in's own state for this document: the framework's binary XML form.
juce::MemoryBlock toPluginState (const juce::XmlElement& document);

// The block that JUCE's hosted VST3 instance takes in setStateInformation: the plug-in state as
// the component's state, base64 in a "VST3PluginState" document, in binary XML form.
juce::MemoryBlock toHostedVst3State (const juce::MemoryBlock& pluginState);
} // namespace PresetState
