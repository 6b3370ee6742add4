/*
 * Runs Calculate on small roads and checks what it leaves in the manager: the report, arrows,
 * circles and vehicle traces. Expected values come from a stored text dump, from a separately
 * computed CRadiusFormula or from coordinates worked out by hand. Most tests start from Manager,
 * which builds the vehicle outlines and may replace the default road. The draw step is held by
 * both the manager and the car's run state, so tests that change it set both. Where messages are
 * checked, a scripted services object is created before the run to collect them.
 */
#include "model/locus_maneger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "model/center_bone.h"
#include "model/out_bone.h"
#include "model/radius_formula.h"
#include "model/simple_turn.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

namespace {

// Used only to feed roads in, as x, y and radius; nothing here compares two of them.
struct Pt {
    double x, y, r;
};

// An empty list means keeping the default road of CreateMembers, not a road without points. A test
// that needs an empty road has to call ClearRoadPoints itself.
std::unique_ptr<CLocusManeger> Manager(std::initializer_list<Pt> road = {})
{
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    // As after a confirmed condition sheet: the outlines are built.
    m->m_pCar->RebuildOutlines();
    if (road.size()) {
        m->ClearRoadPoints();
        for (const Pt& p : road)
            m->m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(p.x, p.y, p.r));
    }
    return m;
}

// A report entry may contain line breaks. Escaping them keeps one dump line for each entry, so the
// count in the report header matches the lines below it.
std::string Escape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

// The name and count are written even for an empty list, so a list that loses its arcs still shows
// as a difference. Coordinates and radii are compared to six decimals, angles to one.
void DumpArcs(std::ostringstream& out, const char* name, const CDArcList& list)
{
    out << "[" << name << "] " << list.GetCount() << "\n";
    for (const CDArc& a : list)
        out << platform::Format("%.6f %.6f %.6f %.1f %.1f\n", a.ptCenter.x, a.ptCenter.y, a.dRadius,
                                a.ptAngles.x, a.ptAngles.y);
}

void DumpLine(std::ostringstream& out, const CDLine& l)
{
    out << platform::Format("%.6f %.6f %.6f %.6f\n", l.p1.x, l.p1.y, l.p2.x, l.p2.y);
}

// The whole visible result of a run as text: report, arrows, circles, arcs and
// the head unit's traces (first, last and count).
std::string DumpRun(const CLocusManeger& m)
{
    std::ostringstream out;
    out << "[report] " << m.m_report.size() << "\n";
    for (const std::string& line : m.m_report)
        out << Escape(line) << "\n";
    out << "[arrows] " << m.m_pArrowLines->GetCount() << "\n";
    for (const CDLine& l : *m.m_pArrowLines)
        DumpLine(out, l);
    DumpArcs(out, "Rw", *m.m_pRwCircles);
    DumpArcs(out, "Rc", *m.m_pRcCircles);
    DumpArcs(out, "Rs", *m.m_pRsCircles);
    DumpArcs(out, "Ro", *m.m_pRoCircles);
    DumpArcs(out, "Ri", *m.m_pRiCircles);
    DumpArcs(out, "road arcs", *m.m_pRoadArcs);
    DumpArcs(out, "width", *m.m_pWidthArcs);
    // Steer arcs enter the dump by count alone and traces by count plus their end lines. A change
    // inside a trace therefore shows only if it alters the count or moves an end.
    out << "[steer] " << m.m_pSteerArcs->GetCount() << "\n";
    const CDLineList& axle = *m.m_pCar->m_pAxleTrace;
    out << "[axle trace] " << axle.GetCount() << "\n";
    // An empty trace has no head or tail to print, so only its zero count is written.
    if (!axle.IsEmpty()) {
        DumpLine(out, axle.GetHead());
        DumpLine(out, axle.GetTail());
    }
    const CDLineList& outline = *m.m_pCar->m_pOutBone->m_pTraceLines;
    out << "[outline trace] " << outline.GetCount() << "\n";
    if (!outline.IsEmpty()) {
        DumpLine(out, outline.GetHead());
        DumpLine(out, outline.GetTail());
    }
    return out.str();
}

