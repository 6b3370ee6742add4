#include "model/road_path.h"

#include <cmath>

#include "model/bone_run_state.h"
#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;
// Relative size of the cross product below which three points count as one
// straight line, whatever the direction of the legs.
constexpr double kCollinearTolerance = 1e-9;

double Cross(CDPoint a, CDPoint b) { return a.x * b.y - a.y * b.x; }

bool Finite(CDPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// True when b runs in the same line as a (forward or backward) within the tolerance.
bool InOneLine(CDPoint a, CDPoint b)
{
    return std::fabs(Cross(a, b)) <= kCollinearTolerance * a.Length() * b.Length();
}

double TangentLength(double radius, double deflection)
{
    return radius / std::tan((kPi - deflection) / 2.0);
}

// While |x| > 2 pi, bring x towards 0 by one turn.
double ReduceTurns(double x)
{
    // Headings of a long road of bends in one direction can grow without bound:
    // far out, whole turns are taken off at once, so the loop stays short.
    if (!std::isfinite(x))
        return x;
    if (std::fabs(x) > 64.0 * kTwoPi)
        x = std::fmod(x, kTwoPi);
    while (std::fabs(x) > kTwoPi) {
        if (x >= 0.0)
            x -= kTwoPi;
        else
            x += kTwoPi;
    }
    return x;
}

// A road point as the user knows it: the start, the k-th bend, the end.
std::string PointName(int i, int count)
{
    if (i == 0)
        return "起点";
    if (i == count - 1)
        return "終点";
    return platform::Format("%d番目の屈曲点", i);
}

} // namespace

void CRoadPoint::FromText(const CDText& t)
{
    m_pt = t.ptPos;
    m_dRadius = platform::Atof(t.strText);
}

CDText CRoadPoint::ToText() const
{
    return CDText(m_pt, CDPoint(1.0, 0.0), platform::Format("%lf", m_dRadius));
}

CDArc MakeBendArc(CDPoint centre, double radius, double startHeading, double endHeading,
                  double sense)
{
    const double s = ReduceTurns(startHeading);
    const double e = ReduceTurns(endHeading);
    CDPoint angles;
    if (sense == 1.0)
        angles.Set(s * kRadToDeg, e * kRadToDeg);
    else
        angles.Set((e + kPi) * kRadToDeg, (s + kPi) * kRadToDeg);
    return CDArc(centre, angles, radius);
}

std::string RoadPathProblem(const CRoadPointArray& points)
{
    const int count = static_cast<int>(points.size());
    if (count < 3)
        return platform::Format("走行路の点が足りません(%d点)。\n起点、屈曲点、終点の3点以上を指定してください。",
                                count);
    for (int i = 0; i < count; ++i) {
        if (!points[i])
            return "走行路の" + PointName(i, count) + "がありません。";
        if (!Finite(points[i]->m_pt) || !std::isfinite(points[i]->m_dRadius))
            return "走行路の" + PointName(i, count) + "の座標または回転半径が数値ではありません。";
    }
    for (int i = 1; i < count; ++i) {
        if (points[i]->m_pt == points[i - 1]->m_pt)
            return "走行路の" + PointName(i - 1, count) + "と" + PointName(i, count) + "が同じ位置にあります。";
    }
    for (int k = 1; k + 1 < count; ++k) {
        const double r = points[k]->m_dRadius;
        if (!(r > 0.0))
            return platform::Format("%d番目の屈曲点の回転半径が0以下です(R=%.3lfm)。\n屈曲点には正の回転半径が必要です。",
                                    k, r);
        const CDPoint q1 = points[k]->m_pt - points[k - 1]->m_pt;
        const CDPoint q2 = points[k + 1]->m_pt - points[k]->m_pt;
        if (InOneLine(q1, q2) && CDVector(q1).Dot(q2) < 0.0)
            return platform::Format("走行路が%d番目の屈曲点で折り返しています。\n屈曲点の前後の向きを確認してください。", k);
    }
    // Length of the driven path: straights from EC to the next BC, and the arcs.
    double length = 0.0;
    CDPoint pos = points[0]->m_pt;
    for (int k = 1; k + 1 < count; ++k) {
        const CDPoint prev = points[k - 1]->m_pt;
        const CDPoint ip = points[k]->m_pt;
        const CDVector q1 = ip - prev;
        const CDVector q2 = points[k + 1]->m_pt - ip;
        if (InOneLine(q1, q2))
            continue; // no bend: the straight goes on
        const double a = AngleBetween(q1, q2);
        const double r = points[k]->m_dRadius;
        const double t = TangentLength(r, a);
        const CDPoint bc = prev + ((q1.Length() - t) / q1.Length()) * CDPoint(q1);
        length += (bc - pos).Length() + r * a;
        pos = ip + (t / q2.Length()) * CDPoint(q2);
    }
    length += (points[count - 1]->m_pt - pos).Length();
    const double steps = length * 10.0;
    if (!(steps <= kMaxRunPoints))
        return platform::Format("走行路が長すぎるため計算できません(%.0lf m)。\n走行路を短くしてください。",
                                length);
    return {};
}

