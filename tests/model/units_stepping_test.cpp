/*
 * Drives chains of units along straights, arcs and point lists and checks where their axles end
 * up. A test builds a head, adds followers, places the chain and then runs it: the front point
 * advances in steps of about 0.1, a follow rule pulls the rear after it, and each follower is led
 * by the unit ahead. The run state reached through the head holds radius, angle, centre, sign and
 * drawing distance, and the axle traces filled at snapshots are what the tests mostly read.
 * BeginRun comes before a run wherever messages or the pole flag are checked, since it resets
 * them. Pole trailers and steady circles close the set.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/center_bone.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "platform/user_services.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The wheelbase is set before the chain is placed, because placing puts the rear axle that far
// behind the front point.
std::unique_ptr<CCenterBone> NewHead(double a = 5.0)
{
    auto head = std::make_unique<CCenterBone>();
    head->CreateMembers(true);
    head->m_dWheelbase = a;
    return head;
}

// Drawing step 0: a snapshot after every step, so the head's axle trace lists
// every front point the run produced.
void SnapshotEveryStep(CCenterBone& head) { head.GetRunState()->m_dDrawStep = 0.0; }

// Returns the straight distances between successive front points, which are p1 of the axle lines.
// The start is passed in because the trace has no entry for it, and the values are step lengths
// only if a snapshot was taken at every step.
std::vector<double> StepLengths(const CCenterBone& head, CDPoint start)
{
    std::vector<double> out;
    CDPoint prev = start;
    for (const CDLine& l : *head.m_pAxleTrace) {
        out.push_back((l.p1 - prev).Length());
        prev = l.p1;
    }
    return out;
}

bool Finite(const CDPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

struct SplitCase {
    double d;
    size_t steps;
    // The remainder is merged into the last step instead of forming a short extra one: 1.05 gives
    // nine steps of 0.1 and one of 0.15, and 0.25 gives 0.1 and 0.15. A distance below 0.1 is a
    // single step.
    double last;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.d << " m"; }

class StepSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(StepSplitTest, TenthsAndALongerLastStep)
{
    auto head = NewHead();
    head->PlaceChain({0, 0}, 0.0, 0.0);
    SnapshotEveryStep(*head);
    head->RunStraight({0, 0}, {0, GetParam().d}, nullptr);
    const std::vector<double> steps = StepLengths(*head, {0, 0});
    ASSERT_EQ(steps.size(), GetParam().steps);
    // Writing i + 1 < size() leaves out the last step and, unlike size() - 1, cannot wrap around
    // on an empty vector.
    for (size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_NEAR(steps[i], 0.1, 1e-12) << i;
    EXPECT_NEAR(steps.back(), GetParam().last, 1e-12);
    EXPECT_NEAR(head->GetRunState()->m_dTravelled, GetParam().d, 1e-12);
    EXPECT_NEAR(head->m_ptFront.y, GetParam().d, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Lengths, StepSplitTest,
                         ::testing::Values(SplitCase{1.0, 10, 0.1}, SplitCase{1.05, 10, 0.15},
                                           SplitCase{0.05, 1, 0.05}, SplitCase{0.25, 2, 0.15}));

TEST(Stepping, ZeroLengthStraightAndNegativeArcDoNothing)
{
    auto head = NewHead();
    head->PlaceChain({1, 1}, 0.0, 0.0);
    SnapshotEveryStep(*head);
    head->RunStraight({1, 1}, {1, 1}, nullptr);
    // The first argument is the radius and the second the angle, so this call has a negative
    // radius and the later one a negative angle; both must leave the trace empty and the front
    // point in place.
    head->GetRunState()->SetRunParameters(-5.0, 1.0);
    head->RunArc(nullptr);
    head->GetRunState()->SetRunParameters(5.0, -1.0);
    head->RunArc(nullptr);
    EXPECT_TRUE(head->m_pAxleTrace->IsEmpty());
    EXPECT_EQ(head->m_ptFront, CDPoint(1, 1));
}

TEST(Stepping, StraightChainRunsStraight)
{
    auto head = NewHead();
    // The coupling lies 1 behind the head's rear axle. With the front at x, the head's rear is at
    // x - 5, the trailer's front at x - 6 and its rear at x - 14.
    head->m_ptCouplingOffset = CDPoint(0, -1.0);
    head->AddTrailer(8.0);
    head->PlaceChain({3, 0}, -kPi / 2, 0.0); // heading along +X
    SnapshotEveryStep(*head);
    CDArcList circles;
    head->RunStraight({3, 0}, {6, 0}, &circles);
    const CCenterBone& t = *head->GetNext();
    ASSERT_EQ(head->m_pAxleTrace->GetCount(), 30);
    ASSERT_EQ(t.m_pAxleTrace->GetCount(), 30);
    for (int i = 0; i < 30; ++i) {
        const CDLine& h = (*head->m_pAxleTrace)[i];
        const CDLine& f = (*t.m_pAxleTrace)[i];
        const double x = 3.0 + 0.1 * (i + 1);
        EXPECT_NEAR(h.p2.x, x - 5.0, 1e-9) << i;
        EXPECT_NEAR(h.p2.y, 0.0, 1e-12) << i;
        EXPECT_NEAR(f.p1.x, x - 6.0, 1e-9) << i;
        EXPECT_NEAR(f.p2.x, x - 14.0, 1e-9) << i;
        EXPECT_NEAR(f.p2.y, 0.0, 1e-12) << i;
        // Going straight has no turning circle, which is recorded as radius 0.
        EXPECT_EQ(circles[i].dRadius, 0.0) << i;
    }
    EXPECT_EQ(head->m_dSteer, 0.0);
    // The remainder drops whole turns, so a heading that differs by 2 pi still counts as equal.
    EXPECT_NEAR(std::remainder(head->m_dHeading + kPi / 2, 2 * kPi), 0.0, 1e-12);
}

TEST(Stepping, ArcOfRadius15AndAQuarterTurn)
{
    auto head = NewHead();
    head->PlaceChain({15, -1}, 0.0, 0.0);
    head->RunStraight({15, -1}, {15, 0}, nullptr); // the steering angle is measured against +Y
    // The straight has left a snapshot of its own; without clearing, it would be taken for the
    // first step of the arc.
    head->ClearTraces();
    SnapshotEveryStep(*head);
    CBoneRunState& rs = *head->GetRunState();
    rs.SetRunParameters(15.0, kPi / 2);
    rs.m_ptCentre = CDPoint(0, 0);
    rs.SetSign(true);
    head->RunArc(nullptr);
    const std::vector<double> steps = StepLengths(*head, {15, 0});
    // The arc is 15 * pi / 2 = 23.562 long: 234 steps of 0.1 cover 23.4 and the 235th takes the
    // remaining 0.162.
    ASSERT_EQ(steps.size(), 235u);
    // Chords of the 0.1 arcs: 2 R sin(s / 2R).
    EXPECT_NEAR(steps[0], 30.0 * std::sin(0.1 / 30.0), 1e-12);
    EXPECT_NEAR(steps.back(), 30.0 * std::sin((15.0 * kPi / 2 - 23.4) / 30.0), 1e-9);
    EXPECT_NEAR(steps.back(), 0.1619, 1e-4);
    EXPECT_NEAR(head->m_ptFront.x, 0.0, 1e-9);
    EXPECT_NEAR(head->m_ptFront.y, 15.0, 1e-9);
    EXPECT_GT(head->m_dSteer, 0.0); // counter-clockwise turn: positive steering
}

TEST(Stepping, SnapshotsAtTheFirstThenEveryDrawingStep)
{
    auto head = NewHead();
    head->PlaceChain({0, 0}, 0.0, 0.0);
    CDArcList circles;
    head->RunStraight({0, 0}, {0, 10.2}, &circles);
    ASSERT_EQ(head->m_pAxleTrace->GetCount(), 3);
    // The default drawing step is 5. The first step takes a snapshot, and later ones follow as the
    // distance passes 5 and 10, while step 50, at 5.0 itself, takes none.
    const double at[] = {0.1, 5.1, 10.1}; // steps 1, 51 and 101
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR((*head->m_pAxleTrace)[i].p1.y, at[i], 1e-9) << i;
        EXPECT_EQ(circles[i].ptCenter, (*head->m_pAxleTrace)[i].p1);
        EXPECT_EQ(circles[i].ptAngles, CDPoint(0, 359));
    }
    // The next drawing distance moves on in whole drawing steps, to 15.0, and not to 5 after the
    // last snapshot at 10.1.
    EXPECT_NEAR(head->GetRunState()->m_dNextDraw, 15.0, 1e-12);
}

// Steering circles and headings seen at sparse snapshots are those of the same
// steps seen at a snapshot after every step.
TEST(Stepping, SparseSnapshotsSeeTheSameStepsAsDenseOnes)
{
    // Runs the same course with a given drawing step and returns the chain for comparison. The
    // drawing step is the only difference between calls, so whatever differs in the results comes
    // from when snapshots are taken.
    auto drive = [](double drawStep, CDArcList& circles) {
        auto head = NewHead(4.0);
        head->AddLuggage();
        head->m_ptCouplingOffset = CDPoint(0, 0.5);
        // AddTrailer returns the new unit, so this load goes on the trailer and not on the head.
        head->AddTrailer(9.0)->AddLuggage();
        head->RefreshAllLuggage();
        head->BeginRun();
        head->PlaceChain({0, 0}, 0.0, 0.0);
        head->GetRunState()->m_dDrawStep = drawStep;
        // The length 3.05 ends in a longer step of 0.15, so the arc starts at a distance that is
        // not a multiple of 0.1.
        head->RunStraight({0, 0}, {0, 3.05}, &circles);
        CBoneRunState& rs = *head->GetRunState();
        rs.SetRunParameters(12.0, kPi / 2);
        rs.m_ptCentre = head->m_ptFront + CDPoint(12, 0);
        rs.SetSign(false);
        head->SetDirectionSign(false);
        head->RunArc(&circles);
        return head;
    };
    CDArcList dense, sparse;
    auto a = drive(0.0, dense);
    auto b = drive(1.0, sparse);
    // Guards against an empty comparison: the course is about 21.9 long, so a drawing step of 1
    // should give some twenty snapshots.
    ASSERT_GT(sparse.GetCount(), 10);
    // Each sparse snapshot is one of the dense ones: the step with the same front point.
    size_t k = 0;
    for (int i = 0; i < sparse.GetCount(); ++i) {
        while (k < dense.size() && dense[k].ptCenter != sparse[i].ptCenter) ++k;
        // k only moves forward, since both lists are in driving order. It is checked before
        // dense[k] is read, and after the loop it stays on the dense step that matches the last
        // sparse snapshot, which the load comparisons below rely on.
        ASSERT_LT(k, dense.size()) << i;
        EXPECT_EQ(sparse[i].dRadius, dense[k].dRadius) << i;
    }
    EXPECT_EQ(a->m_dSteer, b->m_dSteer);
    EXPECT_EQ(a->GetRunState()->m_dPrevSteer, b->GetRunState()->m_dPrevSteer);
    EXPECT_LT(a->m_dSteer, 0.0); // clockwise
    // The head's heading: turned by the rotation of its axle line, whether it was
    // brought up to date at every step or only at the snapshots.
    EXPECT_NEAR(a->m_dHeading, b->m_dHeading, 1e-12);
    EXPECT_NEAR(std::remainder(b->m_dHeading - BearingFromY(b->m_ptFront - b->m_ptRear), 2 * kPi), 0.0, 1e-12);
    const CDLineList& headSparse = *b->m_luggage[0]->m_pTraceLines;
    const CDLineList& headDense = *a->m_luggage[0]->m_pTraceLines;
    ASSERT_EQ(headSparse.size(), 4 * sparse.size());
    for (size_t j = 0; j < 4; ++j) {
        const CDLine& got = headSparse[headSparse.size() - 4 + j];
        const CDLine& want = headDense[4 * k + j];
        EXPECT_NEAR((got.p1 - want.p1).Length(), 0.0, 1e-12) << j;
        EXPECT_NEAR((got.p2 - want.p2).Length(), 0.0, 1e-12) << j;
    }
    const CCenterBone& t = *b->GetNext();
    // The trailer's heading is taken afresh from its two axle points, so it cannot depend on how
    // often it was updated. That is why its load is compared exactly, while the head's load is
    // given a tolerance.
    EXPECT_EQ(t.m_dHeading, BearingFromY(t.m_ptFront - t.m_ptRear));
    // The trailer's load, placed by the trailer's heading, at the last sparse snapshot.
    const CDLineList& sparseLoad = *t.m_luggage[0]->m_pTraceLines;
    const CDLineList& denseLoad = *a->GetNext()->m_luggage[0]->m_pTraceLines;
    ASSERT_EQ(sparseLoad.size(), 4 * sparse.size());
    for (size_t j = 0; j < 4; ++j) {
        const CDLine& got = sparseLoad[sparseLoad.size() - 4 + j];
        const CDLine& want = denseLoad[4 * k + j];
        EXPECT_EQ(got.p1, want.p1) << j;
        EXPECT_EQ(got.p2, want.p2) << j;
    }
}

TEST(Stepping, AlongPointsSkipsRepeatedPoints)
{
    auto head = NewHead();
    head->PlaceChain({0, 0}, 0.0, 0.0);
    SnapshotEveryStep(*head);
    // The first point is where the chain already stands and the third repeats the second, so only
    // two moves of 0.1 remain.
    const CDPointList pts = {{0, 0}, {0, 0.1}, {0, 0.1}, {0, 0.2}};
    head->RunAlongPath(&pts, nullptr);
    EXPECT_EQ(head->m_pAxleTrace->GetCount(), 2);
    EXPECT_NEAR(head->GetRunState()->m_dTravelled, 0.2, 1e-15);
    const CDPointList none;
    head->RunAlongPath(&none, nullptr); // nothing to drive, nothing changes
    head->RunAlongPath(nullptr, nullptr);
    EXPECT_EQ(head->m_pAxleTrace->GetCount(), 2);
}

TEST(Stepping, SnapMovesOnlyTheHead)
{
    auto head = NewHead();
    head->AddTrailer(9.0);
    head->PlaceChain({0, 0}, 0.0, 0.0);
    // A distinct previous front point shows that it is carried along: the shift by (1, 2) takes it
    // from (0, -0.1) to (1, 1.9).
    head->m_ptPrevFront = CDPoint(0, -0.1);
    const CDPoint trailerFront = head->GetNext()->m_ptFront;
    const CDPoint trailerRear = head->GetNext()->m_ptRear;
    head->SnapFrontTo({1, 2});
    EXPECT_EQ(head->m_ptFront, CDPoint(1, 2));
    EXPECT_NEAR(head->m_ptRear.x, 1.0, 1e-15);
    EXPECT_EQ(head->m_ptRear.y, -3.0);
    EXPECT_EQ(head->m_ptCouplingPoint, head->m_ptRear);
    EXPECT_EQ(head->m_ptPrevFront, CDPoint(1, 1.9));
    EXPECT_EQ(head->GetNext()->m_ptFront, trailerFront);
    EXPECT_EQ(head->GetNext()->m_ptRear, trailerRear);
}

TEST(Stepping, FollowerMovedByTheLeadersRule)
{
    auto head = NewHead();
    head->AddTrailer(9.0);
    // The method is set on the head after the trailer is added and must reach it too, as the
    // expected trailer position uses the same rule.
    head->SetFollowMethod(FOLLOW_JASO_A);
    head->PlaceChain({0, 0}, 0.0, 0.0);
    CCenterBone& t = *head->GetNext();
    const CDPoint oldHeadRear = head->m_ptRear;
    const CDPoint oldTrailerRear = t.m_ptRear;
    // The old front has to be saved before the new one is written, because the rule works from
    // both ends of the step.
    head->m_ptPrevFront = head->m_ptFront;
    head->m_ptFront = CDPoint(0.1, 0.0); // a sideways step
    head->FollowStep();
    // The head's rear must be moved first: the follower takes its new front point from it.
    head->UpdateFollowers();
    CDPoint expectHead = oldHeadRear;
    FollowJasoA({0.1, 0}, {0, 0}, 5.0, expectHead);
    EXPECT_NEAR(head->m_ptRear.x, expectHead.x, 1e-15);
    EXPECT_NEAR(head->m_ptRear.y, expectHead.y, 1e-15);
    CDPoint expectTrailer = oldTrailerRear;
    // The rule takes the new front, the old front, the wheelbase and the rear, which it changes in
    // place. The trailer's old front is the head's old rear axle, (0, -5).
    FollowJasoA(head->m_ptRear, {0, -5}, 9.0, expectTrailer);
    EXPECT_EQ(t.m_ptFront, head->m_ptRear);
    EXPECT_NEAR(t.m_ptRear.x, expectTrailer.x, 1e-15);
    EXPECT_NEAR(t.m_ptRear.y, expectTrailer.y, 1e-15);
    EXPECT_DOUBLE_EQ(t.m_dHeading, BearingFromY(t.m_ptFront - t.m_ptRear));
    // The head turns by the rotation of its axle line.
    const double turn = std::atan2(-(head->m_ptFront - head->m_ptRear).x, (head->m_ptFront - head->m_ptRear).y);
    EXPECT_NEAR(std::remainder(head->m_dHeading - turn, 2 * kPi), 0.0, 1e-12);
}

// Rules that misbehave: none of them may put a bad coordinate into the traces.
void RuleGivesNaN(const CDPoint&, const CDPoint&, const double&, CDPoint& R) { R = CDPoint(std::nan(""), 0); }
// Putting the rear on the front leaves an axle line of zero length, which has no direction to take
// a heading from.
void RuleGivesFront(const CDPoint& F, const CDPoint&, const double&, CDPoint& R) { R = F; }
void RuleGivesInfinity(const CDPoint&, const CDPoint&, const double&, CDPoint& R) { R = CDPoint(INFINITY, 1); }
// Reports a failure and leaves the rear point as it was.
void RuleFails(const CDPoint&, const CDPoint&, const double&, CDPoint&) { ReportNoSolution(); }

struct BadRule {
    const char* name;
    FollowRoutine rule;
};

void PrintTo(const BadRule& r, std::ostream* os) { *os << r.name; }

class BadRuleTest : public ::testing::TestWithParam<BadRule> {};

TEST_P(BadRuleTest, TracesStayFiniteAtTheWheelbase)
{
    // While this object is in scope, messages are collected in its list, where the test can count
    // them.
    platform::ScopedScriptedServices services;
    auto head = NewHead();
    head->AddTrailer(9.0);
    // Each unit holds its own rule pointer, so the bad rule is set on the trailer as well as the
    // head.
    for (CCenterBone* u = head.get(); u; u = u->GetNext()) u->m_pfnFollow = GetParam().rule;
    head->BeginRun();
    head->RebuildOutlines();
    head->PlaceChain({0, 0}, 0.0, 0.0);
    // The target lies off the heading of 0 the chain was placed with, so the rear axle would have
    // to turn and the rule's answer matters.
    head->RunStraight({0, 0}, {3, 20}, nullptr);
    CBoneRunState& rs = *head->GetRunState();
    rs.SetRunParameters(10.0, kPi);
    rs.m_ptCentre = head->m_ptFront + CDPoint(-10, 0);
    head->RunArc(nullptr);
    for (CCenterBone* u = head.get(); u; u = u->GetNext()) {
        ASSERT_FALSE(u->m_pAxleTrace->IsEmpty());
        for (const CDLine& l : *u->m_pAxleTrace) EXPECT_TRUE(Finite(l.p1) && Finite(l.p2));
        for (const CDLine& l : *u->m_pOutBone->m_pTraceLines) EXPECT_TRUE(Finite(l.p1) && Finite(l.p2));
        EXPECT_TRUE(std::isfinite(u->m_dHeading));
    }
    // Whatever the rule returned, the head's axles must still be 5 apart at the end.
    EXPECT_NEAR((head->m_ptFront - head->m_ptRear).Length(), 5.0, 1e-9);
    EXPECT_LE(services.messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rules, BadRuleTest,
                         ::testing::Values(BadRule{"NaN", &RuleGivesNaN}, BadRule{"front", &RuleGivesFront},
                                           BadRule{"infinity", &RuleGivesInfinity}, BadRule{"fails", &RuleFails}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Stepping, WheelbaseThatSlippedPastTheChecksSpoilsNoTrace)
{
    for (double bad : {std::nan(""), 0.0, -2.0}) {
        // The loop counts from the first method constant to the last, so it relies on their values
        // being consecutive.
        for (int method = FOLLOW_JASO_A; method <= FOLLOW_ORIGINAL; ++method) {
            platform::ScopedScriptedServices services;
            auto head = NewHead();
            head->AddTrailer(9.0);
            head->SetFollowMethod(method);
            head->RebuildOutlines();
            head->BeginRun();
            head->PlaceChain({0, 0}, 0.0, 0.0);
            // The bad value is written after placing, so the chain starts from a sound position
            // and the fault is first met while stepping.
            head->m_dWheelbase = bad;
            head->GetNext()->m_dWheelbase = bad;
            head->RunStraight({0, 0}, {2, 5}, nullptr);
            for (CCenterBone* u = head.get(); u; u = u->GetNext()) {
                for (const CDLine& l : *u->m_pAxleTrace) EXPECT_TRUE(Finite(l.p1) && Finite(l.p2)) << bad << method;
                for (const CDLine& l : *u->m_pOutBone->m_pTraceLines)
                    EXPECT_TRUE(Finite(l.p1) && Finite(l.p2)) << bad << method;
                for (const CDRect& r : u->m_snapRects) EXPECT_TRUE(Finite(r.pt1) && Finite(r.pt2)) << bad << method;
            }
        }
    }
}

TEST(Stepping, FailingRuleShowsItsMessageOncePerRun)
{
    platform::ScopedScriptedServices services;
    auto head = NewHead();
    head->m_pfnFollow = RuleFails;
    for (int run = 1; run <= 2; ++run) {
        head->BeginRun();
        head->PlaceChain({0, 0}, 0.0, 0.0);
        head->RunStraight({0, 0}, {0, 10}, nullptr);
        // The run of 10 makes 100 steps and the rule fails at each, so the count is 100 in both
        // runs; without the reset in BeginRun the second would reach 200. The message list is not
        // reset, so it grows by one per run.
        EXPECT_EQ(NoSolutionCount(), 100);
        ASSERT_EQ(services.messages.size(), static_cast<size_t>(run));
        EXPECT_EQ(services.messages.back(), "有効解なし");
    }
}

// ---- pole trailer ---------------------------------------------------------------

std::unique_ptr<CCenterBone> NewPoleTrailer(CDPoint at)
{
    auto head = NewHead(4.0);
    head->m_pOutBone->m_dRearOverhang = 0.0; // pivot offset becomes (0, -2)
    // The overhang is set before this call because the pivot offset is worked out from it. The
    // call hangs two units on the head: the bed, of length 16, and behind it the trailer.
    head->BuildPoleTrailer(16.0, 3.0);
    head->BeginRun();
    head->PlaceChain(at, 0.0, 0.0);
    return head;
}

TEST(PoleTrailer, VerticalLegAwayFromTheAxisIsSolved)
{
    // Every point of the chain has x = 7 exactly: the leg is vertical and not at x = 0.
    platform::ScopedScriptedServices services;
    auto head = NewPoleTrailer({7, 0});
    head->RunStraight({7, 0}, {7, 2}, nullptr);
    const CCenterBone& bed = *head->GetNext();
    const CCenterBone& trailer = *bed.GetNext();
    EXPECT_TRUE(services.messages.empty());
    // The bed hangs on the coupling point, the trailer on the pole pivot, and both share one rear
    // axle.
    EXPECT_EQ(bed.m_ptFront, head->m_ptCouplingPoint);
    EXPECT_EQ(trailer.m_ptFront, head->m_ptPolePivot);
    EXPECT_EQ(bed.m_ptRear, trailer.m_ptRear);
    EXPECT_NEAR((bed.m_ptRear - bed.m_ptFront).Length(), 16.0, 1e-9);
    EXPECT_NEAR(bed.m_ptRear.x, 7.0, 1e-12);
    // The head's rear ends at y = 2 - 4 = -2, so the bed's rear is at -18 and the pivot at -4.
    EXPECT_NEAR(bed.m_ptRear.y, head->m_ptRear.y - 16.0, 1e-9);
    EXPECT_NEAR(head->m_ptPolePivot.y, head->m_ptRear.y - 2.0, 1e-12);
}

TEST(PoleTrailer, SlantedLegMatchesTheCircle)
{
    platform::ScopedScriptedServices services;
    auto head = NewPoleTrailer({0, 0});
    head->RunStraight({0, 0}, {0, 5}, nullptr);
    CBoneRunState& rs = *head->GetRunState();
    rs.SetRunParameters(20.0, kPi / 3);
    rs.m_ptCentre = head->m_ptFront + CDPoint(-20, 0);
    head->RunArc(nullptr);
    const CCenterBone& bed = *head->GetNext();
    EXPECT_TRUE(services.messages.empty());
    // Solving anew at every step must not let the bed stretch or shrink: after a turn of 60
    // degrees it still measures 16.
    EXPECT_NEAR((bed.m_ptRear - head->m_ptCouplingPoint).Length(), 16.0, 1e-9);
    EXPECT_GT(std::fabs(bed.m_ptRear.x - head->m_ptRear.x), 1.0); // it really turned
}

// The bed's rear where the line through the trailer axle and the midpoint of
// the pivot and the bed's old front meets the circle of radius aB about the
// coupling point, worked out as slope and intercept (sound while the leg is
// not vertical); of two points the one nearer the bed's old rear, the second
// at equal distances.
CDPoint SlopeFormBedRear(CDPoint K, CDPoint P, CDPoint bedFront, CDPoint bedRear, CDPoint trailerRear, double aB)
{
    const CDPoint M((P.x + bedFront.x) / 2, (P.y + bedFront.y) / 2);
    // The divisor for slope and intercept, so the midpoint and the trailer axle must differ in x.
    const double dx = M.x - trailerRear.x;
    const double k = (M.y - trailerRear.y) / dx;
    const double c = (M.x * trailerRear.y - M.y * trailerRear.x) / dx;
    double x1 = 0, x2 = 0;
    // Putting y = k x + c into the circle about K gives this quadratic in x. For the steep case M
    // = (0, -1), k = -15 and c = -1, so 226 x^2 + 30 x - 255 = 0 with roots near 0.998 and -1.131;
    // the old rear (1, -15.9) selects the first.
    const int code = SolveQuadratic(1 + k * k, 2 * (k * (c - K.y) - K.x),
                                    K.x * K.x + (c - K.y) * (c - K.y) - aB * aB, &x1, &x2);
    EXPECT_EQ(code, 10);
    const CDPoint X1(x1, k * x1 + c), X2(x2, k * x2 + c);
    return (X1 - bedRear).Length() < (X2 - bedRear).Length() ? X1 : X2;
}

struct SlopeCase {
    const char* name;
    CDPoint bedFront, bedRear, trailerRear;
};

void PrintTo(const SlopeCase& c, std::ostream* os) { *os << c.name; }

class PoleSlopeFormTest : public ::testing::TestWithParam<SlopeCase> {};

// Where the slope form was sound the parametric solve gives the same point.
TEST_P(PoleSlopeFormTest, SameBedRearAsTheSlopeForm)
{
    platform::ScopedScriptedServices services;
    auto head = NewPoleTrailer({0, 4}); // rear axle on the origin: K = (0, 0), P = (0, -2)
    CCenterBone& bed = *head->GetNext();
    CCenterBone& trailer = *bed.GetNext();
    const SlopeCase& c = GetParam();
    // These values stand for the positions before the step, and the solver is called directly
    // without driving.
    bed.m_ptFront = c.bedFront;
    bed.m_ptRear = c.bedRear;
    trailer.m_ptRear = c.trailerRear;
    head->SolvePoleCoupling();
    const CDPoint K = head->m_ptCouplingPoint, P = head->m_ptPolePivot;
    EXPECT_NEAR((K - CDPoint(0, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((P - CDPoint(0, -2)).Length(), 0.0, 1e-12);
    // The old positions come from the case and not from the units, because the solver has already
    // overwritten those.
    const CDPoint want = SlopeFormBedRear(K, P, c.bedFront, c.bedRear, c.trailerRear, 16.0);
    EXPECT_TRUE(services.messages.empty());
    EXPECT_NEAR(bed.m_ptRear.x, want.x, 1e-9);
    EXPECT_NEAR(bed.m_ptRear.y, want.y, 1e-9);
    EXPECT_EQ(trailer.m_ptRear, bed.m_ptRear);
    EXPECT_EQ(bed.m_ptFront, K);
    EXPECT_EQ(trailer.m_ptFront, P);
    EXPECT_NEAR((bed.m_ptRear - K).Length(), 16.0, 1e-9);
}

// The first two cases share one line and differ only in the old rear, so they must choose opposite
// intersections with the circle.
INSTANTIATE_TEST_SUITE_P(
    Legs, PoleSlopeFormTest,
    ::testing::Values(SlopeCase{"falling right", {0, 0}, {14, -6}, {15, -8}},
                      SlopeCase{"falling right, old rear beyond the pivot", {0, 0}, {-14, 6}, {15, -8}},
                      SlopeCase{"falling left", {0, 0}, {-12, -9}, {-12, -10}},
                      SlopeCase{"steep", {0, 0}, {1, -15.9}, {1, -16}},
                      SlopeCase{"nearly flat", {0, 0}, {15.9, -1.2}, {16, -1.5}},
                      SlopeCase{"old front off the coupling", {0.5, 0.2}, {-3, -15}, {-3, -15.5}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // GoogleTest allows only letters, digits and underscores in these names, so spaces and
        // commas are replaced. The cast is needed because isalnum is undefined for negative char
        // values.
        for (char& ch : n) if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(PoleTrailer, LineMissingTheCircleLeavesThePartsAndSaysSo)
{
    platform::ScopedScriptedServices services;
    auto head = NewPoleTrailer({0, 0});
    CCenterBone& bed = *head->GetNext();
    CCenterBone& trailer = *bed.GetNext();
    // Midpoint 50 behind the pivot on a horizontal line: far outside the bed's reach.
    bed.m_ptFront = CDPoint(0, -102);
    // The line from here to the midpoint at (0, -54) stays about 50 away from the coupling point
    // at (0, -4), while the bed reaches only 16.
    trailer.m_ptRear = CDPoint(30, -52);
    // All four points are copied beforehand, so that a partial update, such as moved fronts with
    // old rears, would also be noticed.
    const CDPoint bedRear = bed.m_ptRear, bedFront = bed.m_ptFront;
    const CDPoint tRear = trailer.m_ptRear, tFront = trailer.m_ptFront;
    head->SolvePoleCoupling();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0], "有効解なし");
    EXPECT_EQ(bed.m_ptRear, bedRear);
    EXPECT_EQ(bed.m_ptFront, bedFront);
    EXPECT_EQ(trailer.m_ptRear, tRear);
    EXPECT_EQ(trailer.m_ptFront, tFront);
}

TEST(PoleTrailer, WatchClearsTheFlagBeyondTheLimitUntilTheNextRun)
{
    platform::ScopedScriptedServices services;
    auto head = NewPoleTrailer({0, 4}); // rear axle on the origin
    head->SetPoleMonitor(true);
    // BeginRun raises the flag again, so the solve below starts from a good state.
    head->BeginRun();
    CCenterBone& bed = *head->GetNext();
    CCenterBone& trailer = *bed.GetNext();
    // K = (0, 0), P = (0, -2): the line y = -1 meets the circle at x = sqrt(255),
    // 16 from the pivot, beyond the limit sqrt(16^2 - 2^2).
    bed.m_ptFront = CDPoint(0, 0);
    bed.m_ptRear = CDPoint(15, -1);
    trailer.m_ptRear = CDPoint(20, -1);
    head->SolvePoleCoupling();
    // Passing the limit, about 15.87, does not stop the solve: the bed is still moved to its
    // solution and only the flag drops.
    EXPECT_NEAR(bed.m_ptRear.x, std::sqrt(255.0), 1e-12);
    EXPECT_FALSE(head->PoleOk());
    head->BeginRun();
    EXPECT_TRUE(head->PoleOk());
}

// ---- physical check: steady circles ----------------------------------------------

struct SteadyCase {
    const char* name;
    int method;
};

void PrintTo(const SteadyCase& c, std::ostream* os) { *os << c.name; }

class SteadyCircleTest : public ::testing::TestWithParam<SteadyCase> {};

// Drives the front point three times round a circle of radius 12 about the origin.
void DriveCircle(CCenterBone& head)
{
    // The chain is placed at (12, 0) heading along +Y, the tangent of a counter-clockwise circle
    // there, so the run begins without a kink. Three turns, 6 pi or about 226 of travel, give the
    // rear axles time to settle.
    head.BeginRun();
    head.PlaceChain({12, 0}, 0.0, 0.0);
    CBoneRunState& rs = *head.GetRunState();
    rs.SetRunParameters(12.0, 6 * kPi);
    rs.m_ptCentre = CDPoint(0, 0);
    rs.SetSign(true);
    head.RunArc(nullptr);
}

TEST_P(SteadyCircleTest, RearAxlesSettleOnTheSteadyRadius)
{
    platform::ScopedScriptedServices services;
    const double R = 12.0;
    {
        auto single = NewHead(5.0);
        single->SetFollowMethod(GetParam().method);
        DriveCircle(*single);
        // In a steady turn the axle line is tangent to the rear axle's circle, so wheelbase and
        // rear radius form a right triangle with R: sqrt(144 - 25) = 10.909.
        const double expect = std::sqrt(R * R - 5.0 * 5.0);
        // The circle is centred on the origin, so the distance of the point from it is its radius.
        const double got = single->m_ptRear.Length();
        const double err = (got - expect) / expect;
        std::printf("[steady] %-6s single a=5:        rear radius %.5f (theory %.5f) error %+.3f %%\n",
                    GetParam().name, got, expect, 100 * err);
        // The limit is relative: 1.5 % allows about 0.16 here and about 0.10 for the semi-trailer.
        EXPECT_LT(std::fabs(err), 0.015);
    }
    {
        auto tractor = NewHead(4.0); // coupling on its rear axle
        tractor->AddTrailer(9.0);
        tractor->SetFollowMethod(GetParam().method);
        DriveCircle(*tractor);
        // With the coupling on the tractor's rear axle the same triangle applies twice, and the
        // squares are subtracted in turn: sqrt(144 - 16 - 81) = 6.856.
        const double expect = std::sqrt(R * R - 4.0 * 4.0 - 9.0 * 9.0);
        const double got = tractor->GetNext()->m_ptRear.Length();
        const double err = (got - expect) / expect;
        std::printf("[steady] %-6s semi-trailer a=9:  axle radius %.5f (theory %.5f) error %+.3f %%\n",
                    GetParam().name, got, expect, 100 * err);
        EXPECT_LT(std::fabs(err), 0.015);
    }
    // An empty list shows that no follow rule reported a failure in either drive.
    EXPECT_TRUE(services.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Methods, SteadyCircleTest,
                         ::testing::Values(SteadyCase{"JASO_A", FOLLOW_JASO_A}, SteadyCase{"JASO_B", FOLLOW_JASO_B},
                                           SteadyCase{"JASO_C", FOLLOW_JASO_C}, SteadyCase{"own", FOLLOW_ORIGINAL}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
