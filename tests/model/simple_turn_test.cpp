#include "model/simple_turn.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/center_bone.h"
#include "model/clothoid.h"
#include "model/locus_maneger.h"
#include "platform/user_services.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = 0.017453292519943295;

// Parameters with every part off; heading -90 degrees leaves the path in its
// local frame (+x along the start, turning to +y).
SimpleTurnParams Off()
{
    SimpleTurnParams p;
    p.m_dConvergeAngle = 0.0;
    p.m_dDivergeAngle = 0.0;
    p.m_dArcAngle = 0.0;
    p.m_dRadius = 10.0;
    p.m_dStraightBefore = 0.0;
    p.m_dStraightAfter = 0.0;
    p.m_dHeading = -90.0;
    return p;
}

std::unique_ptr<CLocusManeger> Manager(double drawStep = 5.0)
{
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    m->m_pCar->GetRunState()->m_dDrawStep = drawStep;
    return m;
}

CDPoint ClothoidAt(double L, double A)
{
    CClothoid c;
    c.Evaluate(L, A);
    double x, y;
    c.GetPoint(&x, &y);
    return {x, y};
}

TEST(SimpleTurnPath, StraightSampling)
{
    struct Case {
        double length;
        size_t points;
    };
    const Case cases[] = {{10.0, 20}, {10.2, 21}, {0.3, 1}, {0.5, 1}, {1.3, 3}};
    for (const Case& c : cases) {
        auto m = Manager();
        SimpleTurnParams p = Off();
        p.m_dStraightBefore = c.length;
        ASSERT_TRUE(m->MakeSimpleTurnPath(&p));
        const CDPointList& path = *m->m_pTurnPath;
        ASSERT_EQ(path.size(), c.points) << c.length;
        EXPECT_DOUBLE_EQ(path.front().x, std::min(0.5, c.length));
        EXPECT_NEAR(path.back().x, c.length, 1e-12);
        EXPECT_EQ(path.back().y, 0.0);
    }
}

// With a spacing of 0.1 the quotient of many lengths rounds up to a whole number
// while fmod reports almost a whole spacing: no point may lie beyond the end.
TEST(SimpleTurnPath, NoPointBeyondAStraightsEnd)
{
    for (int k = 1; k <= 60; ++k) {
        const double length = k / 10.0;
        auto m = Manager(1.0);
        SimpleTurnParams p = Off();
        p.m_dStraightBefore = length;
        p.m_dStraightAfter = length;
        p.m_dArcAngle = 0.0;
        ASSERT_TRUE(m->MakeSimpleTurnPath(&p));
        const CDPointList& path = *m->m_pTurnPath;
        ASSERT_EQ(path.size(), static_cast<size_t>(2 * k)) << length;
        EXPECT_NEAR(path[k - 1].x, length, 1e-9) << length;
        EXPECT_NEAR(path.back().x, 2 * length, 1e-9) << length;
    }
}

TEST(SimpleTurnPath, RunInClothoid)
{
    auto m = Manager();
    SimpleTurnParams p = Off();
    p.m_dConvergeAngle = 30.0;
    ASSERT_TRUE(m->MakeSimpleTurnPath(&p));
    const CDPointList& path = *m->m_pTurnPath;
    // u = 1.03, A = 10.3, Lc = 10.609: points at 0.5 .. 10.0 and at Lc, none at 10.5.
    const double u = 1.03;
    ASSERT_EQ(path.size(), 21u);
    const CDPoint first = ClothoidAt(0.5, 10.0 * u);
    EXPECT_NEAR(path.front().x, first.x, 1e-9);
    EXPECT_NEAR(path.front().y, first.y, 1e-9);
    const CDPoint p20 = ClothoidAt(10.0, 10.0 * u);
    EXPECT_NEAR(path[19].x, p20.x, 1e-9);
    const CDPoint end = ClothoidAt(10.0 * u * u, 10.0 * u);
    EXPECT_NEAR(path.back().x, end.x, 1e-9);
    EXPECT_NEAR(path.back().y, end.y, 1e-9);
    // The turn centre lies R from the end, square to the direction 30 degrees.
    const CDPoint z = m->m_pCar->GetRunState()->m_ptCentre;
    EXPECT_NEAR(z.x, end.x - 10.0 * std::sin(30 * kDeg), 1e-9);
    EXPECT_NEAR(z.y, end.y + 10.0 * std::cos(30 * kDeg), 1e-9);
    // The block's angles are radians now.
    EXPECT_DOUBLE_EQ(p.m_dConvergeAngle, 30 * kDeg);
}

