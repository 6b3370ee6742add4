/*
 * Checks the manager that holds the turn settings, the road points, the car and the result lists
 * of a run. The tests follow its life: plain defaults after construction, lists and car after
 * CreateMembers, and null pointers again after DeleteMembers. Further tests shift the results by
 * an offset and try conditions that must be accepted or refused before a run. Code that touches
 * the car or the lists calls CreateMembers(true) first. The last test covers the arrow mark, which
 * needs no manager.
 */
#include "model/locus_maneger.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/center_bone.h"
#include "platform/user_services.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(Manager, NewManagerDefaults)
{
    CLocusManeger m;
    EXPECT_EQ(m.m_nLocusMode, LOCUS_ROAD);
    EXPECT_EQ(m.m_dDrawStep, 5.0);
    EXPECT_EQ(m.m_dSearchRange, 20.0);
    EXPECT_EQ(m.m_bShowArrows, 1);
    EXPECT_EQ(m.m_bBackShown, 1);
    EXPECT_EQ(m.m_nRadiusKind, 3);
    EXPECT_EQ(m.m_dConvergeAngle, 45.0);
    EXPECT_EQ(m.m_dArcAngle, 90.0);
    EXPECT_EQ(m.m_dDivergeAngle, 45.0);
    EXPECT_EQ(m.m_dStraightBefore, 15.0);
    EXPECT_EQ(m.m_dStraightAfter, 15.0);
    EXPECT_EQ(m.m_dRadius, 20.0);
    EXPECT_EQ(m.m_dSense, 1.0);
    // The deflection and the end angle are in radians, unlike the converge, arc and diverge angles
    // above, which are in degrees.
    EXPECT_EQ(m.m_dDeflection, kPi);
    EXPECT_EQ(m.m_dEndAngle, kPi);
    EXPECT_EQ(m.m_dStartAngle, 0.0);
    EXPECT_EQ(m.m_rcExtents.pt1, CDPoint(0, 0));
    EXPECT_EQ(m.m_rcExtents.pt2, CDPoint(100, 100));
    for (int flag : {m.m_bShowSteerIncrements, m.m_bDrawAxleLines, m.m_bCalcRequiredWidth,
                     m.m_bDrawRadiusCircles, m.m_bWatchPoleAngle, m.m_bAutoStraights,
                     m.m_bDxfWithRoad, m.m_bComputed, m.m_bBackLoaded, m.m_bRoadMetafile,
                     m.m_bLocusMetafile, m.m_bBackMetafile, m.m_nStartMethod, m.m_nEndMethod})
        EXPECT_EQ(flag, 0);
    // Construction sets plain values only; the car and the lists stay null until CreateMembers.
    EXPECT_EQ(m.m_pCar, nullptr);
    EXPECT_EQ(m.m_pRoadPoints, nullptr);
    EXPECT_EQ(m.m_pTurnPath, nullptr);
    EXPECT_EQ(m.m_pArrowLines, nullptr);
    EXPECT_EQ(m.m_hRoadMetafile, nullptr);
    EXPECT_TRUE(m.m_report.empty());
}

TEST(Manager, CreateMembers)
{
    CLocusManeger m;
    m.CreateMembers(true);
    ASSERT_NE(m.m_pCar, nullptr);
    EXPECT_EQ(m.m_pCar->GetNext(), nullptr);
    // The default road is a single bend: two end points with radius 0 and a corner of radius 15
    // between them.
    ASSERT_EQ(m.RoadPointCount(), 3);
    const CRoadPointArray& p = *m.m_pRoadPoints;
    EXPECT_EQ(p[0]->m_pt, CDPoint(157.6, -1.835));
    EXPECT_EQ(p[0]->m_dRadius, 0.0);
    EXPECT_EQ(p[1]->m_pt, CDPoint(91.095, 71.787));
    EXPECT_EQ(p[1]->m_dRadius, 15.0);
    EXPECT_EQ(p[2]->m_pt, CDPoint(238.633, 85.408));
    EXPECT_EQ(p[2]->m_dRadius, 0.0);
    // The lists have different types, and a braced list in a range loop needs one common type,
    // hence the casts.
    for (const void* list : {(const void*)m.m_pWidthArcs.get(), (const void*)m.m_pSteerArcs.get(),
                             (const void*)m.m_pRoadArcs.get(), (const void*)m.m_pRoadLines.get(),
                             (const void*)m.m_pArrowLines.get(), (const void*)m.m_pRwCircles.get(),
                             (const void*)m.m_pRcCircles.get(), (const void*)m.m_pRsCircles.get(),
                             (const void*)m.m_pRoCircles.get(), (const void*)m.m_pRiCircles.get(),
                             (const void*)m.m_pBackArcs.get(), (const void*)m.m_pBackLines.get(),
                             (const void*)m.m_pTurnPath.get(), (const void*)m.m_pScaleLines.get(),
                             (const void*)m.m_pScaleTexts.get()})
        EXPECT_NE(list, nullptr);

    // With false there is no car and no default road, yet the point list itself exists and is
    // empty.
    CLocusManeger empty;
    empty.CreateMembers(false);
    EXPECT_EQ(empty.m_pCar, nullptr);
    ASSERT_NE(empty.m_pRoadPoints, nullptr);
    EXPECT_EQ(empty.RoadPointCount(), 0);
}

