#pragma once

#include <juce_core/juce_core.h>

struct MpeSettings;

// The "MpeSettings" element: the six settings of the MPE panel that a preset carries.
namespace MpeSettingsDocument
{
void appendTo (juce::XmlElement& program, const MpeSettings& settings);

// The settings back to their construction values (the bend scale, which follows a parameter,
// stays), then the element's attributes, if there is an element. Missing or non-finite numbers keep
// the construction value; the real-valued settings are held to 0..1.
void apply (const juce::XmlElement* mpeSettings, MpeSettings& settings);
} // namespace MpeSettingsDocument
