/*
 * Runs the manager's two condition dialogs, simple turn and continuous turn, with a scripted hook
 * in place of the window. The manager fills a sheet block from its own fields and from App(),
 * hands it to the hook, and on OK checks the edited block and takes it over. FakeSheet keeps a
 * copy of what was filled in and lets a lambda act as the user. Hook, trace weight and last page
 * live in the global context, so an AppReset opens each test. Covered are both directions of the
 * copy, radius conversion, refusal, Cancel, and edits made directly on the vehicle chain.
 */
#include "model/condition_sheets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "model/app_context.h"
#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/out_bone.h"
#include "model/radius_formula.h"
#include "platform/user_services.h"

namespace {

// A sheet that the test scripts: what the pages would do, and OK or Cancel.
class FakeSheet : public IConditionSheetHook {
public:
    std::function<bool(ConditionSheetData&)> pages; // returns OK
    int runs = 0;
    ConditionSheetData given; // the blocks as the manager filled them

    // Registering here and clearing in the destructor ties the hook to the test's scope, so App()
    // keeps no pointer to a dead sheet. The destructor sets null rather than an earlier hook, so
    // two sheets must not overlap; the refusal test closes its first one in a block of its own for
    // that reason.
    FakeSheet() { App().m_pConditionSheets = this; }
    ~FakeSheet() override { App().m_pConditionSheets = nullptr; }