// A file that can't be opened gives an empty string, so the comparison fails with the whole dump
// shown instead of stopping on an error. Binary mode keeps line ends as they were written.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Default new document: three road points, one bend of radius 15, the default
// single vehicle (wheelbase 5.0).
TEST(Run, DefaultCaseGolden)
{
    platform::ScopedScriptedServices services;
    auto m = Manager();
    m->m_bCalcRequiredWidth = 1;
    ASSERT_TRUE(m->Calculate());
    EXPECT_EQ(m->m_bComputed, 1);
    EXPECT_TRUE(services.messages.empty());
    // Zero means that each wait state begun during the run was also ended.
    EXPECT_EQ(services.waitDepth, 0);
    const std::string dump = DumpRun(*m);
    const std::string path = std::string(VANTREL_TEST_DATA) + "/run/default_case.txt";
    // With the variable set, the dump is written first and then read back below, so such a run
    // records the result instead of checking it. The temporary stream closes at the end of its
    // statement, before ReadFile opens the same path.
    if (std::getenv("VANTREL_WRITE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << dump;
    }
    EXPECT_EQ(dump, ReadFile(path));
}

TEST(Run, DefaultCaseStructure)
{
    platform::ScopedScriptedServices services;
    auto m = Manager();
    ASSERT_TRUE(m->Calculate());

    // Dimension block (13 lines for a unit without follower), the turn block.
    std::vector<std::string> dims;
    m->m_pCar->m_pOutBone->ReportDimensions(dims);
    ASSERT_EQ(dims.size(), 13u);
    // More than 16 entries are needed before indexes 13 to 15 can be read and a turn block can
    // follow them.
    ASSERT_GT(m->m_report.size(), dims.size() + 3);
    EXPECT_TRUE(std::equal(dims.begin(), dims.end(), m->m_report.begin()));
    EXPECT_EQ(m->m_report[13], "");
    EXPECT_EQ(m->m_report[14], "");
    EXPECT_EQ(m->m_report[15], "旋回動作 1回目");
    CRadiusFormula f;
    // The expected block is computed apart from the run, from the same road radius 15 and the same
    // vehicle unit. It starts at index 16: 13 dimension lines, two blank lines and the turn
    // heading come first.
    ASSERT_TRUE(f.Compute(RK_RO, 15.0, m->m_pCar->m_pOutBone.get()));
    std::vector<std::string> block;
    f.Report(block);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), m->m_report.begin() + 16));
    EXPECT_EQ(m->m_report.size(), 16 + block.size());

    // One arrow pair, one circle in each radius list, all on the bend centre.
    EXPECT_EQ(m->m_pArrowLines->GetCount(), 14);
    // The centre comes from a second manager with the same default road, so the bend geometry can
    // be computed without touching the results under test. Index 1 is the only bend.
    auto probe = Manager();
    ASSERT_TRUE(probe->CalcBendGeometry(1));
    const struct {
        const CDArcList* list;
        double r;
    } circles[] = {{m->m_pRwCircles.get(), f.m_dRw}, {m->m_pRcCircles.get(), f.m_dRc},
                   {m->m_pRsCircles.get(), f.m_dRs}, {m->m_pRoCircles.get(), f.m_dRo},
                   {m->m_pRiCircles.get(), f.m_dRi}};
    for (const auto& c : circles) {
        ASSERT_EQ(c.list->GetCount(), 1);
        EXPECT_EQ(c.list->GetHead().ptCenter, probe->m_ptCentre);
        // Exact comparison is intended: the circle has to take over the formula's radius
        // unaltered.
        EXPECT_EQ(c.list->GetHead().dRadius, c.r);
        EXPECT_EQ(c.list->GetHead().ptAngles, CDPoint(0.0, 359.0));
    }
    // The front point ends on the end point.
    EXPECT_NEAR(m->m_pCar->m_ptFront.x, 238.633, 1e-9);
    EXPECT_NEAR(m->m_pCar->m_ptFront.y, 85.408, 1e-9);
}

