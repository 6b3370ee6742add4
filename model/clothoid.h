#pragma once
// Point of a clothoid (Euler spiral) from the Fresnel integrals, and the length of
// the unit clothoid that turns through a given angle.

// x > 1 ? x * Factorial(x - 1) : 1, on doubles.
double Factorial(double x);

class CClothoid {
public:
    // Every field is written by Evaluate before it is read.
    double m_dParam;  // A of the last evaluation (A^2 = R L)
    double m_dLength; // signed arc length L
    double m_dX;      // along the start tangent
    double m_dY;      // to the left of the start tangent

    CClothoid() {}
    virtual ~CClothoid() = default;

    // Point at arc length L of the clothoid with parameter A > 0.
    void Evaluate(double L, double A);
    void GetPoint(double* px, double* py) const;
    // Length of the unit clothoid whose direction reaches theta (radians), on a
    // grid of 0.01: DBL_MAX for theta above 179.9 degrees, DBL_MIN when no chord
    // below 3.0 reaches it.
    double FindUnitLength(double theta);

    // Fresnel integrals Fc, Fs (unnormalised) into m_dX, m_dY.
    void FresnelSeries(double t, double N);
    void FresnelAsymptotic(double t, double N);
    double AsymptoticP(double t, double N) const;
    double AsymptoticQ(double t, double N) const;
};
