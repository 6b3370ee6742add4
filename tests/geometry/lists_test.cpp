/*
 * Checks lists of lines, arcs and texts: how they are built, moved as a whole, drawn and stored.
 * The geometry tests apply several operations in turn to one list, so each expected value builds
 * on the steps before it. The image tests write a list to an archive, inspect the raw bytes
 * through IntAt and DoubleAt, and usually read the same bytes into a fresh list. Serialize works
 * in both directions: a default-made archive collects bytes, one made from bytes supplies them.
 */
#include "geometry/lists.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>
#include <vector>

#include "draw_recorder.h"
#include "platform/archive.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Copies the bytes out because a field in the image need not be aligned for a double: the first
// element starts at offset 2. The caller must leave 8 bytes after off; nothing checks this here.
double DoubleAt(const std::string& b, size_t off)
{
    double d;
    std::memcpy(&d, b.data() + off, 8);
    return d;
}

int32_t IntAt(const std::string& b, size_t off)
{
    int32_t v;
    std::memcpy(&v, b.data() + off, 4);
    return v;
}

struct PolylineCase {
    CDPointList points;
    std::vector<CDLine> expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter in its
// output.
void PrintTo(const PolylineCase& c, std::ostream* os) { *os << c.points.size() << " points"; }

class AddPolylineTest : public ::testing::TestWithParam<PolylineCase> {};

TEST_P(AddPolylineTest, OneLinePerConsecutivePairNotClosed)
{
    const PolylineCase& c = GetParam();
    CDLineList list;
    list.AddLine({-1, -1}, {-2, -2}); // existing lines stay in front
    list.AddPolyline(c.points);
    // The extra one is the line added before the polyline. A wrong size stops the test here,
    // before the loop can index past the end.
    ASSERT_EQ(list.size(), c.expected.size() + 1);
    for (size_t i = 0; i < c.expected.size(); ++i) {
        EXPECT_EQ(list[i + 1].p1, c.expected[i].p1) << i;
        EXPECT_EQ(list[i + 1].p2, c.expected[i].p2) << i;
        EXPECT_EQ(list[i + 1].nTag1, -1);
    }
}

// Zero points and one point both give no line. Three points give two lines, and no third one back
// from (1, 1) to (0, 0).
INSTANTIATE_TEST_SUITE_P(
    Table, AddPolylineTest,
    ::testing::Values(PolylineCase{{}, {}}, PolylineCase{{{1, 1}}, {}},
                      PolylineCase{{{0, 0}, {1, 0}}, {{{0, 0}, {1, 0}}}},
                      PolylineCase{{{0, 0}, {1, 0}, {1, 1}}, {{{0, 0}, {1, 0}}, {{1, 0}, {1, 1}}}}));

TEST(LineListTest, WholeListOperationsInOrder)
{
    CDLineList list;
    list.AddLine({1, 0}, {2, 0});
    list.AddLine({0, 1}, {0, 3});
    // The order matters: (1, 0) moves to (2, 1) and then doubles to (4, 2), while scaling first
    // would end at (3, 1).
    list.Offset({1, 1});
    list.Scale(2);
    EXPECT_EQ(list[0], CDLine({4, 2}, {6, 2}));
    EXPECT_EQ(list[1], CDLine({2, 4}, {2, 8}));

    DrawRecorder rec;
    list.Draw(rec);
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"MoveTo 4 2", "LineTo 6 2", "MoveTo 2 4", "LineTo 2 8"}));

    // kPi is rounded, so its sine is not exactly 0 and the results need a small tolerance.
    list.Rotate(kPi);
    EXPECT_NEAR(list[0].p1.x, -4, 1e-14);
    EXPECT_NEAR(list[1].p2.y, -8, 1e-14);

    // The list rotation gives exactly the element's own rotation.
    CDLineList many;
    CDArcList arcs;
    for (int i = 0; i < 5; ++i) {
        many.AddLine({i * 1.7, -i * 0.3}, {i * 0.1 + 9, 2.0 / (i + 1)});
        arcs.AddArc({i * 0.7, i * 1.1}, i + 1.0, i * 10.0, i * 20.0);
    }
    // Rotate changes its object in place, so the unrotated elements are copied first. Each copy is
    // then turned by itself and compared with ==, which allows no rounding difference between the
    // two ways.
    CDLineList lines = many;
    CDArcList arcCopy = arcs;
    many.Rotate(0.731);
    arcs.Rotate(0.731);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(many[i], lines[i].Rotate(0.731)) << i;
        EXPECT_EQ(arcs[i], arcCopy[i].Rotate(0.731)) << i;
    }
}

