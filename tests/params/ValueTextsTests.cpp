/*
 * Checks ValueTexts::format at its edges. Name kinds give "Unknown" outside their table or on NaN.
 * Numeric kinds give "-" for non-finite input.
 */
#include "params/ValueTexts.h"

#include <gtest/gtest.h>

#include <limits>

using ValueTexts::Kind;

TEST (ValueTexts, OutOfRangeAndNonFiniteValuesGiveDefinedTexts)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { Kind kind; float value; const char* text; };
    // Steps clamp rather than fail: -0.5 gives "1" and 7.0 gives "96". Bipolar 0.75 gives "0.50",
    // which fits 2 × 0.75 − 1.
    const Case cases[] {
        { Kind::octaveNames, -0.3f, "Unknown" }, // floors to -1: not the first name
        { Kind::octaveNames, 1.3f, "Unknown" },
        { Kind::octaveNames, nan, "Unknown" },
        { Kind::footageNames, 1.0e30f, "Unknown" },
        { Kind::vcaNames, -inf, "Unknown" },
        { Kind::twoDecimals, nan, "-" },
        { Kind::timesTen, inf, "-" },
        { Kind::steps, nan, "-" },
        { Kind::steps, -0.5f, "1" },
        { Kind::steps, 7.0f, "96" },
        { Kind::twoDecimals, -1.0f, "-1.00" },
        { Kind::bipolar, 0.75f, "0.50" },
    };
    for (const auto& c : cases)
    {
        // The trace prints the value of the failing case, since every case shares one EXPECT line.
        SCOPED_TRACE (c.value);
        EXPECT_EQ (ValueTexts::format (c.kind, c.value), juce::String (c.text));
    }
}