TEST(Run, SecondRunRepeatsTheFirst)
{
    auto m = Manager();
    ASSERT_TRUE(m->Calculate());
    // This is a copy, because the second run refills the same list in place.
    const CDLineList first = *m->m_pCar->m_pOutBone->m_pTraceLines;
    const std::vector<std::string> report = m->m_report;
    ASSERT_TRUE(m->Calculate());
    EXPECT_EQ(m->m_report, report);
    // A trace that was not emptied between runs would fail here with a larger count, before the
    // lines themselves are compared.
    ASSERT_EQ(m->m_pCar->m_pOutBone->m_pTraceLines->Items().size(), first.Items().size());
    EXPECT_TRUE(m->m_pCar->m_pOutBone->m_pTraceLines->Items() == first.Items());
}

TEST(Run, RadiusBelowWheelbaseStopsBeforeAnything)
{
    platform::ScopedScriptedServices services;
    // The bend radius 4.0 lies below the default wheelbase 5.0, so the minimum check refuses the
    // road.
    auto m = Manager({{0, 0, 0}, {0, 100, 4.0}, {100, 100, 0}});
    // This line stands in for an earlier run's trace. It is still there after the refusal, which
    // shows that the check comes before old traces are cleared.
    m->m_pCar->m_pAxleTrace->AddLine(CDPoint(1, 1), CDPoint(2, 2));
    EXPECT_FALSE(m->Calculate());
    EXPECT_EQ(m->m_bComputed, 0);
    // The 13 dimension lines are reported before the radius is checked, so they remain although
    // the run fails.
    EXPECT_EQ(m->m_report.size(), 13u);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0],
              "1回目の回転半径が小さすぎます(R=4.000m)\n選択中の車両サイズの最小回転半径はR=5.000mです。");
    EXPECT_EQ(m->m_pCar->m_pAxleTrace->GetCount(), 1);
    EXPECT_EQ(services.waitDepth, 0);
}

// Roads and conditions that cannot be driven are refused with one message,
// quickly, and leave nothing undefined behind.
TEST(Run, RefusedCases)
{
    // The wheelbase has a default, so only the last row, which breaks it with 0.0, has to name
    // one.
    struct Case {
        const char* name;
        std::vector<Pt> road;
        double drawStep;
        const char* phrase;
        double wheelbase = 5.0;
    };
    // Each row breaks one condition, and the phrase identifies the refusal expected. In the
    // doubling back row the road goes north from y 0 to 100 and then returns to 20, a reversal
    // that no arc can join. In the too long row the two legs of 900000 would need about 360000
    // steps of 5, which has to be refused before any drawing starts.
    const Case cases[] = {
        {"two points", {{0, 0, 0}, {0, 100, 0}}, 5.0, "足りません"},
        {"equal points", {{0, 0, 0}, {0, 100, 15}, {0, 100, 15}, {100, 100, 0}}, 5.0, "同じ位置"},
        {"doubling back", {{0, 0, 0}, {0, 100, 15}, {0, 20, 0}}, 5.0, "折り返して"},
        {"radius zero", {{0, 0, 0}, {0, 100, 0}, {100, 100, 0}}, 5.0, "0以下"},
        {"radius negative", {{0, 0, 0}, {0, 100, -15}, {100, 100, 0}}, 5.0, "R=-15.000m"},
        {"radius not a number", {{0, 0, 0}, {0, 100, std::nan("")}, {100, 100, 0}}, 5.0, "数値ではありません"},
        {"radius infinite", {{0, 0, 0}, {0, 100, HUGE_VAL}, {100, 100, 0}}, 5.0, "数値ではありません"},
        {"arc too long", {{0, 0, 0}, {0, 100, 1e12}, {100, 100, 0}}, 5.0, "長すぎる"},
        {"too long", {{0, 0, 0}, {0, 900000, 15}, {900000, 900000, 0}}, 5.0, "長すぎる"},
        {"draw step", {{0, 0, 0}, {0, 100, 15}, {100, 100, 0}}, 0.0, "描画ステップ"},
        {"wheelbase", {{0, 0, 0}, {0, 100, 15}, {100, 100, 0}}, 5.0, kBadWheelbaseMessage, 0.0},
    };
    for (const Case& c : cases) {
        // The services are created anew for each case; otherwise messages would add up and the
        // check for exactly one would fail from the second case on.
        platform::ScopedScriptedServices services;
        auto m = Manager();
        m->ClearRoadPoints();
        for (const Pt& p : c.road)
            m->m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(p.x, p.y, p.r));
        m->m_dDrawStep = c.drawStep;
        // The car's run state keeps its own draw step, so setting only the manager's would leave
        // the two different.
        m->m_pCar->GetRunState()->m_dDrawStep = c.drawStep;
        m->m_pCar->m_dWheelbase = c.wheelbase;
        EXPECT_FALSE(m->Calculate()) << c.name;
        EXPECT_EQ(m->m_bComputed, 0) << c.name;
        ASSERT_EQ(services.messages.size(), 1u) << c.name;
        // Only the phrase is matched, so the wording around it may change; the full message is
        // printed on failure.
        EXPECT_NE(services.messages[0].find(c.phrase), std::string::npos) << services.messages[0];
        EXPECT_EQ(m->m_pCar->m_pAxleTrace->GetCount(), 0) << c.name;
        EXPECT_TRUE(m->m_pArrowLines->IsEmpty()) << c.name;
    }
}