    bool RunConditionSheet(ConditionSheetData& sheet) override
    {
        ++runs;
        // Copied before the lambda edits the block, so given shows the manager's filling alone.
        // Pointers inside are copied as pointers, and what they lead to can still change later.
        // Without a lambda the sheet counts as confirmed with nothing edited.
        given = sheet;
        return pages ? pages(sheet) : true;
    }
};

// The default single vehicle (a = 5.0, W = 1.9, overhangs 0.3) on the default road.
std::unique_ptr<CLocusManeger> Manager()
{
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    return m;
}

// Copies the global context and puts it back when the scope ends. It has to be declared before
// FakeSheet, so that it is destroyed after the sheet has cleared its hook.
struct AppReset {
    AppContext saved = App();
    ~AppReset() { App() = saved; }
};

double RadiusOfKind(const CLocusManeger& m, int kind, double ro)
{
    // Works out the expected radius from Ro with the formula class. EXPECT_TRUE is used because
    // the ASSERT macros need a function that returns void; a failed conversion is recorded and the
    // function goes on.
    CRadiusFormula f;
    EXPECT_TRUE(f.Compute(RK_RO, ro, m.m_pCar->m_pOutBone.get()));
    return f.GetRadius(kind);
}

TEST(ConditionSheetsSimpleTurn, FieldsGoIntoThePageAndComeBack)
{
    AppReset app;
    platform::ScopedScriptedServices ui;
    auto m = Manager();
    // The angles, lengths and coordinates all differ from one another, so a mix-up such as run-in
    // with run-out shows.
    m->m_dHeading = 12.5;
    m->m_dConvergeAngle = 21.0;
    m->m_dDivergeAngle = 22.0;
    m->m_dArcAngle = 23.0;
    m->m_nRadiusKind = RK_RO;
    m->m_dRadius = 15.0;
    m->m_bAutoStraights = 0;
    m->m_dStraightBefore = 7.0;
    m->m_dStraightAfter = 8.0;
    m->m_ptStart = CDPoint(3.0, -4.0);
    m->m_dSense = -1.0;
    m->m_nStartMethod = 1;
    m->m_nEndMethod = 0;

    FakeSheet sheet;
    sheet.pages = [](ConditionSheetData& s) {
        // Each edit differs from what was stored, so a field that is not taken over keeps its old
        // value and fails below.
        SimpleTurnPageData& p = s.m_turn;
        p.m_dHeading = -45.0;
        p.m_dConvergeAngle = 10.0;
        p.m_dDivergeAngle = 11.0;
        p.m_dArcAngle = 40.0;
        p.m_dRadius = 12.0;
        p.m_dStraightBefore = 5.0;
        p.m_dStraightAfter = 6.0;
        p.m_dStartX = 100.0;
        p.m_dStartY = 200.0;
        p.m_nTurnDirection = 0;
        p.m_nStartMethod = 0;
        p.m_nEndMethod = 1;
        return true;
    };
    bool changed = false;
    ASSERT_TRUE(m->SetSimpleTurnConditions(&changed));
    EXPECT_TRUE(changed);
    EXPECT_TRUE(ui.messages.empty());

    const SimpleTurnPageData& in = sheet.given.m_turn;
    EXPECT_EQ(sheet.given.m_nKind, SHEET_SIMPLE_TURN);
    EXPECT_EQ(sheet.given.m_strCaption, "単純旋回の条件設定");
    EXPECT_EQ(in.m_pCar, m->m_pCar.get());
    EXPECT_EQ(in.m_dHeading, 12.5);
    EXPECT_EQ(in.m_dConvergeAngle, 21.0);
    EXPECT_EQ(in.m_dDivergeAngle, 22.0);
    EXPECT_EQ(in.m_dArcAngle, 23.0);
    EXPECT_EQ(in.m_nRadiusKind, RK_RO);
    // The radius passes through a conversion on its way to the page, so it is compared with a
    // tolerance where plain copies are compared exactly.
    EXPECT_NEAR(in.m_dRadius, 15.0, 1e-12);
    EXPECT_EQ(in.m_dStraightBefore, 7.0);
    EXPECT_EQ(in.m_dStraightAfter, 8.0);
    EXPECT_EQ(in.m_dStartX, 3.0);
    EXPECT_EQ(in.m_dStartY, -4.0);
    // A sense of -1 shows as direction 1; the page's direction 0 comes back below as a sense of
    // +1.
    EXPECT_EQ(in.m_nTurnDirection, 1);
    EXPECT_EQ(in.m_nStartMethod, 1);
    EXPECT_EQ(in.m_nEndMethod, 0);

    EXPECT_EQ(m->m_dHeading, -45.0);
    EXPECT_EQ(m->m_dConvergeAngle, 10.0);
    EXPECT_EQ(m->m_dDivergeAngle, 11.0);
    EXPECT_EQ(m->m_dArcAngle, 40.0);
    EXPECT_NEAR(m->m_dRadius, 12.0, 1e-12);
    // The head vehicle has a turn radius of its own, and after OK it must hold the same Ro as the
    // manager.
    EXPECT_NEAR(m->m_pCar->m_dTurnRadius, 12.0, 1e-12);
    EXPECT_EQ(m->m_dStraightBefore, 5.0);
    EXPECT_EQ(m->m_dStraightAfter, 6.0);
    EXPECT_EQ(m->m_ptStart, CDPoint(100.0, 200.0));
    EXPECT_EQ(m->m_dSense, 1.0);
    EXPECT_EQ(m->m_nStartMethod, 0);
    EXPECT_EQ(m->m_nEndMethod, 1);
    // OK sets the mode and builds the turn path at once, without a call to Calculate().
    EXPECT_EQ(m->m_nLocusMode, LOCUS_SIMPLE_TURN);
    EXPECT_FALSE(m->m_pTurnPath->empty());
}

TEST(ConditionSheetsSimpleTurn, SenseShowsAsDirectionAndComesBackSigned)
{
    struct Case {
        double stored;
        int shown;
        double back;
    };
    // Exactly 1.0 shows as direction 0 and the other values as direction 1, even 1.0000001, so the
    // comparison has no tolerance. Confirming leaves a clean sign behind: 0.5 and 1.0000001 both
    // come back as -1.
    const Case cases[] = {{1.0, 0, 1.0}, {-1.0, 1, -1.0}, {0.5, 1, -1.0}, {1.0000001, 1, -1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        AppReset app;
        platform::ScopedScriptedServices ui;
        auto m = Manager();
        m->m_dSense = c.stored;
        FakeSheet sheet;
        ASSERT_TRUE(m->SetSimpleTurnConditions());
        EXPECT_EQ(sheet.given.m_turn.m_nTurnDirection, c.shown);
        EXPECT_EQ(m->m_dSense, c.back);
    }
}

// The stored Ro shows as the radius of the stored kind and comes back as Ro.
class ConditionSheetsRadiusKind : public ::testing::TestWithParam<int> {};

TEST_P(ConditionSheetsRadiusKind, RoRoundTripsThroughTheKind)
{
    AppReset app;
    platform::ScopedScriptedServices ui;
    auto m = Manager();
    m->m_nRadiusKind = GetParam();
    m->m_dRadius = 10.0;
    FakeSheet sheet;
    double shownTurnRadius = 0.0;
    sheet.pages = [&](ConditionSheetData& s) {
        // Has to be read while the sheet is open. The copy in given points to the same vehicle,
        // whose radius is Ro again by the time the call returns.
        shownTurnRadius = s.m_turn.m_pCar->m_dTurnRadius;
        return true;
    };
    ASSERT_TRUE(m->SetSimpleTurnConditions());
    const double shown = RadiusOfKind(*m, GetParam(), 10.0);
    // Exact equality works because both sides convert the same Ro of 10.0 with the same vehicle.
    // Coming back to Ro takes a second conversion, hence the tolerance further down.
    EXPECT_EQ(sheet.given.m_turn.m_dRadius, shown);
    EXPECT_EQ(shownTurnRadius, shown); // the head holds the page's kind while the sheet is open
    EXPECT_NEAR(m->m_dRadius, 10.0, 1e-9);
    EXPECT_NEAR(m->m_pCar->m_dTurnRadius, 10.0, 1e-9);
    EXPECT_EQ(m->m_nRadiusKind, GetParam());
}

// Subscripted with the kind itself, so the order has to follow the values of RK_RW to RK_RO.
const char* const kKindNames[] = {"Rw", "Rs", "Rc", "Ro"};

INSTANTIATE_TEST_SUITE_P(Kinds, ConditionSheetsRadiusKind, ::testing::Values(RK_RW, RK_RS, RK_RC, RK_RO),
                         [](const auto& info) { return std::string(kKindNames[info.param]); });

TEST(ConditionSheetsSimpleTurn, UnconvertibleStoredRoStillOpensTheSheetOnRo)
{
    AppReset app;
    platform::ScopedScriptedServices ui;
    auto m = Manager();
    m->m_nRadiusKind = RK_RW;
    m->m_dRadius = 5.0; // as long as the wheelbase: no inner radius
    FakeSheet sheet;
    sheet.pages = [](ConditionSheetData& s) {
        s.m_turn.m_dRadius = 9.0; // the user corrects it
        return true;
    };
    ASSERT_TRUE(m->SetSimpleTurnConditions());
    // The failed conversion must not keep the sheet shut, or the user could not correct the
    // radius. It opens once, with the stored 5.0 shown unconverted as Ro.
    EXPECT_EQ(sheet.runs, 1);
    ASSERT_EQ(ui.messages.size(), 1u);
    // With a start position of 0, rfind can match at the very beginning alone, which makes this a
    // starts-with test.
    EXPECT_EQ(ui.messages[0].rfind("条件エラー\n", 0), 0u);
    EXPECT_NE(ui.messages[0].find("Ro=5.000m"), std::string::npos);
    EXPECT_NE(ui.messages[0].find("前車軸中心半径(Ro)で表示"), std::string::npos);
    EXPECT_EQ(sheet.given.m_turn.m_nRadiusKind, RK_RO);
    EXPECT_EQ(sheet.given.m_turn.m_dRadius, 5.0);
    // The fallback kind stays after OK, so the 9.0 is kept as an Ro and not converted from the
    // earlier kind.
    EXPECT_EQ(m->m_nRadiusKind, RK_RO);
    EXPECT_NEAR(m->m_dRadius, 9.0, 1e-12);
}

TEST(ConditionSheetsSimpleTurn, AutomaticStraightsReplaceWhatThePageShowed)
{
    AppReset app;
    platform::ScopedScriptedServices ui;
    auto m = Manager();
    m->m_pCar->AddTrailer(10.0);
    m->m_pCar->RebuildOutlines();
    FakeSheet sheet;
    sheet.pages = [](ConditionSheetData& s) {
        // 99 and 98 are what the boxes hold. With the flag set, the take-over has to work the
        // lengths out from the vehicles and ignore both.
        s.m_turn.m_bAutoStraights = 1;
        s.m_turn.m_dStraightBefore = 99.0;
        s.m_turn.m_dStraightAfter = 98.0;
        return true;
    };
    ASSERT_TRUE(m->SetSimpleTurnConditions());
    EXPECT_EQ(m->m_bAutoStraights, 1);
    EXPECT_DOUBLE_EQ(m->m_dStraightBefore, m->m_pCar->GetUnitLength());
    EXPECT_DOUBLE_EQ(m->m_dStraightAfter, m->m_pCar->GetCombinationLength());
    // Guards the two checks above: if the lengths were equal, a swap of the two would pass.
    EXPECT_NE(m->m_dStraightAfter, m->m_dStraightBefore);
}

// Everything a refused take-over must leave as it was.
struct Conditions {
    // Of() fills the members by position, so its list must keep the order declared here, and a new
    // condition has to be added in both places. The values come from the manager, the head
    // vehicle, its run state and App(), because a take-over writes to all four.
    double heading, converge, diverge, arc, radius, before, after, sense, drawStep, runStep, turnRadius;
    int kind, mode, start, end, arrows, follow, trace;
    size_t pathPoints;

    static Conditions Of(const CLocusManeger& m)
    {
        return {m.m_dHeading,
                m.m_dConvergeAngle,
                m.m_dDivergeAngle,
                m.m_dArcAngle,
                m.m_dRadius,
                m.m_dStraightBefore,
                m.m_dStraightAfter,
                m.m_dSense,
                m.m_dDrawStep,
                m.m_pCar->GetRunState()->m_dDrawStep,
                m.m_pCar->m_dTurnRadius,
                m.m_nRadiusKind,
                m.m_nLocusMode,
                m.m_nStartMethod,
                m.m_nEndMethod,
                m.m_bShowArrows,
                m.m_pCar->GetFollowMethod(),
                App().m_iTraceWeight,
                m.m_pTurnPath->size()};
    }
    // Compares member by member and exactly, doubles included, since an untouched value has no
    // rounding to forgive.
    bool operator==(const Conditions&) const = default;
};

TEST(ConditionSheetsSimpleTurn, RefusedTakeOverChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(SimpleTurnPageData&)> edit;
        const char* message;
    };
    // One refusal comes from the radius and two from the angles. The angle messages name the part,
    // Kin for the run-in and Kout for the run-out, so the two cannot be confused.
    const Case cases[] = {
        {"radius too small for its kind", [](SimpleTurnPageData& p) { p.m_dRadius = 1.0; }, "条件エラー"},
        {"run-in beyond the generator", [](SimpleTurnPageData& p) { p.m_dConvergeAngle = 179.95; },
         "Kin:入力角エラー"},
        {"run-out beyond the generator", [](SimpleTurnPageData& p) { p.m_dDivergeAngle = 179.95; },
         "Kout:入力角エラー"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppReset app;
        platform::ScopedScriptedServices ui;
        auto m = Manager();
        // A simple turn computed before: its path must survive the refusal.
        {
            FakeSheet first;
            ASSERT_TRUE(m->SetSimpleTurnConditions());
        }
        ui.messages.clear();
        // Taken after the first confirmed sheet, because that one builds the path whose size is
        // compared later.
        const Conditions before = Conditions::Of(*m);
        ASSERT_GT(before.pathPoints, 0u);

        FakeSheet sheet;
        sheet.pages = [&](ConditionSheetData& s) {
            c.edit(s.m_turn);
            // These edits sit beside the bad one. Finding any of them afterwards in the manager,
            // the vehicle or App() would mean that writing had begun before the checks were
            // through.
            s.m_turn.m_dHeading = 33.0;
            s.m_drawing.m_dDrawStep = 2.0;
            s.m_drawing.m_bShowArrows = 0;
            s.m_drawing.m_nFollowMethod = FOLLOW_JASO_A;
            s.m_drawing.m_nTraceWeight = 3;
            return true;
        };
        // Starts as true, so the call has to write false on a refusal and not just leave the
        // variable alone.
        bool changed = true;
        EXPECT_FALSE(m->SetSimpleTurnConditions(&changed));
        EXPECT_FALSE(changed);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], c.message);
        EXPECT_TRUE(Conditions::Of(*m) == before);
    }
}

