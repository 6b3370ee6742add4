/*
 * Checks the logic behind the simple-turn page and the check boxes of the drawing page without a
 * window. A Page bundles a vehicle, a data block and the logic bound to that block; tests write
 * into the block as a control would, call the logic, and read block, vehicle and logic back. Do()
 * replays single user actions with their calls in the needed order, and the parameterised suite
 * chains them to show how the angle parts shift while the total stays put. Messages land in a
 * scripted services object that lives as long as its scope, so their text and number can be
 * compared.
 */
#include "model/condition_pages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "model/center_bone.h"
#include "model/out_bone.h"
#include "platform/user_services.h"

namespace {

// Pi / 180: multiplying turns degrees into radians, and dividing turns them back, as kSteer25
// does.
constexpr double kDeg = 0.017453292519943295;

// The default single vehicle: wheelbase 5.0.
std::unique_ptr<CCenterBone> Vehicle()
{
    auto car = std::make_unique<CCenterBone>();
    car->CreateMembers(true);
    return car;
}

// Ro at which the default vehicle steers by the given angle.
double RoForSteer(double degrees) { return 5.0 / std::sin(degrees * kDeg); }

// A page block as the manager fills it, Ro of kind Ro, the parts 30/30/30.
struct Page {
    // Members are built from top to bottom and logic is constructed from data, so data has to
    // stand above it. Tests write to data later and expect logic to see it, which ties the two
    // together for the life of the Page.
    std::unique_ptr<CCenterBone> car = Vehicle();
    SimpleTurnPageData data;
    CSimpleTurnPageLogic logic{data};