TEST(Run, TwoBendsAndArrowSides)
{
    // Right turn, then left turn.
    auto m = Manager({{0, 0, 0}, {0, 100, 20}, {100, 100, 20}, {100, 200, 0}});
    ASSERT_TRUE(m->Calculate());
    int turns = 0;
    for (const std::string& line : m->m_report) {
        if (line == "旋回動作 1回目" || line == "旋回動作 2回目")
            ++turns;
    }
    EXPECT_EQ(turns, 2);
    // Each bend adds 14 arrow lines, so entry 14 is the first line of the second bend.
    ASSERT_EQ(m->m_pArrowLines->GetCount(), 28);
    const auto& arrows = m->m_pArrowLines->Items();
    // Clockwise bend: the arrow at BC (0, 80) heading north stands 5 m to the left.
    EXPECT_NEAR(arrows[0].p1.x, -5.0, 1e-6);
    EXPECT_NEAR(arrows[0].p1.y, 80.0, 1e-6);
    // Counter-clockwise bend: the arrow at BC (80, 100) heading east stands 5 m to the right.
    // (The head's heading still lags a little behind the leg's direction there.)
    EXPECT_NEAR(arrows[14].p1.x, 80.0, 1e-3);
    EXPECT_NEAR(arrows[14].p1.y, 95.0, 1e-3);
    EXPECT_EQ(m->m_pRoCircles->GetCount(), 2);
    EXPECT_EQ(m->m_pRoadArcs->GetCount(), 2);
}

TEST(Run, BendOnAStraightLineIsDrivenStraight)
{
    platform::ScopedScriptedServices services;
    // The point (0, 50) lies on the line from (0, 0) to (0, 100), so there is no turn there
    // despite its radius of 15.
    auto m = Manager({{0, 0, 0}, {0, 50, 15}, {0, 100, 20}, {100, 100, 0}});
    ASSERT_TRUE(m->Calculate());
    EXPECT_TRUE(services.messages.empty());
    int first = 0, second = 0;
    for (const std::string& line : m->m_report) {
        // The comparison adds 1 for a match. The straight bend gets no heading, yet the real one
        // is still called the second: numbers follow the road points, not the turns made.
        first += line == "旋回動作 1回目";
        second += line == "旋回動作 2回目";
    }
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(m->m_pArrowLines->GetCount(), 14);
    ASSERT_EQ(m->m_pRoCircles->GetCount(), 1);
    // The corner is (0, 100) and the road leaves it eastwards, so radius 20 puts the centre 20 to
    // the right of the first leg and 20 below the second: (20, 80).
    EXPECT_NEAR(m->m_pRoCircles->GetHead().ptCenter.x, 20.0, 1e-9);
    EXPECT_NEAR(m->m_pRoCircles->GetHead().ptCenter.y, 80.0, 1e-9);
    for (const CDLine& l : *m->m_pCar->m_pAxleTrace) {
        ASSERT_TRUE(std::isfinite(l.p1.x) && std::isfinite(l.p1.y));
        EXPECT_GT(l.p1.y, -1e-9); // never behind the start
    }
    EXPECT_NEAR(m->m_pCar->m_ptFront.x, 100.0, 1e-9);
    EXPECT_NEAR(m->m_pCar->m_ptFront.y, 100.0, 1e-9);
}

