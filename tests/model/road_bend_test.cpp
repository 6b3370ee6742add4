/*
 * Tests a road given as points with radii: the geometry of its bends, the checks that refuse a bad
 * road, and the arcs made from a bend. Road() builds a manager holding the points.
 * CalcBendGeometry(k) then works on the bend at point k and leaves its results in the manager's
 * fields, which the arc and vehicle steps take up. Bends have to be calculated in road order,
 * because a later bend starts from the heading at which the one before it ended.
 */
#include "model/locus_maneger.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

#include "model/center_bone.h"
#include "model/road_path.h"
#include "platform/user_services.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Used for lengths as well as for angles in radians.
constexpr double kTol = 1e-9;

struct Pt {
    double x, y, r;
};

// A manager with members and the given road.
std::unique_ptr<CLocusManeger> Road(std::initializer_list<Pt> pts)
{
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    // Leaves just the listed points in the road, whatever CreateMembers put there. They are pushed
    // without any check, so a test can also build a road that is not valid.
    m->ClearRoadPoints();
    for (const Pt& p : pts)
        m->m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(p.x, p.y, p.r));
    return m;
}

void ExpectPoint(CDPoint p, double x, double y, const char* what)
{
    EXPECT_NEAR(p.x, x, kTol) << what;
    EXPECT_NEAR(p.y, y, kTol) << what;
}

// Input and expected geometry of one bend. Headings are in radians from the +y axis,
// counterclockwise positive, so east is -pi/2; sense is 1 for a left bend and -1 for a right one.
// Arc angles are in degrees from the +x axis and run counterclockwise. A left bend's headings
// serve as arc angles directly. A right bend swaps them and adds 180: headings 0 and -90 give an
// arc from 90 to 180.
struct BendCase {
    const char* name;
    Pt a, b, c;
    double deflection, sense;
    CDPoint bc, ec, centre;
    double startHeading, endHeading;
    double arcStartDeg, arcEndDeg;
};

void PrintTo(const BendCase& c, std::ostream* os) { *os << c.name; }

class BendGeometry : public ::testing::TestWithParam<BendCase> {};

TEST_P(BendGeometry, TangentPointsCentreAndArc)
{
    const BendCase& c = GetParam();
    auto m = Road({c.a, c.b, c.c});
    // Makes this count as the first bend, with no earlier end heading to take over.
    m->m_bBendSeen = 0;
    ASSERT_TRUE(m->CalcBendGeometry(1));
    EXPECT_NEAR(m->m_dDeflection, c.deflection, kTol);
    EXPECT_EQ(m->m_dSense, c.sense);
    ExpectPoint(m->m_ptBC, c.bc.x, c.bc.y, "BC");
    ExpectPoint(m->m_ptEC, c.ec.x, c.ec.y, "EC");
    ExpectPoint(m->m_ptCentre, c.centre.x, c.centre.y, "centre");
    EXPECT_NEAR(m->m_dStartAngle, c.startHeading, kTol);
    EXPECT_NEAR(m->m_dEndAngle, c.endHeading, kTol);
    // The next point is the end point itself: it has no radius.
    ExpectPoint(m->m_ptNext, c.c.x, c.c.y, "next");
    EXPECT_EQ(m->m_bBendSeen, 1);

    const CDArc arc = MakeBendArc(m->m_ptCentre, m->m_dRadius, m->m_dStartAngle,
                                  m->m_dEndAngle, m->m_dSense);
    EXPECT_NEAR(arc.ptAngles.x, c.arcStartDeg, 1e-9);
    EXPECT_NEAR(arc.ptAngles.y, c.arcEndDeg, 1e-9);
    EXPECT_EQ(arc.dRadius, c.b.r);
}