TEST(SimpleTurnPath, RunOutClothoid)
{
    auto m = Manager();
    SimpleTurnParams p = Off();
    p.m_dDivergeAngle = 30.0;
    ASSERT_TRUE(m->MakeSimpleTurnPath(&p));
    const CDPointList& path = *m->m_pTurnPath;
    // L = 10.609, 10.109, ... 1.109 (20 points, the first on the arc's end) and 0.109.
    ASSERT_EQ(path.size(), 21u);
    EXPECT_NEAR(path.front().x, 0.0, 1e-12);
    EXPECT_NEAR(path.front().y, 0.0, 1e-12);
    // The straight end of the run-out heads 30 degrees off the start direction.
    const CDPoint d = path[20] - path[19];
    EXPECT_NEAR(std::atan2(d.y, d.x), 30 * kDeg, 0.01);
}

TEST(SimpleTurnPath, ShortRunOutGivesOnlyItsRemainderPoint)
{
    // 2 degrees at R = 10: a run-out between one and two spacings long.
    auto m = Manager();
    SimpleTurnParams p = Off();
    p.m_dDivergeAngle = 2.0;
    CClothoid c;
    const double u = c.FindUnitLength(2.0 * kDeg);
    const double Lc = 10.0 * u * u;
    ASSERT_GT(Lc, 0.5);
    ASSERT_LT(Lc, 1.0);
    ASSERT_TRUE(m->MakeSimpleTurnPath(&p));
    ASSERT_EQ(m->m_pTurnPath->size(), 1u);
    // It lies where the clothoid's point at the remainder lies, seen from the arc's end.
    const double turn = 2.0 * kDeg + kPi / 2;
    CDPoint q = ClothoidAt(std::fmod(Lc, 0.5), 10.0 * u);
    CDPoint qEnd = ClothoidAt(Lc, 10.0 * u);
    CDPoint expected = CDPoint(q.y, q.x).Rotate(turn) - CDPoint(qEnd.y, qEnd.x).Rotate(turn);
    EXPECT_NEAR(m->m_pTurnPath->front().x, expected.x, 1e-12);
    EXPECT_NEAR(m->m_pTurnPath->front().y, expected.y, 1e-12);
}

TEST(SimpleTurnPath, ArcMirrorAndHeading)
{
    struct Case {
        double sense, heading;
        CDPoint last, centre;
    };
    const Case cases[] = {
        {1.0, -90.0, {10, 10}, {0, 10}},
        {-1.0, -90.0, {10, -10}, {0, -10}},
        {1.0, 0.0, {-10, 10}, {-10, 0}}, // local +x turned to north
        {1.0, 90.0, {-10, -10}, {0, -10}},
    };
    for (const Case& c : cases) {
        auto m = Manager();
        m->m_dSense = c.sense;
        SimpleTurnParams p = Off();
        p.m_dArcAngle = 90.0;
        p.m_dHeading = c.heading;
        ASSERT_TRUE(m->MakeSimpleTurnPath(&p));
        const CDPointList& path = *m->m_pTurnPath;
        // Arc length 15.708: 31 spacings and a remainder.
        ASSERT_EQ(path.size(), 32u);
        EXPECT_NEAR(path.back().x, c.last.x, 1e-9) << c.sense << " " << c.heading;
        EXPECT_NEAR(path.back().y, c.last.y, 1e-9) << c.sense << " " << c.heading;
        const CDPoint z = m->m_pCar->GetRunState()->m_ptCentre;
        EXPECT_NEAR(z.x, c.centre.x, 1e-9);
        EXPECT_NEAR(z.y, c.centre.y, 1e-9);
        EXPECT_EQ(m->m_dHeading, c.heading);
        EXPECT_DOUBLE_EQ(p.m_dHeading, c.heading * kDeg);
    }
}