    explicit Page(double ro = RoForSteer(20.0))
    {
        // Vehicle and radius go in before OnInit(), so the logic starts from a filled block. The
        // block holds a raw pointer; car keeps the ownership.
        data.m_pCar = car.get();
        data.m_nRadiusKind = 3;
        data.m_dRadius = ro;
        logic.OnInit();
    }
    // Writes the block and nothing else. For the stored total to follow, a test calls
    // OnAngleEdited() afterwards; CalcTotalAngle() needs no such call because it works from the
    // block.
    void Angles(double conv, double arc, double div)
    {
        data.m_dConvergeAngle = conv;
        data.m_dArcAngle = arc;
        data.m_dDivergeAngle = div;
    }
};

TEST(SimpleTurnPage, DefaultsOfTheBlock)
{
    // No vehicle is set and OnInit() is not called, so these are the values from construction
    // alone.
    SimpleTurnPageData d;
    CSimpleTurnPageLogic logic(d);
    EXPECT_EQ(d.m_dConvergeAngle, 30.0);
    EXPECT_EQ(d.m_dArcAngle, 30.0);
    EXPECT_EQ(d.m_dDivergeAngle, 30.0);
    EXPECT_EQ(logic.CalcTotalAngle(), 90.0);
    EXPECT_EQ(d.m_dRadius, 10.0);
    EXPECT_EQ(d.m_nRadiusKind, 3);
    EXPECT_EQ(d.m_dStraightBefore, 10.0);
    EXPECT_EQ(d.m_dStraightAfter, 2.0);
    EXPECT_EQ(d.m_dHeading, 0.0);
    EXPECT_EQ(d.m_dStartX, 0.0);
    EXPECT_EQ(d.m_dStartY, 0.0);
    EXPECT_EQ(d.m_nStartMethod, 0);
    EXPECT_EQ(d.m_nEndMethod, 0);
    EXPECT_EQ(d.m_nTurnDirection, 0);
    EXPECT_EQ(d.m_bAutoStraights, 0);
}

TEST(SimpleTurnPage, TotalAngleAndLabels)
{
    struct Case {
        int start, end;
        double total;
        const char *conv, *div, *sign;
        bool convEnabled, divEnabled;
    };
    // The four combinations of start and end method. The end method alone changes the sign: 10 +
    // 20 + 40 = 70 with a normal end, 10 + 20 - 40 = -10 with stop-and-steer, and the negative sum
    // is returned as it is. Each method also picks the label of its part and disables the input
    // when the part is a tyre angle.
    const Case cases[] = {
        {0, 0, 10 + 20 + 40, "クロソイド収束部", "クロソイド発散部", "+", true, true},
        {1, 0, 10 + 20 + 40, "初期タイヤ角", "クロソイド発散部", "+", false, true},
        {0, 1, 10 + 20 - 40, "クロソイド収束部", "切り返しタイヤ角", "-", true, false},
        {1, 1, 10 + 20 - 40, "初期タイヤ角", "切り返しタイヤ角", "-", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << c.end);
        Page p;
        p.Angles(10.0, 20.0, 40.0);
        p.data.m_nStartMethod = c.start;
        p.data.m_nEndMethod = c.end;
        EXPECT_EQ(p.logic.CalcTotalAngle(), c.total);
        EXPECT_STREQ(p.logic.ConvergeLabel(), c.conv);
        EXPECT_STREQ(p.logic.DivergeLabel(), c.div);
        EXPECT_STREQ(p.logic.SignLabel(), c.sign);
        EXPECT_EQ(p.logic.ConvergeEnabled(), c.convEnabled);
        EXPECT_EQ(p.logic.DivergeEnabled(), c.divEnabled);
    }
}

// One user action on the page, as the widget drives the logic.
enum class Action { StartStop, StartNormal, EndStop, EndNormal, Radius, TypeConverge40, TypeArc50 };

void Do(Page& p, Action a)
{
    switch (a) {
    case Action::StartStop:
    case Action::StartNormal:
        // This call comes while the block still holds the old method and the old angle. The
        // round-trip cases rest on it: once rebalancing has put the steady steer into the run-in,
        // going back to normal must bring back the user's own value.
        p.logic.BeforeStartMethodChange();
        p.data.m_nStartMethod = a == Action::StartStop ? 1 : 0;
        p.logic.RebalanceAngles();
        break;
    case Action::EndStop:
    case Action::EndNormal:
        p.logic.BeforeEndMethodChange();
        p.data.m_nEndMethod = a == Action::EndStop ? 1 : 0;
        p.logic.RebalanceAngles();
        break;
    case Action::Radius:
        p.data.m_dRadius = RoForSteer(25.0);
        // A refused radius must not reach the rebalancing. Here Ro is about 11.83, above the
        // wheelbase, so the check passes.
        if (p.logic.CheckRadius()) p.logic.RebalanceAngles();
        break;
    case Action::TypeConverge40:
        p.data.m_dConvergeAngle = 40.0;
        // A typed angle makes a new total from the parts as they stand; the arc is not adjusted.
        // 40 + 30 + 30 becomes 100.
        p.logic.OnAngleEdited();
        break;
    case Action::TypeArc50:
        p.data.m_dArcAngle = 50.0;
        p.logic.OnAngleEdited();
        break;
    }
}

struct RebalanceCase {
    const char* name;
    std::vector<Action> actions;
    double conv, arc, div, total;
};

class SimpleTurnRebalance : public ::testing::TestWithParam<RebalanceCase> {};

// Start 30/30/30 (total 90) with a steady steering angle of 20 degrees.
TEST_P(SimpleTurnRebalance, KeepsTheTotalTheUserMade)
{
    const RebalanceCase& c = GetParam();
    platform::ScopedScriptedServices ui;
    Page p;
    for (Action a : c.actions) Do(p, a);
    EXPECT_NEAR(p.data.m_dConvergeAngle, c.conv, 1e-9);
    EXPECT_NEAR(p.data.m_dArcAngle, c.arc, 1e-9);
    EXPECT_NEAR(p.data.m_dDivergeAngle, c.div, 1e-9);
    // The total held by the logic and the sum of the parts must agree, because the next rebalance
    // works from the held one.
    EXPECT_NEAR(p.logic.m_dTotalAngle, c.total, 1e-9);
    EXPECT_NEAR(p.logic.CalcTotalAngle(), c.total, 1e-9);
    EXPECT_TRUE(ui.messages.empty());
}

// The steer angle computed back from Ro, 25 degrees up to rounding.
const double kSteer25 = std::asin(5.0 / RoForSteer(25.0)) / kDeg;

// Under stop-and-steer a part takes the steady steer and the arc absorbs the difference. EndStop:
// 30 + arc - 20 = 90 gives 80. StartStop: 20 + arc + 30 = 90 gives 40. Typing 50 after EndStop
// makes the total 30 + 50 - 20 = 60; the new radius then gives 30 + 55 - 25, while a return to the
// normal end restores 30 and leaves 0 for the arc. Googletest needs the case names to be unique
// and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimpleTurnRebalance,
    ::testing::Values(RebalanceCase{"EndStopAndSteer", {Action::EndStop}, 30, 80, 20, 90},
                      RebalanceCase{"StartStopAndSteer", {Action::StartStop}, 20, 40, 30, 90},
                      RebalanceCase{"StartBackToNormal", {Action::StartStop, Action::StartNormal}, 30, 30, 30, 90},
                      RebalanceCase{"RadiusWithBothNormal", {Action::Radius}, 30, 30, 30, 90},
                      // Typed angles are what a later change rebalances from.
                      RebalanceCase{"TypedRunInSurvivesARadiusChange",
                                    {Action::TypeConverge40, Action::Radius},
                                    40,
                                    30,
                                    30,
                                    100},
                      RebalanceCase{"TypedRunInSurvivesAMethodRoundTrip",
                                    {Action::TypeConverge40, Action::StartStop, Action::StartNormal},
                                    40,
                                    30,
                                    30,
                                    100},
                      RebalanceCase{"TypedArcWhileStopAndSteerKeepsItsTotal",
                                    {Action::EndStop, Action::TypeArc50, Action::Radius},
                                    30,
                                    50 - 20 + kSteer25,
                                    kSteer25,
                                    60},
                      RebalanceCase{"TypedArcThenEndBackToNormal",
                                    {Action::EndStop, Action::TypeArc50, Action::EndNormal},
                                    30,
                                    0,
                                    30,
                                    60}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimpleTurnPage, NegativeArcIsRefusedAndChangesNoAngle)
{
    platform::ScopedScriptedServices ui;
    Page p;
    p.Angles(10.0, 0.0, 10.0);
    p.logic.OnAngleEdited(); // total 20
    p.logic.BeforeStartMethodChange();
    p.data.m_nStartMethod = 1; // 20 - 20 - 10 < 0
    EXPECT_EQ(p.logic.RebalanceAngles(), CSimpleTurnPageLogic::Rebalance::ArcNegative);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "単純旋回部の角度を大きくしてください");
    // The run-in would have become the steer of 20 and the arc -10; none of that may reach the
    // block.
    EXPECT_EQ(p.data.m_dConvergeAngle, 10.0);
    EXPECT_EQ(p.data.m_dArcAngle, 0.0);
    EXPECT_EQ(p.data.m_dDivergeAngle, 10.0);
    EXPECT_EQ(p.data.m_nStartMethod, 1); // the new method as read
}

