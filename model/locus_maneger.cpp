/*
 * Handles the life cycle of the case and the check of its conditions before a run. The constructor
 * sets plain values and leaves the lists null; CreateMembers allocates them, DeleteMembers frees
 * them again, and methods here that touch a list test it for null, so they also work before the
 * first and after the second. The check walks the vehicle chain and the conditions in a fixed
 * order and stops at the first bad value, giving its message as text, which ValidateConditions
 * then shows to the user.
 */
#include "model/locus_maneger.h"

#include <cmath>

#include "model/bone_run_state.h"
#include "model/center_bone.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

namespace {
constexpr double kPi = 3.141592653589793;
}

// The order decides the starting mode: both condition resets write m_nLocusMode, m_dRadius and
// m_dSense, and the road reset comes last, so a new manager starts in LOCUS_ROAD. Swapping the two
// would start it as a simple turn.
CLocusManeger::CLocusManeger()
{
    ResetExtents();
    ResetTurnConditions();
    ResetRoadState();
}

CLocusManeger::~CLocusManeger()
{
    DeleteMembers();
    // The pictures outlive DeleteMembers and go with the manager.
    m_hBackMetafile.reset();
    m_hRoadMetafile.reset();
    m_hLocusMetafile.reset();
}

// With bNewModel false, m_pCar is left as it is and the road path is empty, for the caller to
// fill. The lists are replaced in both cases, so calling this on a filled manager drops its road
// points and results.
void CLocusManeger::CreateMembers(bool bNewModel)
{
    if (bNewModel) {
        m_pCar = std::make_unique<CCenterBone>();
        m_pCar->CreateMembers(true); // builds the new unit's outline, so a new case can run at once
    }
    m_pRoadPoints = std::make_unique<CRoadPointArray>();
    m_pWidthArcs = std::make_unique<CDArcList>();
    m_pSteerArcs = std::make_unique<CDArcList>();
    m_pRoadArcs = std::make_unique<CDArcList>();
    m_pRwCircles = std::make_unique<CDArcList>();
    m_pRcCircles = std::make_unique<CDArcList>();
    m_pRsCircles = std::make_unique<CDArcList>();
    m_pRoCircles = std::make_unique<CDArcList>();
    m_pRiCircles = std::make_unique<CDArcList>();
    m_pScaleLines = std::make_unique<CDLineList>();
    m_pScaleTexts = std::make_unique<CDTextList>();
    m_pRoadLines = std::make_unique<CDLineList>();
    m_pBackArcs = std::make_unique<CDArcList>();
    m_pBackLines = std::make_unique<CDLineList>();
    m_pArrowLines = std::make_unique<CDLineList>();
    m_pTurnPath = std::make_unique<CDPointList>();
    // Start, one bend and end, in path order; the array made above is empty, so these are its
    // whole content.
    if (bNewModel) {
        m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(157.6, -1.835, 0.0));
        m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(91.095, 71.787, 15.0));
        m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(238.633, 85.408, 0.0));
    }
}

// Leaves the pointers null, so a second call does nothing. Pictures, flags and conditions keep
// their values.
void CLocusManeger::DeleteMembers()
{
    if (m_pRoadPoints) {
        ClearRoadPoints();
        m_pRoadPoints.reset();
    }
    m_pCar.reset();
    m_pWidthArcs.reset();
    m_pSteerArcs.reset();
    m_pRoadArcs.reset();
    m_pRwCircles.reset();
    m_pRcCircles.reset();
    m_pRsCircles.reset();
    m_pRoCircles.reset();
    m_pRiCircles.reset();
    if (m_pScaleLines)
        m_pScaleLines->RemoveAll();
    if (m_pScaleTexts)
        m_pScaleTexts->RemoveAll();
    m_pScaleLines.reset();
    m_pScaleTexts.reset();
    m_pRoadLines.reset();
    m_pBackArcs.reset();
    m_pBackLines.reset();
    m_pArrowLines.reset();
    m_pTurnPath.reset();
}

// Angles here are in degrees, unlike those of ResetRoadState. It also switches the run mode to the
// simple turn.
void CLocusManeger::ResetTurnConditions()
{
    m_dConvergeAngle = 45.0;
    m_dDivergeAngle = 45.0;
    m_dRadius = 20.0;
    m_dSense = 1.0;
    m_dArcAngle = 90.0;
    m_dStraightBefore = 15.0;
    m_dStraightAfter = 15.0;
    m_dHeading = 0.0;
    m_nLocusMode = LOCUS_SIMPLE_TURN;
    m_nEndMethod = 0;
    m_nStartMethod = 0;
    m_bAutoStraights = 0;
    m_nRadiusKind = 3;
    m_ptStart.Set(0.0, 0.0);
}

// The angles are radians: from 0 to pi with sense +1, a counter-clockwise half circle. The radius
// and sense are shared with the simple turn, so its values are overwritten too.
void CLocusManeger::ResetRoadState()
{
    m_dDeflection = kPi;
    m_dEndAngle = kPi;
    m_dRadius = 20.0;
    m_dSense = 1.0;
    m_dStartAngle = 0.0;
    m_nLocusMode = LOCUS_ROAD;
    m_ptCentre.Set(0.0, 0.0);
    m_ptBC.Set(0.0, 0.0);
    m_ptEC.Set(0.0, 0.0);
}

void CLocusManeger::ResetExtents()
{
    m_rcExtents.SetRect(0.0, 0.0, 100.0, 100.0);
}

// Destroys the points but keeps the array itself, so new points can be added at once.
void CLocusManeger::ClearRoadPoints()
{
    if (!m_pRoadPoints)
        return;
    for (auto& p : *m_pRoadPoints)
        p.reset();
    m_pRoadPoints->clear();
}

