/*
 * Works out the angles, radii, texts and flags that follow from what the user enters on two dialog
 * pages. The caller reads the controls into a data block, calls in here and writes the block back.
 * For the simple turn, the remembered converge, diverge and total angles are the base from which
 * the arc is recomputed. The methods that run before a method change need the old method still in
 * the block, while the rebalancing needs the new one.
 */
#include "model/condition_pages.h"

#include "model/center_bone.h"
#include "model/out_bone.h"
#include "model/radius_formula.h"
#include "platform/user_services.h"

namespace {
constexpr double kRadToDegree = 57.29577951308232;
}

double CSimpleTurnPageLogic::CalcTotalAngle() const
{
    double total = d.m_dArcAngle + d.m_dConvergeAngle;
    if (d.m_nEndMethod == 0)
        total += d.m_dDivergeAngle;
    else if (d.m_nEndMethod == 1)
        total -= d.m_dDivergeAngle;
    return total;
}

void CSimpleTurnPageLogic::Remember()
{
    m_dSavedConvergeAngle = d.m_dConvergeAngle;
    m_dSavedDivergeAngle = d.m_dDivergeAngle;
    m_dSavedTotalAngle = CalcTotalAngle();
}

void CSimpleTurnPageLogic::OnInit()
{
    Remember();
    m_dTotalAngle = m_dSavedTotalAngle;
}

bool CSimpleTurnPageLogic::CheckRadius()
{
    CCenterBone* car = d.m_pCar;
    bool ok = false;
    m_dFrontAxleRadius = 0.0;
    if (car) {
        // The head keeps the typed radius even when the conversion then fails; only Ro falls back
        // to 0.
        car->m_dTurnRadius = d.m_dRadius;
        // A kind no combo item gives converts nothing.
        if (d.m_nRadiusKind >= RK_RW && d.m_nRadiusKind <= RK_RO)
            ok = car->CalcFrontAxleRadius(d.m_nRadiusKind, &m_dFrontAxleRadius);
    }
    if (!ok) {
        m_dFrontAxleRadius = 0.0;
        platform::ShowMessage(simpleturnpage::kRadiusTooSmallMessage);
    }
    return ok;
}

CSimpleTurnPageLogic::Rebalance CSimpleTurnPageLogic::RebalanceAngles()
{
    if (!CheckRadius()) return Rebalance::RadiusRefused;
    // CheckRadius succeeds only with a head unit, so the pointer is not null here. The angle parts
    // are in degrees, hence the conversion.
    const double a = d.m_pCar->CalcSteerAngle(m_dFrontAxleRadius) * kRadToDegree;
    const double b = d.m_nStartMethod != 0 ? a : m_dSavedConvergeAngle;
    const double c = d.m_nEndMethod != 0 ? a : m_dSavedDivergeAngle;
    // With a remembered total of 90, converge 10 and diverge 20, two normal ends give an arc of
    // 60. If the end becomes stop-and-steer at 30 degrees, the arc is 90 - 10 + 30 = 110, and the
    // total 110 + 10 - 30 is 90 again.
    const double arc = d.m_nEndMethod != 0 ? m_dSavedTotalAngle - b + c : m_dSavedTotalAngle - b - c;
    // Also refuses an undefined part.
    if (!(arc >= 0.0)) {
        platform::ShowMessage(simpleturnpage::kArcTooSmallMessage);
        return Rebalance::ArcNegative;
    }
    d.m_dArcAngle = arc;
    d.m_dConvergeAngle = b;
    d.m_dDivergeAngle = c;
    m_dTotalAngle = CalcTotalAngle();
    return Rebalance::Done;
}

void CSimpleTurnPageLogic::OnAngleEdited()
{
    m_dTotalAngle = CalcTotalAngle();
    // Only a part the user can type (its method normal) is remembered; a
    // stop-and-steer part is the steering angle and comes back when the
    // method does.
    if (d.m_nStartMethod == 0) m_dSavedConvergeAngle = d.m_dConvergeAngle;
    if (d.m_nEndMethod == 0) m_dSavedDivergeAngle = d.m_dDivergeAngle;
    m_dSavedTotalAngle = m_dTotalAngle;
}

void CSimpleTurnPageLogic::BeforeStartMethodChange()
{
    // In stop-and-steer the field holds the steering angle, which must not replace the remembered
    // converge angle.
    if (d.m_nStartMethod == 0) {
        m_dSavedConvergeAngle = d.m_dConvergeAngle;
        m_dSavedTotalAngle = m_dTotalAngle;
    }
}

void CSimpleTurnPageLogic::BeforeEndMethodChange()
{
    if (d.m_nEndMethod == 0) {
        m_dSavedDivergeAngle = d.m_dDivergeAngle;
        m_dSavedTotalAngle = m_dTotalAngle;
    }
}

void CSimpleTurnPageLogic::ApplyAutoStraights()
{
    if (d.m_bAutoStraights == 0 || !d.m_pCar) return;
    d.m_dStraightBefore = d.m_pCar->GetUnitLength();
    d.m_dStraightAfter = d.m_pCar->GetCombinationLength();
}

const char* CSimpleTurnPageLogic::ConvergeLabel() const
{
    return d.m_nStartMethod != 0 ? "初期タイヤ角" : "クロソイド収束部";
}

const char* CSimpleTurnPageLogic::DivergeLabel() const
{
    return d.m_nEndMethod != 0 ? "切り返しタイヤ角" : "クロソイド発散部";
}

const char* CSimpleTurnPageLogic::SignLabel() const { return d.m_nEndMethod != 0 ? "-" : "+"; }

bool CSimpleTurnPageLogic::ImportedOutline() const
{
    return d.m_pCar && d.m_pCar->m_pOutBone && d.m_pCar->m_pOutBone->m_bImported != 0;
}

bool CSimpleTurnPageLogic::CanLeave()
{
    // The negated comparison refuses a NaN total as well as zero and below.
    if (!(CalcTotalAngle() > 0.0)) {
        platform::ShowMessage(simpleturnpage::kBadTotalMessage);
        return false;
    }
    return CheckRadius();
}

namespace drawingpage {

bool OnCalcRequiredWidthClicked(DrawingPageData& d, bool checked)
{
    // Tested before the flag is overwritten, so a box already on does not warn again.
    if (checked && d.m_bCalcRequiredWidth == 0) platform::ShowMessage(kWidthWarning);
    d.m_bCalcRequiredWidth = checked ? 1 : 0;
    return checked;
}

void OnDrawRadiusCirclesClicked(bool checked)
{
    if (checked) platform::ShowMessage(kCirclesWarning);
}

void OnShowSteerIncrementsClicked() { platform::ShowMessage(kSteerIncrementsMessage); }

void OnOK(DrawingPageData& d) { d.m_bShowSteerIncrements = 0; }

} // namespace drawingpage
