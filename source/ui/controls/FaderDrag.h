#pragma once

#include <cmath>
#include <cstdlib>

// The decision a fader makes during one mouse drag. A drag that first moves at least 11 px purely
// sideways becomes a fine drag: 0.001 of the range per pixel (divided by the snap divisions where
// set), from the start value rounded to 1/(100 c). Any vertical movement first, or 11 px in either
// direction before that, makes it an ordinary fader drag until release.
class FaderDrag
{
public:
    enum Mode
    {
        undecided = 0,
        fine = 1,
        normal = 2,
    };

    static constexpr int kDecisionPixels = 11;

    void begin (float startValue) noexcept
    {
        dragStartValue = startValue;
        dragMode = undecided;
    }

    // dx, dy: distance from the mouse-down position, rounded to whole pixels. Returns true when
    // the drag is a fine one: the caller then sets fineValue instead of dragging the fader.
    bool update (int dx, int dy) noexcept
    {
        if (dragMode == fine || (dragMode == undecided && dy == 0 && std::abs (dx) >= kDecisionPixels))
        {
            dragMode = fine;
            return true;
        }

        if (std::abs (dx) >= kDecisionPixels || std::abs (dy) >= kDecisionPixels)
            dragMode = normal;

        return false;
    }

    // The fine drag's value for a sideways distance dx, clamped to minimum..maximum (an empty or
    // inverted range gives the minimum).
    double fineValue (int dx, int snapDivisions, double minimum, double maximum) const noexcept
    {
        const double c = snapDivisions > 0 ? (double) snapDivisions : 1.0;
        const double value = std::round ((double) dragStartValue * 100.0 * c) / (100.0 * c) + 0.001 * (double) dx / c;

        if (! (maximum > minimum))
            return minimum;

        return value < minimum ? minimum : (value > maximum ? maximum : value);
    }

    // The nearest multiple of 1 / snapDivisions; the value itself when snapDivisions is not above 0.
    static double snapped (double value, int snapDivisions) noexcept
    {
        if (snapDivisions <= 0)
            return value;

        return std::round (value * (double) snapDivisions) / (double) snapDivisions;
    }

    Mode getMode() const noexcept { return dragMode; }
    float getStartValue() const noexcept { return dragStartValue; }

private:
    float dragStartValue = 0.0f;
    Mode dragMode = undecided;
};