TEST(SimpleTurnPath, StationaryTransitions)
{
    {
        // Stationary start without arc: no run-in, the centre stays at the origin.
        auto m = Manager();
        SimpleTurnParams p = Off();
        p.m_nStartMethod = TRANSITION_STATIONARY;
        p.m_dConvergeAngle = 30.0;
        p.m_dStraightBefore = 2.0;
        p.m_dStraightAfter = 1.0;
        ASSERT_TRUE(m->MakeSimpleTurnPath(&p));
        EXPECT_EQ(m->m_pCar->GetRunState()->m_ptCentre, CDPoint(0, 0));
        const CDPointList& path = *m->m_pTurnPath;
        ASSERT_EQ(path.size(), 6u);
        const CDPoint d = path.back() - path[3];
        EXPECT_NEAR(std::atan2(d.y, d.x), 30 * kDeg, 1e-9);
    }
    {
        // Stationary end: no run-out points, the last straight bends back by the run-out angle.
        auto m = Manager();
        SimpleTurnParams p = Off();
        p.m_dConvergeAngle = 30.0;
        p.m_dArcAngle = 45.0;
        p.m_dDivergeAngle = 20.0;
        p.m_nEndMethod = TRANSITION_STATIONARY;
        p.m_dStraightAfter = 5.0;
        ASSERT_TRUE(m->MakeSimpleTurnPath(&p));
        const CDPointList& path = *m->m_pTurnPath;
        const size_t arcEnd = path.size() - 10;
        const CDPoint d = path.back() - path[arcEnd - 1];
        EXPECT_NEAR(std::atan2(d.y, d.x), 55 * kDeg, 1e-9);
        EXPECT_NEAR(d.Length(), 5.0, 1e-9);
    }
}

TEST(SimpleTurnPath, AllAnglesZeroGiveOneStraight)
{
    auto m = Manager();
    SimpleTurnParams p = Off();
    p.m_dStraightBefore = 2.0;
    p.m_dStraightAfter = 3.0;
    ASSERT_TRUE(m->MakeSimpleTurnPath(&p));
    const CDPointList& path = *m->m_pTurnPath;
    ASSERT_EQ(path.size(), 10u);
    for (size_t i = 0; i < path.size(); ++i) {
        EXPECT_NEAR(path[i].x, 0.5 * (i + 1), 1e-12);
        EXPECT_EQ(path[i].y, 0.0);
    }
}

TEST(SimpleTurnPath, RefusedAngles)
{
    struct Case {
        double in, out;
        const char* message;
    };
    const Case cases[] = {
        {179.95, 30.0, "Kin:入力角エラー"},
        {179.8, 30.0, "Kin:角度捕捉エラー"},
        {30.0, 179.95, "Kout:入力角エラー"},
        {30.0, 179.8, "Kout:角度捕捉エラー"},
    };
    for (const Case& c : cases) {
        platform::ScopedScriptedServices services;
        auto m = Manager();
        SimpleTurnParams p = Off();
        p.m_dConvergeAngle = c.in;
        p.m_dDivergeAngle = c.out;
        p.m_dArcAngle = 10.0;
        EXPECT_FALSE(m->MakeSimpleTurnPath(&p));
        ASSERT_EQ(services.messages.size(), 1u);
        EXPECT_EQ(services.messages[0], c.message);
        // The heading is neither copied nor converted.
        EXPECT_EQ(p.m_dHeading, -90.0);
    }
}

TEST(SimpleTurnPath, UnrunnableValuesBuildNoPath)
{
    struct Case {
        double drawStep, radius, before;
        bool message; // too long: told; values no page gives: left to the conditions check
    };
    const Case cases[] = {
        {0.0, 10.0, 10.0, false},   {-5.0, 10.0, 10.0, false}, {5.0, 0.0, 10.0, false},
        {5.0, -10.0, 10.0, false},  {5.0, 10.0, std::nan(""), false},
        {5.0, 10.0, 1.0e7, true},   {5.0, 10.0, 1.0e300, true},
    };
    for (const Case& c : cases) {
        platform::ScopedScriptedServices services;
        auto m = Manager(c.drawStep);
        m->m_pTurnPath->push_back(CDPoint(1, 1));
        SimpleTurnParams p = Off();
        p.m_dRadius = c.radius;
        p.m_dStraightBefore = c.before;
        EXPECT_FALSE(m->MakeSimpleTurnPath(&p));
        EXPECT_TRUE(m->m_pTurnPath->empty());
        EXPECT_EQ(services.messages.size(), c.message ? 1u : 0u) << c.before;
    }
}

} // namespace
