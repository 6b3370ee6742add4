/*
 * Converts one turning radius of a vehicle into the others by way of X1, the distance from the
 * turning centre to the middle of the rear axle. Convert first runs FromRadius, which reduces the
 * given radius to X1 and carries it over the coupling to the second unit as X2 and X3, and then
 * ComputeEntry, which builds the missing radii from X1. CRadiusFormula::Compute copies the
 * outcome, adds the inner radius, width and folding angle, and sets the flags Report goes by.
 * Compute therefore has to run before Report or GetRadius.
 */
#include "model/radius_formula.h"

#include <cmath>

#include "model/center_bone.h"
#include "model/out_bone.h"
#include "platform/numbers.h"

// The extern declarations in the header give these const pointers external linkage; without them
// they would be local to this source.
const char* const kFormulaFailedLine =
    "この回転半径では道路構造令の式による理論値を算出できません（回転半径が車両に対して小さすぎます）";
const char* const kInnerRadiusFailedLine =
    "内側半径(Ri)が負になるため、この式では「内側半径(Ri)」、「必要幅員(B)」を算出できません";

namespace {

// The quantities of the first unit and of the unit right behind it.
struct UnitFigures {
    double a = 0.0;  // wheelbase
    double W = 0.0;  // track
    double Uf = 0.0; // front overhang
    double halfWidth = 0.0; // (W + UL + UR) / 2
    CDPoint c;       // coupling offset
    bool hasNext = false;
    double a2 = 0.0;
    double nextHalfWidth = 0.0;
};

UnitFigures Figures(const COutBone* o)
{
    UnitFigures f;
    f.W = o->m_dTrack;
    f.Uf = o->m_dFrontOverhang;
    // Unequal side overhangs are averaged: a track of 2.0 with overhangs 0.3 and 0.1 gives 1.2.
    f.halfWidth = (o->m_dTrack + o->m_dLeftOverhang + o->m_dRightOverhang) / 2.0;
    const CCenterBone* unit = o->m_pCenterBone;
    // Without a unit the wheelbase stays 0 and no follower is assumed.
    if (!unit)
        return f;
    f.a = unit->m_dWheelbase;
    f.c = unit->m_ptCouplingOffset;
    const CCenterBone* next = unit->m_pNext ? &*unit->m_pNext : nullptr;
    if (next) {
        f.hasNext = true;
        f.a2 = next->m_dWheelbase;
        if (next->m_pOutBone) {
            const COutBone* no = &*next->m_pOutBone;
            f.nextHalfWidth = (no->m_dTrack + no->m_dLeftOverhang + no->m_dRightOverhang) / 2.0;
        }
    }
    return f;
}

// The lengthwise leg of the radius triangle: Rw and Rc reach the front of the body, the other two
// end at the front axle.
double FrontDistance(int kind, const UnitFigures& f)
{
    return (kind == RK_RW || kind == RK_RC) ? f.a + f.Uf : f.a;
}

double LateralOffset(int kind, const UnitFigures& f)
{
    if (kind == RK_RW)
        return f.halfWidth;
    if (kind == RK_RS)
        return f.W / 2.0;
    return 0.0;
}

} // namespace

// d is the leg opposite the angle and R the hypotenuse. If d exceeds R, asin gives NaN, which
// passes into X1 and is stopped in ComputeEntry.
void CRadiusEntry::SetByAsin(double R, double d)
{
    m_dRadius = R;
    m_dAngle = std::asin(d / R);
}

// The reverse of SetByAsin: x = 8 and y = 6 give a cosine of 0.8 and a radius of 8 / 0.8 = 10.
void CRadiusEntry::SetByLegs(double x, double y)
{
    m_dAngle = std::atan(y / x);
    m_dRadius = x / std::cos(m_dAngle);
}

double CRadiusEntry::Projection() const
{
    if (m_dRadius == 0.0)
        return -1.0;
    return m_dRadius * std::cos(m_dAngle);
}

