#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace gui
{
// What the display shows in an area of the screen (physical pixels), windows and all, read back
// from the X server: a window that was not repainted shows here as it stands, unlike a rendering
// of its components. None where there is no X display to read.
std::optional<juce::Image> grabScreen (juce::Rectangle<int> area);
} // namespace gui
