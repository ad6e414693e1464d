#include "processor/state/DocumentNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace DocumentNumbers
{
namespace
{
// The framework's number parser adds up exponent digits in an int, which overflows (undefined
// behaviour) on texts such as "1e99999999999". Exponents that long mean 0 or infinity anyway, so
// such texts count as not holding a usable number.
bool hasOverlongExponent (const juce::String& text)
{
    constexpr int kMaxExponentDigits = 4;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c != 'e' && c != 'E')
            continue;

        auto digits = p;
        if (*digits == '+' || *digits == '-')
            ++digits;
        while (*digits == '0')
            ++digits;
        int count = 0;
        while (digits.isDigit() && count <= kMaxExponentDigits)
        {
            ++digits;
            ++count;
        }
        if (count > kMaxExponentDigits)
            return true;
    }
    return false;
}
} // namespace

std::optional<double> readFinite (const juce::XmlElement& element, const juce::String& name)
{
    if (! element.hasAttribute (name))
        return std::nullopt;

    const auto text = element.getStringAttribute (name);
    if (hasOverlongExponent (text))
        return std::nullopt;

    const double value = text.getDoubleValue();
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

int readInt (const juce::XmlElement& element, const juce::String& name, int fallback)
{
    if (! element.hasAttribute (name))
        return fallback;

    // Read here rather than by the framework, whose parser wraps large values around and overflows
    // (undefined behaviour) when negating "-2147483648".
    const auto text = element.getStringAttribute (name);
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;

    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;
    juce::int64 magnitude = 0;
    while (p.isDigit())
        magnitude = std::min (limit, magnitude * 10 + (juce::int64) (p.getAndAdvance() - '0'));

    const juce::int64 value = negative ? -magnitude : magnitude;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(), (juce::int64) std::numeric_limits<int>::max(), value);
}

float toFloat (double value) noexcept
{
    constexpr double largest = (double) std::numeric_limits<float>::max();
    return (float) juce::jlimit (-largest, largest, value);
}
} // namespace DocumentNumbers