bool CLocusManeger::CalcBendGeometry(int k)
{
    const int count = RoadPointCount();
    if (k < 1 || k + 1 > count - 1)
        return false;
    const CRoadPointArray& P = *m_pRoadPoints;
    if (!P[k - 1] || !P[k] || !P[k + 1])
        return false;
    {
        // A leg of no length or one that doubles back has no tangent arc: refuse it
        // before any field takes an infinite or undefined value.
        const CDPoint l1 = P[k]->m_pt - P[k - 1]->m_pt;
        const CDPoint l2 = P[k + 1]->m_pt - P[k]->m_pt;
        const double n1 = l1.Length(), n2 = l2.Length();
        if (!(n1 > 0.0) || !(n2 > 0.0) || !std::isfinite(n1) || !std::isfinite(n2) ||
            !std::isfinite(P[k]->m_dRadius) || (InOneLine(l1, l2) && CDVector(l1).Dot(l2) < 0.0))
            return false;
    }
    m_ptPrev = P[k - 1]->m_pt;
    m_ptIP = P[k]->m_pt;
    m_ptNext = P[k + 1]->m_pt;
    const double R = P[k]->m_dRadius;
    m_dRadius = R;

    m_vLeg1 = m_ptIP - m_ptPrev;
    m_vLeg2 = m_ptNext - m_ptIP;
    const CDVector q1 = m_vLeg1;
    const CDVector q2 = m_vLeg2;

    double h1 = AngleBetween(q1, CDVector(0.0, 10.0));
    if (q1.x > 0.0)
        h1 = -h1;
    m_dStartAngle = m_bBendSeen == 0 ? h1 : m_dEndAngle;

    const double a = AngleBetween(q1, q2);
    m_dDeflection = std::fabs(a);
    const double T = TangentLength(R, a);
    const double len1 = q1.Length();
    const double len2 = q2.Length();
    m_ptBC = m_ptPrev + ((len1 - T) / len1) * CDPoint(q1);
    m_ptEC = m_ptIP + (T / len2) * CDPoint(q2);

    // Sense from the side on which Next lies of the first leg. Three points in one
    // line are no bend, in whatever direction the line runs; the tolerance is the
    // one the road check and the hand-over use, so all three agree on it.
    const CDPoint w = m_ptNext - m_ptPrev;
    if (InOneLine(q1, q2))
        return false;
    m_dSense = Cross(q1, w) > 0.0 ? 1.0 : -1.0;

    m_ptCentre = m_ptBC + (R / len1) * CDPoint(RotatedVector(m_dSense * kHalfPi, q1));
    m_dEndAngle = m_dStartAngle + m_dSense * m_dDeflection;

    m_ptNext = HandOverPoint(k);
    m_bBendSeen = 1;
    return true;
}

CDPoint CLocusManeger::HandOverPoint(int k) const
{
    const CRoadPointArray& P = *m_pRoadPoints;
    const int count = RoadPointCount();
    const CDPoint ip = P[k]->m_pt;
    const CDPoint next = P[k + 1]->m_pt;
    if (count >= k + 3 && P[k + 2] && P[k + 1]->m_dRadius != 0.0) {
        const CDVector q2 = next - ip;
        const CDVector q3 = P[k + 2]->m_pt - next;
        // A next bend on a straight line has no BC of its own: the straight goes on to it.
        if (InOneLine(q2, q3))
            return next;
        const double a2 = AngleBetween(q2, q3);
        const double T2 = TangentLength(P[k + 1]->m_dRadius, a2);
        const double len2 = q2.Length();
        const CDPoint bc = ip + ((len2 - T2) / len2) * CDPoint(q2);
        // A radius that is no number has no BC: the straight ends at the point.
        return Finite(bc) ? bc : next;
    }
    return next;
}

void CLocusManeger::SetTurnToVehicle()
{
    CBoneRunState* rs = m_pCar->GetRunState();
    rs->m_ptArcStart = m_ptBC;
    rs->m_ptCentre = m_ptCentre;
    rs->m_ptArcEnd = m_ptEC;
    rs->m_dStartAngle = m_dStartAngle;
    rs->m_dEndAngle = m_dEndAngle;
}

void CLocusManeger::AddTurnArc()
{
    const CBoneRunState* rs = m_pCar->GetRunState();
    m_pRoadArcs->AddTail(
        MakeBendArc(rs->m_ptCentre, rs->m_dRadius, rs->m_dStartAngle, rs->m_dEndAngle, m_dSense));
}

bool CLocusManeger::CheckMinRadius()
{
    const double wheelbase = m_pCar->m_dWheelbase;
    const int count = RoadPointCount();
    for (int i = 0; i < count; ++i) {
        const CRoadPoint* p = (*m_pRoadPoints)[i].get();
        if (!p)
            continue;
        if (p->m_dRadius != 0.0 && wheelbase > p->m_dRadius) {
            platform::ShowMessage(platform::Format(
                "%d回目の回転半径が小さすぎます(R=%.3lfm)\n選択中の車両サイズの最小回転半径はR=%.3lfmです。",
                i, p->m_dRadius, wheelbase));
            return false;
        }
    }
    return true;
}

bool CLocusManeger::CheckRoadRadii()
{
    const int count = RoadPointCount();
    for (int i = 0; i < count; ++i) {
        const CRoadPoint* p = (*m_pRoadPoints)[i].get();
        if (!p)
            continue;
        const bool end = i == 0 || i == count - 1;
        if (end && p->m_dRadius != 0.0) {
            platform::ShowMessage("起終点には数値を置かないで下さい");
            return false;
        }
        if (!end && p->m_dRadius == 0.0) {
            platform::ShowMessage("起終点以外には回転半径が必要です");
            return false;
        }
    }
    return true;
}

bool CLocusManeger::ValidateRoad()
{
    const std::string problem =
        m_pRoadPoints ? RoadPathProblem(*m_pRoadPoints) : RoadPathProblem(CRoadPointArray());
    if (problem.empty())
        return true;
    platform::ShowMessage(problem);
    return false;
}