TEST(Run, FormulaFailureIsReportedWithoutNegativeCircles)
{
    // A radius equal to the wheelbase passes the minimum check, but the inner
    // radius of the formula would be negative.
    auto m = Manager({{0, 0, 0}, {0, 100, 5.0}, {100, 100, 0}});
    // A failed formula doesn't fail the run: Calculate returns true, the report ends with the
    // failure line and only the Ri circle is left out.
    ASSERT_TRUE(m->Calculate());
    EXPECT_EQ(m->m_report.back(), kInnerRadiusFailedLine);
    EXPECT_EQ(m->m_pRiCircles->GetCount(), 0);
    for (const CDArcList* l : {m->m_pRwCircles.get(), m->m_pRcCircles.get(), m->m_pRsCircles.get(),
                               m->m_pRoCircles.get()}) {
        ASSERT_EQ(l->GetCount(), 1);
        EXPECT_GT(l->GetHead().dRadius, 0.0);
    }
    // A negative result would be printed as "= -", so searching for that text covers every value
    // in the report.
    for (const std::string& line : m->m_report)
        EXPECT_EQ(line.find("= -"), std::string::npos) << line;
}

TEST(Run, TrailerWithoutInnerRadiusDrawsNoRiCircle)
{
    // 10.0: the follower's wheelbase reaches beyond the coupling radius; 8.6: the
    // follower's inner side passes the turning centre.
    for (double a2 : {10.0, 8.6}) {
        auto m = Manager({{0, 0, 0}, {0, 100, 10.0}, {100, 100, 0}});
        ASSERT_NE(m->m_pCar->AddTrailer(a2), nullptr);
        // Manager built the outlines before the trailer was added, so they have to be built again
        // with it.
        m->m_pCar->RebuildOutlines();
        ASSERT_TRUE(m->Calculate());
        EXPECT_EQ(m->m_pRiCircles->GetCount(), 0) << a2;
        EXPECT_EQ(m->m_pRwCircles->GetCount(), 1) << a2;
        for (const std::string& line : m->m_report)
            EXPECT_EQ(line.find("= -"), std::string::npos) << line;
    }
}

TEST(Run, NewCaseRunsAsAfterRecomputation)
{
    // A brand-new case is run without the recomputation a read document gets:
    // it must draw the same vehicle paths.
    CLocusManeger fresh;
    fresh.CreateMembers(true);
    ASSERT_TRUE(fresh.Calculate());
    auto rebuilt = Manager();
    ASSERT_TRUE(rebuilt->Calculate());
    const CDLineList& a = *fresh.m_pCar->m_pOutBone->m_pTraceLines;
    const CDLineList& b = *rebuilt->m_pCar->m_pOutBone->m_pTraceLines;
    ASSERT_FALSE(a.IsEmpty());
    EXPECT_TRUE(a.Items() == b.Items());
    // No trace line may have zero length, which equality of the two traces alone would not reveal.
    for (const CDLine& l : a)
        ASSERT_NE(l.p1, l.p2);
}

// Copies the manager's own turn settings, so a test can start from the defaults and alter only the
// values it cares about.
SimpleTurnParams TurnOf(const CLocusManeger& m)
{
    SimpleTurnParams p;
    p.m_dConvergeAngle = m.m_dConvergeAngle;
    p.m_dDivergeAngle = m.m_dDivergeAngle;
    p.m_dArcAngle = m.m_dArcAngle;
    p.m_dRadius = m.m_dRadius;
    p.m_dStraightBefore = m.m_dStraightBefore;
    p.m_dStraightAfter = m.m_dStraightAfter;
    p.m_dHeading = m.m_dHeading;
    return p;
}