// The tangent points lie r * tan(deflection / 2) from the corner. For radius 20 and a right angle
// that is 20, so the corner (0, 100) gives (0, 80) and (20, 100). For radius 10 and 45 degrees it
// is about 4.142, so the arc starts at about (0, 95.858).
INSTANTIATE_TEST_SUITE_P(
    Roads, BendGeometry,
    ::testing::Values(
        BendCase{"right", {0, 0, 0}, {0, 100, 20}, {100, 100, 0}, kPi / 2, -1.0, {0, 80}, {20, 100},
                 {20, 80}, 0.0, -kPi / 2, 90.0, 180.0},
        BendCase{"left", {0, 0, 0}, {0, 100, 20}, {-100, 100, 0}, kPi / 2, 1.0, {0, 80}, {-20, 100},
                 {-20, 80}, 0.0, kPi / 2, 0.0, 90.0},
        BendCase{"east_then_north", {0, 0, 0}, {100, 0, 20}, {100, 100, 0}, kPi / 2, 1.0, {80, 0},
                 {100, 20}, {80, 20}, -kPi / 2, 0.0, -90.0, 0.0},
        BendCase{"obtuse_right", {0, 0, 0}, {0, 100, 10}, {100, 200, 0}, kPi / 4, -1.0,
                 {0, 100 - 10 * std::tan(kPi / 8)},
                 {10 * std::tan(kPi / 8) / std::sqrt(2.0), 100 + 10 * std::tan(kPi / 8) / std::sqrt(2.0)},
                 {10, 100 - 10 * std::tan(kPi / 8)}, 0.0, -kPi / 4, 135.0, 180.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Three points on one line are no bend, whatever the line's direction; the
// previous bend's sense, centre and end heading stay.
class CollinearBend : public ::testing::TestWithParam<double> {};

// Puts the three points at distances 0, 10.1 and 25.7 along one direction. The fields set by hand
// play the part of an earlier bend and must come through untouched, so that the next real bend can
// still follow on from it.
TEST_P(CollinearBend, IsNoBend)
{
    const double a = GetParam() * kPi / 180.0;
    const double cx = std::cos(a), cy = std::sin(a);
    auto m = Road({{1.3, -2.7, 0}, {1.3 + 10.1 * cx, -2.7 + 10.1 * cy, 15}, {1.3 + 25.7 * cx, -2.7 + 25.7 * cy, 0}});
    m->m_bBendSeen = 1;
    m->m_dSense = -1.0;
    m->m_ptCentre.Set(7.0, 8.0);
    m->m_dEndAngle = 0.25;
    EXPECT_FALSE(m->CalcBendGeometry(1));
    EXPECT_EQ(m->m_dSense, -1.0);
    EXPECT_EQ(m->m_ptCentre, CDPoint(7.0, 8.0));
    EXPECT_EQ(m->m_dEndAngle, 0.25);
    EXPECT_EQ(m->m_bBendSeen, 1);
    // The deflection, unlike the fields above, is written even when there is no bend.
    EXPECT_NEAR(m->m_dDeflection, 0.0, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(Directions, CollinearBend,
                         ::testing::Values(0.0, 90.0, 180.0, 270.0, 45.0, 37.0, 123.4, -61.7));

TEST(RoadBend, CollinearFarFromTheOriginWithUnequalLegs)
{
    // Coordinates of a national grid: the rounding of the legs is far above any
    // fixed tolerance, yet the point is on the line through its neighbours.
    const double a = 33.3 * kPi / 180.0;
    const double cx = std::cos(a), cy = std::sin(a);
    const double x0 = -123456.789, y0 = 3456789.012;
    // Near y = 3.46 million, neighbouring doubles are about 4.7e-10 apart, while the first leg is
    // only 0.7 long and the second over 4300. The rounding therefore weighs far more on the short
    // leg's direction than on the long one's.
    auto m = Road({{x0, y0, 0}, {x0 + 0.7 * cx, y0 + 0.7 * cy, 15}, {x0 + 4321.0 * cx, y0 + 4321.0 * cy, 0}});
    EXPECT_FALSE(m->CalcBendGeometry(1));
    EXPECT_EQ(RoadPathProblem(*m->m_pRoadPoints), "");
}

TEST(RoadBend, OutOfRangeChangesNothing)
{
    auto m = Road({{0, 0, 0}, {0, 100, 20}, {100, 100, 0}});
    m->m_ptBC.Set(1, 2);
    // A bend needs a neighbour on both sides, so in a road of three points only index 1 will do: 0
    // and 2 are the ends, and -1 and 5 lie outside the array.
    for (int k : {0, 2, -1, 5})
        EXPECT_FALSE(m->CalcBendGeometry(k)) << k;
    EXPECT_EQ(m->m_ptBC, CDPoint(1, 2));
}

// A right bend followed by a left one, both of radius 20 and 90 degrees. The tangent length is 20,
// so the straight between them runs from (20, 100) to (80, 100), and the heading goes from 0 to
// -pi/2 and back to 0.
TEST(RoadBend, TwoBendsHandOver)
{
    auto m = Road({{0, 0, 0}, {0, 100, 20}, {100, 100, 20}, {100, 200, 0}});
    m->m_bBendSeen = 0;
    ASSERT_TRUE(m->CalcBendGeometry(1));
    // The straight after bend 1 ends at the BC of bend 2.
    ExpectPoint(m->m_ptNext, 80, 100, "BC2");
    const double end1 = m->m_dEndAngle;
    ASSERT_TRUE(m->CalcBendGeometry(2));
    // Compared exactly: the second bend must take over the stored end heading, not work out one
    // that is merely close.
    EXPECT_EQ(m->m_dStartAngle, end1);
    EXPECT_NEAR(m->m_dEndAngle, 0.0, kTol);
    EXPECT_EQ(m->m_dSense, 1.0);
    ExpectPoint(m->m_ptBC, 80, 100, "BC2");
    ExpectPoint(m->m_ptEC, 100, 120, "EC2");
    ExpectPoint(m->m_ptNext, 100, 200, "end");
}

TEST(RoadBend, DegenerateLegsLeaveNoInfiniteValue)
{
    // An equal pair of points has a leg without direction, and doubling back turns by 180 degrees,
    // where the tangent length r * tan(90 degrees) has no finite value. These roads must be
    // refused before such a value reaches the fields.
    const std::initializer_list<Pt> roads[] = {
        {{0, 0, 0}, {0, 0, 20}, {100, 100, 0}},     // equal points
        {{0, 0, 0}, {0, 100, 20}, {0, 50, 0}},      // doubling back
        {{0, 0, 0}, {0, 100, 20}, {0, 100, 0}},     // zero second leg
    };
    for (const auto& road : roads) {
        auto m = Road(road);
        EXPECT_FALSE(m->CalcBendGeometry(1));
        for (CDPoint p : {m->m_ptBC, m->m_ptEC, m->m_ptCentre, m->m_ptNext}) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        }
        EXPECT_FALSE(RoadPathProblem(*m->m_pRoadPoints).empty());
    }
    // A next bend whose radius is no number: the straight ends at its point.
    auto m = Road({{0, 0, 0}, {0, 100, 20}, {100, 100, std::nan("")}, {100, 200, 0}});
    ASSERT_TRUE(m->CalcBendGeometry(1));
    EXPECT_EQ(m->m_ptNext, CDPoint(100, 100));
}

// A point is stored as a text item: the position is the item's position and the radius is its
// text, with six decimals. Text that is not a number, such as "S", reads back as radius 0, which
// is what an end point needs.
TEST(RoadPoint, StoredForm)
{
    CRoadPoint p(12.5, -3.25, 15.0);
    const CDText t = p.ToText();
    EXPECT_EQ(t.strText, "15.000000");
    EXPECT_EQ(t.ptPos, CDPoint(12.5, -3.25));
    EXPECT_EQ(t.ptSize, CDPoint(1.0, 0.0));
    EXPECT_EQ(t.nAlign, 0);
    CRoadPoint q;
    q.FromText(t);
    EXPECT_EQ(q.m_pt, p.m_pt);
    EXPECT_EQ(q.m_dRadius, 15.0);
    q.FromText(CDText(CDPoint(1, 2), CDPoint(1, 0), "S"));
    EXPECT_EQ(q.m_dRadius, 0.0);
    EXPECT_EQ(q.m_pt, CDPoint(1, 2));
}

struct RadiiCase {
    std::vector<Pt> road;
    bool ok;
    std::string message;
};

// End points must have radius 0 and the points between them a radius other than 0. The sign is not
// judged here, so -15 passes; RoadPathProblem and CheckMinRadius refuse it. A lone point counts as
// an end.
TEST(RoadChecks, RoadRules)
{
    const RadiiCase cases[] = {
        {{}, true, ""},
        {{{0, 0, 0}}, true, ""},
        {{{0, 0, 5}}, false, "起終点には数値を置かないで下さい"},
        {{{0, 0, 0}, {0, 10, 15}, {10, 10, 0}}, true, ""},
        {{{0, 0, 0}, {0, 10, -15}, {10, 10, 0}}, true, ""},
        {{{0, 0, 0}, {0, 10, 15}, {10, 10, 3}}, false, "起終点には数値を置かないで下さい"},
        {{{0, 0, 0}, {0, 10, 0}, {10, 10, 0}}, false, "起終点以外には回転半径が必要です"},
    };
    for (const RadiiCase& c : cases) {
        platform::ScopedScriptedServices services;
        // Starts empty and is filled below, because Road() takes an initializer list and the case
        // holds a vector.
        auto m = Road({});
        for (const Pt& p : c.road)
            m->m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(p.x, p.y, p.r));
        EXPECT_EQ(m->CheckRoadRadii(), c.ok) << c.road.size();
        if (c.ok) {
            EXPECT_TRUE(services.messages.empty());
        } else {
            ASSERT_EQ(services.messages.size(), 1u);
            EXPECT_EQ(services.messages[0], c.message);
        }
    }
}

TEST(RoadChecks, MinimumRadiusAgainstWheelbase)
{
    struct Case {
        double r1, r2;
        bool ok;
        std::string message;
    };
    const Case cases[] = {
        {15.0, 20.0, true, ""},
        {5.0, 20.0, true, ""}, // equal to the wheelbase passes
        {15.0, 4.5, false,
         "2回目の回転半径が小さすぎます(R=4.500m)\n選択中の車両サイズの最小回転半径はR=5.000mです。"},
        {-3.0, 2.0, false,
         "1回目の回転半径が小さすぎます(R=-3.000m)\n選択中の車両サイズの最小回転半径はR=5.000mです。"},
    };
    // The check stops at the first bend that is too tight: with -3 and 2 both are below 5, yet one
    // message appears, and it names bend 1. The message counts bends from 1, which is also their
    // index in the point array.
    for (const Case& c : cases) {
        platform::ScopedScriptedServices services;
        auto m = Road({{0, 0, 0}, {0, 100, c.r1}, {100, 100, c.r2}, {100, 200, 0}});
        EXPECT_EQ(m->CheckMinRadius(), c.ok) << c.r1 << " " << c.r2;
        if (c.ok) {
            EXPECT_TRUE(services.messages.empty());
        } else {
            ASSERT_EQ(services.messages.size(), 1u);
            EXPECT_EQ(services.messages[0], c.message);
        }
    }
}

// RoadPathProblem returns its text and shows nothing, and an empty text means the road can be
// driven. The cases look for a phrase within the text, so the wording around it may change where
// just a fragment is given.
TEST(RoadChecks, PathProblems)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<Pt> road;
        const char* phrase; // nullptr: drivable
    };
    // The values 1e300 would overflow to infinity if squared, so the length check has to cope with
    // them as well as with the plain 600000. A coordinate that is no number must be named as such,
    // not reported as a bad length or a reversal.
    const Case cases[] = {
        {{{0, 0, 0}, {0, 100, 15}, {100, 100, 0}}, nullptr},
        {{{0, 0, 0}, {0, 100, 15}, {0, 250, 0}}, nullptr}, // a bend on a straight line is allowed
        {{}, "足りません"},
        {{{0, 0, 0}, {100, 100, 0}}, "足りません"},
        {{{0, 0, 0}, {0, 0, 15}, {100, 100, 0}}, "走行路の起点と1番目の屈曲点が同じ位置にあります。"},
        {{{0, 0, 0}, {0, 100, 15}, {0, 100, 0}}, "走行路の1番目の屈曲点と終点が同じ位置にあります。"},
        {{{0, 0, 0}, {0, 100, 15}, {0, 40, 0}}, "走行路が1番目の屈曲点で折り返しています。"},
        {{{0, 0, 0}, {30, 40, 15}, {-30, -40, 0}}, "折り返して"},
        {{{0, 0, 0}, {0, 100, 0}, {100, 100, 0}}, "0以下"},
        {{{0, 0, 0}, {0, 100, -15}, {100, 100, 0}}, "1番目の屈曲点の回転半径が0以下です(R=-15.000m)。"},
        {{{0, 0, 0}, {0, nan, 15}, {100, 100, 0}}, "走行路の1番目の屈曲点の座標または回転半径が数値ではありません。"},
        {{{0, 0, 0}, {0, 100, inf}, {100, 100, 0}}, "数値ではありません"},
        {{{0, 0, 0}, {0, 600000, 15}, {600000, 600000, 0}}, "長すぎる"},
        {{{0, 0, 0}, {0, 1e300, 15}, {1e300, 1e300, 0}}, "長すぎる"},
    };
    for (const Case& c : cases) {
        CRoadPointArray pts;
        for (const Pt& p : c.road)
            pts.push_back(std::make_unique<CRoadPoint>(p.x, p.y, p.r));
        const std::string problem = RoadPathProblem(pts);
        if (!c.phrase) {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.phrase), std::string::npos) << problem;
        }
    }
    CRoadPointArray withHole;
    withHole.push_back(std::make_unique<CRoadPoint>(0, 0, 0));
    // A null entry must be reported by its bend number and not dereferenced.
    withHole.push_back(nullptr);
    withHole.push_back(std::make_unique<CRoadPoint>(10, 10, 0));
    EXPECT_EQ(RoadPathProblem(withHole), "走行路の1番目の屈曲点がありません。");
}

