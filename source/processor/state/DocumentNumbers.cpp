#include "processor/state/DocumentNumbers.h"

#include <cmath>
#include <limits>

namespace DocumentNumbers
{
std::optional<double> readFinite (const juce::XmlElement& element, const juce::String& name)
{
    if (! element.hasAttribute (name))
        return std::nullopt;

    const double value = element.getDoubleAttribute (name);
    if (! std::isfinite (value))
        return std::nullopt;
    return value;
}

float readFloat (const juce::XmlElement& element, const juce::String& name, float fallback)
{
    if (const auto value = readFinite (element, name))
        return toFloat (*value);
    return fallback;
}

float toFloat (double value) noexcept
{
    constexpr double largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, value);
}
} // namespace DocumentNumbers
