#include "model/center_bone.h"

#include <cmath>
#include <cstdio>

#include "dxf/cad_color.h"
#include "model/luggage.h"
#include "model/out_bone.h"

namespace {

constexpr double kPi = 3.141592653589793;

bool Finite(const CDPoint& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

CDPoint Scaled(const CDPoint& p, double f) { return {p.x * f, p.y * f}; }

double Dist2(const CDPoint& a, const CDPoint& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The point a behind p along heading h.
CDPoint Behind(const CDPoint& p, double h, double a)
{
    return p + RotatedVector(h + kPi, CDVector(0.0, a));
}

// BearingFromY for the vectors of a run (finite, not tiny), without the
// rescaling work; others go to the general function. Same formula, same result.
inline double Bearing(const CDPoint& v)
{
    const double len = std::sqrt(v.x * v.x + v.y * v.y);
    if (!(len >= 1e-150) || !std::isfinite(len)) return BearingFromY(v);
    double c = v.y / len;
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    return v.x < 0.0 ? std::acos(c) : kTwoPi - std::acos(c);
}

// The angle between two vectors as AngleBetween computes it, for ordinary vectors.
inline double Between(const CDPoint& a, const CDPoint& b)
{
    const double la = std::sqrt(a.x * a.x + a.y * a.y);
    const double lb = std::sqrt(b.x * b.x + b.y * b.y);
    const double l = la * lb;
    if (!(la >= 1e-150) || !(lb >= 1e-150) || !std::isfinite(l)) return AngleBetween(a, b);
    double c = (a.x * b.x + a.y * b.y) / l;
    if (c > 1.0) c = 1.0;
    if (!(c >= -1.0)) c = -1.0;
    return std::acos(c);
}

// A unit-frame offset in the world: rotated by the unit's heading. The heading
// of every unit is the bearing of its axle line (up to whole turns), so the
// axle direction gives the rotation without a sine and cosine per step.
CDPoint WorldOffset(const CCenterBone& u, const CDPoint& offset)
{
    if (offset.x == 0.0 && offset.y == 0.0) return {};
    const CDPoint d = u.m_ptFront - u.m_ptRear;
    const double len = std::sqrt(d.x * d.x + d.y * d.y);
    if (!(len > 0.0) || !std::isfinite(len)) return RotatedVector(u.m_dHeading, offset);
    const double inv = 1.0 / len;
    const double fx = d.x * inv, fy = d.y * inv; // forward; right is (fy, -fx)
    return {offset.x * fy + offset.y * fx, -offset.x * fx + offset.y * fy};
}

} // namespace

bool IsValidWheelbase(double a) { return std::isfinite(a) && a > 0.0; }

CCenterBone::CCenterBone() = default;

CCenterBone::~CCenterBone()
{
    DeleteMembers();
    m_snapRects.clear();
}

void CCenterBone::CreateMembers(bool bNewOutline)
{
    if (bNewOutline) {
        m_pOutBone = std::make_unique<COutBone>();
        m_pOutBone->CreateMembers();
    }
    if (m_pOutBone) m_pOutBone->SetCenterBone(this);
    // A new outline is drawable at once: a new case runs without a rebuild first.
    if (bNewOutline) m_pOutBone->BuildOutline();
    m_pRunState = std::make_unique<CBoneRunState>(this);
    m_pAxleTrace = std::make_unique<CDLineList>();
}

void CCenterBone::DeleteMembers()
{
    // Unlinking iteratively keeps a long chain from deleting itself by deep recursion.
    std::unique_ptr<CCenterBone> rest = std::move(m_pNext);
    while (rest) {
        std::unique_ptr<CCenterBone> after = std::move(rest->m_pNext);
        rest->m_bHasFollower = 0;
        rest.reset();
        rest = std::move(after);
    }
    m_bHasFollower = 0;
    m_pRunState.reset();
    m_pOutBone.reset();
    m_pAxleTrace.reset();
    DeleteAllLuggage();
}

// ---- steering -------------------------------------------------------------

double CCenterBone::SetSteer(double angle)
{
    const double prev = m_dSteer;
    if (angle == 0.0) {
        m_dSteer = 0.0;
    } else if (std::fabs(angle) > kSteerLimit) {
        m_dSteer = std::copysign(kSteerLimit, angle);
    } else {
        m_dSteer = angle;
    }
    return prev;
}

double CCenterBone::CalcSteerAngle(double R) const
{
    const double r = m_dWheelbase / R;
    // Below the wheelbase there is no steady circle: the angle is at its end, pi/2.
    if (!(std::fabs(r) <= 1.0)) return kPi / 2.0;
    return std::fabs(std::asin(r));
}

double CCenterBone::GetSteerIncrement() const
{
    const double prev = m_pRunState ? m_pRunState->m_dPrevSteer : 0.0;
    return std::fabs(prev - m_dSteer);
}

// ---- access ---------------------------------------------------------------

CCenterBone* CCenterBone::GetLastUnit()
{
    CCenterBone* u = this;
    while (u->m_pNext) u = u->m_pNext.get();
    return u;
}

const CCenterBone* CCenterBone::GetLastUnit() const
{
    const CCenterBone* u = this;
    while (u->m_pNext) u = u->m_pNext.get();
    return u;
}

void CCenterBone::CollectUnits(std::vector<CCenterBone*>& arr)
{
    for (CCenterBone* u = this; u; u = u->m_pNext.get()) arr.push_back(u);
}

int CCenterBone::CountUnits() const
{
    int n = 0;
    for (const CCenterBone* u = this; u; u = u->m_pNext.get()) ++n;
    return n;
}

std::string CCenterBone::GetUnitName() const
{
    if (m_bInPoleChain) {
        switch (m_nIndex) {
        case 0: return "トラクタ部";
        case 1: return "荷台部";
        case 2: return "トレーラ部";
        default: return "NG";
        }
    }
    if (m_nIndex == 0) return m_pNext ? "トラクタ部" : "単独車両";
    char buf[64];
    std::snprintf(buf, sizeof buf, m_bDolly ? "後続 %d台目:ドーリ" : "後続 %d台目:トレーラ", m_nIndex);
    return buf;
}

// ---- building and cutting chains ----------------------------------------

CCenterBone* CCenterBone::NewFollower(double a)
{
    m_bHasFollower = 1;
    m_pNext = std::make_unique<CCenterBone>();
    CCenterBone* n = m_pNext.get();
    n->CreateMembers(true);
    n->m_dWheelbase = a;
    n->m_ptRear = m_ptRear;
    n->m_ptFront = m_ptRear;
    n->m_dHeading = m_dHeading;
    n->SetSteer(0.0);
    return n;
}

CCenterBone* CCenterBone::AddTrailer(double a)
{
    if (!IsValidWheelbase(a)) return nullptr;
    // Only the last unit takes a follower; on any other the trailer goes to the end.
    if (m_pNext) return GetLastUnit()->AddTrailer(a);
    CCenterBone* n = NewFollower(a);
    n->m_ptRear = Behind(n->m_ptFront, n->m_dHeading, a);
    n->m_nIndex = m_nIndex + 1;
    n->m_pOutBone->SetAxleLineMode(AXLE_LINES_REAR);
    n->m_pOutBone->BuildOutline();
    return n;
}

CCenterBone* CCenterBone::AddDolly()
{
    if (m_pNext) return GetLastUnit()->AddDolly();
    constexpr double kDollyWheelbase = 1.5;
    CCenterBone* n = NewFollower(kDollyWheelbase);
    n->m_ptCouplingOffset = CDPoint(0.0, 0.3);
    n->m_ptRear = Behind(n->m_ptFront, n->m_dHeading, kDollyWheelbase);
    n->m_nIndex = m_nIndex + 1;
    n->m_bDolly = 1;
    COutBone* o = n->m_pOutBone.get();
    o->SetAxleLineMode(AXLE_LINES_NONE);
    o->m_dRearOverhang = 0.0;
    o->m_dFrontOverhang = 0.0;
    o->m_dLeftOverhang = 0.0;
    o->m_dRightOverhang = 0.0;
    o->m_dTrack = 2.5;
    o->BuildOutline();
    return n;
}

bool CCenterBone::BuildPoleTrailer(double bedWheelbase, double trailerWheelbase)
{
    if (m_nIndex != 0 || m_pNext) return false;
    if (!IsValidWheelbase(bedWheelbase) || !IsValidWheelbase(trailerWheelbase)) return false;
    CCenterBone* bed = AddTrailer(bedWheelbase);
    CCenterBone* trailer = bed->AddTrailer(trailerWheelbase);
    m_bPoleTrailer = 1;
    PropagatePoleFlag();
    if (m_pOutBone) {
        m_pOutBone->SetAxleLineMode(AXLE_LINES_FRONT_REAR);
        if (!(m_pOutBone->m_dRearOverhang > 0.0)) {
            m_pOutBone->m_dRearOverhang = 2.0;
            m_ptPolePivotOffset = CDPoint(0.0, -2.0);
        }
    }
    COutBone* b = bed->m_pOutBone.get();
    b->SetAxleLineMode(AXLE_LINES_NONE);
    b->m_dRearOverhang = 2.0;
    b->m_dFrontOverhang = 2.0;
    b->m_dTrack = 3.0;
    bed->SetColor(platform::MakeRGB(255, 0, 0));
    COutBone* t = trailer->m_pOutBone.get();
    t->m_dRearOverhang = 2.0;
    t->m_dFrontOverhang = 0.0;
    trailer->SetColor(platform::MakeRGB(0, 0, 255));
    RebuildOutlines();
    return true;
}

void CCenterBone::TruncateChain(int nKeep)
{
    if (nKeep < 1) return;
    CCenterBone* keepLast = this;
    for (int i = 1; i < nKeep && keepLast; ++i) keepLast = keepLast->m_pNext.get();
    if (!keepLast || !keepLast->m_pNext) return; // nKeep is not less than the count
    // Cut iteratively (see DeleteMembers).
    std::unique_ptr<CCenterBone> rest = std::move(keepLast->m_pNext);
    keepLast->m_bHasFollower = 0;
    while (rest) {
        std::unique_ptr<CCenterBone> after = std::move(rest->m_pNext);
        rest.reset();
        rest = std::move(after);
    }
    m_bPoleTrailer = 0;
    PropagatePoleFlag();
}

void CCenterBone::PropagatePoleFlag()
{
    if (m_nIndex != 0) return;
    const unsigned char flag = m_bPoleTrailer != 0 ? 1 : 0;
    for (CCenterBone* u = this; u; u = u->m_pNext.get()) u->m_bInPoleChain = flag;
}

// ---- attributes -------------------------------------------------------------

void CCenterBone::SetColor(platform::Color cr)
{
    m_crColor = cr;
    m_nCadColor = ColourToCadNumber(cr);
}

void CCenterBone::SetFollowMethod(int method)
{
    const FollowRoutine fn = FollowRoutineFor(method);
    for (CCenterBone* u = this; u; u = u->m_pNext.get()) {
        u->m_nFollowMethod = method;
        if (fn) u->m_pfnFollow = fn;
    }
}

bool CCenterBone::SetWheelbase(double a)
{
    if (!IsValidWheelbase(a)) return false;
    m_dWheelbase = a;
    return true;
}

bool CCenterBone::ValidateChain(int* pIndex) const
{
    int i = 0;
    for (const CCenterBone* u = this; u; u = u->m_pNext.get(), ++i) {
        if (!IsValidWheelbase(u->m_dWheelbase)) {
            if (pIndex) *pIndex = i;
            return false;
        }
    }
    return true;
}

double CCenterBone::GetUnitLength() const
{
    const double uf = m_pOutBone ? m_pOutBone->m_dFrontOverhang : 0.0;
    const double ub = m_pOutBone ? m_pOutBone->m_dRearOverhang : 0.0;
    return uf + ub + m_dWheelbase;
}

double CCenterBone::GetTotalUnitLength() const
{
    double sum = 0.0;
    for (const CCenterBone* u = this; u; u = u->m_pNext.get()) sum += u->GetUnitLength();
    return sum;
}

double CCenterBone::GetCombinationLength() const
{
    double len = 0.0;
    for (const CCenterBone* u = this; u; u = u->m_pNext.get()) {
        len += u->m_dWheelbase;
        if (u->m_nIndex == 0 && u->m_pOutBone) len += u->m_pOutBone->m_dFrontOverhang;
        if (u->m_pNext) {
            len -= u->m_ptCouplingOffset.y;
        } else if (u->m_pOutBone) {
            len += u->m_pOutBone->m_dRearOverhang;
        }
    }
    return len;
}

void CCenterBone::CalcPoleLimit()
{
    m_dPoleLimit = DBL_MAX;
    if (!m_pNext) return;
    const double ub = m_pOutBone ? m_pOutBone->m_dRearOverhang : 0.0;
    const double d = ub + m_ptCouplingOffset.y;
    const double aB = m_pNext->m_dWheelbase;
    const double v = aB * aB - d * d;
    // With the pivot as far from the coupling point as the bed is long (or
    // farther), the pole never stands at a right angle: there is no limit.
    if (std::isfinite(v) && v >= 0.0) m_dPoleLimit = std::sqrt(v);
}

void CCenterBone::SetDirectionSign(bool bCounterClockwise)
{
    for (CCenterBone* u = this; u; u = u->m_pNext.get()) {
        if (u->m_pRunState) u->m_pRunState->SetSign(bCounterClockwise);
    }
}

void CCenterBone::BeginRun()
{
    BeginFollowMessages();
    m_dPoleLimit = DBL_MAX;
    if (m_bPoleTrailer) CalcPoleLimit();
    if (m_pRunState) m_pRunState->m_bPoleOk = 1;
}

void CCenterBone::SetPoleMonitor(bool bWatch)
{
    if (!m_pRunState) return;
    m_pRunState->m_bPoleMonitor = (bWatch && m_nIndex == 0 && m_bPoleTrailer != 0) ? 1 : 0;
}

bool CCenterBone::PoleOk() const { return !m_pRunState || m_pRunState->m_bPoleOk != 0; }

// ---- loads -------------------------------------------------------------------

CLuggage* CCenterBone::AddLuggage()
{
    auto load = std::make_unique<CLuggage>();
    load->CreateTraceList();
    m_luggage.push_back(std::move(load));
    return m_luggage.back().get();
}

bool CCenterBone::RemoveLuggage(int index)
{
    if (index < 0 || index >= static_cast<int>(m_luggage.size())) return false;
    m_luggage.erase(m_luggage.begin() + index);
    return true;
}

void CCenterBone::DeleteAllLuggage() { m_luggage.clear(); }

void CCenterBone::RefreshAllLuggage()
{
    for (CCenterBone* u = this; u; u = u->m_pNext.get()) {
        for (auto& load : u->m_luggage) {
            if (load) load->RefreshSize(u);
        }
    }
}

CDPoint CCenterBone::GetVehiclePoint(int code) const
{
    const COutBone* o = m_pOutBone.get();
    if (!o || !o->m_pFrontEdge || !o->m_pRearEdge) return {};
    switch (code) {
    case 0: return o->m_pFrontEdge->p2;
    case 2: return o->m_pRearEdge->p2;
    case 3: return o->m_pFrontEdge->MidPoint();
    case 5: return o->m_pRearEdge->MidPoint();
    case 6: return o->m_pFrontEdge->p1;
    case 8: return o->m_pRearEdge->p1;
    default: return {}; // 1, 4, 7: the unit origin
    }
}

// ---- results -----------------------------------------------------------------

void CCenterBone::ClearTraces()
{
    for (CCenterBone* u = this; u; u = u->m_pNext.get()) {
        if (u->m_pAxleTrace) u->m_pAxleTrace->RemoveAll();
        if (u->m_pOutBone) u->m_pOutBone->ClearTrace();
        for (auto& load : u->m_luggage) {
            if (load && load->m_pTraceLines) load->m_pTraceLines->RemoveAll();
        }
    }
}

void CCenterBone::ClearSnapshots()
{
    for (CCenterBone* u = this; u; u = u->m_pNext.get()) u->m_snapRects.clear();
}

void CCenterBone::OffsetChainResults(CDPoint* offset)
{
    if (!offset) return;
    const CDPoint d = *offset;
    for (CCenterBone* u = this; u; u = u->m_pNext.get()) {
        if (u->m_pAxleTrace) u->m_pAxleTrace->Offset(d);
        if (u->m_pOutBone) u->m_pOutBone->OffsetResults(d);
        for (CDRect& r : u->m_snapRects) r.Offset(d);
        for (auto& load : u->m_luggage) {
            if (load && load->m_pTraceLines) load->m_pTraceLines->Offset(d);
        }
    }
}

void CCenterBone::RebuildOutlines()
{
    for (CCenterBone* u = this; u; u = u->m_pNext.get()) {
        if (u->m_pOutBone) u->m_pOutBone->BuildOutline();
    }
}

// ---- driving -----------------------------------------------------------------

void CCenterBone::PlaceChain(CDPoint point, double heading, double steer)
{
    m_steerNow.pending = false;
    m_steerBefore.pending = false;
    m_bearingValid = false;
    m_headingPending = false;
    CCenterBone* u = this;
    while (u) {
        u->m_ptRear = point;
        u->m_ptFront = point;
        u->m_dHeading = heading;
        u->SetSteer(steer);
        u->m_ptRear = Behind(point, heading, u->m_dWheelbase);
        u->m_ptCouplingPoint = u->m_ptRear + RotatedVector(heading, u->m_ptCouplingOffset);
        point = u->m_ptCouplingPoint;
        heading = u->m_dHeading;
        steer = 0.0;
        u = u->m_pNext.get();
    }
}

namespace {

// Splits a length into steps of 0.1 with a last step between 0.1 and 0.2 and
// calls step(s) for each; a length of 0 (or not finite) makes no step.
template <class Step>
void ForEachStep(double d, Step&& step)
{
    if (!(d > 0.0) || !std::isfinite(d)) return;
    if (d <= kStepLength) {
        step(d);
        return;
    }
    // Far beyond any road; keeps the step count a representable integer.
    if (d > 1.0e12) return;
    const long long n = static_cast<long long>(kStepsPerMetre * d);
    for (long long i = 1; i < n; ++i) step(kStepLength);
    const double r = d - static_cast<double>(n - 1) * kStepLength;
    if (r != 0.0) step(r);
}

} // namespace

void CCenterBone::ResolveSteer()
{
    if (!m_steerNow.pending) return;
    const double before = m_steerBefore.pending
        ? Between(m_steerBefore.axle, m_steerBefore.direction) * m_steerBefore.sign
        : m_dSteer;
    if (m_pRunState) m_pRunState->m_dPrevSteer = before;
    m_dSteer = Between(m_steerNow.axle, m_steerNow.direction) * m_steerNow.sign;
    m_steerNow.pending = false;
    m_steerBefore.pending = false;
}

void CCenterBone::StepHead(double s, CDArcList* circles)
{
    CBoneRunState& rs = *m_pRunState;
    rs.m_dTravelled += s;
    FollowRear();
    m_steerBefore = m_steerNow;
    m_steerNow = PendingSteer{true, m_ptFront - m_ptRear, m_vRunDirection, rs.m_dSign};
    MoveFollowers();
    if (rs.m_dNextDraw < rs.m_dTravelled) {
        rs.m_dNextDraw += rs.m_dDrawStep;
        ResolveSteer();
        RecordSnapshot();
        if (circles) circles->AddTail(MakeSteerCircle());
    }
}

void CCenterBone::RunStraight(CDPoint from, CDPoint to, CDArcList* circles)
{
    if (!m_pRunState) return;
    const CDPoint v = to - from;
    const double d = v.Length();
    if (d == 0.0 || !std::isfinite(d)) return;
    m_vRunDirection = CDVector(v.x / d, v.y / d);
    const CDPoint dir = m_vRunDirection;
    ForEachStep(d, [&](double s) {
        m_ptPrevFront = m_ptFront;
        m_ptFront += Scaled(dir, s);
        StepHead(s, circles);
    });
    ResolveSteer();
    ResolveHeading();
    SyncFollowerHeadings();
}

void CCenterBone::RunArc(CDArcList* circles)
{
    if (!m_pRunState) return;
    const CBoneRunState& rs = *m_pRunState;
    const double R = rs.m_dRadius;
    const double sweep = rs.m_dSweep;
    if (R < 0.0 || sweep < 0.0) return;
    const CDPoint centre = rs.m_ptCentre;
    const double sign = rs.m_dSign;
    // Every step but the last turns by the same angle: its sine and cosine once.
    const double full = kStepLength / R * sign;
    const double c = std::cos(full), sn = std::sin(full);
    ForEachStep(sweep * R, [&](double s) {
        m_ptPrevFront = m_ptFront;
        if (s == kStepLength) {
            const double x = m_ptFront.x - centre.x, y = m_ptFront.y - centre.y;
            m_ptFront.x = (x * c - y * sn) + centre.x;
            m_ptFront.y = (x * sn + y * c) + centre.y;
        } else {
            m_ptFront.RotateAbout(centre, s / R * sign);
        }
        StepHead(s, circles);
    });
    ResolveSteer();
    ResolveHeading();
    SyncFollowerHeadings();
}

void CCenterBone::RunAlongPath(const CDPointList* points, CDArcList* circles)
{
    if (!points || points->empty() || !m_pRunState) return;
    ClearTraces();
    m_ptFront = points->front();
    m_pRunState->m_dTravelled = 0.0;
    m_pRunState->m_dNextDraw = 0.0;
    for (size_t i = 1; i < points->size(); ++i) {
        const CDPoint q = (*points)[i];
        m_ptPrevFront = m_ptFront;
        m_ptFront = q;
        if (q == m_ptPrevFront) continue;
        const double s = (q - m_ptPrevFront).Length();
        StepHead(s, circles);
    }
    ResolveSteer();
    ResolveHeading();
    SyncFollowerHeadings();
}

void CCenterBone::SnapFrontTo(CDPoint point)
{
    const CDPoint d = point - m_ptFront;
    m_ptFront += d;
    m_ptRear += d;
    m_ptCouplingPoint += d;
    m_ptPrevFront += d;
}

void CCenterBone::FollowStep()
{
    FollowRear();
    ResolveHeading();
}

// The head's heading turns at every step by the rotation of its axle line,
// bearing(new line) - bearing(old line). While the old line of a step is the
// new line of the step before (nothing moved the head in between), these sum to
// bearing(last line) - bearing(first line), so the arccosines are taken only
// where the heading is read: at a snapshot and at the end of a run operation.
void CCenterBone::FollowRear()
{
    const CDPoint P0 = m_ptPrevFront;
    const CDPoint R0 = m_ptRear;
    const CDPoint F = m_ptFront;
    const FollowRoutine fn = m_pfnFollow ? m_pfnFollow : FollowOriginal;
    fn(F, P0, m_dWheelbase, m_ptRear);
    // A rule that lands on the front point (or off the plane) gives no axle line:
    // take the old rear as if the rule had found nothing.
    if (!Finite(m_ptRear) || m_ptRear == F) m_ptRear = R0;
    m_ptPrevFront = F;
    const CDPoint before = P0 - R0;
    if (!(m_headingPending && before == m_bearingKey)) {
        ResolveHeading();
        m_bearingFirst = (m_bearingValid && before == m_bearingKey) ? m_bearingValue : Bearing(before);
        m_headingPending = true;
    }
    m_headingAxle = F - m_ptRear;
    const CDPoint d = m_ptRear - F;
    const double len = std::sqrt(d.x * d.x + d.y * d.y);
    CDPoint back;
    if (len > 0.0 && std::isfinite(len)) {
        back = F + Scaled(d, m_dWheelbase / len);
    } else {
        ResolveHeading();
        back = Behind(F, m_dHeading, m_dWheelbase);
    }
    // A wheelbase that is not a number (never valid, refused where it is set)
    // leaves the rear where the rule put it rather than spoil the traces.
    if (Finite(back)) m_ptRear = back;
    // Putting the rear back keeps the direction of the axle line, so its
    // bearing is that of the line before; it stands for the line as long as
    // the line is not changed from outside (the key is the exact vector).
    m_bearingKey = F - m_ptRear;
    m_bearingValid = false;
}

void CCenterBone::ResolveHeading()
{
    if (!m_headingPending) return;
    const double now = Bearing(m_headingAxle);
    m_dHeading += now - m_bearingFirst;
    m_bearingValue = now;
    m_bearingValid = true;
    m_headingPending = false;
}

void CCenterBone::UpdateFollowers()
{
    MoveFollowers();
    SyncFollowerHeadings();
}

void CCenterBone::SyncFollowerHeadings()
{
    for (CCenterBone* n = m_pNext.get(); n; n = n->m_pNext.get()) {
        if (n->m_ptFront != n->m_ptRear) n->m_dHeading = Bearing(n->m_ptFront - n->m_ptRear);
    }
}

// The followers' headings are the bearings of their axle lines; within the
// steps nothing reads them, so they are worked out only where they are seen
// (snapshots, the end of a run operation): an arccosine less per unit and step.
void CCenterBone::MoveFollowers()
{
    for (CCenterBone* u = this; u && u->m_pNext; u = u->m_pNext.get()) {
        if (u->m_bPoleTrailer) {
            u->SolvePoleCoupling();
            return;
        }
        u->m_ptCouplingPoint = u->m_ptRear + WorldOffset(*u, u->m_ptCouplingOffset);
        CCenterBone* n = u->m_pNext.get();
        const FollowRoutine fn = u->m_pfnFollow ? u->m_pfnFollow : FollowOriginal;
        const CDPoint prevFront = n->m_ptFront;
        const CDPoint oldRear = n->m_ptRear;
        fn(u->m_ptCouplingPoint, prevFront, n->m_dWheelbase, n->m_ptRear);
        if (!Finite(n->m_ptRear)) n->m_ptRear = oldRear;
        n->m_ptFront = u->m_ptCouplingPoint;
    }
}

void CCenterBone::SolvePoleCoupling()
{
    CCenterBone* bed = m_pNext.get();
    CCenterBone* trailer = bed ? bed->m_pNext.get() : nullptr;
    if (!bed || !trailer) return;
    const bool watch = m_pRunState && m_pRunState->m_bPoleMonitor;
    if (watch) CalcPoleLimit();
    const CDPoint K = m_ptRear + WorldOffset(*this, m_ptCouplingOffset);
    const CDPoint P = m_ptRear + WorldOffset(*this, m_ptPolePivotOffset);
    m_ptCouplingPoint = K;
    m_ptPolePivot = P;
    const CDPoint M = Scaled(P + bed->m_ptFront, 0.5);
    // The line through the trailer axle and M in parametric form X = T + t D,
    // so a leg of any direction (vertical ones too) meets the circle of radius
    // aB about K where |T + t D - K| = aB.
    const CDPoint T = trailer->m_ptRear;
    const CDPoint D = M - T;
    const CDPoint E = T - K;
    const double aB = bed->m_dWheelbase;
    double t1 = 0.0, t2 = 0.0;
    const int code = SolveQuadratic(D.x * D.x + D.y * D.y, 2.0 * (D.x * E.x + D.y * E.y),
                                    E.x * E.x + E.y * E.y - aB * aB, &t1, &t2);
    // A negative discriminant means the line misses the circle: no point.
    if (code < 1 || code == 11) {
        ReportNoSolution();
        return;
    }
    CDPoint X = T + Scaled(D, t1);
    if (code >= 10) {
        const CDPoint X2 = T + Scaled(D, t2);
        if (!(Dist2(X, bed->m_ptRear) < Dist2(X2, bed->m_ptRear))) X = X2;
    }
    if (!Finite(X)) {
        ReportNoSolution();
        return;
    }
    bed->m_ptRear = X;
    trailer->m_ptRear = X;
    bed->m_ptFront = K;
    trailer->m_ptFront = P;
    bed->m_dHeading = Bearing(K - X);
    trailer->m_dHeading = Bearing(P - X);
    if (watch && (P - X).Length() > m_dPoleLimit) m_pRunState->m_bPoleOk = 0;
}

void CCenterBone::RecordSnapshot()
{
    ResolveHeading();
    SyncFollowerHeadings();
    RecordUnitsFromTheLast();
}

void CCenterBone::RecordUnitsFromTheLast()
{
    if (m_pNext) m_pNext->RecordUnitsFromTheLast(); // the last unit records first
    if (m_pAxleTrace) m_pAxleTrace->AddLine(m_ptFront, m_ptRear);
    if (m_pOutBone) m_pOutBone->TraceStep();
    for (auto& load : m_luggage) {
        if (load) load->TraceStep(this);
    }
}

CDArc CCenterBone::MakeSteerCircle() const
{
    return CDArc(m_ptFront, CDPoint(0.0, 359.0), kSteerCircleFactor * GetSteerIncrement());
}
