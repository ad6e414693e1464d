#include "processor/state/DocumentParameters.h"

#include "params/Params.h"

#include <cmath>

namespace DocumentParameters
{
void setNotifyingHost (Params& params, const juce::String& id, double normalisedValue)
{
    auto* parameter = params.getParameter (id);
    if (parameter == nullptr)
        return;

    // Hosts get exactly the value passed here, so anything outside 0..1 would be recorded into their
    // automation even though the parameter itself clamps it.
    const float value = std::isfinite (normalisedValue) ? (float) juce::jlimit (0.0, 1.0, normalisedValue)
                                                        : normalisedValueOf (*parameter);
    parameter->setValueNotifyingHost (value);
}

float normalisedValueOf (const juce::AudioParameterFloat& parameter)
{
    return static_cast<const juce::AudioProcessorParameter&> (parameter).getValue();
}

bool isOn (const Params& params, const juce::String& id)
{
    return params.getValue (id) > 0.5f;
}

bool isNotZero (const Params& params, const juce::String& id)
{
    return params.getValue (id) != 0.0f;
}
} // namespace DocumentParameters