TEST(ArcListTest, WholeListOperationsInOrder)
{
    CDArcList list;
    list.AddArc({1, 0}, 2, 0, 360);
    list.AddArc({0, 0}, 10, 0, 90);
    EXPECT_EQ(list[0], CDArc({1, 0}, {0, 360}, 2));
    // Centre (1, 0) becomes (2, 1) and then (4, 2). The radius doubles from 2 to 4, and neither
    // step touches the angles.
    list.Offset({1, 1});
    list.Scale(2);
    EXPECT_EQ(list[0], CDArc({4, 2}, {0, 360}, 4));
    EXPECT_EQ(list[1], CDArc({2, 2}, {0, 90}, 20));
    // The turn is given in radians but the arc's angles are in degrees, so 0 and 90 become 90 and
    // 180. Centre (4, 2) goes to (-2, 4).
    list.Rotate(kPi / 2);
    EXPECT_DOUBLE_EQ(list[1].ptAngles.x, 90);
    EXPECT_DOUBLE_EQ(list[1].ptAngles.y, 180);
    EXPECT_DOUBLE_EQ(list[0].ptCenter.y, 4);

    DrawRecorder rec;
    CDArcList plain;
    plain.AddArc({0, 0}, 1.5, 0, 360);
    plain.AddArc({0, 0}, 10, 0, 90);
    plain.Draw(rec);
    // The full turn is drawn as an ellipse, with 1.5 truncated to 1. The quarter becomes an arc:
    // box first, then start point (10, 0) and end point (0, 10).
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"Ellipse -1 1 1 -1", "Arc -10 10 10 -10 10 0 0 10"}));
}

TEST(TextListTest, ScaleEveryText)
{
    CDTextList list;
    list.AddTail(CDText({2, 2}, {1, 45}, "a"));
    list.AddTail(CDText({-4, 0}, {2, 0}, "b"));
    // Only the x part of ptSize is scaled; the y part is the rotation, so 45 stays 45.
    list.Scale(0.5);
    EXPECT_EQ(list[0].ptPos, CDPoint(1, 1));
    EXPECT_EQ(list[0].ptSize, CDPoint(0.5, 45));
    EXPECT_EQ(list[1].ptSize, CDPoint(1, 0));
}

