/*
 * Checks the fast scalar approximations fastPow2, fastLog2, fastSin and fastTan against the exact
 * standard library functions: each sweep reports the worst relative or absolute error against a
 * fixed bound, a few known points and one pitch calculation are checked directly, and inputs
 * outside the useful range (NaN, infinities, huge or negative values) must still give finite
 * results within set limits.
 */
#include "engine/dsp/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct Sweep
{
    double from, to, step;
};

// Largest error of approx against exact over a sweep, as relative or absolute error.
template <typename Approx, typename Exact>
double largestError (const Sweep& sweep, Approx approx, Exact exact, bool relative)
{
    double worst = 0.0;
    // x accumulates the step in double, so the last point may fall just short of or past to,
    // depending on rounding.
    for (double x = sweep.from; x <= sweep.to; x += sweep.step)
    {
        // The expected value is computed from the input already rounded to float, so only the
        // approximation's own error is measured, not the rounding of x.
        const auto input = (float) x;
        const double expected = exact ((double) input);
        const double error = std::abs ((double) approx (input) - expected);
        // Relative error divides by the exact value, so it is used only where that value stays
        // away from zero: pow2, and tan from 0.001 upward.
        worst = std::max (worst, relative ? error / std::abs (expected) : error);
    }
    return worst;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();
} // namespace

TEST (FastMath, Pow2StaysWithinItsRelativeErrorBound)
{
    // The whole normal exponent range coarsely, the area around zero finely, and a mid range.
    const Sweep sweeps[] { { -126.0, 127.0, 0.0031 }, { -1.0, 1.0, 1.0e-5 }, { -6.0, 12.0, 0.0007 } };
    for (const auto& s : sweeps)
    {
        SCOPED_TRACE (testing::Message() << s.from << ".." << s.to);
        EXPECT_LT (largestError (s, fastPow2, [] (double p) { return std::exp2 (p); }, true), 1.0e-4);
    }
}

TEST (FastMath, Log2StaysWithinItsAbsoluteErrorBound)
{
    struct Case { double fromExponent, toExponent, bound; };
    const Case cases[] { { -125.9, 127.9, 2.0e-4 }, { -1.0, 15.0, 2.0e-4 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "2^" << c.fromExponent << "..2^" << c.toExponent);
        double worst = 0.0;
        // Stepping the exponent rather than x spreads the samples evenly over every octave.
        for (double e = c.fromExponent; e <= c.toExponent; e += 0.00071)
        {
            const auto x = (float) std::exp2 (e);
            worst = std::max (worst, std::abs ((double) fastLog2 (x) - std::log2 ((double) x)));
        }
        EXPECT_LT (worst, c.bound);
    }
}

TEST (FastMath, KnownPointsMatchTheirExactValues)
{
    EXPECT_NEAR (fastPow2 (0.0f), 1.0f, 1.0e-4f);
    EXPECT_NEAR (fastPow2 (1.0f), 2.0f, 2.0e-4f);
    EXPECT_NEAR (fastPow2 (-1.0f), 0.5f, 1.0e-4f);
    EXPECT_NEAR (fastLog2 (440.0f), 8.78136f, 2.0e-4f);
    // The oscillator's pitch-to-frequency step: note 69 must give 440 Hz within a tenth of a cent.
    const float hz = 440.0f * fastPow2 (69.0f * 0.0833333358f - 5.75f);
    EXPECT_NEAR (1200.0 * std::log2 (hz / 440.0), 0.0, 0.1);
}

TEST (FastMath, SineStaysWithinItsAbsoluteErrorBound)
{
    const Sweep sweeps[] { { -3.15, 3.15, 1.0e-5 }, { -1000.0, 1000.0, 0.0013 }, { 0.0, 7.0, 1.0e-5 } };
    for (const auto& s : sweeps)
    {
        SCOPED_TRACE (testing::Message() << s.from << ".." << s.to);
        EXPECT_LT (largestError (s, fastSin, [] (double x) { return std::sin (x); }, false), 1.1e-3);
    }
}

TEST (FastMath, TangentStaysWithinItsErrorBoundsOverTheFilterRange)
{
    const double pi = 3.14159265358979;
    // Relative error up to 0.45 pi, where tan grows large; below 0.001 an absolute bound is used
    // instead.
    EXPECT_LT (largestError ({ 0.001, 0.45 * pi, 1.0e-5 }, fastTan, [] (double w) { return std::tan (w); }, true), 2.0e-3);
    EXPECT_LT (largestError ({ 1.0e-7, 0.001, 1.0e-7 }, fastTan, [] (double w) { return std::tan (w); }, false), 2.0e-6);
}

TEST (FastMath, InputsOutsideTheUsefulRangeGiveFiniteResults)
{
    struct Case { const char* what; float result; float lowest, highest; };
    // NaN, −inf and large negative powers give tiny non-negative values; 0, negative and NaN logs
    // land near −126; non-finite sines and tangents give exactly 0.
    const Case cases[] {
        { "pow2 (NaN)", fastPow2 (kNaN), 0.0f, 1.0e-37f },
        { "pow2 (-inf)", fastPow2 (-kInf), 0.0f, 1.0e-37f },
        { "pow2 (-1000)", fastPow2 (-1000.0f), 0.0f, 1.0e-37f },
        { "pow2 (+inf)", fastPow2 (kInf), 1.0e38f, 3.4e38f },
        { "pow2 (1000)", fastPow2 (1000.0f), 1.0e38f, 3.4e38f },
        { "log2 (0)", fastLog2 (0.0f), -127.0f, -125.0f },
        { "log2 (-5)", fastLog2 (-5.0f), -127.0f, -125.0f },
        { "log2 (NaN)", fastLog2 (kNaN), -127.0f, -125.0f },
        { "log2 (+inf)", fastLog2 (kInf), 127.0f, 129.0f },
        { "sin (NaN)", fastSin (kNaN), 0.0f, 0.0f },
        { "sin (inf)", fastSin (kInf), 0.0f, 0.0f },
        { "tan (NaN)", fastTan (kNaN), 0.0f, 0.0f },
        { "tan (-inf)", fastTan (-kInf), 0.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_TRUE (std::isfinite (c.result));
        EXPECT_GE (c.result, c.lowest);
        EXPECT_LE (c.result, c.highest);
    }
}
