#include "engine/oversampling/HalfBandDesign.h"

#include <cmath>

namespace
{
constexpr double kPi = 3.14159265358979323846;

// Theta-function series stop once a term no longer matters in double precision.
constexpr double kSeriesTermFloor = 1e-100;

// base^exponent for a non-negative integer exponent, by repeated squaring: the series below take
// q to powers in the hundreds, where std::pow's rounding would differ from the exact product chain.
double integerPower (double base, long exponent) noexcept
{
    double result = 1.0;
    while (exponent > 0)
    {
        if ((exponent & 1) != 0)
            result *= base;
        base *= base;
        exponent >>= 1;
    }
    return result;
}

double thetaNumerator (double q, int index, int order) noexcept
{
    double sum = 0.0;
    for (long j = 0;; ++j)
    {
        const double sign = (j % 2 == 0) ? 1.0 : -1.0;
        const double term = sign * integerPower (q, j * (j + 1))
                            * std::sin ((double) (2 * j + 1) * (double) index * kPi / (double) order);
        sum += term;
        if (! (std::abs (term) > kSeriesTermFloor))
            break;
    }
    return sum;
}

double thetaDenominator (double q, int index, int order) noexcept
{
    double sum = 0.5;
    for (long j = 1;; ++j)
    {
        const double sign = (j % 2 == 0) ? 1.0 : -1.0;
        const double term = sign * integerPower (q, j * j)
                            * std::cos ((double) (2 * j) * (double) index * kPi / (double) order);
        sum += term;
        if (! (std::abs (term) > kSeriesTermFloor))
            break;
    }
    return sum;
}
} // namespace

void designHalfBandCoefficients (double* coefficients, int coefficientCount, double transitionBandwidth) noexcept
{
    // Selectivity and modular constant of the elliptic prototype.
    const double tangent = std::tan ((1.0 - 2.0 * transitionBandwidth) * kPi / 4.0);
    const double k = tangent * tangent;
    const double r = std::pow (1.0 - k * k, 0.25);
    const double e = 0.5 * (1.0 - r) / (1.0 + r);
    const double e4 = integerPower (e, 4);
    const double q = e * (1.0 + e4 * (2.0 + e4 * (15.0 + 150.0 * e4)));

    const int order = 2 * coefficientCount + 1;
    const double qQuarter = std::pow (q, 0.25);

    for (int i = 0; i < coefficientCount; ++i)
    {
        const int c = i + 1;
        const double w = thetaNumerator (q, c, order) * qQuarter / thetaDenominator (q, c, order);
        const double wSquared = w * w;
        const double x = std::sqrt ((1.0 - wSquared * k) * (1.0 - wSquared / k)) / (1.0 + wSquared);
        coefficients[i] = (1.0 - x) / (1.0 + x);
    }
}
