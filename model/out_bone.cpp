/*
 * Builds a vehicle body's outline in the unit frame, with the rear axle centre at the origin and y
 * pointing forward, and records a placed copy of it at each step of a run. BuildOutline derives
 * the lines from the dimensions and the unit's wheelbase, so it has to run again after either
 * changes. TraceStep turns and shifts those lines, or the imported shape, to the unit's front and
 * rear points and appends them to the trace lists. For an ordinary unit it also adds the rectangle
 * from which CalcMaxWidth measures the widest gap.
 */
#include "model/out_bone.h"

#include <cmath>

#include "model/center_bone.h"
#include "platform/numbers.h"

namespace {

// Takes unit-frame geometry to the drawing: Point turns about the unit's origin first, then adds
// origin. Positive angles turn counterclockwise. Set the angle through SetAngle, since writing
// angle alone would leave c and s stale.
struct Placement {
    double angle = 0.0;
    CDPoint origin;
    double c = 1.0, s = 0.0; // cosine and sine of angle, taken once per snapshot

    void SetAngle(double a)
    {
        angle = a;
        c = std::cos(a);
        s = std::sin(a);
    }
    CDPoint Point(const CDPoint& p) const
    {
        return {(p.x * c - p.y * s) + origin.x, (p.x * s + p.y * c) + origin.y};
    }
    CDLine Line(const CDLine& l) const
    {
        CDLine r = l;
        r.p1 = Point(l.p1);
        r.p2 = Point(l.p2);
        return r;
    }
    CDArc Arc(const CDArc& a) const
    {
        CDArc c = a;
        c.Rotate(angle);
        c.ptCenter += origin;
        return c;
    }
};

// The point of a side line that lies ub ahead of its rear end p2.
CDPoint AtRearAxle(const CDLine& side, double ub)
{
    // The side runs from front p1 to rear p2, so subtracting a part of p2 - p1 moves forward. From
    // (0, 4.3) to (0, -0.3) with ub 0.3, len is 4.6 and the result is (0, 0).
    const double len = side.Length();
    // Written as a negated test so that a NaN length also returns here, before the divisions.
    if (!(len > 0.0)) return side.p2;
    const CDPoint d = side.p2 - side.p1;
    return side.p2 - CDPoint(d.x * ub / len, d.y * ub / len);
}

} // namespace

COutBone::COutBone() = default;

COutBone::~COutBone() { DeleteMembers(); }

void COutBone::CreateMembers()
{
    // Each call replaces what is there, so traces and an imported shape held before it are lost.
    m_pImportLines = std::make_unique<CDLineList>();
    m_pImportRect = std::make_unique<CDRect>();
    m_pImportArcs = std::make_unique<CDArcList>();
    m_pTraceArcs = std::make_unique<CDArcList>();
    m_pTraceLines = std::make_unique<CDLineList>();
    m_pFrontAxle = std::make_unique<CDLine>();
    m_pRearAxle = std::make_unique<CDLine>();
    m_pFrontEdge = std::make_unique<CDLine>();
    m_pLeftSide = std::make_unique<CDLine>();
    m_pRightSide = std::make_unique<CDLine>();
    m_pRearEdge = std::make_unique<CDLine>();
}

void COutBone::DeleteMembers()
{
    m_pTraceArcs.reset();
    m_pTraceLines.reset();
    m_pImportLines.reset();
    m_pImportArcs.reset();
    m_pImportRect.reset();
    m_pFrontAxle.reset();
    m_pRearAxle.reset();
    m_pFrontEdge.reset();
    m_pLeftSide.reset();
    m_pRightSide.reset();
    m_pRearEdge.reset();
}

double COutBone::Wheelbase() const { return m_pCenterBone ? m_pCenterBone->m_dWheelbase : 0.0; }

void COutBone::BuildOutline()
{
    // Lines only, so an imported shape already read is never replaced here.
    for (auto* line : {&m_pFrontAxle, &m_pRearAxle, &m_pFrontEdge, &m_pLeftSide, &m_pRightSide, &m_pRearEdge}) {
        if (!*line) *line = std::make_unique<CDLine>();
    }
    const double a = Wheelbase();
    const double hw = m_dTrack / 2.0;
    // A dolly sets three of the lines; the axle and front edge lines keep what they held, and
    // TraceStep leaves them out for a dolly.
    if (m_pCenterBone && m_pCenterBone->m_bDolly) {
        // The drawbar triangle: axle and two legs to the coupling point.
        *m_pRearEdge = CDLine({hw, 0.0}, {-hw, 0.0});
        *m_pLeftSide = CDLine({0.0, a}, {-hw, 0.0});
        *m_pRightSide = CDLine({0.0, a}, {hw, 0.0});
        return;
    }
    // Overhangs count outward, so the left and rear ones are subtracted. With a wheelbase of 4.0
    // and the default dimensions, hw is 0.95 and the body spans x -1.25 to 1.25 and y -0.3 to 4.3.
    const double right = hw + m_dRightOverhang;
    const double left = -hw - m_dLeftOverhang;
    const double front = a + m_dFrontOverhang;
    const double rear = -m_dRearOverhang;
    *m_pRearAxle = CDLine({hw, 0.0}, {-hw, 0.0});
    *m_pFrontAxle = CDLine({hw, a}, {-hw, a});
    *m_pFrontEdge = CDLine({right, front}, {left, front});
    *m_pRearEdge = CDLine({right, rear}, {left, rear});
    *m_pRightSide = CDLine(m_pFrontEdge->p1, m_pRearEdge->p1);
    *m_pLeftSide = CDLine(m_pFrontEdge->p2, m_pRearEdge->p2);
}