std::unique_ptr<CLocusManeger> SimpleTurn(CDPoint start)
{
    auto m = Manager();
    m->m_nLocusMode = LOCUS_SIMPLE_TURN;
    // The radius must be set before TurnOf, which copies it into the parameters the path is made
    // from. The start point is not among those parameters; it takes effect in the run.
    m->m_dRadius = 12.0;
    m->m_ptStart = start;
    SimpleTurnParams p = TurnOf(*m);
    EXPECT_TRUE(m->MakeSimpleTurnPath(&p));
    return m;
}

TEST(Run, SimpleTurnMovesByTheStartPoint)
{
    auto a = SimpleTurn(CDPoint(0, 0));
    auto b = SimpleTurn(CDPoint(10, 20));
    ASSERT_TRUE(a->Calculate());
    ASSERT_TRUE(b->Calculate());
    const CDPoint off(10, 20);
    ASSERT_EQ(a->m_pArrowLines->GetCount(), 14);
    ASSERT_EQ(b->m_pArrowLines->GetCount(), 14);
    // The fixed bound is covered by the two count checks above.
    for (size_t i = 0; i < 14; ++i) {
        EXPECT_NEAR(b->m_pArrowLines->Items()[i].p1.x, a->m_pArrowLines->Items()[i].p1.x + off.x, 1e-9);
        EXPECT_NEAR(b->m_pArrowLines->Items()[i].p1.y, a->m_pArrowLines->Items()[i].p1.y + off.y, 1e-9);
    }
    ASSERT_EQ(b->m_pRoCircles->GetCount(), 1);
    EXPECT_NEAR(b->m_pRoCircles->GetHead().ptCenter.x, a->m_pRoCircles->GetHead().ptCenter.x + 10, 1e-9);
    EXPECT_NEAR(b->m_pRoCircles->GetHead().ptCenter.y, a->m_pRoCircles->GetHead().ptCenter.y + 20, 1e-9);
    const auto& ta = a->m_pCar->m_pAxleTrace->Items();
    const auto& tb = b->m_pCar->m_pAxleTrace->Items();
    ASSERT_EQ(ta.size(), tb.size());
    ASSERT_FALSE(ta.empty());
    EXPECT_NEAR(tb.back().p2.x, ta.back().p2.x + 10, 1e-9);
    EXPECT_NEAR(tb.back().p2.y, ta.back().p2.y + 20, 1e-9);
    EXPECT_NE(std::find(b->m_report.begin(), b->m_report.end(), "旋回動作 1回目"), b->m_report.end());
    // The reference path stays in its own frame: a second run lands in the same place.
    ASSERT_TRUE(b->Calculate());
    // If the first run had moved the stored path, this end would lie 20 away instead of 10. The
    // items are fetched again because the second run refilled the list that tb refers to; ta stays
    // valid, as a is not run again.
    EXPECT_NEAR(b->m_pCar->m_pAxleTrace->Items().back().p2.x, ta.back().p2.x + 10, 1e-9);
}

TEST(Run, SimpleTurnNeedsAPath)
{
    platform::ScopedScriptedServices services;
    auto m = Manager();
    // The mode is switched without calling MakeSimpleTurnPath, so the run finds no path to follow.
    m->m_nLocusMode = LOCUS_SIMPLE_TURN;
    EXPECT_FALSE(m->Calculate());
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find("基準軌跡がありません"), std::string::npos);
}