TEST(ConditionSheetsSimpleTurn, ConfirmedSheetComputesTheTurn)
{
    AppReset app;
    platform::ScopedScriptedServices ui;
    auto m = Manager();
    FakeSheet sheet;
    ASSERT_TRUE(m->SetSimpleTurnConditions());
    // The steps build on each other: the sheet sets the conditions, the road metafile is made
    // next, and the calculation comes last.
    ASSERT_TRUE(m->MakeRoadMetafile());
    EXPECT_TRUE(m->Calculate());
    EXPECT_EQ(m->m_bComputed, 1);
    EXPECT_TRUE(ui.messages.empty());
}

// Combination page and the pole-angle watch, both sheets.
struct PoleCase {
    const char* name;
    ConditionSheetKind kind;
    // True builds a pole trailer; false leaves the single vehicle, which has no pole angle to
    // watch.
    bool poleChain;
    int storedWatch;
    int pageWatch; // what the user leaves on the page
    bool ok;
    int shownWatch;     // what the page got
    int managerWatch;   // the manager's flag afterwards
    int monitor;        // the run state's monitor afterwards
};

class ConditionSheetsPole : public ::testing::TestWithParam<PoleCase> {};

TEST_P(ConditionSheetsPole, WatchOnlyForAPoleTrailer)
{
    const PoleCase& c = GetParam();
    AppReset app;
    platform::ScopedScriptedServices ui;
    auto m = Manager();
    if (c.poleChain) {
        ASSERT_TRUE(m->m_pCar->BuildPoleTrailer(16.0, 3.0));
        m->m_pCar->RebuildOutlines();
    }
    m->m_bWatchPoleAngle = c.storedWatch;
    // Both are cleared beforehand, so a 1 found later was written by the sheet call.
    m->m_pCar->GetRunState()->m_bPoleMonitor = 0;
    m->m_pCar->GetRunState()->m_bPoleOk = 0;
    FakeSheet sheet;
    sheet.pages = [&](ConditionSheetData& s) {
        s.m_car.m_bWatchPoleAngle = c.pageWatch;
        s.m_turn.m_dRadius = 30.0;
        return c.ok;
    };
    const bool result = c.kind == SHEET_SIMPLE_TURN ? m->SetSimpleTurnConditions() : m->SetContinuousTurnConditions();
    EXPECT_EQ(result, c.ok);
    EXPECT_EQ(sheet.given.m_car.m_pCar, m->m_pCar.get());
    EXPECT_EQ(sheet.given.m_car.m_bWatchPoleAngle, c.shownWatch);
    EXPECT_EQ(m->m_bWatchPoleAngle, c.managerWatch);
    EXPECT_EQ(m->m_pCar->GetRunState()->m_bPoleMonitor, c.monitor);
    // OK sets this to 1 in both sheets, with or without a pole trailer and whether the watch is on
    // or off.
    if (c.ok) EXPECT_EQ(m->m_pCar->GetRunState()->m_bPoleOk, 1);
}

