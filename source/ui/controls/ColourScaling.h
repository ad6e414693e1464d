#pragma once

#include <juce_graphics/juce_graphics.h>

// Red, green and blue each multiplied by factor (0..1) and truncated; alpha kept. The panel's
// darker shades are made this way rather than through Colour::darker, which works in HSB.
inline juce::Colour scaledRgb (juce::Colour c, float factor) noexcept
{
    const auto channel = [factor] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0.0f, 255.0f, (float) v * factor); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}
