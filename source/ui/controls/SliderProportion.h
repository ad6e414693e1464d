#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// Where a slider's value lies in its range, 0..1. An empty or inverted range, or a value that is
// not a number, gives 0, so no drawing ever divides by zero or places anything at NaN.
inline double sliderProportion (const juce::Slider& slider) noexcept
{
    const double minimum = slider.getMinimum();
    const double maximum = slider.getMaximum();
    const double value = slider.getValue();

    if (! (maximum > minimum) || ! std::isfinite (value))
        return 0.0;

    return juce::jlimit (0.0, 1.0, (value - minimum) / (maximum - minimum));
}

// The position of a stepped control with `positions` positions (0 and 1 both mean one) for a
// proportion 0..1: floor(p (positions - 1) + 0.5).
inline int steppedPosition (double proportion, int positions) noexcept
{
    if (positions <= 1 || ! std::isfinite (proportion))
        return 0;

    return juce::jlimit (0, positions - 1, (int) std::floor (proportion * (double) (positions - 1) + 0.5));
}