TEST(SimpleTurnPage, RadiusCheckWritesTheHeadAndRefusesTooSmall)
{
    platform::ScopedScriptedServices ui;
    Page p;
    p.data.m_nRadiusKind = 3;
    p.data.m_dRadius = 12.0;
    EXPECT_TRUE(p.logic.CheckRadius());
    EXPECT_DOUBLE_EQ(p.logic.m_dFrontAxleRadius, 12.0);
    EXPECT_EQ(p.car->m_dTurnRadius, 12.0);

    // Ro equal to the wheelbase would need sin(steer) = 1, so the limit itself is refused. The
    // vehicle still receives the 5.0, while the logic's own radius drops to 0.
    p.data.m_dRadius = 5.0;
    EXPECT_FALSE(p.logic.CheckRadius());
    EXPECT_EQ(p.logic.m_dFrontAxleRadius, 0.0);
    EXPECT_EQ(p.car->m_dTurnRadius, 5.0);
    // RebalanceAngles() checks the radius itself and reports it again, hence the same message
    // twice.
    EXPECT_EQ(p.logic.RebalanceAngles(), CSimpleTurnPageLogic::Rebalance::RadiusRefused);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"回転半径が小さすぎます", "回転半径が小さすぎます"}));
    EXPECT_EQ(p.data.m_dArcAngle, 30.0);
}