TEST(ElementImageTest, LineListLayout)
{
    CDLineList list;
    list.AddLine({1.5, -2}, {3, 4.25});
    list.AddLine({5, 6}, {7, 8});
    platform::Archive out;
    list.Serialize(out);
    const std::string& b = out.Bytes();
    // A two-byte count comes first, then 64 bytes for each line: 8 for type word and pad, 24 for
    // each point with its own type word and pad, and 8 for the two tags.
    ASSERT_EQ(b.size(), 2u + 2u * 64u);
    EXPECT_EQ(b.substr(0, 2), std::string("\x02\0", 2));
    const size_t e = 2;
    EXPECT_EQ(static_cast<uint32_t>(IntAt(b, e + 0)), kImageTypeLine);
    EXPECT_EQ(IntAt(b, e + 4), 0);
    EXPECT_EQ(static_cast<uint32_t>(IntAt(b, e + 8)), kImageTypePoint);
    EXPECT_EQ(IntAt(b, e + 12), 0);
    EXPECT_EQ(DoubleAt(b, e + 16), 1.5);
    EXPECT_EQ(DoubleAt(b, e + 24), -2);
    EXPECT_EQ(static_cast<uint32_t>(IntAt(b, e + 32)), kImageTypePoint);
    EXPECT_EQ(IntAt(b, e + 36), 0);
    EXPECT_EQ(DoubleAt(b, e + 40), 3);
    EXPECT_EQ(DoubleAt(b, e + 48), 4.25);
    EXPECT_EQ(IntAt(b, e + 56), -1);
    EXPECT_EQ(IntAt(b, e + 60), -1);
    // Second element: 64 bytes further on, then 16 to reach the x of its first point.
    EXPECT_EQ(DoubleAt(b, e + 64 + 16), 5);

    platform::Archive in(b);
    CDLineList back;
    back.Serialize(in);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].p1, list[0].p1);
    EXPECT_EQ(back[0].p2, list[0].p2);
    EXPECT_EQ(back[1].p2, list[1].p2);
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(ElementImageTest, ArcListLayout)
{
    CDArcList list;
    list.AddArc({1, 2}, 3.5, 350, 10);
    platform::Archive out;
    list.Serialize(out);
    const std::string& b = out.Bytes();
    // An arc also takes 64 bytes. The angle pair is stored like a point, and the radius fills the
    // last 8 bytes, where a line has its tags.
    ASSERT_EQ(b.size(), 2u + 64u);
    const size_t e = 2;
    EXPECT_EQ(static_cast<uint32_t>(IntAt(b, e + 0)), kImageTypeArc);
    EXPECT_EQ(static_cast<uint32_t>(IntAt(b, e + 8)), kImageTypePoint);
    EXPECT_EQ(DoubleAt(b, e + 16), 1);
    EXPECT_EQ(DoubleAt(b, e + 24), 2);
    EXPECT_EQ(static_cast<uint32_t>(IntAt(b, e + 32)), kImageTypePoint);
    EXPECT_EQ(DoubleAt(b, e + 40), 350);
    EXPECT_EQ(DoubleAt(b, e + 48), 10);
    EXPECT_EQ(DoubleAt(b, e + 56), 3.5);

    platform::Archive in(b);
    CDArcList back;
    back.Serialize(in);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], list[0]);
}

TEST(ElementImageTest, ReaderSkipsTypeWordsAndKeepsStoredTags)
{
    // An image written by another writer: different type words and pads, tags 7 and 9.
    CDLine l({1, 2}, {3, 4});
    l.nTag1 = 7;
    l.nTag2 = 9;
    platform::Archive out;
    out.WriteCount(1);
    WriteLineImage(out, l);
    std::string b = out.Bytes();
    // Each offset is the 2 count bytes plus 0, 4, 8, 12, 32 or 36: the type word and pad of the
    // line and of its two points. Coordinates and tags stay intact.
    for (size_t off : {2u, 6u, 10u, 14u, 34u, 38u}) std::memset(&b[off], 0xAB, 4);
    platform::Archive in(b);
    CDLineList back;
    back.Serialize(in);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].p1, CDPoint(1, 2));
    EXPECT_EQ(back[0].p2, CDPoint(3, 4));
    EXPECT_EQ(back[0].nTag1, 7);
    EXPECT_EQ(back[0].nTag2, 9);
}

TEST(ElementImageTest, LargeCountUsesLongFormAndRoundTrips)
{
    CDLineList list;
    // 0x10000 elements is one more than two bytes can count, so the count takes six bytes: FF FF,
    // then the number as four bytes, low byte first.
    for (int i = 0; i < 0x10000; ++i) list.AddLine({double(i), 0}, {0, double(i)});
    platform::Archive out;
    list.Serialize(out);
    const std::string& b = out.Bytes();
    ASSERT_EQ(b.size(), 6u + 0x10000u * 64u);
    EXPECT_EQ(b.substr(0, 6), std::string("\xFF\xFF\x00\x00\x01\x00", 6));
    platform::Archive in(b);
    CDLineList back;
    back.Serialize(in);
    ASSERT_EQ(back.size(), list.size());
    EXPECT_EQ(back.GetTail().p1, CDPoint(0xFFFF, 0));
}

TEST(ElementImageTest, DamagedCountFailsCleanly)
{
    // A count of 0xFFFFFFFF followed by one image: the read fails with an archive error.
    platform::Archive out;
    out.WriteCount(0xFFFFFFFFu);
    WriteArcImage(out, CDArc({1, 1}, {0, 360}, 1));
    platform::Archive in(out.Bytes());
    CDArcList back;
    // The exception type matters: a std::bad_alloc from trying to make room for the claimed count
    // would fail this check.
    EXPECT_THROW(back.Serialize(in), platform::ArchiveError);
}

} // namespace