TEST(Manager, DeleteMembersIsIdempotentAndKeepsPictures)
{
    // Deleting must also work on a manager whose members were never created.
    CLocusManeger never;
    never.DeleteMembers();
    EXPECT_EQ(never.m_pRoadPoints, nullptr);

    CLocusManeger m;
    m.CreateMembers(true);
    // Pictures are not among the members: the picture and its flag must both outlive
    // DeleteMembers, even when it is called twice.
    m.m_hRoadMetafile = std::make_unique<platform::Picture>();
    m.m_bRoadMetafile = 1;
    m.DeleteMembers();
    EXPECT_EQ(m.m_pCar, nullptr);
    EXPECT_EQ(m.m_pRoadPoints, nullptr);
    EXPECT_EQ(m.m_pScaleTexts, nullptr);
    m.DeleteMembers();
    EXPECT_NE(m.m_hRoadMetafile, nullptr);
    EXPECT_EQ(m.m_bRoadMetafile, 1);
}

TEST(Manager, ClearRoadPointsWithHoles)
{
    CLocusManeger m;
    m.CreateMembers(true);
    // A null entry in the middle and one at the end: clearing must not assume that each slot holds
    // a point.
    m.m_pRoadPoints->insert(m.m_pRoadPoints->begin() + 1, nullptr);
    m.m_pRoadPoints->push_back(nullptr);
    m.ClearRoadPoints();
    EXPECT_EQ(m.RoadPointCount(), 0);
    m.ClearBackground();
    EXPECT_TRUE(m.m_strBackDxfPath.empty());
}

TEST(Manager, OffsetResultsMovesOnlyTheRunsResults)
{
    const CDPoint offsets[] = {{0, 0}, {10, 5}};
    // The zero offset must leave everything in place. Only (10, 5) tells moved lists from unmoved
    // ones: a = (1, 2) becomes (11, 7) and b = (3, 4) becomes (13, 9).
    for (const CDPoint off : offsets) {
        CLocusManeger m;
        m.CreateMembers(true);
        const CDPoint a(1, 2), b(3, 4);
        // Every list gets the same circle, the background's included, so that one left out of the
        // move or wrongly included in it shows up below.
        for (CDArcList* l : {m.m_pWidthArcs.get(), m.m_pSteerArcs.get(), m.m_pRoadArcs.get(),
                             m.m_pRwCircles.get(), m.m_pRcCircles.get(), m.m_pRsCircles.get(),
                             m.m_pRoCircles.get(), m.m_pRiCircles.get(), m.m_pBackArcs.get()})
            l->AddArc(a, 2.0, 0.0, 359.0);
        for (CDLineList* l : {m.m_pArrowLines.get(), m.m_pRoadLines.get(), m.m_pBackLines.get()})
            l->AddLine(a, b);
        m.m_pTurnPath->push_back(a);
        // The axle trace belongs to the car and not to the manager, so the offset has to reach
        // into the car as well.
        m.m_pCar->m_pAxleTrace->AddLine(a, b);

        m.OffsetResults(off);

        for (CDArcList* l : {m.m_pWidthArcs.get(), m.m_pSteerArcs.get(), m.m_pRoadArcs.get(),
                             m.m_pRwCircles.get(), m.m_pRcCircles.get(), m.m_pRsCircles.get(),
                             m.m_pRoCircles.get(), m.m_pRiCircles.get()})
            EXPECT_EQ(l->GetHead().ptCenter, a + off);
        EXPECT_EQ(m.m_pArrowLines->GetHead().p1, a + off);
        EXPECT_EQ(m.m_pArrowLines->GetHead().p2, b + off);
        EXPECT_EQ(m.m_pCar->m_pAxleTrace->GetHead().p1, a + off);
        // The road lines, the background and the reference path stay.
        EXPECT_EQ(m.m_pRoadLines->GetHead().p1, a);
        EXPECT_EQ(m.m_pBackLines->GetHead().p1, a);
        EXPECT_EQ(m.m_pBackArcs->GetHead().ptCenter, a);
        EXPECT_EQ(m.m_pTurnPath->front(), a);
    }
}

