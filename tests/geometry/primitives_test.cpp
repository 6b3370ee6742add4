/*
 * Checks single lines, texts and arcs: equality, movement, drawing and storage. Expected drawings
 * are the text lines DrawRecorder collects, so an extra call, a missing call or a different order
 * fails the comparison. Coordinates reach the device as integers cut toward zero, which decides
 * many of the expected numbers. Rotations take radians, while an arc keeps its start and end
 * angles in degrees as the x and y of ptAngles.
 */
#include "geometry/primitives.h"

#include <gtest/gtest.h>

#include <ostream>

#include <climits>
#include <string>
#include <vector>

#include "draw_recorder.h"
#include "platform/archive.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct LineEqCase {
    const char* name;
    CDLine a, b;
    bool equal;
};

void PrintTo(const LineEqCase& c, std::ostream* os) { *os << c.name; }

class LineEqualityTest : public ::testing::TestWithParam<LineEqCase> {};

// Both orders are compared because equality has to be symmetric.
TEST_P(LineEqualityTest, ExactAndDirectionFree)
{
    const LineEqCase& c = GetParam();
    EXPECT_EQ(c.a == c.b, c.equal);
    EXPECT_EQ(c.b == c.a, c.equal);
}

// In the last row both ends of the second line match an end of the first, yet the lines differ.
// Equality must pair the ends off, either straight or crossed.
INSTANTIATE_TEST_SUITE_P(
    Table, LineEqualityTest,
    ::testing::Values(
        LineEqCase{"same ends", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}, true},
        LineEqCase{"reversed", {{1, 2}, {3, 4}}, {{3, 4}, {1, 2}}, true},
        LineEqCase{"off by 1e-12", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4 + 1e-12}}, false},
        // One shared end is not enough.
        LineEqCase{"one shared end", {{1, 2}, {3, 4}}, {{1, 2}, {1, 2}}, false}));

TEST(LineTest, TagsAreMinusOneAndCopied)
{
    const CDLine made({0, 0}, {1, 1});
    EXPECT_EQ(made.nTag1, -1);
    EXPECT_EQ(made.nTag2, -1);
    EXPECT_EQ(CDLine().nTag1, -1);
    // Tags other than the default -1 show that both the copy constructor and the assignment carry
    // them over.
    CDLine odd;
    odd.nTag1 = 5;
    odd.nTag2 = 6;
    CDLine copy(odd);
    EXPECT_EQ(copy.nTag1, 5);
    EXPECT_EQ(copy.nTag2, 6);
    CDLine assigned;
    assigned = odd;
    EXPECT_EQ(assigned.nTag2, 6);
}

TEST(LineTest, MeasuresAndMoves)
{
    CDLine l({1, 1}, {4, 5});
    EXPECT_DOUBLE_EQ(l.Length(), 5.0);
    EXPECT_EQ(l.MidPoint(), CDPoint(2.5, 3));
    // Offset returns the line, so Scale acts on the moved ends: (1, 1) becomes (2, 0) and then (4,
    // 0), and (4, 5) becomes (5, 4) and then (10, 8).
    l.Offset({1, -1}).Scale(2);
    EXPECT_EQ(l.p1, CDPoint(4, 0));
    EXPECT_EQ(l.p2, CDPoint(10, 8));
    l.Rotate(kPi);
    EXPECT_NEAR(l.p1.x, -4, 1e-14);
    EXPECT_NEAR(l.p2.y, -8, 1e-14);
}

TEST(LineTest, DrawTruncatesTowardZero)
{
    DrawRecorder rec;
    // Rounding down would give -1 for -0.5 and -8 for -7.99. The last value lies far outside the
    // int range and is clamped.
    CDLine({-0.5, 2.9}, {-7.99, -1e300}).Draw(rec);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"MoveTo 0 2", "LineTo -7 " + std::to_string(INT_MIN)}));
}

TEST(LineTest, StoresBothEndsButNoTags)
{
    platform::Archive out;
    CDLine l({1, 2}, {3, 4});
    l.Serialize(out);
    // Four doubles fill the 32 bytes, so no tag can be in the data. This is unlike the element
    // image used by the lists, which does carry both tags.
    ASSERT_EQ(out.Bytes().size(), 32u);
    platform::Archive in(out.Bytes());
    CDLine back;
    back.Serialize(in);
    EXPECT_EQ(back.p1, l.p1);
    EXPECT_EQ(back.p2, l.p2);
    EXPECT_EQ(back.nTag1, -1);
}

TEST(TextTest, ScaleKeepsRotation)
{
    CDText t({4, -2}, {3, 30}, "S");
    // ptSize holds the size in x and the rotation in degrees in y; the factor applies to the first
    // alone.
    t.Scale(0.5);
    EXPECT_EQ(t.ptPos, CDPoint(2, -1));
    EXPECT_EQ(t.ptSize, CDPoint(1.5, 30));
    EXPECT_EQ(t.strText, "S");
    EXPECT_EQ(CDText().nAlign, 0);
}