TEST(SimpleTurnPage, LeavingNeedsATurnAndARadius)
{
    struct Case {
        double conv, arc, div, radius;
        bool leaves;
        const char* message;
    };
    // A part may be zero as long as the sum is a turn: 0 + 10 + 20 passes, 0 + 0 + 0 does not. A
    // radius of 4.0 is below the wheelbase. A null message means that leaving is silent.
    const Case cases[] = {
        {30, 30, 30, 10.0, true, nullptr},
        {0, 0, 0, 10.0, false, "旋回角が異常です"},
        {0, 10, 20, 10.0, true, nullptr},
        {30, 30, 30, 4.0, false, "回転半径が小さすぎます"},
    };
    for (const Case& c : cases) {
        platform::ScopedScriptedServices ui;
        Page p;
        p.Angles(c.conv, c.arc, c.div);
        p.data.m_dRadius = c.radius;
        EXPECT_EQ(p.logic.CanLeave(), c.leaves);
        if (c.message)
            EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(ui.messages.empty());
    }
    // A stop-and-steer end subtracts its part: 0 + 10 - 20 is no turn.
    platform::ScopedScriptedServices ui;
    Page p;
    p.Angles(0, 10, 20);
    p.data.m_nEndMethod = 1;
    EXPECT_FALSE(p.logic.CanLeave());
}

TEST(SimpleTurnPage, AutomaticStraightsFromTheVehicleLengths)
{
    Page p;
    p.car->AddTrailer(10.0);
    p.data.m_dStraightBefore = 1.0;
    p.data.m_dStraightAfter = 2.0;
    p.logic.ApplyAutoStraights();
    EXPECT_EQ(p.data.m_dStraightBefore, 1.0); // box clear: nothing changes
    EXPECT_TRUE(p.logic.StraightsEnabled());

    p.data.m_bAutoStraights = 1;
    p.logic.ApplyAutoStraights();
    // The straight before the turn takes the length of the front unit, wheelbase 5.0 plus an
    // overhang of 0.3 at both ends. The one after it takes the whole combination, trailer
    // included.
    EXPECT_DOUBLE_EQ(p.data.m_dStraightBefore, 5.6);
    EXPECT_DOUBLE_EQ(p.data.m_dStraightAfter, p.car->GetCombinationLength());
    EXPECT_FALSE(p.logic.StraightsEnabled());

    p.data.m_bAutoStraights = 0; // clearing keeps the values
    p.logic.ApplyAutoStraights();
    EXPECT_DOUBLE_EQ(p.data.m_dStraightBefore, 5.6);
    EXPECT_TRUE(p.logic.StraightsEnabled());
}

TEST(SimpleTurnPage, ImportedOutlineIsSeen)
{
    Page p;
    EXPECT_FALSE(p.logic.ImportedOutline());
    p.car->m_pOutBone->m_bImported = 1;
    EXPECT_TRUE(p.logic.ImportedOutline());
}

TEST(DrawingPage, NoticesOfTheCheckBoxes)
{
    platform::ScopedScriptedServices ui;
    DrawingPageData d;
    EXPECT_TRUE(drawingpage::OnCalcRequiredWidthClicked(d, true));
    EXPECT_EQ(d.m_bCalcRequiredWidth, 1);
    EXPECT_FALSE(drawingpage::OnCalcRequiredWidthClicked(d, false));
    EXPECT_EQ(d.m_bCalcRequiredWidth, 0);
    // Ticking a box brings up its notice and clearing it does not, while the steer-increment box
    // reports on both clicks: six clicks give four messages.
    drawingpage::OnDrawRadiusCirclesClicked(true);
    drawingpage::OnDrawRadiusCirclesClicked(false);
    drawingpage::OnShowSteerIncrementsClicked();
    drawingpage::OnShowSteerIncrementsClicked();
    EXPECT_EQ(ui.messages,
              (std::vector<std::string>{"ポールトレーラ及びドーリが含まれている連結状態の場合は正確に描画されません",
                                        "ポールトレーラ及びドーリが含まれている連結状態の場合\n「最内車軸半径」は正確に描画されません",
                                        "現在この機能は開発中です", "現在この機能は開発中です"}));
    // OnOK() clears the flag even when the block arrives with it set.
    d.m_bShowSteerIncrements = 1;
    drawingpage::OnOK(d);
    EXPECT_EQ(d.m_bShowSteerIncrements, 0);
}

} // namespace