bool CRadiusCalc::FromRadius(int kind, double R, const COutBone* pOutline)
{
    if (kind > 3 || kind < 0 || !pOutline)
        return false;
    const UnitFigures f = Figures(pOutline);
    m_entries[kind].SetByAsin(R, FrontDistance(kind, f));
    // Ro = 10 with a wheelbase of 6 projects to 8, and X1 = 8 because the offset is 0. Rw and Rs
    // lie on the outer side, so half the width or track comes off to reach the centre line.
    m_dX1 = m_entries[kind].Projection() - LateralOffset(kind, f);
    m_dX2 = (CDPoint(m_dX1, 0.0) - f.c).Length();
    m_bRearValid = 0;
    m_dX3 = 0.0;
    const double e = f.hasNext ? std::pow(f.a2, 2.0) : 0.0;
    const double x2sq = m_dX2 * m_dX2;
    // X2 is the hypotenuse over the follower's wheelbase, so X2 = 10 and a2 = 6 give X3 = 8.
    // Comparing the squares first keeps sqrt away from negative numbers, and NaN fails the test
    // too.
    if (x2sq > e) {
        m_bRearValid = 1;
        m_dX3 = std::sqrt(x2sq - e);
    }
    // Zero makes Report leave out the X3 and angle lines for a lone unit.
    if (!f.hasNext)
        m_dX3 = 0.0;
    return true;
}

bool CRadiusCalc::ComputeEntry(int kind, const COutBone* pOutline)
{
    if (kind < 0 || kind > 3)
        return false;
    // The starting radius is kept as given. Entries are not cleared here, so each conversion needs
    // a fresh CRadiusCalc, as Compute makes one.
    if (m_entries[kind].m_dRadius != 0.0)
        return true;
    // The negated form refuses NaN as well as negative values.
    if (!(m_dX1 >= 0.0))
        return false;
    const UnitFigures f = Figures(pOutline);
    switch (kind) {
    case RK_RW: m_entries[kind].SetByLegs(m_dX1 + f.halfWidth, f.a + f.Uf); break;
    case RK_RS: m_entries[kind].SetByLegs(m_dX1 + f.W / 2.0, f.a); break;
    case RK_RC: m_entries[kind].SetByLegs(m_dX1, f.a + f.Uf); break;
    default: m_entries[kind].SetByLegs(m_dX1, f.a); break;
    }
    return true;
}

bool CRadiusCalc::Convert(int kind, double R, const COutBone* pOutline)
{
    if (!FromRadius(kind, R, pOutline))
        return false;
    for (int k = 0; k < 4; ++k)
        if (!ComputeEntry(k, pOutline))
            return false;
    return true;
}

bool CRadiusFormula::Compute(int kind, double R, const COutBone* pOutline)
{
    CRadiusCalc calc;
    // Cleared first, because a failed conversion returns with the figures of the previous call
    // still in the members.
    m_bRadiiValid = 0;
    m_bInnerValid = 0;
    if (!calc.Convert(kind, R, pOutline))
        return false;
    m_bRearValid = calc.m_bRearValid;
    m_dX1 = calc.m_dX1;
    m_dX2 = calc.m_dX2;
    m_dX3 = calc.m_dX3;
    m_dRw = calc.m_entries[RK_RW].m_dRadius;
    m_dRs = calc.m_entries[RK_RS].m_dRadius;
    m_dRc = calc.m_entries[RK_RC].m_dRadius;
    m_dRo = calc.m_entries[RK_RO].m_dRadius;
    m_dAlpha = calc.m_entries[RK_RS].m_dAngle;
    // The radius the conversion started from is taken as given; the others are
    // computed from X1, so all four are valid only when X1 is.
    m_bRadiiValid = std::isfinite(m_dRw) && std::isfinite(m_dRs) && std::isfinite(m_dRc) &&
                    std::isfinite(m_dRo) && std::isfinite(m_dAlpha) && m_dX1 >= 0.0;

    const UnitFigures f = Figures(pOutline);
    const double a2 = f.hasNext ? f.a2 : 0.0;
    m_dB = 0.0;
    m_dRi = m_dX1 - f.halfWidth;
    // This tests the first unit even when another follows. The radii stay valid, so Report can
    // print them although the call returns false.
    if (!(m_dRi >= 0.0)) {
        m_dPhi = -1.0; // not available
        return false;
    }
    if (f.hasNext)
        m_dRi = m_dX3 - f.nextHalfWidth;
    m_dPhi = a2 != 0.0 ? std::atan(a2 / m_dX3) : -1.0;
    // The follower's inner side may pass the turning centre: then there is no
    // inner radius either, although the four radii stand.
    if (!(m_dRi >= 0.0))
        return true;
    // With X1 = 8, half width 1, wheelbase 6 and front overhang 1, Rw is sqrt(81 + 49) = 11.402; a
    // lone unit has Ri = 7, so B = 4.402.
    m_dB = m_dRw - m_dRi;
    m_bInnerValid = 1;
    return true;
}

