/*
 * Checks the lines a unit's outline builds from its dimensions and the copies it leaves in world
 * coordinates. BuildOutline works in the unit frame, with the rear axle on y = 0 and +x to the
 * right; TraceStep then places those lines by the unit's rear and front points and adds them to
 * the trace lists, with a rectangle in the unit's m_snapRects for an ordinary body. A test
 * therefore creates members, builds outlines, sets the pose and traces, in that order. The last
 * tests cover the text report and moving or clearing the results of a whole chain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/center_bone.h"
#include "model/out_bone.h"

namespace {

constexpr double kPi = 3.141592653589793;

std::unique_ptr<CCenterBone> NewUnit()
{
    auto u = std::make_unique<CCenterBone>();
    u->CreateMembers(true);
    u->RebuildOutlines();
    return u;
}

void ExpectPoint(const CDPoint& got, const CDPoint& want, const char* what)
{
    EXPECT_NEAR(got.x, want.x, 1e-12) << what;
    EXPECT_NEAR(got.y, want.y, 1e-12) << what;
}

// The order of the end points counts: the same segment with p1 and p2 swapped fails.
void ExpectLine(const CDLine& got, CDPoint p1, CDPoint p2, const char* what)
{
    ExpectPoint(got.p1, p1, what);
    ExpectPoint(got.p2, p2, what);
}

// The edges lie one overhang of 0.3 outside the axles: 5 + 0.3 = 5.3 in front, -0.3 behind and
// 0.95 + 0.3 = 1.25 to each side, which gives length 5.6 and width 2.5.
TEST(Outline, DefaultBody)
{
    auto u = NewUnit();
    const COutBone& o = *u->m_pOutBone;
    ExpectLine(*o.m_pRearAxle, {0.95, 0}, {-0.95, 0}, "rear axle");
    ExpectLine(*o.m_pFrontAxle, {0.95, 5}, {-0.95, 5}, "front axle");
    ExpectLine(*o.m_pFrontEdge, {1.25, 5.3}, {-1.25, 5.3}, "front edge");
    ExpectLine(*o.m_pRearEdge, {1.25, -0.3}, {-1.25, -0.3}, "rear edge");
    ExpectLine(*o.m_pRightSide, {1.25, 5.3}, {1.25, -0.3}, "right side");
    ExpectLine(*o.m_pLeftSide, {-1.25, 5.3}, {-1.25, -0.3}, "left side");
    EXPECT_DOUBLE_EQ(o.GetLength(), 5.6);
    EXPECT_DOUBLE_EQ(o.GetWidth(), 2.5);
}

// An outline whose members were never created (a unit put together by hand)
// neither traces nor breaks; building it makes its lines.
TEST(Outline, WithoutMembersTracesNothingAndBuildsItsLines)
{
    CCenterBone u;
    u.m_pOutBone = std::make_unique<COutBone>();
    COutBone& o = *u.m_pOutBone;
    o.SetCenterBone(&u);
    o.m_pTraceLines = std::make_unique<CDLineList>();
    o.TraceStep();
    EXPECT_TRUE(o.m_pTraceLines->IsEmpty());
    EXPECT_TRUE(u.m_snapRects.empty());
    o.BuildOutline();
    // The pointers are asserted first because ExpectLine receives a dereferenced line.
    ASSERT_TRUE(o.m_pFrontEdge && o.m_pRearEdge && o.m_pLeftSide);
    ExpectLine(*o.m_pFrontEdge, {1.25, 5.3}, {-1.25, 5.3}, "front edge");
    o.TraceStep();
    EXPECT_EQ(o.m_pTraceLines->size(), 6u);
}

// Right is +x and p1 is the right end, so the right overhang moves p1 to 1.05 and the left one
// moves p2 to -1.45. BuildOutline runs again after the change because the stored lines date from
// NewUnit.
TEST(Outline, OverhangsWidenTheirOwnSide)
{
    auto u = NewUnit();
    COutBone& o = *u->m_pOutBone;
    o.m_dLeftOverhang = 0.5;
    o.m_dRightOverhang = 0.1;
    o.BuildOutline();
    EXPECT_DOUBLE_EQ(o.m_pFrontEdge->p1.x, 0.95 + 0.1);
    EXPECT_DOUBLE_EQ(o.m_pFrontEdge->p2.x, -0.95 - 0.5);
}

struct PoseCase {
    const char* name;
    CDPoint rear, front;
    // where the unit-frame point (1, 0) (right of the rear axle) lands
    CDPoint rightOfAxle;
};

// GoogleTest finds this overload by argument type and prints the case name in place of the raw
// bytes.
void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.name; }

class TracePoseTest : public ::testing::TestWithParam<PoseCase> {};

TEST_P(TracePoseTest, PlacedByTheAxleLine)
{
    auto u = NewUnit();
    u->m_ptRear = GetParam().rear;
    u->m_ptFront = GetParam().front;
    u->m_pOutBone->TraceStep();
    const CDLineList& lines = *u->m_pOutBone->m_pTraceLines;
    ASSERT_EQ(lines.GetCount(), 6);
    // The first line is the rear axle: p1 at (0.95, 0) in the unit frame.
    const CDPoint r = GetParam().rightOfAxle;
    // The right-hand direction is scaled by the half axle 0.95 and added to the rear point: for
    // along_minus_x, (2, 3) + 0.95 * (0, 1) = (2, 3.95).
    ExpectPoint(lines[0].p1, {GetParam().rear.x + 0.95 * r.x, GetParam().rear.y + 0.95 * r.y}, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(
    Poses, TracePoseTest,
    ::testing::Values(PoseCase{"along_plus_y", {2, 3}, {2, 8}, {1, 0}},
                      PoseCase{"along_minus_x", {2, 3}, {-3, 3}, {0, 1}}, // right side maps to world +y
                      PoseCase{"along_plus_x", {0, 0}, {5, 0}, {0, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ModeCase {
    int mode;
    int lines;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << "mode " << c.mode; }

// The mode is the number of axle lines put ahead of the four body lines, so a snapshot holds 4 +
// mode lines.
class AxleModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(AxleModeTest, LinesPerSnapshot)
{
    auto u = NewUnit();
    u->m_pOutBone->SetAxleLineMode(GetParam().mode);
    // A front point straight up the y axis makes world and unit frame coincide, so traced lines
    // can be compared with the outline's own lines for exact equality.
    u->m_ptFront = CDPoint(0, 5);
    u->m_pOutBone->TraceStep();
    const CDLineList& lines = *u->m_pOutBone->m_pTraceLines;
    ASSERT_EQ(lines.GetCount(), GetParam().lines);
    const COutBone& o = *u->m_pOutBone;
    int i = 0;
    if (GetParam().mode >= 1) {
        EXPECT_EQ(lines[i++], *o.m_pRearAxle);
    }
    if (GetParam().mode == 2) {
        EXPECT_EQ(lines[i++], *o.m_pFrontAxle);
    }
    EXPECT_EQ(lines[i++], *o.m_pFrontEdge);
    EXPECT_EQ(lines[i++], *o.m_pLeftSide);
    EXPECT_EQ(lines[i++], *o.m_pRightSide);
    EXPECT_EQ(lines[i++], *o.m_pRearEdge);
    EXPECT_EQ(u->m_snapRects.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Modes, AxleModeTest,
                         ::testing::Values(ModeCase{0, 4}, ModeCase{1, 5}, ModeCase{2, 6}));

TEST(Outline, SnapshotRectangleJoinsInnerSideAtTheAxleToOuterFrontCorner)
{
    auto u = NewUnit();
    u->m_ptFront = CDPoint(0, 5);
    u->GetRunState()->SetSign(true); // counter-clockwise: inner side is the left
    u->m_pOutBone->TraceStep();
    // The turning sign is read at each trace, so the same pose gives a second rectangle with its
    // sides swapped.
    u->GetRunState()->SetSign(false);
    u->m_pOutBone->TraceStep();
    ASSERT_EQ(u->m_snapRects.size(), 2u);
    ExpectPoint(u->m_snapRects[0].pt1, {-1.25, 0}, "ccw inner");
    ExpectPoint(u->m_snapRects[0].pt2, {1.25, 5.3}, "ccw outer");
    ExpectPoint(u->m_snapRects[1].pt1, {1.25, 0}, "cw inner");
    ExpectPoint(u->m_snapRects[1].pt2, {-1.25, 5.3}, "cw outer");
}

TEST(Outline, DollyTracesItsTriangleWithoutRectangle)
{
    auto head = NewUnit();
    CCenterBone* d = head->AddDolly();
    d->RebuildOutlines();
    const COutBone& o = *d->m_pOutBone;
    // The triangle's base lies on the axle itself, at y = 0, without the rear overhang an ordinary
    // body has; the two legs meet at the front point 1.5 ahead.
    ExpectLine(*o.m_pRearEdge, {1.25, 0}, {-1.25, 0}, "axle");
    ExpectLine(*o.m_pLeftSide, {0, 1.5}, {-1.25, 0}, "left leg");
    ExpectLine(*o.m_pRightSide, {0, 1.5}, {1.25, 0}, "right leg");
    d->m_ptRear = CDPoint(0, 0);
    d->m_ptFront = CDPoint(0, 1.5);
    d->m_pOutBone->TraceStep();
    const CDLineList& lines = *o.m_pTraceLines;
    ASSERT_EQ(lines.GetCount(), 3);
    EXPECT_EQ(lines[0], *o.m_pLeftSide);
    EXPECT_EQ(lines[1], *o.m_pRightSide);
    EXPECT_EQ(lines[2], *o.m_pRearEdge);
    EXPECT_TRUE(d->m_snapRects.empty());
}

TEST(Outline, ImportedShapeTracesWholeAndNoRectangle)
{
    auto u = NewUnit();
    COutBone& o = *u->m_pOutBone;
    o.m_bImported = 1;
    o.m_pImportLines->AddLine({0, 0}, {1, 0});
    o.m_pImportLines->AddLine({1, 0}, {1, 2});
    o.m_pImportArcs->AddArc({0, 1}, 0.5, 0, 90);
    u->m_ptRear = CDPoint(10, 10);
    u->m_ptFront = CDPoint(5, 10); // heading +pi/2
    o.TraceStep();
    ASSERT_EQ(o.m_pTraceLines->GetCount(), 2);
    ASSERT_EQ(o.m_pTraceArcs->GetCount(), 1);
    // With this pose a unit point (x, y) lands on (10 - y, 10 + x), so (1, 2) goes to (8, 11), and
    // the arc's start angle of 0 becomes 90.
    ExpectLine((*o.m_pTraceLines)[1], {10, 11}, {8, 11}, "second line");
    ExpectPoint((*o.m_pTraceArcs)[0].ptCenter, {9, 10}, "arc centre");
    EXPECT_NEAR((*o.m_pTraceArcs)[0].ptAngles.x, 90.0, 1e-12);
    EXPECT_TRUE(u->m_snapRects.empty());
    // The imported drawing spans 1 by 2, yet it does not enter these figures: the length is the
    // distance between the axles and the width is zero.
    EXPECT_DOUBLE_EQ(o.GetLength(), 5.0);
    EXPECT_DOUBLE_EQ(o.GetWidth(), 0.0);

    const CDPoint d(1, -2);
    // The parameter is a pointer to non-const while d is const, so the callee may only read it;
    // writing through it would be undefined behaviour.
    u->OffsetChainResults(const_cast<CDPoint*>(&d));
    ExpectPoint((*o.m_pTraceArcs)[0].ptCenter, {10, 8}, "moved arc");
    ExpectLine((*o.m_pTraceLines)[1], {11, 9}, {9, 9}, "moved line");
    u->ClearTraces();
    EXPECT_TRUE(o.m_pTraceLines->IsEmpty());
    EXPECT_TRUE(o.m_pTraceArcs->IsEmpty());
}

TEST(Outline, ReportBlock)
{
    auto u = NewUnit();
    std::vector<std::string> lines;
    u->m_pOutBone->ReportDimensions(lines);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "<FONT color=red>");
    EXPECT_EQ(lines[1], "------------車両諸元------------");
    EXPECT_EQ(lines[5], "　各寸法(単位:m)");
    EXPECT_EQ(lines[6], "車両長さ              L  = 5.600\n");
    EXPECT_EQ(lines[8], "車軸その１            a  = 5.000\n");
    EXPECT_EQ(lines[12], "右ｵｰﾊﾞｰﾊﾝｸﾞ           UR = 0.300\n");
    u->AddTrailer(10.25);
    lines.clear();
    u->m_pOutBone->ReportDimensions(lines);
    // The trailer adds one line at index 9 and pushes the later ones down by one, so the front
    // overhang now stands at index 10.
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[9], "車軸その２            a2 = 10.250\n");
    EXPECT_EQ(lines[10], "前輪ｵｰﾊﾞｰﾊﾝｸﾞ         Uf = 0.300\n");
}

TEST(Outline, ChainResultsMoveAndClearTogether)
{
    auto head = NewUnit();
    head->AddTrailer(8.0);
    head->RebuildOutlines();
    head->PlaceChain({0, 0}, 0.0, 0.0);
    head->RecordSnapshot();
    // Both results are copied by value, because the offset changes the stored ones in place and a
    // reference would then be compared with itself.
    const CDLine axle = (*head->GetNext()->m_pAxleTrace)[0];
    const CDRect rect = head->GetNext()->m_snapRects[0];
    CDPoint d(3, 4);
    head->OffsetChainResults(&d);
    EXPECT_EQ((*head->GetNext()->m_pAxleTrace)[0].p1, axle.p1 + d);
    EXPECT_EQ(head->GetNext()->m_snapRects[0].pt2, rect.pt2 + d);
    head->ClearTraces();
    // Traced lines and snapshot rectangles have separate clearing calls; the loop then checks each
    // unit from the head to the tail.
    head->ClearSnapshots();
    for (CCenterBone* u = head.get(); u; u = u->GetNext()) {
        EXPECT_TRUE(u->m_pAxleTrace->IsEmpty());
        EXPECT_TRUE(u->m_pOutBone->m_pTraceLines->IsEmpty());
        EXPECT_TRUE(u->m_snapRects.empty());
    }
}

} // namespace