TEST(TextTest, DrawWritesAtPositionWithoutTouchingFontOrAlignment)
{
    DrawRecorder rec;
    CDText({12.7, -3.9}, {2, 30}, "R=12.000").Draw(rec);
    // Selecting a font or setting an alignment would add a line to the record, so a single entry
    // proves that the caller's settings are left alone.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"TextOut 12 -3 R=12.000"}));
}

TEST(TextTest, StoresCp932TextAlignThenPoints)
{
    CDText t({1, 2}, {0.5, 90}, "車両");
    t.nAlign = 3;
    platform::Archive out;
    t.Serialize(out);
    const std::string& b = out.Bytes();
    // one-byte length, CP932 bytes, int32 align, four doubles
    ASSERT_EQ(b.size(), 1u + 4u + 4u + 32u);
    EXPECT_EQ(b.substr(0, 5), std::string("\x04\x8E\xD4\x97\xBC", 5));
    EXPECT_EQ(b.substr(5, 4), std::string("\x03\0\0\0", 4));

    platform::Archive in(b);
    CDText back;
    back.Serialize(in);
    EXPECT_EQ(back.strText, "車両");
    EXPECT_EQ(back.nAlign, 3);
    EXPECT_EQ(back.ptPos, CDPoint(1, 2));
    EXPECT_EQ(back.ptSize, CDPoint(0.5, 90));
}

struct ArcDrawCase {
    const char* name;
    CDArc arc;
    std::vector<std::string> expected;
};

void PrintTo(const ArcDrawCase& c, std::ostream* os) { *os << c.name; }

class ArcDrawTest : public ::testing::TestWithParam<ArcDrawCase> {};

TEST_P(ArcDrawTest, DrawsArcCircleOrNothing)
{
    const ArcDrawCase& c = GetParam();
    DrawRecorder rec;
    c.arc.Draw(rec, 1.0);
    EXPECT_EQ(rec.calls, c.expected) << c.name;
}

// For the circle, 10 - 1.5 and 10 + 1.5 become 8 and 11. The half-degree arc has both ends at (11,
// 10), just like the circle, so equal device points alone cannot mean a full turn. From 350 to 10
// with radius 100, the ends are near (98.5, -17.4) and (98.5, 17.4). A negative radius puts the
// ends on the opposite side, but not the box. At 359 degrees the end is (49, 0), distinct from
// (50, 0), so an arc is drawn.
INSTANTIATE_TEST_SUITE_P(
    Table, ArcDrawTest,
    ::testing::Values(
        ArcDrawCase{"circle: both ends coincide, a full turn", {{10, 10}, {0, 360}, 1.5},
                    {"Ellipse 8 11 11 8"}},
        ArcDrawCase{"tiny arc whose ends truncate alike draws nothing", {{10, 10}, {0, 0.5}, 1.5}, {}},
        ArcDrawCase{"quarter arc", {{0, 0}, {0, 90}, 10}, {"Arc -10 10 10 -10 10 0 0 10"}},
        // End below start: the device arc runs counter-clockwise through 0 degrees.
        ArcDrawCase{"through zero", {{0, 0}, {350, 10}, 100},
                    {"Arc -100 100 100 -100 98 -17 98 17"}},
        ArcDrawCase{"negative radius keeps an ordered box", {{0, 0}, {0, 90}, -10},
                    {"Arc -10 10 10 -10 -10 0 0 -10"}},
        ArcDrawCase{"marker circle 0 to 359", {{0, 0}, {0, 359}, 50},
                    {"Arc -50 50 50 -50 50 0 49 0"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ArcTest, RotateAddsDegreesWithoutWrapping)
{
    // A quarter turn adds 90 to both angles. 300 and 360 become 390 and 450 and are not brought
    // back below 360, so the sweep between start and end stays 60.
    struct {
        CDPoint angles, expected;
    } table[] = {{{0, 90}, {90, 180}}, {{300, 360}, {390, 450}}, {{-10, 10}, {80, 100}}};
    for (const auto& row : table) {
        CDArc a({1, 0}, row.angles, 2);
        a.Rotate(kPi / 2);
        EXPECT_DOUBLE_EQ(a.ptAngles.x, row.expected.x);
        EXPECT_DOUBLE_EQ(a.ptAngles.y, row.expected.y);
        EXPECT_NEAR(a.ptCenter.x, 0, 1e-15);
        EXPECT_DOUBLE_EQ(a.ptCenter.y, 1);
        EXPECT_EQ(a.dRadius, 2);
    }
}

TEST(ArcTest, ScaleAndEquality)
{
    CDArc a({2, 4}, {0, 90}, 3);
    a.Scale(0.5);
    EXPECT_EQ(a, CDArc({1, 2}, {0, 90}, 1.5));
    // Angles and radius are compared exactly, like the centre: a difference of 1e-7 already makes
    // two arcs unequal.
    EXPECT_NE(a, CDArc({1, 2}, {0, 90.0000001}, 1.5));
    EXPECT_NE(a, CDArc({1, 2}, {0, 90}, 1.5000001));
    EXPECT_EQ(CDArc(), CDArc({0, 0}, {0, 0}, 0));
}

} // namespace
