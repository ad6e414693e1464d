#pragma once

#include <juce_core/juce_core.h>

class Params;
namespace juce { class AudioParameterFloat; }

// Setting host parameters from a document: always with host notification, and never with a value
// the host must not see.
namespace DocumentParameters
{
// Sets the parameter's normalised value, limited to 0..1 before the host hears of it; a value that
// is not finite re-sends the current one. IDs that name no parameter are ignored.
void setNotifyingHost (Params& params, const juce::String& id, double normalisedValue);

// The normalised value 0..1 the host sees (the float parameter hides its own getValue).
float normalisedValueOf (const juce::AudioParameterFloat& parameter);

bool isOn (const Params& params, const juce::String& id);      // above 0.5, as the engine reads it
bool isNotZero (const Params& params, const juce::String& id);
} // namespace DocumentParameters
