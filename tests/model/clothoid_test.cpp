/*
 * Checks clothoid points against numerical integration and then the pieces behind them: the
 * series, the asymptotic sums, the factorial and the search for a unit length by angle. Evaluate
 * leaves its result in the object and GetPoint reads it, so Evaluate has to run first.
 * FresnelSeries and FresnelAsymptotic write the same m_dX, which is why comparing the two takes
 * separate objects.
 */
#include "model/clothoid.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ostream>

namespace {

constexpr double kDeg = 0.017453292519943295;

// Reference point of a clothoid by Simpson's rule on the defining integrals.
void ReferencePoint(double L, double A, double* x, double* y)
{
    // Must stay even: Simpson's weights run 1, 4, 2, ..., 4, 1 and take the intervals in pairs.
    const int n = 20000;
    const double h = L / n;
    double sx = 0.0, sy = 0.0;
    for (int i = 0; i <= n; ++i) {
        const double s = i * h;
        const double w = (i == 0 || i == n) ? 1.0 : (i % 2 ? 4.0 : 2.0);
        const double a = s * s / (2.0 * A * A);
        sx += w * std::cos(a);
        sy += w * std::sin(a);
    }
    *x = sx * h / 3.0;
    *y = sy * h / 3.0;
}

// t picks the formula: L 3.0 with A 1.0 gives t = 2.12 and takes the series, while L 50.0 with A
// 10.0 gives 3.54 and takes the expansion, which is held to a wider tolerance.
struct PointCase {
    double L, A, tolerance;
};

void PrintTo(const PointCase& c, std::ostream* os) { *os << "L" << c.L << "_A" << c.A; }

class ClothoidPoint : public ::testing::TestWithParam<PointCase> {};

TEST_P(ClothoidPoint, MatchesTheIntegrals)
{
    const PointCase c = GetParam();
    CClothoid cl;
    cl.Evaluate(c.L, c.A);
    double x, y, rx, ry;
    cl.GetPoint(&x, &y);
    ReferencePoint(c.L, c.A, &rx, &ry);
    EXPECT_NEAR(x, rx, c.tolerance);
    EXPECT_NEAR(y, ry, c.tolerance);
    EXPECT_EQ(cl.m_dParam, c.A);
    EXPECT_EQ(cl.m_dLength, c.L);
}

// Series below t = 2.58, asymptotic expansion from there on (t = L / (A sqrt 2)).
INSTANTIATE_TEST_SUITE_P(Branches, ClothoidPoint,
                         ::testing::Values(PointCase{0.5, 1.0, 1e-9}, PointCase{1.78, 1.0, 1e-9},
                                           PointCase{10.609, 10.3, 1e-8}, PointCase{3.0, 1.0, 1e-8},
                                           PointCase{3.6, 1.0, 2e-3}, PointCase{50.0, 10.0, 2e-2}));

TEST(Clothoid, ZeroAndNegativeLengths)
{
    CClothoid cl;
    double x, y;
    cl.Evaluate(0.0, 2.0);
    cl.GetPoint(&x, &y);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);

    double px, py, nx, ny;
    cl.Evaluate(1.5, 2.0);
    cl.GetPoint(&px, &py);
    // Reversing the length must flip both coordinates exactly, hence no tolerance in the
    // comparison.
    cl.Evaluate(-1.5, 2.0);
    cl.GetPoint(&nx, &ny);
    EXPECT_EQ(nx, -px);
    EXPECT_EQ(ny, -py);
}

TEST(Clothoid, BranchSwitchIsStrict)
{
    // t = 2.58 exactly takes the expansion, whose Fc differs from the series by about 6e-4.
    const double t = 2.58;
    CClothoid series, expansion;
    series.FresnelSeries(t, 22.0);
    expansion.FresnelAsymptotic(t, 5.0);
    const double jump = std::fabs(series.m_dX - expansion.m_dX);
    EXPECT_GT(jump, 1e-4);
    EXPECT_LT(jump, 2e-3);

    CClothoid cl;
    // With A 1.0 this length turns back into t = 2.58. Taking the series instead would miss by
    // about 6e-4 * 1.41, far beyond 1e-12.
    cl.Evaluate(t * std::sqrt(2.0), 1.0);
    EXPECT_NEAR(cl.m_dX, expansion.m_dX * std::sqrt(2.0), 1e-12);
}

TEST(Clothoid, SumsAreZeroForNegativeTermCounts)
{
    CClothoid cl;
    // The second argument is the index of the last term, so -1 gives an empty sum and 0 gives one
    // term. For t = 3 that first term of Q is 1 / (2 * 27) = 1/54.
    cl.FresnelSeries(1.0, -1.0);
    EXPECT_EQ(cl.m_dX, 0.0);
    EXPECT_EQ(cl.m_dY, 0.0);
    EXPECT_EQ(cl.AsymptoticP(3.0, -1.0), 0.0);
    EXPECT_EQ(cl.AsymptoticQ(3.0, -1.0), 0.0);
    // First terms: 1/t and 1/(2 t^3).
    EXPECT_DOUBLE_EQ(cl.AsymptoticP(3.0, 0.0), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(cl.AsymptoticQ(3.0, 0.0), 1.0 / 54.0);
}

TEST(Clothoid, Factorial)
{
    const struct { double x, f; } cases[] = {{0.0, 1.0}, {1.0, 1.0}, {2.0, 2.0}, {5.0, 120.0},
                                             {-3.0, 1.0}, {20.0, 2432902008176640000.0}};
    for (const auto& c : cases)
        EXPECT_EQ(Factorial(c.x), c.f) << c.x;
}

struct UnitLengthCase {
    double thetaDeg;
    double expected; // DBL_MAX and DBL_MIN are compared exactly
};

void PrintTo(const UnitLengthCase& c, std::ostream* os) { *os << c.thetaDeg << "deg"; }

class UnitLength : public ::testing::TestWithParam<UnitLengthCase> {};

TEST_P(UnitLength, OnTheGrid)
{
    const UnitLengthCase c = GetParam();
    CClothoid cl;
    const double u = cl.FindUnitLength(c.thetaDeg * kDeg);
    // DBL_MIN is a tiny positive number, so a tolerance of 1e-9 would accept 0.0 in its place; the
    // two markers are therefore compared exactly.
    if (c.expected == DBL_MAX || c.expected == DBL_MIN) {
        EXPECT_EQ(u, c.expected);
    } else {
        EXPECT_NEAR(u, c.expected, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Angles, UnitLength,
    ::testing::Values(UnitLengthCase{30.0, 1.03}, UnitLengthCase{90.0, 1.78},
                      UnitLengthCase{1.0, 0.20}, UnitLengthCase{0.0, 0.02},
                      UnitLengthCase{-10.0, 0.02}, UnitLengthCase{179.0, 2.51},
                      // Between the largest chord direction (about 179.76) and 179.9: none found.
                      UnitLengthCase{179.8, DBL_MIN}, UnitLengthCase{179.95, DBL_MAX}));

TEST(Clothoid, LargestAcceptedAngleIsSearched)
{
    CClothoid cl;
    EXPECT_EQ(cl.FindUnitLength(3.139847324337799), DBL_MIN);
    // nextafter gives the next double above the limit of about 179.9 degrees, so the pair fixes
    // the limit itself as still accepted.
    EXPECT_EQ(cl.FindUnitLength(std::nextafter(3.139847324337799, 4.0)), DBL_MAX);
}

} // namespace