void COutBone::TraceStep()
{
    if (!m_pCenterBone || !m_pTraceLines) return;
    // An outline whose lines were never made (members not created) traces nothing.
    const bool hasLines = m_pFrontAxle && m_pRearAxle && m_pFrontEdge && m_pLeftSide && m_pRightSide && m_pRearEdge;
    if (!m_bImported && !hasLines) return;
    CCenterBone& unit = *m_pCenterBone;
    const CDVector axle = unit.m_ptFront - unit.m_ptRear;
    Placement at;
    const double theta = AngleBetween(axle, CDVector(0.0, 1.0));
    // The sign of the turn comes from axle.x: a unit pointing along +x has theta pi/2 and is
    // turned by -pi/2, which takes (0, a) to (a, 0).
    at.SetAngle(axle.x > 0.0 ? -theta : theta);
    at.origin = unit.m_ptRear;

    if (m_bImported) {
        if (m_pImportLines) {
            for (const CDLine& l : *m_pImportLines) m_pTraceLines->AddTail(at.Line(l));
        }
        if (m_pImportArcs && m_pTraceArcs) {
            for (const CDArc& c : *m_pImportArcs) m_pTraceArcs->AddTail(at.Arc(c));
        }
        return;
    }
    if (unit.m_bDolly) {
        m_pTraceLines->AddTail(at.Line(*m_pLeftSide));
        m_pTraceLines->AddTail(at.Line(*m_pRightSide));
        m_pTraceLines->AddTail(at.Line(*m_pRearEdge));
        return;
    }
    const CDLine rearAxle = at.Line(*m_pRearAxle);
    const CDLine frontAxle = at.Line(*m_pFrontAxle);
    const CDLine frontEdge = at.Line(*m_pFrontEdge);
    const CDLine leftSide = at.Line(*m_pLeftSide);
    const CDLine rightSide = at.Line(*m_pRightSide);
    const CDLine rearEdge = at.Line(*m_pRearEdge);

    // From the inner body side at the rear axle to the outer front corner.
    const double sign = unit.m_pRunState ? unit.m_pRunState->m_dSign : 1.0;
    // With sign 1 the left side is the inner one and the right front corner the outer one;
    // otherwise they swap. CalcMaxWidth relies on pt1 being the inner rear point and pt2 the outer
    // front corner, and it pairs the rectangles of two units by index, so one is added here
    // whatever the axle line mode.
    if (sign == 1.0) {
        unit.m_snapRects.emplace_back(AtRearAxle(leftSide, m_dRearOverhang), frontEdge.p1);
    } else {
        unit.m_snapRects.emplace_back(AtRearAxle(rightSide, m_dRearOverhang), frontEdge.p2);
    }
    if (m_nAxleLineMode >= AXLE_LINES_REAR) m_pTraceLines->AddTail(rearAxle);
    if (m_nAxleLineMode == AXLE_LINES_FRONT_REAR) m_pTraceLines->AddTail(frontAxle);
    m_pTraceLines->AddTail(frontEdge);
    m_pTraceLines->AddTail(leftSide);
    m_pTraceLines->AddTail(rightSide);
    m_pTraceLines->AddTail(rearEdge);
}

void COutBone::ClearTrace()
{
    // The outline and the unit's m_snapRects are left untouched.
    if (m_pTraceLines) m_pTraceLines->RemoveAll();
    if (m_pTraceArcs) m_pTraceArcs->RemoveAll();
}

void COutBone::OffsetResults(CDPoint pt)
{
    if (m_pTraceLines) m_pTraceLines->Offset(pt);
    if (m_pTraceArcs) {
        // A shift leaves radius and angles alone, so only the centre moves.
        for (CDArc& c : *m_pTraceArcs) c.ptCenter += pt;
    }
}

double COutBone::GetLength() const
{
    if (m_bImported) return Wheelbase();
    return Wheelbase() + m_dFrontOverhang + m_dRearOverhang;
}

double COutBone::GetWidth() const
{
    if (m_bImported) return 0.0;
    return m_dTrack + m_dLeftOverhang + m_dRightOverhang;
}

void COutBone::ReportDimensions(std::vector<std::string>& report) const
{
    const double a = Wheelbase();
    report.emplace_back("<FONT color=red>");
    report.emplace_back("------------車両諸元------------");
    report.emplace_back("</FONT>");
    report.emplace_back(" ");
    report.emplace_back(" ");
    report.emplace_back("　各寸法(単位:m)");
    report.push_back(platform::Format("車両長さ              L  = %.3lf\n", a + m_dRearOverhang + m_dFrontOverhang));
    report.push_back(platform::Format("車幅                  W  = %.3lf\n", m_dTrack));
    report.push_back(platform::Format("車軸その１            a  = %.3lf\n", a));
    // a2 is the wheelbase of the next unit, so a single vehicle has no such row.
    if (m_pCenterBone && m_pCenterBone->m_pNext) {
        report.push_back(platform::Format("車軸その２            a2 = %.3lf\n", m_pCenterBone->m_pNext->m_dWheelbase));
    }
    report.push_back(platform::Format("前輪ｵｰﾊﾞｰﾊﾝｸﾞ         Uf = %.3lf\n", m_dFrontOverhang));
    report.push_back(platform::Format("後輪ｵｰﾊﾞｰﾊﾝｸﾞ         Ub = %.3lf\n", m_dRearOverhang));
    report.push_back(platform::Format("左ｵｰﾊﾞｰﾊﾝｸﾞ           UL = %.3lf\n", m_dLeftOverhang));
    report.push_back(platform::Format("右ｵｰﾊﾞｰﾊﾝｸﾞ           UR = %.3lf\n", m_dRightOverhang));
}
