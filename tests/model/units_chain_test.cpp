/*
 * Builds vehicle combinations as chains of CCenterBone units and checks their geometry, names,
 * limits and flags after units are added, cut off or changed. Most tests start from a single head
 * with its members created and append units through the head or through its last unit. Settings
 * made on the head are then checked by walking GetNext to the end of the chain. In a unit's own
 * frame the rear axle is the origin and +y points forward; in the plane, heading 0 is +y and the
 * angle grows counter-clockwise in radians.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>

#include "model/center_bone.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "platform/user_services.h"

namespace {

constexpr double kPi = 3.141592653589793;

// CreateMembers has to run before a test touches the run state, the axle trace or the outline,
// since those hang on pointers that it fills. Tests of plain steering arithmetic below do without
// it.
std::unique_ptr<CCenterBone> NewHead()
{
    auto head = std::make_unique<CCenterBone>();
    head->CreateMembers(true);
    return head;
}

TEST(UnitChain, NewUnitDefaults)
{
    auto u = NewHead();
    EXPECT_EQ(u->m_dWheelbase, 5.0);
    EXPECT_EQ(u->m_dHeading, 0.0);
    EXPECT_EQ(u->m_nFollowMethod, FOLLOW_ORIGINAL);
    EXPECT_EQ(u->m_pfnFollow, &FollowOriginal);
    EXPECT_EQ(u->m_nCadColor, 7);
    EXPECT_EQ(u->m_crColor, 0u);
    // DBL_MAX stands for "no limit", so comparing a pole length with it never reports an excess.
    EXPECT_EQ(u->m_dPoleLimit, DBL_MAX);
    EXPECT_EQ(u->m_vRunDirection, CDPoint(0, 1));
    ASSERT_TRUE(u->m_pRunState && u->m_pAxleTrace && u->m_pOutBone);
    // The parts point back at the unit that holds them, so a unit has to stay at one address for
    // as long as its parts live.
    EXPECT_EQ(u->m_pRunState->m_pOwner, u.get());
    EXPECT_EQ(u->m_pOutBone->m_pCenterBone, u.get());
    EXPECT_EQ(u->GetUnitName(), "単独車両");
}

struct TrailerCase {
    // The rear point follows from the heading h as front - L * (-sin h, cos h). With L = 10 and
    // the front at the origin, h = 0 gives (0, -10) and h = pi/2 gives (10, 0).
    double heading;
    CDPoint rear;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the struct. Without it a failing case would be shown as raw bytes.
void PrintTo(const TrailerCase& c, std::ostream* os) { *os << "heading " << c.heading; }

class AddTrailerTest : public ::testing::TestWithParam<TrailerCase> {};

TEST_P(AddTrailerTest, HangsBehindTheLastUnit)
{
    auto head = NewHead();
    // The heading is set before the trailer is added because the new unit is placed straight
    // behind the last one at that moment.
    head->m_dHeading = GetParam().heading;
    CCenterBone* t = head->AddTrailer(10.0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(head->GetNext(), t);
    EXPECT_EQ(head->m_bHasFollower, 1);
    EXPECT_EQ(t->m_nIndex, 1);
    EXPECT_EQ(t->m_dWheelbase, 10.0);
    EXPECT_NEAR(t->m_ptFront.x, 0.0, 1e-12);
    EXPECT_NEAR(t->m_ptFront.y, 0.0, 1e-12);
    EXPECT_NEAR(t->m_ptRear.x, GetParam().rear.x, 1e-12);
    EXPECT_NEAR(t->m_ptRear.y, GetParam().rear.y, 1e-12);
    EXPECT_EQ(t->m_pOutBone->m_nAxleLineMode, AXLE_LINES_REAR);
    EXPECT_EQ(t->m_ptCouplingOffset, CDPoint(0, 0));
    // A name depends on the place in the chain: the same head was "単独車両" while alone and becomes
    // the tractor once something follows. The number in a follower's name equals its index, so the
    // head is not counted.
    EXPECT_EQ(head->GetUnitName(), "トラクタ部");
    EXPECT_EQ(t->GetUnitName(), "後続 1台目:トレーラ");
}

INSTANTIATE_TEST_SUITE_P(Headings, AddTrailerTest,
                         ::testing::Values(TrailerCase{0.0, {0, -10}}, TrailerCase{kPi / 2, {10, 0}}));

TEST(UnitChain, DollyAndItsTrailerAreNamedByPosition)
{
    auto head = NewHead();
    CCenterBone* d = head->AddDolly();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_dWheelbase, 1.5);
    // The offset belongs to the towing unit and places whatever is hung behind it. The dolly
    // itself still starts at the head's rear axle, which is why its own rear lies at -1.5 and not
    // at -1.2.
    EXPECT_EQ(d->m_ptCouplingOffset, CDPoint(0, 0.3));
    EXPECT_EQ(d->m_bDolly, 1);
    const COutBone& o = *d->m_pOutBone;
    EXPECT_EQ(o.m_dTrack, 2.5);
    // One sum covers four overhangs; it shows them all to be zero as long as none is negative.
    EXPECT_EQ(o.m_dFrontOverhang + o.m_dRearOverhang + o.m_dLeftOverhang + o.m_dRightOverhang, 0.0);
    EXPECT_EQ(o.m_nAxleLineMode, AXLE_LINES_NONE);
    EXPECT_NEAR(d->m_ptRear.y, -1.5, 1e-12);
    CCenterBone* t = head->GetLastUnit()->AddTrailer(8.0);
    EXPECT_EQ(d->GetUnitName(), "後続 1台目:ドーリ");
    EXPECT_EQ(t->GetUnitName(), "後続 2台目:トレーラ");
    std::vector<CCenterBone*> units;
    head->CollectUnits(units);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[2], t);
}

// A head without rear overhang is given one of 2.0, and the pivot moves back by the same amount.
// An overhang that is already there, such as 0.3, is kept and the pivot offset stays zero.
struct PoleCase {
    double rearOverhang;
    double expectOverhang;
    CDPoint expectPivot;
};

void PrintTo(const PoleCase& c, std::ostream* os) { *os << "rear overhang " << c.rearOverhang; }

class BuildPoleTrailerTest : public ::testing::TestWithParam<PoleCase> {};

TEST_P(BuildPoleTrailerTest, PartsNamesAndPivot)
{
    auto head = NewHead();
    // This must precede BuildPoleTrailer, which reads the overhang to decide on the pivot.
    head->m_pOutBone->m_dRearOverhang = GetParam().rearOverhang;
    ASSERT_TRUE(head->BuildPoleTrailer(16.0, 3.0));
    EXPECT_EQ(head->m_pOutBone->m_dRearOverhang, GetParam().expectOverhang);
    EXPECT_EQ(head->m_ptPolePivotOffset, GetParam().expectPivot);
    EXPECT_EQ(head->m_pOutBone->m_nAxleLineMode, AXLE_LINES_FRONT_REAR);
    CCenterBone* bed = head->GetNext();
    CCenterBone* trailer = bed->GetNext();
    EXPECT_EQ(head->GetUnitName(), "トラクタ部");
    EXPECT_EQ(bed->GetUnitName(), "荷台部");
    EXPECT_EQ(trailer->GetUnitName(), "トレーラ部");
    EXPECT_EQ(bed->m_dWheelbase, 16.0);
    EXPECT_EQ(trailer->m_dWheelbase, 3.0);
    EXPECT_EQ(bed->m_crColor, platform::MakeRGB(255, 0, 0));
    EXPECT_EQ(bed->m_nCadColor, 1);
    EXPECT_EQ(bed->m_pOutBone->m_nAxleLineMode, AXLE_LINES_NONE);
    EXPECT_EQ(trailer->m_crColor, platform::MakeRGB(0, 0, 255));
    EXPECT_EQ(trailer->m_pOutBone->m_nAxleLineMode, AXLE_LINES_REAR);
    for (CCenterBone* u = head.get(); u; u = u->GetNext()) EXPECT_EQ(u->m_bInPoleChain, 1);

    // Keeping one unit must also undo the pole trailer marks on the head, or it would go on being
    // named and treated as a tractor. The pointers bed and trailer are not to be used from here
    // on.
    head->TruncateChain(1);
    EXPECT_EQ(head->GetNext(), nullptr);
    EXPECT_EQ(head->m_bHasFollower, 0);
    EXPECT_EQ(head->m_bPoleTrailer, 0);
    EXPECT_EQ(head->m_bInPoleChain, 0);
    EXPECT_EQ(head->GetUnitName(), "単独車両");
}

INSTANTIATE_TEST_SUITE_P(Overhangs, BuildPoleTrailerTest,
                         ::testing::Values(PoleCase{0.0, 2.0, {0, -2.0}}, PoleCase{0.3, 0.3, {0, 0}}));

TEST(UnitChain, AddingBehindAUnitThatLeadsGoesToTheEnd)
{
    auto head = NewHead();
    CCenterBone* first = head->AddTrailer(9.0);
    CCenterBone* second = head->AddTrailer(7.0); // the head already leads: no unit is dropped
    EXPECT_EQ(head->CountUnits(), 3);
    EXPECT_EQ(first->GetNext(), second);
    EXPECT_EQ(second->m_nIndex, 2);
    // With no coupling offset the second trailer's front sits on the first one's rear axle: -9 - 7
    // = -16.
    EXPECT_NEAR(second->m_ptRear.y, first->m_ptRear.y - 7.0, 1e-12);
}

TEST(UnitChain, TruncateOutsideTheChainChangesNothing)
{
    // Zero would drop the head itself, 3 is the present length and 5 lies beyond it; the pole
    // trailer mark must survive all three calls.
    for (int keep : {0, 3, 5}) {
        auto head = NewHead();
        head->BuildPoleTrailer(16.0, 3.0);
        head->TruncateChain(keep);
        EXPECT_EQ(head->CountUnits(), 3) << keep;
        EXPECT_EQ(head->m_bPoleTrailer, 1) << keep;
    }
    auto head = NewHead();
    head->AddTrailer(9.0);
    head->GetLastUnit()->AddTrailer(9.0);
    head->TruncateChain(2);
    EXPECT_EQ(head->CountUnits(), 2);
    EXPECT_EQ(head->GetNext()->m_bHasFollower, 0);
}

TEST(UnitChain, WheelbaseOfZeroOrLessIsRefused)
{
    auto head = NewHead();
    // NaN needs its own place in the list: a bare test for "zero or less" is false for it and
    // would let it through, and infinity is greater than zero.
    for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        EXPECT_EQ(head->AddTrailer(bad), nullptr) << bad;
        EXPECT_FALSE(head->SetWheelbase(bad)) << bad;
        EXPECT_FALSE(head->BuildPoleTrailer(bad, 3.0)) << bad;
        EXPECT_FALSE(IsValidWheelbase(bad)) << bad;
    }
    // The refused calls must leave nothing half built: still one unit, with its old wheelbase.
    EXPECT_EQ(head->CountUnits(), 1);
    EXPECT_EQ(head->m_dWheelbase, 5.0);
    EXPECT_TRUE(head->SetWheelbase(4.2));
    EXPECT_EQ(head->m_dWheelbase, 4.2);

    // A chain that came from elsewhere (a document) is checked as a whole.
    head->AddTrailer(9.0);
    EXPECT_TRUE(head->ValidateChain());
    // Writing the field directly bypasses the check in SetWheelbase, as loaded data might.
    // ValidateChain then hands back the index of the offending unit, here 1 for the trailer.
    head->GetNext()->m_dWheelbase = 0.0;
    int bad = -1;
    EXPECT_FALSE(head->ValidateChain(&bad));
    EXPECT_EQ(bad, 1);
}

TEST(UnitChain, FollowMethodIsBoundOnEveryUnit)
{
    auto head = NewHead();
    head->AddTrailer(9.0);
    head->GetLastUnit()->AddDolly();
    head->SetFollowMethod(FOLLOW_JASO_B);
    for (CCenterBone* u = head.get(); u; u = u->GetNext()) {
        EXPECT_EQ(u->GetFollowMethod(), FOLLOW_JASO_B);
        EXPECT_EQ(u->m_pfnFollow, &FollowJasoB);
    }
    // The number is stored as given even though it differs from the bound function's own constant;
    // the pointer must still be FollowJasoB, as after the call before.
    head->SetFollowMethod(7);
    for (CCenterBone* u = head.get(); u; u = u->GetNext()) {
        EXPECT_EQ(u->GetFollowMethod(), 7);
        EXPECT_EQ(u->m_pfnFollow, &FollowJasoB);
    }
}

// Angles are held within pi/4, 45 degrees, to either side: 1.0 is stored as 0.785 and -2.0 as
// -0.785, while values inside the range and the limit itself pass unchanged.
struct SteerCase {
    double in, stored;
};

void PrintTo(const SteerCase& c, std::ostream* os) { *os << "steer " << c.in; }

class SetSteerTest : public ::testing::TestWithParam<SteerCase> {};

TEST_P(SetSteerTest, LimitedToAQuarterTurn)
{
    CCenterBone u;
    u.m_dSteer = 0.25;
    // SetSteer returns the angle that was in force before the call, not the one it has just
    // stored.
    EXPECT_EQ(u.SetSteer(GetParam().in), 0.25);
    EXPECT_EQ(u.m_dSteer, GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Angles, SetSteerTest,
                         ::testing::Values(SteerCase{1.0, kPi / 4}, SteerCase{-2.0, -kPi / 4},
                                           SteerCase{0.5, 0.5}, SteerCase{kPi / 4, kPi / 4},
                                           SteerCase{0.0, 0.0}));

TEST(UnitChain, SteadySteeringAngle)
{
    CCenterBone u;
    // The angle is asin(wheelbase / |radius|): 5 / 10 = 0.5 gives 30 degrees, and the sign of the
    // radius plays no part.
    EXPECT_NEAR(u.CalcSteerAngle(10.0), std::asin(0.5), 1e-15);
    EXPECT_NEAR(u.CalcSteerAngle(-10.0), std::asin(0.5), 1e-15);
    // No steady circle below the wheelbase: the angle ends at a right angle, never NaN.
    EXPECT_EQ(u.CalcSteerAngle(3.0), kPi / 2);
    EXPECT_EQ(u.CalcSteerAngle(0.0), kPi / 2);
}

TEST(UnitChain, Lengths)
{
    auto head = NewHead();
    // A unit's length is front overhang, wheelbase and rear overhang: 0.3 + 5.0 + 0.3.
    EXPECT_DOUBLE_EQ(head->GetCombinationLength(), 5.6);
    EXPECT_DOUBLE_EQ(head->GetUnitLength(), 5.6);
    head->m_ptCouplingOffset = CDPoint(0, 0.5);
    head->AddTrailer(10.0);
    // The coupling 0.5 ahead of the rear axle shortens the whole: 0.3 + 5.0 - 0.5 + 10.0 + 0.3 =
    // 15.1. The total of unit lengths ignores that overlap.
    EXPECT_DOUBLE_EQ(head->GetCombinationLength(), 15.1);
    EXPECT_DOUBLE_EQ(head->GetTotalUnitLength(), 5.6 + 10.6);
}

// With r = rear overhang + coupling offset, the limit is sqrt(bed^2 - r^2). Here r is 3, 3 and 4:
// 25 - 9 gives 4, 9 - 9 gives 0, and 9 - 16 is negative, so there is no limit at all.
struct PoleLimitCase {
    double rearOverhang, couplingY, bed, limit;
};

void PrintTo(const PoleLimitCase& c, std::ostream* os)
{
    *os << "Ub " << c.rearOverhang << " coupling " << c.couplingY << " bed " << c.bed;
}

class PoleLimitTest : public ::testing::TestWithParam<PoleLimitCase> {};

TEST_P(PoleLimitTest, NeverNaN)
{
    auto head = NewHead();
    ASSERT_TRUE(head->BuildPoleTrailer(GetParam().bed, 3.0));
    // Set after the build, which may change the overhang itself; CalcPoleLimit must then run again
    // to see the new values.
    head->m_pOutBone->m_dRearOverhang = GetParam().rearOverhang;
    head->m_ptCouplingOffset.y = GetParam().couplingY;
    head->CalcPoleLimit();
    EXPECT_FALSE(std::isnan(head->m_dPoleLimit));
    EXPECT_DOUBLE_EQ(head->m_dPoleLimit, GetParam().limit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoleLimitTest,
    ::testing::Values(PoleLimitCase{2.0, 1.0, 5.0, 4.0},          // sqrt(25 - 9)
                      PoleLimitCase{2.0, 1.0, 3.0, 0.0},          // at a right angle only on the pivot
                      PoleLimitCase{2.0, 2.0, 3.0, DBL_MAX}));    // never at a right angle

TEST(UnitChain, PoleWatchOnlyOnAPoleTrailerAndFreshEveryRun)
{
    auto single = NewHead();
    single->SetPoleMonitor(true);
    EXPECT_EQ(single->GetRunState()->m_bPoleMonitor, 0);

    auto head = NewHead();
    head->BuildPoleTrailer(16.0, 3.0);
    head->SetPoleMonitor(true);
    EXPECT_EQ(head->GetRunState()->m_bPoleMonitor, 1);
    head->GetRunState()->m_bPoleOk = 0; // exceeded in an earlier run
    // BeginRun clears the verdict of the previous run; otherwise one excess would mark all later
    // runs as failed.
    head->BeginRun();
    EXPECT_TRUE(head->PoleOk());
    EXPECT_DOUBLE_EQ(head->m_dPoleLimit, std::sqrt(16.0 * 16.0 - 0.3 * 0.3));
}

TEST(UnitChain, DirectionSignReachesEveryUnit)
{
    auto head = NewHead();
    head->AddDolly();
    head->GetLastUnit()->AddTrailer(9.0);
    head->SetDirectionSign(false);
    for (CCenterBone* u = head.get(); u; u = u->GetNext()) EXPECT_EQ(u->GetRunState()->GetSign(), -1.0);
    head->SetDirectionSign(true);
    for (CCenterBone* u = head.get(); u; u = u->GetNext()) EXPECT_EQ(u->GetRunState()->GetSign(), 1.0);
}

TEST(UnitChain, Loads)
{
    auto head = NewHead();
    CLuggage* first = head->AddLuggage();
    head->AddLuggage();
    ASSERT_NE(first->m_pTraceLines, nullptr);
    // Two loads have the indices 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(head->RemoveLuggage(2));
    EXPECT_FALSE(head->RemoveLuggage(-1));
    EXPECT_TRUE(head->RemoveLuggage(1));
    ASSERT_EQ(head->m_luggage.size(), 1u);
    EXPECT_EQ(head->m_luggage[0].get(), first);
    head->DeleteAllLuggage();
    EXPECT_TRUE(head->m_luggage.empty());
    // Both calls have no result to check here; they must simply cope with an empty list.
    head->RefreshAllLuggage();
    head->RecordSnapshot();
}

// New units are drawable without a rebuild: a new case runs at once.
TEST(UnitChain, NewUnitsComeWithTheirOutlines)
{
    auto head = NewHead();
    EXPECT_EQ(head->GetVehiclePoint(6), CDPoint(1.25, 5.3));
    CCenterBone* t = head->AddTrailer(10.0);
    EXPECT_EQ(t->GetVehiclePoint(0), CDPoint(-1.25, 10.3));
    // The head already leads, so the dolly lands behind the trailer.
    CCenterBone* d = head->AddDolly();
    const COutBone& o = *d->m_pOutBone;
    EXPECT_EQ(o.m_pLeftSide->p1, CDPoint(0, 1.5));   // the drawbar's tip at the coupling
    EXPECT_EQ(o.m_pRightSide->p2, CDPoint(1.25, 0)); // track 2.5
    auto pole = NewHead();
    pole->m_pOutBone->m_dRearOverhang = 0.0;
    ASSERT_TRUE(pole->BuildPoleTrailer(16.0, 3.0));
    EXPECT_EQ(pole->GetVehiclePoint(5), CDPoint(0, -2.0)); // the rear overhang it was given
    // The bed's front edge lies 2 ahead of its front point: 16 + 2 = 18.
    EXPECT_EQ(pole->GetNext()->GetVehiclePoint(3), CDPoint(0, 18.0));
}

// Codes run front, middle, rear down the left side, then the centre line, then the right side. The
// middle codes 1 and 7 give the origin instead of a point on the side, and so does 9, which is
// outside the range.
TEST(UnitChain, VehiclePoints)
{
    auto head = NewHead();
    head->RebuildOutlines();
    const struct {
        int code;
        CDPoint p;
    } cases[] = {{0, {-1.25, 5.3}}, {1, {0, 0}}, {2, {-1.25, -0.3}}, {3, {0, 5.3}}, {4, {0, 0}},
                 {5, {0, -0.3}},    {6, {1.25, 5.3}}, {7, {0, 0}},   {8, {1.25, -0.3}}, {9, {0, 0}}};
    for (const auto& c : cases) {
        const CDPoint p = head->GetVehiclePoint(c.code);
        EXPECT_NEAR(p.x, c.p.x, 1e-12) << c.code;
        EXPECT_NEAR(p.y, c.p.y, 1e-12) << c.code;
    }
}

} // namespace