TEST(RoadBend, TurnArcOfTheVehicle)
{
    auto m = Road({{0, 0, 0}, {0, 100, 20}, {100, 100, 0}});
    ASSERT_TRUE(m->CalcBendGeometry(1));
    // The run state gets the radius and deflection first; SetTurnToVehicle then hands over the
    // tangent points, centre and headings that CalcBendGeometry left in the manager.
    m->m_pCar->GetRunState()->SetRunParameters(m->m_dRadius, m->m_dDeflection);
    m->SetTurnToVehicle();
    const CBoneRunState* rs = m->m_pCar->GetRunState();
    EXPECT_EQ(rs->m_ptArcStart, m->m_ptBC);
    EXPECT_EQ(rs->m_ptArcEnd, m->m_ptEC);
    EXPECT_EQ(rs->m_ptCentre, m->m_ptCentre);
    EXPECT_EQ(rs->m_dStartAngle, m->m_dStartAngle);
    EXPECT_EQ(rs->m_dEndAngle, m->m_dEndAngle);
    // Appends the current bend to the road arcs. It is the same right bend as in the geometry
    // cases, so the arc again runs from 90 to 180 degrees.
    m->AddTurnArc();
    ASSERT_EQ(m->m_pRoadArcs->GetCount(), 1);
    const CDArc& arc = m->m_pRoadArcs->GetHead();
    EXPECT_NEAR(arc.ptAngles.x, 90.0, 1e-9);
    EXPECT_NEAR(arc.ptAngles.y, 180.0, 1e-9);
    EXPECT_EQ(arc.dRadius, 20.0);
}