TEST(Run, WidthSearchTooCoarse)
{
    platform::ScopedScriptedServices services;
    auto m = Manager();
    m->m_nLocusMode = LOCUS_SIMPLE_TURN;
    m->m_dRadius = 10.0;
    // The step is far longer than the turn: read as degrees, an arc of 10 at radius 10 is about
    // 1.75 long, and the other parts of the path are set to zero. The drawing then has too few
    // positions to read a width from.
    m->m_pCar->GetRunState()->m_dDrawStep = 10.0;
    m->m_dDrawStep = 10.0;
    SimpleTurnParams p = TurnOf(*m);
    p.m_dConvergeAngle = p.m_dDivergeAngle = 0.0;
    p.m_dArcAngle = 10.0;
    p.m_dStraightBefore = p.m_dStraightAfter = 0.0;
    ASSERT_TRUE(m->MakeSimpleTurnPath(&p));
    m->m_bCalcRequiredWidth = 1;
    ASSERT_TRUE(m->Calculate());
    EXPECT_EQ(m->m_report.back(), "描画ピッチが粗いため作図結果から必要幅員(B')を求める事が出来ませんでした");
    // A failed search still adds its arc, with radius 0, and the run itself succeeds.
    ASSERT_EQ(m->m_pWidthArcs->GetCount(), 1);
    EXPECT_EQ(m->m_pWidthArcs->GetHead().dRadius, 0.0);
}

TEST(Run, WidthSearchNearTheFormula)
{
    // A long steady turn: the width read from the drawing approaches B of the formula.
    auto m = Manager({{0, 0, 0}, {0, 200, 15.0}, {-0.001, 0, 0}});
    m->ClearRoadPoints();
    // The road goes up, left and down again: two left bends of 90 degrees with a straight of 100 -
    // 15 - 15 = 70 between them. One width arc is expected for each bend.
    for (Pt p : {Pt{0, 0, 0}, Pt{0, 100, 15.0}, Pt{-100, 100, 15.0}, Pt{-100, 0, 0}})
        m->m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(p.x, p.y, p.r));
    m->m_bCalcRequiredWidth = 1;
    // Each arc is about 15 * 1.571 = 23.6 long, so a step of 1 gives some 23 positions along it to
    // measure from.
    m->m_dDrawStep = 1.0;
    m->m_pCar->GetRunState()->m_dDrawStep = 1.0;
    ASSERT_TRUE(m->Calculate());
    CRadiusFormula f;
    ASSERT_TRUE(f.Compute(RK_RO, 15.0, m->m_pCar->m_pOutBone.get()));
    ASSERT_EQ(m->m_pWidthArcs->GetCount(), 2);
    // The width arc's radius is half the width found, hence the doubling. The result may differ
    // from the formula by 15 percent of B.
    const double width = 2.0 * m->m_pWidthArcs->GetHead().dRadius;
    std::printf("formula B = %.3f, drawn B' = %.3f\n", f.m_dB, width);
    EXPECT_NEAR(width, f.m_dB, 0.15 * f.m_dB);
}

} // namespace

namespace {

TEST(Run, PoleAngleWatch)
{
    struct Case {
        bool watch;
        double pivotY; // pivot offset behind the rear axle
        size_t messages;
    };
    // With the pivot on the rear axle the pivot-to-axle distance already equals
    // the bed's wheelbase, beyond the right-angle limit.
    const Case cases[] = {{true, 0.0, 1}, {false, 0.0, 0}, {true, -0.3, 0}};
    for (const Case& c : cases) {
        platform::ScopedScriptedServices services;
        auto m = Manager({{0, 0, 0}, {0, 100, 40.0}, {100, 100, 0}});
        ASSERT_TRUE(m->m_pCar->BuildPoleTrailer(16.0, 3.0));
        m->m_pCar->m_ptPolePivotOffset.Set(0.0, c.pivotY);
        // The pole trailer and its pivot offset are set first, so the outlines are built from the
        // final vehicle.
        m->m_pCar->RebuildOutlines();
        m->m_pCar->SetPoleMonitor(c.watch);
        // The angle message is a warning: the run goes on and succeeds, and the message appears
        // once for the run, not once for each step.
        EXPECT_TRUE(m->Calculate());
        ASSERT_EQ(services.messages.size(), c.messages) << c.watch << " " << c.pivotY;
        if (c.messages) {
            EXPECT_EQ(services.messages[0],
                      "ポールトレーラ連結棒の角度が90度以上になります。回転半径を大きくしてください");
        }
    }
}

} // namespace
