// The calculation run: drives the vehicle chain along the road path or the
// simple-turn reference path and fills the result lists and the report.
#include <cfloat>
#include <cmath>

#include "model/bone_run_state.h"
#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/out_bone.h"
#include "model/radius_formula.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

namespace {

// Wait cursor for the length of a scope.
class WaitCursor {
public:
    WaitCursor() { platform::Services().BeginWaitCursor(); }
    ~WaitCursor() { platform::Services().EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The ends lie one degree apart, so CDArc::Draw takes its arc branch, unless both map to one
// device point, where nothing is drawn.
const CDPoint kMarkerAngles(0.0, 359.0);

} // namespace

// An outline along +Y with its tip at (0.5, 3). The last point repeats the first because
// AddPolyline does not close the figure.
CArrowMark::CArrowMark() : m_pPoints(std::make_unique<CDPointList>())
{
    *m_pPoints = {{0.0, 0.0}, {0.0, 2.0}, {-0.5, 2.0}, {0.5, 3.0},
                  {1.5, 2.0}, {1.0, 2.0}, {1.0, 0.0}, {0.0, 0.0}};
}

CArrowMark::~CArrowMark()
{
    m_pPoints->clear();
}

void CArrowMark::Rotate(double angle)
{
    for (CDPoint& p : *m_pPoints)
        p.Rotate(angle);
}

void CArrowMark::Offset(CDPoint pt)
{
    for (CDPoint& p : *m_pPoints)
        p += pt;
}

void CArrowMark::Place(CDPoint pt, double angle)
{
    // Turned first, because Rotate works about the origin: after the move it would swing the arrow
    // away from pt.
    Rotate(angle);
    Offset(pt);
}

// m_bComputed is cleared first and set at the end of RunRoad or RunSimpleTurn, so a refused run
// returns false with no result marked as computed. The dimensions are reported before the
// condition checks and stay in the report even then.
bool CLocusManeger::Calculate()
{
    m_bComputed = 0;
    m_report.clear();
    if (!m_pCar || !m_pCar->m_pOutBone || !m_pCar->GetRunState() || !m_pRoadPoints || !m_pTurnPath)
        return false;
    m_pCar->m_pOutBone->ReportDimensions(m_report);
    m_pCar->RefreshAllLuggage();

    if (!ValidateConditions())
        return false;
    if (!m_pCar->ValidateChain()) {
        platform::ShowMessage(kBadWheelbaseMessage);
        return false;
    }
    if (m_nLocusMode == LOCUS_ROAD) {
        if (!CheckMinRadius() || !ValidateRoad())
            return false;
        m_pCar->BeginRun();
        RunRoad();
    } else {
        if (m_pTurnPath->empty()) {
            platform::ShowMessage("単純旋回の基準軌跡がありません。\n旋回条件を設定し直してください。");
            return false;
        }
        m_pCar->BeginRun();
        RunSimpleTurn();
    }
    WatchPoleAngle();
    return m_bComputed != 0;
}

// Drives the straight up to the first bend, then for each inner road point the arc and the
// straight to m_ptNext. Calculate runs the checks and BeginRun before it.
bool CLocusManeger::RunRoad()
{
    WaitCursor wait;
    CCenterBone* car = m_pCar.get();
    CBoneRunState* rs = car->GetRunState();
    CDArcList* circles = m_pSteerArcs.get();

    m_bBendSeen = 0;
    // Needed ahead of the loop because the first straight runs from m_ptPrev to m_ptBC; the loop
    // calculates bend 1 again.
    CalcBendGeometry(1);
    car->ClearTraces();
    car->PlaceChain(m_ptPrev, GetStartAngle(), 0.0);
    // Set one by one: SetRunParameters would also overwrite the radius and sweep.
    rs->m_dTravelled = 0.0;
    rs->m_dNextDraw = 0.0;
    car->RunStraight(m_ptPrev, m_ptBC, circles);

    m_bBendSeen = 0;
    const int count = RoadPointCount();
    // The first and last points are no bends: 5 points give k = 1 to 3, reported as turns 1 to 3.
    for (int k = 1; k <= count - 2; ++k) {
        const int nTurn = k - 1;
        CDArc width;
        if (!CalcBendGeometry(k)) {
            // A bend point on the straight through its neighbours is no bend:
            // the straight goes on to the next bend's start, as the road picture
            // draws it. Its turn number stays unused.
            m_ptNext = HandOverPoint(k);
            car->RunStraight(car->m_ptFront, m_ptNext, circles);
            car->SnapFrontTo(m_ptNext);
            continue;
        }
        car->ClearSnapshots();
        car->SetDirectionSign(m_dSense == 1.0);
        // This also restarts the distance counters, so the travelled distance counts from the
        // start of this bend.
        rs->SetRunParameters(m_dRadius, m_dDeflection);
        SetTurnToVehicle();
        ReportTurn(nTurn);
        AddTurnArc();
        AddDirectionArrow(car->m_ptFront, car->m_dHeading);
        car->RunArc(circles);
        AddDirectionArrow(car->m_ptFront, car->m_dHeading);
        car->SnapFrontTo(m_ptEC);
        car->RunStraight(m_ptEC, m_ptNext, circles);
        if (m_bCalcRequiredWidth) {
            car->CalcMaxWidth(width, m_dSearchRange);
            m_pWidthArcs->AddTail(width);
            ReportRequiredWidth(width);
        }
        car->SnapFrontTo(m_ptNext);
    }
    m_bComputed = 1;
    return true;
}

// Calculate has made sure the path is not empty, which front() and back() rely on. m_dHeading is
// in degrees here, the car's own heading in radians.
bool CLocusManeger::RunSimpleTurn()
{
    CCenterBone* car = m_pCar.get();
    const CDPointList& path = *m_pTurnPath;
    CDArc width;
    car->ClearSnapshots();
    car->SetDirectionSign(m_dSense == 1.0);
    car->PlaceChain(path.front(), m_dHeading * kDegToRad, 0.0);
    AddDirectionArrow(path.front(), car->m_dHeading);
    car->RunAlongPath(&path, m_pSteerArcs.get());
    AddDirectionArrow(path.back(), car->m_dHeading);
    ReportTurn(0);
    if (m_bCalcRequiredWidth) {
        car->CalcMaxWidth(width, m_dSearchRange);
        m_pWidthArcs->AddTail(width);
        ReportRequiredWidth(width);
    }
    // The results are in the path's own coordinates until here, so nothing may be added to the
    // lists after this call.
    OffsetResults(m_ptStart);
    m_bComputed = 1;
    return true;
}

void CLocusManeger::WatchPoleAngle()
{
    const CBoneRunState* rs = m_pCar->GetRunState();
    if (m_pCar->m_bPoleTrailer == 1 && rs->m_bPoleMonitor && !rs->m_bPoleOk)
        platform::ShowMessage("ポールトレーラ連結棒の角度が90度以上になります。回転半径を大きくしてください");
}

void CLocusManeger::ReportTurn(int nTurn)
{
    m_report.emplace_back("");
    m_report.emplace_back("");
    m_report.push_back(platform::Format("旋回動作 %d回目", nTurn + 1));

    CRadiusFormula formula;
    formula.Compute(RK_RO, m_dRadius, &*m_pCar->m_pOutBone);
    formula.Report(m_report);

    // No circle for a radius the formula could not give.
    const CDPoint centre = m_pCar->GetRunState()->m_ptCentre;
    auto add = [&](CDArcList* list, double r) {
        // NaN fails r > 0.0 and infinity fails isfinite.
        if (r > 0.0 && std::isfinite(r))
            list->AddTail(CDArc(centre, kMarkerAngles, r));
    };
    if (formula.m_bRadiiValid) {
        add(m_pRwCircles.get(), formula.m_dRw);
        add(m_pRcCircles.get(), formula.m_dRc);
        add(m_pRsCircles.get(), formula.m_dRs);
        add(m_pRoCircles.get(), formula.m_dRo);
    }
    if (formula.m_bInnerValid && formula.m_bRearValid)
        add(m_pRiCircles.get(), formula.m_dRi);
}

void CLocusManeger::AddDirectionArrow(CDPoint pt, double heading)
{
    // On the outside of the turn: right of the path for a counter-clockwise turn.
    CDPoint d(m_dSense >= 0.0 ? 5.0 : -5.0, 0.0);
    // With a heading of 90 degrees and m_dSense 1, (5, 0) turns to (0, 5) while the arrow points
    // along -X, so it stands on the right.
    d.Rotate(heading);
    d += pt;
    CArrowMark arrow;
    arrow.Place(d, heading);
    m_pArrowLines->AddPolyline(*arrow.m_pPoints);
}

void CLocusManeger::ReportRequiredWidth(const CDArc& arc)
{
    // 0 and DBL_MAX stand for no width found. Otherwise the radius is half the width: 1.75 is
    // reported as 3.500.
    if (arc.dRadius == 0.0 || arc.dRadius == DBL_MAX)
        m_report.emplace_back("描画ピッチが粗いため作図結果から必要幅員(B')を求める事が出来ませんでした");
    else
        m_report.push_back(platform::Format("作図結果から求めた　必要幅員(B')　=%.3lf(m)", arc.dRadius * 2.0));
}
