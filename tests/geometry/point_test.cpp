/*
 * Checks points, vectors and rectangles: angles, rotation, arithmetic, drawing and storage.
 * Bearings, angles between vectors and point markers are table-driven, so a new case is one more
 * row with its expected result. The tables include zero, NaN, infinite, huge and tiny input, for
 * which a defined result is required. Drawing is observed through DrawRecorder, and storage by
 * writing values to one archive and reading them back from another in the same order.
 */
#include "geometry/point.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "draw_recorder.h"
#include "platform/archive.h"

namespace {

constexpr double kPi = 3.141592653589793;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct BearingCase {
    const char* name;
    CDVector v;
    double expected;
};

void PrintTo(const BearingCase& c, std::ostream* os) { *os << c.name; }

class BearingFromYTest : public ::testing::TestWithParam<BearingCase> {};

// The range excludes 0 and includes a full turn, so +Y itself has one value, kTwoPi. The upper
// bound has no tolerance: a result even slightly above kTwoPi fails.
TEST_P(BearingFromYTest, GivesCounterClockwiseAngleFromY)
{
    const BearingCase& c = GetParam();
    const double b = BearingFromY(c.v);
    EXPECT_NEAR(b, c.expected, 1e-12) << c.name;
    EXPECT_GT(b, 0.0) << c.name;
    EXPECT_LE(b, kTwoPi) << c.name;
}

// Angles grow counter-clockwise from +Y, so -X is a quarter turn and +X three quarters. With
// (-inf, 5) the finite part no longer counts and the direction is -X; two equal infinities act
// like (2, 2). Squaring 1e300 exceeds the range of a double and squaring 1e-200 gives 0, so a
// length taken from plain squares would lose these directions. Tests are named by index because
// GoogleTest does not accept spaces in parameter names.
INSTANTIATE_TEST_SUITE_P(
    Table, BearingFromYTest,
    ::testing::Values(
        BearingCase{"plus Y is a full turn, never 0", {0, 1}, kTwoPi},
        BearingCase{"minus Y", {0, -1}, kPi},
        BearingCase{"minus X", {-1, 0}, kPi / 2},
        BearingCase{"plus X", {1, 0}, 3 * kPi / 2},
        BearingCase{"upper left", {-1, 1}, kPi / 4},
        BearingCase{"upper right", {2, 2}, 2 * kPi - kPi / 4},
        BearingCase{"lower left", {-3, -3}, 3 * kPi / 4},
        // Mended: the plain formula is undefined for these; no direction means +Y.
        BearingCase{"zero vector", {0, 0}, kTwoPi},
        BearingCase{"NaN component", {kNaN, 1}, kTwoPi},
        // Mended: the squares overflow or underflow, the direction does not.
        BearingCase{"huge", {1e300, -1e300}, kPi + kPi / 4},
        BearingCase{"tiny downward", {0, -1e-200}, kPi},
        BearingCase{"infinite to the left", {-kInf, 5}, kPi / 2},
        BearingCase{"infinite both", {kInf, kInf}, 2 * kPi - kPi / 4}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct AngleCase {
    const char* name;
    CDVector a, b;
    double expected;
};

void PrintTo(const AngleCase& c, std::ostream* os) { *os << c.name; }

class AngleBetweenTest : public ::testing::TestWithParam<AngleCase> {};

// The arc cosine of a value just outside -1 to 1 is NaN, which is why NaN is ruled out before the
// value is compared.
TEST_P(AngleBetweenTest, GivesUnsignedAngle)
{
    const AngleCase& c = GetParam();
    const double r = AngleBetween(c.a, c.b);
    ASSERT_FALSE(std::isnan(r)) << c.name;
    EXPECT_NEAR(r, c.expected, 1e-12) << c.name;
}

// Input without a direction, whether zero or NaN, gives kPi here, unlike the full turn that
// BearingFromY gives. The huge pair is parallel because 6 to 8 equals 3 to 4; its length squares
// would overflow. The result has no sign, so swapping the vectors does not change it.
INSTANTIATE_TEST_SUITE_P(
    Table, AngleBetweenTest,
    ::testing::Values(
        // The quotient rounds to 1.0000000000000002 here: clamped to 1.
        AngleCase{"same direction", {-7.3, 6.9}, {-7.3 * 3, 6.9 * 3}, 0.0},
        // The quotient rounds to -1.0000000000000002 here: clamped to -1.
        AngleCase{"opposite", {-1.3, 5.2}, {1.3, -5.2}, kPi},
        AngleCase{"perpendicular, order free", {0, 2}, {-5, 0}, kPi / 2},
        AngleCase{"45 degrees", {1, 0}, {1, 1}, kPi / 4},
        AngleCase{"zero vector", {0, 0}, {1, 0}, kPi},
        AngleCase{"both zero", {0, 0}, {0, 0}, kPi},
        AngleCase{"NaN", {kNaN, 0}, {1, 0}, kPi},
        AngleCase{"huge parallel", {6e200, 8e200}, {3e300, 4e300}, 0.0},
        AngleCase{"tiny perpendicular", {1e-200, 0}, {0, 1e-200}, kPi / 2},
        AngleCase{"infinite and plain", {kInf, 0}, {3, 0}, 0.0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The angle is counted from +X and keeps its sign. For (0, 0) and (1, 1) the difference first
// minus second is (-1, -1), hence -3/4 of kPi; swapping the points gives (1, 1) and kPi / 4.
TEST(LineAngleTest, IsDirectionFromSecondToFirst)
{
    EXPECT_DOUBLE_EQ(LineAngle(CDPoint(0, 0), CDPoint(1, 1)), -3 * kPi / 4);
    EXPECT_DOUBLE_EQ(LineAngle(CDPoint(1, 1), CDPoint(0, 0)), kPi / 4);
    EXPECT_DOUBLE_EQ(LineAngle(CDPoint(-1, 0), CDPoint(0, 0)), kPi);
}

TEST(RotationTest, CounterClockwiseAboutOriginAndCentre)
{
    CDPoint p(1, 0);
    CDPoint& same = p.Rotate(kPi / 2);
    // Rotate changes the point itself and returns a reference to it, so calls can be chained
    // without making a copy.
    EXPECT_EQ(&same, &p);
    EXPECT_NEAR(p.x, 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(p.y, 1.0);

    CDPoint q(3, 2);
    // Relative to the centre (2, 2) the point is (1, 0); half a turn makes that (-1, 0), which is
    // (1, 2) again in plain coordinates.
    q.RotateAbout(CDPoint(2, 2), kPi);
    EXPECT_DOUBLE_EQ(q.x, 1.0);
    EXPECT_NEAR(q.y, 2.0, 1e-15);

    // The angle comes first and the vector second. A negative angle turns clockwise, taking (0, 2)
    // to (2, 0).
    const CDVector r = RotatedVector(-kPi / 2, CDVector(0, 2));
    EXPECT_DOUBLE_EQ(r.x, 2.0);
    EXPECT_NEAR(r.y, 0.0, 1e-15);
}

TEST(PointTest, ArithmeticAndExactEquality)
{
    const CDPoint a(1.5, -2), b(0.5, 4);
    EXPECT_EQ(a + b, CDPoint(2, 2));
    EXPECT_EQ(a - b, CDPoint(1, -6));
    // Point times point works on each axis separately: 1.5 * 0.5 and -2 * 4. The scalar product is
    // Dot.
    EXPECT_EQ(a * b, CDPoint(0.75, -8));
    EXPECT_EQ(a.Negated(), CDPoint(-1.5, 2));
    EXPECT_EQ(2.0 * a, CDPoint(3, -4));
    CDPoint c = a;
    (c += b) -= CDPoint(1, 1);
    EXPECT_EQ(c, CDPoint(1, 1));
    c *= CDPoint(4, 6);
    c /= CDPoint(2, 3);
    EXPECT_EQ(c, CDPoint(2, 2));
    EXPECT_EQ(c.Scale(-0.5), CDPoint(-1, -1));
    // No tolerance.
    EXPECT_FALSE(CDPoint(0.1 + 0.2, 0) == CDPoint(0.3, 0));
    EXPECT_DOUBLE_EQ(CDPoint(3, 4).Length(), 5.0);
    EXPECT_DOUBLE_EQ(CDVector(3, 4).Length(), 5.0);
    EXPECT_DOUBLE_EQ(CDVector(3, 4).Dot(CDPoint(-1, 2)), 5.0);
}

TEST(PointTest, ExtentsCollectedWithUpdateMinMax)
{
    CDPoint lo, hi;
    // Start values far outside the data, so the first point replaces both on each axis.
    lo.SetBoth(1e100);
    hi.SetBoth(-1e100);
    for (const CDPoint& p : {CDPoint(3, -1), CDPoint(-2, 5), CDPoint(0, 0)}) {
        lo.UpdateMin(p);
        hi.UpdateMax(p);
    }
    // The axes are handled independently: -2 comes from the second point and -1 from the first, so
    // the corner need not be one of the points.
    EXPECT_EQ(lo, CDPoint(-2, -1));
    EXPECT_EQ(hi, CDPoint(3, 5));
}

TEST(RectTest, CornersAreNeverReordered)
{
    CDRect r(5, 1, 2, 4);
    // Width is second corner minus first, 2 - 5 = -3, so a rectangle given from right to left has
    // a negative width. Code using it must not assume a positive size.
    EXPECT_DOUBLE_EQ(r.Width(), -3);
    EXPECT_DOUBLE_EQ(r.Height(), 3);
    EXPECT_EQ(r.Size(), CDPoint(-3, 3));
    EXPECT_EQ(r.Center(), CDPoint(3.5, 2.5));
    r.Offset(CDPoint(1, -1));
    EXPECT_EQ(r.GetCorner1(), CDPoint(6, 0));
    EXPECT_EQ(r.GetCorner2(), CDPoint(3, 3));
    const CDRect s = 2.0 * r;
    EXPECT_EQ(s.pt1, CDPoint(12, 0));
    EXPECT_EQ(s.pt2, CDPoint(6, 6));
    // SetPoints returns the rectangle, so SetRect acts on the same object and its corners are the
    // ones that remain.
    r.SetPoints(CDPoint(0, 0), CDPoint(1, 1)).SetRect(-1, -2, -3, -4);
    EXPECT_EQ(r.pt1, CDPoint(-1, -2));
    EXPECT_EQ(r.pt2, CDPoint(-3, -4));
}

struct MarkerCase {
    CDPoint at;
    double rx, ry;
    std::string expected;
};

void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.expected; }

class PointDrawTest : public ::testing::TestWithParam<MarkerCase> {};

// The box is x - rx, y + ry, x + rx, y - ry: the larger y comes first.
TEST_P(PointDrawTest, EllipseBoxTruncatedTowardZero)
{
    const MarkerCase& c = GetParam();
    DrawRecorder rec;
    c.at.Draw(rec, c.rx, c.ry);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0], c.expected);
}

// First row: 10.5 - 2.7 = 7.8 gives 7 and 10.5 + 2.7 = 13.2 gives 13. In the last row a radius of
// 1 is lost beside 1e300, so both sides clamp to the same limit.
INSTANTIATE_TEST_SUITE_P(
    Table, PointDrawTest,
    ::testing::Values(
        // ry 0 takes rx; -0.5 truncates to 0 and -5.9 to -5.
        MarkerCase{{10.5, -3.2}, 2.7, 0, "Ellipse 7 0 13 -5"},
        MarkerCase{{0, 0}, 1.5, 3.5, "Ellipse -1 3 1 -3"},
        // Never undefined: NaN gives 0, out-of-range values are clamped.
        MarkerCase{{kNaN, 0}, 1, 0, "Ellipse 0 1 0 -1"},
        MarkerCase{{1e300, -1e300}, 1, 0,
                   "Ellipse " + std::to_string(INT_MAX) + " " + std::to_string(INT_MIN) + " " +
                       std::to_string(INT_MAX) + " " + std::to_string(INT_MIN)}));

TEST(ValueStoringTest, PointRectAnd3DPointAreRawDoubles)
{
    platform::Archive out;
    CDPoint p(1.25, -2);
    CDVector v(3, 4);
    CDRect r(1, 2, 3, 4);
    C3DPoint z;
    z.x = 7;
    z.y = 8;
    z.z = 9;
    p.Serialize(out);
    v.Serialize(out);
    r.Serialize(out);
    z.Serialize(out);
    const std::string& bytes = out.Bytes();
    // Just the doubles are stored, two, two, four and three of them, with no count or type word
    // between. A reader therefore has to ask for the same types in the same order.
    ASSERT_EQ(bytes.size(), 16u + 16u + 32u + 24u);
    // 1.25 little-endian: 00 00 00 00 00 00 F4 3F
    EXPECT_EQ(bytes.substr(0, 8), std::string("\0\0\0\0\0\0\xF4\x3F", 8));

    platform::Archive in(bytes);
    CDPoint p2;
    CDVector v2;
    CDRect r2;
    C3DPoint z2;
    p2.Serialize(in);
    v2.Serialize(in);
    r2.Serialize(in);
    z2.Serialize(in);
    EXPECT_EQ(p2, p);
    EXPECT_EQ(v2, v);
    EXPECT_EQ(r2.pt1, r.pt1);
    EXPECT_EQ(r2.pt2, r.pt2);
    EXPECT_EQ(z2.x, 7);
    EXPECT_EQ(z2.y, 8);
    EXPECT_EQ(z2.z, 9);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ValueStoringTest, ShortDataIsAnArchiveError)
{
    // Twelve bytes hold x and only half of y, so the read runs out in the middle of a value.
    const std::string bytes(12, '\0');
    platform::Archive in(bytes);
    CDPoint p;
    EXPECT_THROW(p.Serialize(in), platform::ArchiveError);
}

} // namespace