// A single vehicle shows the watch as 0, and ticking the box has no effect. The sheets differ on
// Cancel: the simple turn clears the manager's stored watch all the same, while the road sheet
// shows 0 but leaves the stored 1 in place. With a pole trailer, Cancel keeps the stored watch,
// and OK sends the page's box to both the manager and the run state.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionSheetsPole,
    ::testing::Values(
        PoleCase{"SimplePoleWatchKept", SHEET_SIMPLE_TURN, true, 1, 1, true, 1, 1, 1},
        PoleCase{"SimplePoleWatchSwitchedOff", SHEET_SIMPLE_TURN, true, 1, 0, true, 1, 0, 0},
        PoleCase{"SimplePoleWatchSwitchedOn", SHEET_SIMPLE_TURN, true, 0, 1, true, 0, 1, 1},
        PoleCase{"SimpleSingleIgnoresTheBox", SHEET_SIMPLE_TURN, false, 0, 1, true, 0, 0, 0},
        PoleCase{"SimpleSingleClearsStoredWatchEvenOnCancel", SHEET_SIMPLE_TURN, false, 1, 1, false, 0, 0, 0},
        PoleCase{"SimplePoleCancelKeepsWatch", SHEET_SIMPLE_TURN, true, 1, 0, false, 1, 1, 0},
        PoleCase{"RoadPoleWatchSwitchedOn", SHEET_CONTINUOUS_TURN, true, 0, 1, true, 0, 1, 1},
        PoleCase{"RoadSingleIgnoresTheBox", SHEET_CONTINUOUS_TURN, false, 0, 1, true, 0, 0, 0},
        PoleCase{"RoadSingleCancelLeavesStoredWatch", SHEET_CONTINUOUS_TURN, false, 1, 0, false, 0, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConditionSheetsDrawing, CopiedInAndTakenOverInBothSheets)
{
    for (ConditionSheetKind kind : {SHEET_SIMPLE_TURN, SHEET_CONTINUOUS_TURN}) {
        SCOPED_TRACE(kind);
        AppReset app;
        platform::ScopedScriptedServices ui;
        auto m = Manager();
        // A second unit is needed to see that the follow method reaches the whole chain and not
        // just the head.
        m->m_pCar->AddTrailer(10.0);
        m->m_pCar->RebuildOutlines();
        m->m_dDrawStep = 4.0;
        m->m_bShowSteerIncrements = 0;
        m->m_bDrawAxleLines = 1;
        m->m_bCalcRequiredWidth = 0;
        m->m_bDxfWithRoad = 1;
        m->m_bShowArrows = 1;
        m->m_bDrawRadiusCircles = 1;
        m->m_dSearchRange = 12.0;
        m->m_pCar->SetFollowMethod(FOLLOW_JASO_B);
        // The trace weight belongs to the global context, not to the manager, so each pass of the
        // loop has its own AppReset.
        App().m_iTraceWeight = 99;

        FakeSheet sheet;
        sheet.pages = [](ConditionSheetData& s) {
            DrawingPageData& d = s.m_drawing;
            d.m_dDrawStep = 2.5;
            // Values other than 0 and 1 show which flags are normalised: 2 and -1 come back as 1
            // for the steer increments and the required width, while the DXF flag keeps its 2.
            d.m_bShowSteerIncrements = 2;
            d.m_bDrawAxleLines = 0;
            d.m_bCalcRequiredWidth = -1;
            d.m_bDxfWithRoad = 2;
            d.m_bShowArrows = 0;
            d.m_bDrawRadiusCircles = 0;
            d.m_dSearchRange = 30.0;
            d.m_nFollowMethod = FOLLOW_JASO_C;
            d.m_nTraceWeight = 200;
            return true;
        };
        ASSERT_TRUE(kind == SHEET_SIMPLE_TURN ? m->SetSimpleTurnConditions() : m->SetContinuousTurnConditions());

        const DrawingPageData& in = sheet.given.m_drawing;
        EXPECT_EQ(in.m_dDrawStep, 4.0);
        EXPECT_EQ(in.m_bShowSteerIncrements, 0);
        EXPECT_EQ(in.m_bDrawAxleLines, 1);
        EXPECT_EQ(in.m_bCalcRequiredWidth, 0);
        EXPECT_EQ(in.m_bDxfWithRoad, 1);
        EXPECT_EQ(in.m_bShowArrows, 1);
        EXPECT_EQ(in.m_bDrawRadiusCircles, 1);
        EXPECT_EQ(in.m_dSearchRange, 12.0);
        EXPECT_EQ(in.m_nFollowMethod, FOLLOW_JASO_B);
        EXPECT_EQ(in.m_nTraceWeight, 99);
        EXPECT_EQ(in.m_pCar, m->m_pCar.get());

        EXPECT_EQ(m->m_dDrawStep, 2.5);
        // The step is held twice, in the manager and in the head vehicle's run state, and OK has
        // to update both.
        EXPECT_EQ(m->m_pCar->GetRunState()->m_dDrawStep, 2.5);
        EXPECT_EQ(m->m_bShowSteerIncrements, 1);
        EXPECT_EQ(m->m_bDrawAxleLines, 0);
        EXPECT_EQ(m->m_bCalcRequiredWidth, 1);
        EXPECT_EQ(m->m_bDxfWithRoad, 2);
        EXPECT_EQ(m->m_bShowArrows, 0);
        EXPECT_EQ(m->m_bDrawRadiusCircles, 0);
        EXPECT_EQ(m->m_dSearchRange, 30.0);
        EXPECT_EQ(App().m_iTraceWeight, 200);
        EXPECT_EQ(m->m_pCar->GetFollowMethod(), FOLLOW_JASO_C);
        EXPECT_EQ(m->m_pCar->GetNext()->GetFollowMethod(), FOLLOW_JASO_C);
        // The mode follows from the sheet that was confirmed, not from a field on a page.
        EXPECT_EQ(m->m_nLocusMode, kind == SHEET_SIMPLE_TURN ? LOCUS_SIMPLE_TURN : LOCUS_ROAD);
    }
}

TEST(ConditionSheetsDrawing, NoMethodSelectedKeepsTheChainsMethod)
{
    AppReset app;
    platform::ScopedScriptedServices ui;
    auto m = Manager();
    m->m_pCar->SetFollowMethod(FOLLOW_JASO_A);
    FakeSheet sheet;
    sheet.pages = [](ConditionSheetData& s) {
        // -1 stands for no selection. It must not be stored as a method, so the chain keeps the
        // one it had.
        s.m_drawing.m_nFollowMethod = -1;
        return true;
    };
    ASSERT_TRUE(m->SetContinuousTurnConditions());
    EXPECT_EQ(m->m_pCar->GetFollowMethod(), FOLLOW_JASO_A);
}

TEST(ConditionSheetsCommon, LastPageIsSharedByBothSheets)
{
    AppReset app;
    platform::ScopedScriptedServices ui;
    auto m = Manager();
    // The page index is kept in App(), so the sheets pass it on to each other: the first opens on
    // 1 and leaves 2 despite Cancel, the second opens on 2 and leaves 0.
    App().m_nLastCondPage = 1;
    FakeSheet sheet;
    sheet.pages = [](ConditionSheetData& s) {
        s.m_nLastPage = 2;
        return false; // Cancel keeps the page too
    };
    EXPECT_FALSE(m->SetSimpleTurnConditions());
    EXPECT_EQ(sheet.given.m_nStartPage, 1);
    EXPECT_EQ(App().m_nLastCondPage, 2);

    sheet.pages = [](ConditionSheetData& s) {
        s.m_nLastPage = 0;
        return true;
    };
    EXPECT_TRUE(m->SetContinuousTurnConditions());
    EXPECT_EQ(sheet.given.m_nStartPage, 2);
    EXPECT_EQ(sheet.given.m_road.m_pLocusManeger, m.get());
    EXPECT_EQ(sheet.given.m_strCaption, "連続旋回の条件設定");
    EXPECT_EQ(App().m_nLastCondPage, 0);
}

TEST(ConditionSheetsCommon, CancelKeepsConditionsAndReportsInPlaceEdits)
{
    for (ConditionSheetKind kind : {SHEET_SIMPLE_TURN, SHEET_CONTINUOUS_TURN}) {
        for (bool edited : {false, true}) {
            SCOPED_TRACE(::testing::Message() << kind << " edited " << edited);
            AppReset app;
            platform::ScopedScriptedServices ui;
            auto m = Manager();
            // The pole trailer makes three units. Cutting the chain to one therefore changes the
            // unit count and also removes the reason for the watch.
            ASSERT_TRUE(m->m_pCar->BuildPoleTrailer(16.0, 3.0));
            m->m_pCar->RebuildOutlines();
            m->m_bWatchPoleAngle = 1;
            m->m_pCar->SetPoleMonitor(true);
            m->m_pCar->m_dTurnRadius = m->m_dRadius; // what the simple-turn sheet puts there on opening
            const Conditions before = Conditions::Of(*m);

            FakeSheet sheet;
            sheet.pages = [&](ConditionSheetData& s) {
                // These two edits go into the block alone and are lost on Cancel. The truncation
                // below acts through the pointer on the manager's own chain, so dropping the block
                // does not undo it, and the flag tells the caller about it.
                s.m_turn.m_dArcAngle = 77.0;
                s.m_drawing.m_dDrawStep = 1.0;
                if (edited) {
                    // The combination page's single-vehicle pattern, in place.
                    s.m_car.m_pCar->TruncateChain(1);
                    s.m_bChangedInPlace = true;
                }
                return false;
            };
            // Starts as the opposite of the expected answer, so the call has to write it in both
            // cases.
            bool changed = !edited;
            EXPECT_FALSE(kind == SHEET_SIMPLE_TURN ? m->SetSimpleTurnConditions(&changed)
                                                   : m->SetContinuousTurnConditions(&changed));
            EXPECT_EQ(changed, edited);
            // The head vehicle survives the truncation, so its radius, draw step and follow method
            // can still be compared with the earlier snapshot.
            EXPECT_TRUE(Conditions::Of(*m) == before);
            EXPECT_EQ(m->m_pCar->CountUnits(), edited ? 1 : 3);
            // A chain that is no longer a pole trailer watches nothing.
            EXPECT_EQ(m->m_pCar->GetRunState()->m_bPoleMonitor, edited ? 0 : 1);
        }
    }
}

TEST(ConditionSheetsCommon, WithoutAWindowNothingRuns)
{
    AppReset app;
    platform::ScopedScriptedServices ui;
    auto m = Manager();
    // With no hook in App() both calls behave like a Cancel: they return false and report no
    // change, and the null pointer is not called through.
    App().m_pConditionSheets = nullptr;
    bool changed = true;
    EXPECT_FALSE(m->SetSimpleTurnConditions(&changed));
    EXPECT_FALSE(changed);
    EXPECT_FALSE(m->SetContinuousTurnConditions(&changed));
    EXPECT_FALSE(changed);
}

} // namespace