double CRadiusFormula::GetRadius(int kind) const
{
    switch (kind) {
    case RK_RW: return m_dRw;
    case RK_RS: return m_dRs;
    case RK_RC: return m_dRc;
    case RK_RO: return m_dRo;
    default: return -1.0;
    }
}

void CRadiusFormula::Report(std::vector<std::string>& report) const
{
    using platform::Format;
    report.emplace_back("<FONT color=red>");
    report.emplace_back("------------演算結果------------");
    report.emplace_back("</FONT>");
    report.emplace_back(" ");
    report.emplace_back(" ");
    report.emplace_back("道路構造令の式による理論値（車両が完全な円運動を行った時の値）");
    if (!m_bRadiiValid) {
        report.emplace_back(kFormulaFailedLine);
        return;
    }
    report.push_back(Format("最外車両半径          Rw = %.3lf (m)\n", m_dRw));
    report.push_back(Format("車両中心半径          Rc = %.3lf (m)\n", m_dRc));
    report.push_back(Format("最外車軸半径          Rs = %.3lf (m)\n", m_dRs));
    report.push_back(Format("前車軸中心半径        Ro = %.3lf (m)\n", m_dRo));
    report.push_back(Format("後車軸中心半径        X1 = %.3lf (m)\n", m_dX1));
    report.push_back(Format("連結点半径            X2 = %.3lf (m)\n", m_dX2));
    report.push_back(Format("タイヤの角度          α = %.3lf (度)\n", m_dAlpha * kRadToDeg));
    if (m_bRearValid) {
        if (m_bInnerValid) {
            report.push_back(Format("内側半径              Ri = %.3lf (m)\n", m_dRi));
            report.push_back(Format("必要幅員              B  = %.3lf (m)\n", m_dB));
        } else {
            report.emplace_back(kInnerRadiusFailedLine);
        }
        if (m_dX3 != 0.0) {
            report.push_back(Format("後輪車軸半径          X3 = %.3lf (m)\n", m_dX3));
            if (m_dPhi > 0.0)
                report.push_back(Format("車両の折角度          φ = %.3lf (度)\n", m_dPhi * kRadToDeg));
        }
    } else {
        report.emplace_back(
            "トレーラ回転原点がその車軸内に入るため、この式では「内側半径(Ri)」、「必要幅員(B)」を算出できません");
    }
}

// pRo must point to a double. It receives 0 on failure, including the case where Ro was found but
// the first unit's inner side passes the turning centre.
bool CCenterBone::CalcFrontAxleRadius(int radiusKind, double* pRo)
{
    CRadiusFormula formula;
    if (m_pOutBone && formula.Compute(radiusKind, m_dTurnRadius, &*m_pOutBone)) {
        *pRo = formula.GetRadius(RK_RO);
        return true;
    }
    *pRo = 0.0;
    return false;
}
