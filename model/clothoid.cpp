/*
 * Computes points on a clothoid of parameter A at arc length L from Fresnel integrals. Evaluate
 * reduces L to t, takes a power series for small t or an asymptotic expansion for large t, and
 * leaves the scaled point in the members that GetPoint reads, so it must run first. FindUnitLength
 * drives the same pair and overwrites that state.
 */
#include "model/clothoid.h"

#include <cfloat>
#include <cmath>

#include "geometry/point.h"

double Factorial(double x)
{
    return x > 1.0 ? x * Factorial(x - 1.0) : 1.0;
}

void CClothoid::Evaluate(double L, double A)
{
    m_dParam = A;
    m_dLength = L;
    const double root2 = std::sqrt(2.0);
    // For A = 1 and L = 2, t is about 1.414; the switch at 2.58 lies near L = 3.65.
    const double t = std::fabs(L / (A * root2));
    // A t that is no number takes the series (the comparison is false).
    if (t >= 2.58)
        FresnelAsymptotic(t, 5.0);
    else
        FresnelSeries(t, 22.0);
    m_dX *= root2 * A;
    m_dY *= root2 * A;
    // t dropped the sign of L; the curve is point-symmetric about its origin.
    if (L < 0.0) {
        m_dX = -m_dX;
        m_dY = -m_dY;
    }
}

void CClothoid::GetPoint(double* px, double* py) const
{
    *px = m_dX;
    *py = m_dY;
}

void CClothoid::FresnelSeries(double t, double N)
{
    double fc = 0.0;
    double fs = 0.0;
    // Each term on its own, as the series is defined; no recurrence between terms.
    for (double k = 0.0; k <= N; k += 1.0) {
        const double sign = std::fmod(k, 2.0) == 0.0 ? 1.0 : -1.0;
        fc += sign * std::pow(t, 4.0 * k + 1.0) / (Factorial(2.0 * k) * (4.0 * k + 1.0));
        fs += sign * std::pow(t, 4.0 * k + 3.0) / (Factorial(2.0 * k + 1.0) * (4.0 * k + 3.0));
    }
    m_dX = fc;
    m_dY = fs;
}

// The expansion diverges for fixed t, so raising N eventually worsens the result.
double CClothoid::AsymptoticP(double t, double N) const
{
    double p = 0.0;
    for (double k = 0.0; k <= N; k += 1.0) {
        const double sign = std::fmod(k, 2.0) == 0.0 ? 1.0 : -1.0;
        p += sign * Factorial(4.0 * k) /
             (Factorial(2.0 * k) * std::pow(2.0, 4.0 * k) * std::pow(t, 4.0 * k + 1.0));
    }
    return p;
}

double CClothoid::AsymptoticQ(double t, double N) const
{
    double q = 0.0;
    for (double k = 0.0; k <= N; k += 1.0) {
        const double sign = std::fmod(k, 2.0) == 0.0 ? 1.0 : -1.0;
        q += sign * Factorial(4.0 * k + 2.0) /
             (Factorial(2.0 * k + 1.0) * std::pow(2.0, 4.0 * k + 2.0) * std::pow(t, 4.0 * k + 3.0));
    }
    return q;
}

void CClothoid::FresnelAsymptotic(double t, double N)
{
    const double a = t * t;
    const double p = AsymptoticP(t, N);
    const double q = AsymptoticQ(t, N);
    // Half of this is the limit of both integrals as t grows.
    const double rootHalfPi = std::sqrt(1.5707963267948966);
    m_dX = 0.5 * (rootHalfPi + p * std::sin(a) - q * std::cos(a));
    m_dY = 0.5 * (rootHalfPi - p * std::cos(a) - q * std::sin(a));
}

double CClothoid::FindUnitLength(double theta)
{
    if (theta > 3.139847324337799)
        return DBL_MAX;
    // Returns the end of the first 0.01 chord whose angle reaches theta, so at least 0.02.
    double L = 0.01;
    do {
        double x1, y1, x2, y2;
        Evaluate(L, 1.0);
        GetPoint(&x1, &y1);
        Evaluate(L + 0.01, 1.0);
        GetPoint(&x2, &y2);
        const double phi = LineAngle(CDPoint(x2, y2), CDPoint(x1, y1));
        if (phi >= theta)
            return L + 0.01;
        L = L + 0.01;
    } while (L < 3.0);
    // Not reached: a tiny positive value, not a negative one.
    return DBL_MIN;
}
