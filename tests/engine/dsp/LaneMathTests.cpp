/*
 * Feeds the four- and eight-lane approximations pow2, log2, tan and sin the same inputs as the
 * scalar ones and demands identical bits lane by lane, then does the same for the double-precision
 * add and multiply-add-scale steps, and checks that lane comparisons and selection treat NaN and
 * signed zeros as scalar comparisons do.
 */
#include "engine/dsp/FastMath.h"
#include "engine/dsp/LaneMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

// The vector lanes must return exactly what the scalar approximations return: the filter of a
// voice rendered alone and of one rendered beside others must not differ by a single bit.
namespace
{
uint32_t bitsOf (float x)
{
    uint32_t b;
    // memcpy reads the bit pattern without reading a float through an integer pointer.
    std::memcpy (&b, &x, sizeof (b));
    return b;
}

// Equal bits, or both NaN.
bool sameFloat (float a, float b)
{
    // Any NaN matches any NaN whatever its payload, while +0 and −0 must still match in sign.
    return bitsOf (a) == bitsOf (b) || (std::isnan (a) && std::isnan (b));
}

std::vector<float> sweep (float from, float to, int count)
{
    std::vector<float> values;
    for (int i = 0; i < count; ++i)
        values.push_back (from + (to - from) * (float) i / (float) (count - 1));
    const float inf = std::numeric_limits<float>::infinity();
    // Zeros of both signs, denormals, the smallest normal float, the exponent edges 127 and −126
    // and just past them, large values, infinities and NaN are appended after the even spread.
    for (const float special : { 0.0f, -0.0f, 1.0e-40f, -1.0e-40f, 1.17549435e-38f, 127.0f, -126.0f, 127.5f, -126.5f, 1.0e6f, -1.0e6f,
                                 3.0e9f, -3.0e9f, inf, -inf, std::numeric_limits<float>::quiet_NaN() })
        values.push_back (special);
    return values;
}

template <typename Lanes, int kLanes, typename VectorFunction, typename ScalarFunction>
void expectLanesMatchScalar (const std::vector<float>& inputs, VectorFunction vectorFunction, ScalarFunction scalarFunction)
{
    // The window moves by one input, not by kLanes, so every input passes through every lane
    // position.
    for (size_t first = 0; first + kLanes <= inputs.size(); first += 1)
    {
        const auto result = vectorFunction (Lanes::load (inputs.data() + first));
        float out[static_cast<std::size_t> (kLanes)];
        result.store (out);
        for (int lane = 0; lane < kLanes; ++lane)
        {
            const float x = inputs[first + (size_t) lane];
            ASSERT_TRUE (sameFloat (out[lane], scalarFunction (x))) << "input " << x << " lane " << lane << ": " << out[lane] << " vs "
                                                                    << scalarFunction (x);
        }
    }
}
} // namespace

TEST (LaneMath, VectorApproximationsEqualTheScalarOnesBitForBit)
{
    struct Case
    {
        const char* name;
        std::vector<float> inputs;
        // Each member is initialised from an overloaded lanes function; the pointer type picks the
        // four- or eight-lane overload.
        SimdFloat4 (*vector4) (SimdFloat4);
        SimdFloat8 (*vector8) (SimdFloat8);
        float (*scalar) (float);
    };
    const std::vector<Case> cases {
        { "pow2", sweep (-140.0f, 140.0f, 20011), lanes::pow2, lanes::pow2, fastPow2 },
        { "log2 small", sweep (0.0f, 2.0f, 20011), lanes::log2, lanes::log2, fastLog2 },
        { "log2 large", sweep (-10.0f, 1.0e5f, 20011), lanes::log2, lanes::log2, fastLog2 },
        { "tan filter range", sweep (0.0f, 1.6f, 20011), lanes::tan, lanes::tan, fastTan },
        { "tan wide", sweep (-2000.0f, 2000.0f, 20011), lanes::tan, lanes::tan, fastTan },
        { "sin wander range", sweep (-1.0f, 8.0f, 20011), lanes::sin, lanes::sin, fastSin },
        { "sin wide", sweep (-2.0e6f, 2.0e6f, 20011), lanes::sin, lanes::sin, fastSin },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        expectLanesMatchScalar<SimdFloat4, 4> (c.inputs, c.vector4, c.scalar);
        expectLanesMatchScalar<SimdFloat8, 8> (c.inputs, c.vector8, c.scalar);
    }
}

TEST (LaneMath, DoublePrecisionStepsEqualTheScalarOnes)
{
    const auto inputs = sweep (-50.0f, 50.0f, 4001);
    for (size_t first = 0; first + 4 <= inputs.size(); ++first)
    {
        const auto x = SimdFloat4::load (inputs.data() + first);
        // y is read from the far end of the inputs, so each x is paired with a different partner
        // in every window.
        const auto y = SimdFloat4::load (inputs.data() + inputs.size() - 4 - first);
        float added[4], scaled[4];
        lanes::addInDouble (x, 0.15).store (added);
        // These steps compute in double and round to float once; the lane and scalar versions must
        // round the same way.
        lanes::mulAddScaleInDouble (x, 12.0000286, y, 0.0833333333333333).store (scaled);
        for (size_t lane = 0; lane < 4; ++lane)
        {
            const float xs = inputs[first + lane], ys = inputs[inputs.size() - 4 - first + lane];
            ASSERT_TRUE (sameFloat (added[lane], lanes::addInDouble (xs, 0.15))) << xs;
            ASSERT_TRUE (sameFloat (scaled[lane], lanes::mulAddScaleInDouble (xs, 12.0000286, ys, 0.0833333333333333))) << xs << ", " << ys;
        }
    }
}

TEST (LaneMath, ComparisonsAndSelectionFollowTheScalarRules)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // With NaN every comparison is false except not-equal, and −0 equals 0, so the last lane gives
    // lessThan false, lessOrEqual true and notEqual false.
    const float a[4] = { 1.0f, 2.0f, nan, -0.0f };
    const float b[4] = { 2.0f, 2.0f, 1.0f, 0.0f };
    float lt[4], le[4], ne[4];
    const auto va = SimdFloat4::load (a), vb = SimdFloat4::load (b);
    lanes::select (lanes::lessThan (va, vb), 1.0f, 0.0f).store (lt);
    lanes::select (lanes::lessOrEqual (va, vb), 1.0f, 0.0f).store (le);
    lanes::select (lanes::notEqual (va, vb), 1.0f, 0.0f).store (ne);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (lt[i], a[i] < b[i] ? 1.0f : 0.0f) << i;
        EXPECT_EQ (le[i], a[i] <= b[i] ? 1.0f : 0.0f) << i;
        EXPECT_EQ (ne[i], a[i] != b[i] ? 1.0f : 0.0f) << i;
    }
}
