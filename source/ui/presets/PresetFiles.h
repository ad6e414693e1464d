#pragma once

#include <juce_core/juce_core.h>

// Small file helpers of the preset actions.
namespace PresetFiles
{
// The file a preset chosen as `chosen` is saved to. The extension (without its dot) is compared
// ignoring case: a name typed with the preset extension in another case gets it in lower case, so
// the menu, the browser and program change (which match it with case on Linux) find the file; a
// name without it or with another extension gets "." + extension appended.
juce::File withPresetExtension (const juce::File& chosen, const juce::String& extension);

// Replaces the target's content with the text, byte for byte, without ever leaving a partly
// written target: the text goes into a hidden temporary file in the same folder (its name never
// matches a preset wildcard), which is flushed to disk and then renamed over the target. On any
// failure the temporary file is removed, the target keeps its old content and the result says why.
juce::Result replaceWithTextSafely (const juce::File& target, const juce::String& text);
} // namespace PresetFiles
