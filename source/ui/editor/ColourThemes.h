#pragma once

#include <juce_graphics/juce_graphics.h>

// The main panel's five colour themes. Each gives the panel, frame and caption colours, the
// colour of the icon buttons and the two bar colours of the sequencer's step views; everything
// else the panel shows is derived from these.
namespace ColourThemes
{
constexpr int kCount = 5;

// The logos' colour between two themes: each theme tints it with its frame colour.
constexpr juce::uint32 kNeutralLogoArgb = 0xaa000000;

struct Theme
{
    juce::uint32 panel, frame, caption, icon, stepLength, stepVelocity;
};

// The theme of this index, or nullptr outside 0..4.
const Theme* find (int index) noexcept;
} // namespace ColourThemes