void CLocusManeger::ClearBackground()
{
    m_strBackDxfPath.clear();
}

void CLocusManeger::OffsetResults(const CDPoint& pt)
{
    if (m_pCar) {
        // OffsetChainResults takes a non-const pointer, so it gets a copy and the lists below
        // still move by the pt that was passed in.
        CDPoint offset = pt;
        m_pCar->OffsetChainResults(&offset);
    }
    for (CDArcList* list : {m_pWidthArcs.get(), m_pSteerArcs.get(), m_pRoadArcs.get()})
        if (list)
            list->Offset(pt);
    if (m_pArrowLines)
        m_pArrowLines->Offset(pt);
    for (CDArcList* list : {m_pRwCircles.get(), m_pRcCircles.get(), m_pRsCircles.get(),
                            m_pRoCircles.get(), m_pRiCircles.get()})
        if (list)
            list->Offset(pt);
}

namespace {

// True when v is a number within the bounds a condition page accepts.
bool InRange(double v, double lo, double hi) { return v >= lo && v <= hi; }

} // namespace

std::string CLocusManeger::ConditionProblem() const
{
    using platform::Format;
    // Checked first because the mode decides below whether the simple-turn values are looked at.
    if (m_nLocusMode != LOCUS_SIMPLE_TURN && m_nLocusMode != LOCUS_ROAD)
        return Format("旋回の種類の値が正しくありません(%d)。\n旋回条件を設定し直してください。", m_nLocusMode);
    // A document may hold a wheelbase no page lets through; it opens, but does not run.
    int unit = 1;
    for (const CCenterBone* u = m_pCar.get(); u; u = u->m_pNext.get(), ++unit) {
        if (!IsValidWheelbase(u->m_dWheelbase))
            return Format("%d台目の車両のホイールベースが正しくありません(a=%.3lf)。\n%s", unit, u->m_dWheelbase,
                          kBadWheelbaseMessage);
    }
    // The drawing step of the page is 0.1 .. 10 m; the run uses the run state's copy.
    double step = m_dDrawStep;
    bool stepBad = !InRange(step, 0.1, 10.0);
    // The run state's copy is looked at when the manager's own step has passed, and step then
    // holds the value the message prints: with 5.0 here and 0.05 in the run state, the user sees
    // 0.050.
    if (!stepBad && m_pCar && m_pCar->GetRunState()) {
        step = m_pCar->GetRunState()->m_dDrawStep;
        stepBad = !InRange(step, 0.1, 10.0);
    }
    if (stepBad)
        return Format("描画ステップの値が正しくありません(描画ステップ=%.3lfm)。\n描画条件の設定で描画ステップを入力し直してください。",
                      step);
    // A stored range outside the bounds does not block a run while the width search is off.
    if (m_bCalcRequiredWidth && !InRange(m_dSearchRange, 5.0, 40.0))
        return Format("探査レンジの値が正しくありません(%.3lf度)。\n描画条件の設定で探査レンジを入力し直してください。",
                      m_dSearchRange);
    if (m_nRadiusKind < 0 || m_nRadiusKind > 3)
        return Format("回転半径の種類の値が正しくありません(%d)。\n旋回条件を設定し直してください。", m_nRadiusKind);
    if (m_nLocusMode == LOCUS_SIMPLE_TURN) {
        // Written as a negated comparison so that NaN fails as well; infinity passes it and is
        // caught by isfinite.
        if (!(m_dRadius > 0.0) || !std::isfinite(m_dRadius))
            return Format("回転半径の値が正しくありません(R=%.3lfm)。\n旋回条件を設定し直してください。", m_dRadius);
        // Compared exactly, since the sense is a sign and not a measured value.
        if (m_dSense != 1.0 && m_dSense != -1.0)
            return Format("旋回方向の値が正しくありません(%.3lf)。\n旋回条件を設定し直してください。", m_dSense);
        if (m_nStartMethod != 0 && m_nStartMethod != 1)
            return Format("旋回開始方法の値が正しくありません(%d)。\n旋回条件を設定し直してください。", m_nStartMethod);
        if (m_nEndMethod != 0 && m_nEndMethod != 1)
            return Format("旋回終了方法の値が正しくありません(%d)。\n旋回条件を設定し直してください。", m_nEndMethod);
        // The simple-turn page's bounds for its angles, straights and heading.
        const struct {
            const char* name;
            const char* unit;
            double value, lo, hi;
        } values[] = {
            {"収束部の旋回角度", "度", m_dConvergeAngle, 0.0, 179.0},
            {"単純旋回部の旋回角度", "度", m_dArcAngle, 0.0, 10000.0},
            {"発散部の旋回角度", "度", m_dDivergeAngle, 0.0, 179.0},
            {"旋回前の直線長", "m", m_dStraightBefore, 0.0, 10000.0},
            {"旋回後の直線長", "m", m_dStraightAfter, 0.0, 10000.0},
            {"車両方向", "度", m_dHeading, -180.0, 180.0},
        };
        // Bounds are inclusive and the table order decides which value is reported: a converge
        // angle of 179.0 passes, 179.5 is refused. NaN fails InRange, so it is refused too.
        for (const auto& v : values) {
            if (!InRange(v.value, v.lo, v.hi))
                return Format("%sの値が正しくありません(%.3lf%s)。\n旋回条件を設定し直してください。", v.name,
                              v.value, v.unit);
        }
    }
    return {};
}

bool CLocusManeger::ValidateConditions()
{
    // An empty string means the conditions can be run, so a new check in ConditionProblem must
    // return a non-empty text to stop it.
    const std::string problem = ConditionProblem();
    if (problem.empty())
        return true;
    platform::ShowMessage(problem);
    return false;
}
