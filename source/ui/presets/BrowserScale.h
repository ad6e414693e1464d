#pragma once

#include <juce_core/juce_core.h>

class ZemPropertiesBase;

// The preset browser's own scale, which sizes all its parts independently of the editor's scale.
// The zoom buttons step it by 5 %; the user settings keep it under "BrowserScale".
namespace BrowserScale
{
constexpr float kMinimum = 0.41f;
constexpr float kMaximum = 1.5f;
constexpr float kZoomInFactor = 1.05f;
constexpr float kZoomOutFactor = 0.95f;

// What the settings are asked for when "BrowserScale" is absent: 10 or more means "not stored".
inline const juce::String kAbsentText { "99" };
constexpr float kLargestStoredValue = 10.0f;

// The scale within kMinimum..kMaximum; a value that is not a number gives kMinimum.
float limit (float scale) noexcept;

float zoomedIn (float scale) noexcept;
float zoomedOut (float scale) noexcept;

// The scale a stored text stands for: its number (0 when it is not one), limited, when that is
// below 10; otherwise (absent, or a value no browser ever stored) the limited fallback.
float fromStoredText (const juce::String& text, float fallback) noexcept;

// The shortest decimal text that reads back as exactly the same float.
juce::String toStoredText (float scale);

// The stored scale from the settings, or the fallback when none is stored.
float load (ZemPropertiesBase& settings, float fallback);
// Stores the scale (the settings file is written at once).
void store (ZemPropertiesBase& settings, float scale);
} // namespace BrowserScale
