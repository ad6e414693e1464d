/*
 * Keeps the preset browser's scale between kMinimum and kMaximum and stores it in the settings as
 * text. Zooming limits the scale, multiplies it and limits the result again. Loading reads the
 * text, uses the fallback for NaN or too large values, and limits the result.
 */
#include "ui/presets/BrowserScale.h"

#include "params/SharedConstants.h"
#include "processor/settings/ZemPropertiesBase.h"

#include <charconv>
#include <cmath>

namespace BrowserScale
{
float limit (float scale) noexcept
{
    // NaN would pass through jlimit's comparisons unchanged, so it maps to the minimum instead.
    if (std::isnan (scale))
        return kMinimum;
    return juce::jlimit (kMinimum, kMaximum, scale);
}

float zoomedIn (float scale) noexcept { return limit (limit (scale) * kZoomInFactor); }
float zoomedOut (float scale) noexcept { return limit (limit (scale) * kZoomOutFactor); }

float fromStoredText (const juce::String& text, float fallback) noexcept
{
    const auto value = text.getFloatValue();
    // Values at or above kLargestStoredValue, infinity included, use the fallback.
    if (std::isnan (value) || value >= kLargestStoredValue)
        return limit (fallback);
    return limit (value);
}

juce::String toStoredText (float scale)
{
    char buffer[32] {};
    // to_chars writes the shortest text that reads back as the same float, independent of the
    // locale.
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), scale);
    return juce::String (buffer, (size_t) (result.ptr - buffer));
}

float load (ZemPropertiesBase& settings, float fallback)
{
    return fromStoredText (settings.getValue (SettingsKeys::browserScale, kAbsentText), fallback);
}

void store (ZemPropertiesBase& settings, float scale)
{
    settings.setValue (SettingsKeys::browserScale, toStoredText (scale));
}
} // namespace BrowserScale
