#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Reading numbers from a document that may come from anywhere: a hand-edited preset, a damaged file,
// a host blob. Texts such as "nan", "inf" or "-1e40" must never reach the engine as they are.
namespace DocumentNumbers
{
// The attribute as a double, or nothing when it is absent or does not hold a finite number.
std::optional<double> readFinite (const juce::XmlElement& element, const juce::String& name);

// The attribute as a float; `fallback` when it is absent or not finite. Finite values beyond the
// float range are limited to it instead of overflowing to infinity.
float readFloat (const juce::XmlElement& element, const juce::String& name, float fallback);

// The attribute's leading integer as the framework reads it ("12abc" is 12, no digits is 0), but
// held to the int range instead of wrapping around; `fallback` when the attribute is absent.
int readInt (const juce::XmlElement& element, const juce::String& name, int fallback);

// A finite double narrowed to float without overflow (beyond +-FLT_MAX the conversion is undefined).
float toFloat (double value) noexcept;
} // namespace DocumentNumbers
