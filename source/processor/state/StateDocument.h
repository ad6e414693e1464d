#pragma once

#include "processor/state/StateContext.h"

#include <juce_core/juce_core.h>

#include <memory>

class Params;
struct PresetMetadata;

// The XML document that carries a whole sound: every stored host parameter as its normalised value,
// the sequencer pattern, the tuning table, the MPE settings, the MIDI-learn map and the preset's
// descriptive metadata. It is the host's saved state, the content of a preset file and each entry of
// the factory bank. Everything here runs on the calling thread (message thread or the host's state
// thread), never on the audio thread.
namespace StateDocument
{
// Builds the document from the live objects. A non-empty name first becomes the program name.
// Cleans the stored tag list in place (duplicates ignoring case and blank tags go).
juce::XmlElement create (StateContext& context, const juce::String& newProgramName);

// Whether the element (null allowed) is the root of a state document that holds a program, the
// part that makes a sound of it; anything else is no preset.
bool holdsAProgram (const juce::XmlElement* xml);

// Applies a document (null allowed) to the live objects, migrating documents of older versions.
// A non-empty name replaces the program name the document carries. sequencerOnly applies only the
// metadata, the sequencer pattern, the tuning table and the MPE settings.
void apply (StateContext& context, const juce::XmlElement* xml, const juce::String& newProgramName, bool sequencerOnly);

// The root's "author", "soundbank", "tags" and "description" into the record. Touches nothing but
// its arguments, so the preset browser may call it on a worker thread. Null does nothing.
void readPresetMetadata (const juce::XmlElement* root, PresetMetadata& metadata);

// The root's "midimap" into the MIDI-learn map. Entries the document does not name keep their value.
void readMidiMap (const juce::XmlElement& root, Params& params);

// The host-state wrapping: the framework's XML-to-binary form.
void toBinary (const juce::XmlElement& document, juce::MemoryBlock& destination);
// The document inside host data, or null when the data does not hold one (wrong header, a length
// beyond the data, text that is not UTF-8, XML that does not parse).
std::unique_ptr<juce::XmlElement> fromBinary (const void* data, int sizeInBytes);

// What the processor's getStateInformation and setStateInformation do.
void save (StateContext& context, juce::MemoryBlock& destination);
void restore (StateContext& context, const void* data, int sizeInBytes);
} // namespace StateDocument