TEST(RoadBend, ArcAnglesAreReducedByWholeTurns)
{
    // Headings accumulated past one turn come back within (-2pi, 2pi].
    const CDArc ccw = MakeBendArc(CDPoint(0, 0), 5.0, 2.5 * kPi * 2, 2.75 * kPi * 2, 1.0);
    EXPECT_NEAR(ccw.ptAngles.x, 180.0, 1e-9);
    EXPECT_NEAR(ccw.ptAngles.y, 270.0, 1e-9);
    const CDArc cw = MakeBendArc(CDPoint(0, 0), 5.0, -4.5 * kPi, -5.0 * kPi, -1.0);
    EXPECT_NEAR(cw.ptAngles.x, 0.0, 1e-9);   // (-pi + pi)
    EXPECT_NEAR(cw.ptAngles.y, 90.0, 1e-9);  // (-pi/2 + pi)
    // Far out the reduction is immediate, and a heading that is no number ends it too.
    const CDArc far = MakeBendArc(CDPoint(0, 0), 5.0, 1e12 * kPi * 2 + kPi, 1e12 * kPi * 2 + 1.5 * kPi, 1.0);
    EXPECT_LE(std::fabs(far.ptAngles.x), 360.0);
    EXPECT_LE(std::fabs(far.ptAngles.y), 360.0);
    // The infinite end heading goes through the same reduction, so the call must also return for a
    // value that subtracting turns would never bring down.
    const CDArc nan = MakeBendArc(CDPoint(0, 0), 5.0, std::nan(""), HUGE_VAL, 1.0);
    EXPECT_TRUE(std::isnan(nan.ptAngles.x));
}

} // namespace