// The drawing step as the drawing-conditions sheet leaves it: in both places.
void SetStep(CLocusManeger& m, double v)
{
    // Needs a manager that already has its car. Setting one place only would leave the other at
    // its old value, and the run state's copy is checked too.
    m.m_dDrawStep = v;
    m.m_pCar->GetRunState()->m_dDrawStep = v;
}

TEST(Manager, ConditionsThatCannotRun)
{
    using Tweak = void (*)(CLocusManeger&);
    // The text is searched for within the message, so a row may give just its telling part. The
    // tweak is a plain function pointer, so its lambda cannot capture anything.
    struct Case {
        const char* named; // nullptr: runnable
        Tweak tweak;
    };
    // Each row changes the defaults, which are runnable by themselves. The drawing step is
    // accepted at 0.1 and 10.0 and refused at 0.05 and 10.5. NaN must be refused as well, although
    // it compares false with both bounds. Several values count only where they are used: the
    // search range with the required width switched on, and the radius, sense, transitions and
    // page angles in simple-turn mode. The radius kind is refused in road mode too.
    const Case cases[] = {
        {nullptr, [](CLocusManeger&) {}},
        {nullptr, [](CLocusManeger& m) { SetStep(m, 0.1); m.m_nLocusMode = LOCUS_SIMPLE_TURN; m.m_dRadius = 0.1; m.m_nRadiusKind = 0; }},
        {nullptr, [](CLocusManeger& m) { SetStep(m, 10.0); }},
        {"描画ステップ=0.000m", [](CLocusManeger& m) { SetStep(m, 0.0); }},
        {"描画ステップ=-2.000m", [](CLocusManeger& m) { SetStep(m, -2.0); m.m_nLocusMode = LOCUS_SIMPLE_TURN; }},
        {"描画ステップ=0.050m", [](CLocusManeger& m) { SetStep(m, 0.05); }},
        {"描画ステップ=10.500m", [](CLocusManeger& m) { SetStep(m, 10.5); }},
        {"描画ステップ", [](CLocusManeger& m) { SetStep(m, std::nan("")); }},
        {"探査レンジの値が正しくありません(50.000度)", [](CLocusManeger& m) { m.m_bCalcRequiredWidth = 1; m.m_dSearchRange = 50.0; }},
        {nullptr, [](CLocusManeger& m) { m.m_bCalcRequiredWidth = 0; m.m_dSearchRange = 50.0; }},
        {"R=0.000m", [](CLocusManeger& m) { m.m_nLocusMode = LOCUS_SIMPLE_TURN; m.m_dRadius = 0.0; }},
        {"R=-7.500m", [](CLocusManeger& m) { m.m_nLocusMode = LOCUS_SIMPLE_TURN; m.m_dRadius = -7.5; }},
        {nullptr, [](CLocusManeger& m) { m.m_dRadius = -7.5; }}, // the road's radii are its points'
        {"回転半径の種類の値が正しくありません(4)", [](CLocusManeger& m) { m.m_nRadiusKind = 4; }},
        {"回転半径の種類の値が正しくありません(-1)", [](CLocusManeger& m) { m.m_nRadiusKind = -1; }},
        {"旋回の種類の値が正しくありません(2)", [](CLocusManeger& m) { m.m_nLocusMode = 2; }},
        {"旋回開始方法の値が正しくありません(2)", [](CLocusManeger& m) { m.m_nLocusMode = LOCUS_SIMPLE_TURN; m.m_nStartMethod = 2; }},
        {"旋回終了方法の値が正しくありません(-1)", [](CLocusManeger& m) { m.m_nLocusMode = LOCUS_SIMPLE_TURN; m.m_nStartMethod = 1; m.m_nEndMethod = -1; }},
        {nullptr, [](CLocusManeger& m) { m.m_nStartMethod = 7; m.m_nEndMethod = 7; }}, // the road mode uses no transition
        {nullptr, [](CLocusManeger& m) { m.m_nLocusMode = LOCUS_SIMPLE_TURN; m.m_dSense = -1.0; }},
        {"旋回方向の値が正しくありません(0.500)", [](CLocusManeger& m) { m.m_nLocusMode = LOCUS_SIMPLE_TURN; m.m_dSense = 0.5; }},
        {nullptr, [](CLocusManeger& m) { m.m_dSense = 0.5; }}, // the road's bends give the sense
        // The simple-turn page's bounds, at and beyond them.
        {nullptr, [](CLocusManeger& m) { m.m_nLocusMode = LOCUS_SIMPLE_TURN; m.m_dConvergeAngle = 179.0; m.m_dDivergeAngle = 0.0; m.m_dHeading = -180.0; m.m_dStraightAfter = 0.0; }},
        {"収束部の旋回角度の値が正しくありません(200.000度)", [](CLocusManeger& m) { m.m_nLocusMode = LOCUS_SIMPLE_TURN; m.m_dConvergeAngle = 200.0; }},
        {"発散部の旋回角度の値が正しくありません(-30.000度)", [](CLocusManeger& m) { m.m_nLocusMode = LOCUS_SIMPLE_TURN; m.m_dDivergeAngle = -30.0; }},
        {"単純旋回部の旋回角度", [](CLocusManeger& m) { m.m_nLocusMode = LOCUS_SIMPLE_TURN; m.m_dArcAngle = std::nan(""); }},
        {"旋回前の直線長の値が正しくありません(-1.000m)", [](CLocusManeger& m) { m.m_nLocusMode = LOCUS_SIMPLE_TURN; m.m_dStraightBefore = -1.0; }},
        {"旋回後の直線長の値が正しくありません(20000.000m)", [](CLocusManeger& m) { m.m_nLocusMode = LOCUS_SIMPLE_TURN; m.m_dStraightAfter = 20000.0; }},
        {"車両方向の値が正しくありません(190.000度)", [](CLocusManeger& m) { m.m_nLocusMode = LOCUS_SIMPLE_TURN; m.m_dHeading = 190.0; }},
        {nullptr, [](CLocusManeger& m) { m.m_dConvergeAngle = 200.0; m.m_dHeading = 190.0; }}, // unused by the road mode
    };
    for (const Case& c : cases) {
        // New services and a new manager for each row, so that neither messages nor tweaks carry
        // over to the next.
        platform::ScopedScriptedServices services;
        CLocusManeger m;
        m.CreateMembers(true);
        c.tweak(m);
        const bool ok = m.ValidateConditions();
        EXPECT_EQ(ok, c.named == nullptr) << (c.named ? c.named : "runnable");
        if (c.named) {
            // Exactly one message per refusal. The assertion also stops the test before
            // messages[0] would be read from an empty list.
            ASSERT_EQ(services.messages.size(), 1u);
            EXPECT_NE(services.messages[0].find(c.named), std::string::npos) << services.messages[0];
        } else {
            EXPECT_TRUE(services.messages.empty()) << (services.messages.empty() ? "" : services.messages[0]);
        }
    }
    // The run state's drawing step is checked too: it is what the run uses.
    platform::ScopedScriptedServices services;
    CLocusManeger m;
    m.CreateMembers(true);
    // The manager's own step keeps its valid 5.0, so the 0.000m in the text can only come from the
    // run state.
    m.m_pCar->GetRunState()->m_dDrawStep = 0.0;
    EXPECT_NE(m.ConditionProblem().find("描画ステップ=0.000m"), std::string::npos);
}

TEST(ArrowMark, ShapeAndPlacement)
{
    CArrowMark arrow;
    // A closed outline pointing along +Y, its first point repeated at the end. The origin is a
    // corner of the shaft's foot, not its middle, so the tip at index 3 lies 0.5 to the side.
    const CDPointList shape = {{0, 0}, {0, 2}, {-0.5, 2}, {0.5, 3}, {1.5, 2}, {1, 2}, {1, 0}, {0, 0}};
    EXPECT_EQ(*arrow.m_pPoints, shape);
    // A quarter turn takes (x, y) to (-y, x), so the tip (0.5, 3) becomes (-3, 0.5) and then lands
    // on (7, 20.5). Moving first and turning afterwards would swing the position itself around the
    // origin, to (-23, 10.5).
    arrow.Place(CDPoint(10, 20), kPi / 2);
    // Turned to point along -X, then moved.
    EXPECT_NEAR((*arrow.m_pPoints)[3].x, 10 - 3.0, 1e-12);
    EXPECT_NEAR((*arrow.m_pPoints)[3].y, 20 + 0.5, 1e-12);
}

} // namespace
