// Stepping speed: a five-unit doubles combination driven 10 km along a road of
// 100 bends at 0.1 m steps with snapshots every 5 m, against a bare loop of the
// same number of FollowJasoA calls. Prints unit-steps per second and the ratio.
// Build in Release without sanitizers. Further cases: add a function like
// RunVehicleStepping and call it from main.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <memory>
#include <vector>

#include "model/center_bone.h"
#include "model/follow.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "platform/user_services.h"

// Heap allocations are counted so the figures show that a step allocates
// nothing beyond the amortised growth of the result lists.
static long long g_allocations = 0;

void* operator new(std::size_t n)
{
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace bench {

constexpr double kPi = 3.141592653589793;

using Clock = std::chrono::steady_clock;
constexpr int kRepeats = 7;

double SecondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Tractor, semi-trailer, dolly, trailer, trailer; one load on each trailer.
std::unique_ptr<CCenterBone> MakeDoubles(int followMethod)
{
    auto head = std::make_unique<CCenterBone>();
    head->CreateMembers(true);
    head->m_dWheelbase = 4.0;
    head->m_ptCouplingOffset = CDPoint(0.0, 0.5);
    CCenterBone* semi = head->AddTrailer(9.0);
    semi->m_ptCouplingOffset = CDPoint(0.0, -1.0);
    semi->AddLuggage();
    head->GetLastUnit()->AddDolly();
    CCenterBone* trailer = head->GetLastUnit()->AddTrailer(7.0);
    trailer->m_ptCouplingOffset = CDPoint(0.0, -1.0);
    trailer->AddLuggage();
    head->GetLastUnit()->AddTrailer(6.0)->AddLuggage();
    head->SetFollowMethod(followMethod);
    head->RebuildOutlines();
    head->RefreshAllLuggage();
    return head;
}

struct Bend {
    CDPoint start;  // where the arc begins (end of the straight before it)
    CDPoint centre;
    CDPoint end;
    double radius;
    double sweep;
    bool ccw;
};

struct Road {
    CDPoint start;
    double heading = 0.0;
    std::vector<Bend> bends;
    CDPoint finish;
};

// 100 bends of radius 30 turning 30 degrees left and right in turn, joined by
// straights, 10 km in all.
Road MakeRoad(int nBends = 100, double totalLength = 10000.0)
{
    Road road;
    const double R = 30.0;
    const double sweep = kPi / 6.0;
    const double leg = totalLength / nBends - R * sweep;
    CDPoint p(0.0, 0.0);
    double h = 0.0;
    road.start = p;
    road.heading = h;
    for (int i = 0; i < nBends; ++i) {
        const bool ccw = (i % 2) == 0;
        p += CDPoint(-std::sin(h) * leg, std::cos(h) * leg);
        const double s = ccw ? 1.0 : -1.0;
        const CDPoint left(-std::cos(h), -std::sin(h));
        Bend b;
        b.start = p;
        b.centre = p + CDPoint(left.x * R * s, left.y * R * s);
        b.end = p;
        b.end.RotateAbout(b.centre, s * sweep);
        b.radius = R;
        b.sweep = sweep;
        b.ccw = ccw;
        road.bends.push_back(b);
        p = b.end;
        h += s * sweep;
    }
    road.finish = p; // the last bend ends the road
    return road;
}

// The order in which a road-path calculation drives the chain.
void DriveRoad(CCenterBone& head, const Road& road, CDArcList& circles)
{
    head.BeginRun();
    head.ClearTraces();
    head.PlaceChain(road.start, road.heading, 0.0);
    CBoneRunState& rs = *head.GetRunState();
    rs.m_dDrawStep = 5.0;
    rs.m_dTravelled = 0.0;
    rs.m_dNextDraw = 0.0;
    CDPoint from = road.start;
    for (const Bend& b : road.bends) {
        head.RunStraight(from, b.start, &circles);
        head.SnapFrontTo(b.start);
        head.ClearSnapshots();
        head.SetDirectionSign(b.ccw);
        rs.SetRunParameters(b.radius, b.sweep);
        rs.m_ptCentre = b.centre;
        rs.m_ptArcStart = b.start;
        rs.m_ptArcEnd = b.end;
        head.RunArc(&circles);
        head.SnapFrontTo(b.end);
        from = b.end;
    }
    if (!(road.finish == from)) {
        head.RunStraight(from, road.finish, &circles);
        head.SnapFrontTo(road.finish);
    }
}

// The same number of rule calls with nothing around them.
double BareFollowLoop(FollowRoutine rule, long long calls, double* sink)
{
    CDPoint R(0.0, -5.0);
    CDPoint F(0.0, 0.0);
    const double a = 5.0;
    const double c = std::cos(0.1 / 30.0), s = std::sin(0.1 / 30.0);
    const CDPoint centre(-30.0, 0.0);
    const auto t0 = Clock::now();
    for (long long i = 0; i < calls; ++i) {
        const CDPoint P = F;
        // Front point on a circle by an incremental rotation (no sin/cos per call).
        const double dx = F.x - centre.x, dy = F.y - centre.y;
        F = CDPoint(centre.x + dx * c - dy * s, centre.y + dx * s + dy * c);
        rule(F, P, a, R);
    }
    const double t = SecondsSince(t0);
    *sink += R.x + R.y;
    return t;
}

struct Figures {
    long long headSteps = 0;
    long long unitSteps = 0;
    double seconds = 0.0;
    double bareSeconds = 0.0;     // FollowJasoA
    double bareOwnSeconds = 0.0;  // the chain's own rule
    size_t snapshots = 0;
    long long allocations = 0; // during one drive (lists keep their capacity between drives)
};

Figures RunVehicleStepping(int followMethod)
{
    Figures f;
    auto head = MakeDoubles(followMethod);
    const Road road = MakeRoad();
    const int units = head->CountUnits();
    CDArcList circles;
    DriveRoad(*head, road, circles); // warm-up, and the list capacities settle
    // Best of several runs: the machine is shared, the least disturbed run counts.
    f.seconds = 1e30;
    for (int rep = 0; rep < kRepeats; ++rep) {
        circles.RemoveAll();
        const long long before = g_allocations;
        const auto t0 = Clock::now();
        DriveRoad(*head, road, circles);
        f.seconds = std::min(f.seconds, SecondsSince(t0));
        f.allocations = g_allocations - before;
    }
    f.snapshots = circles.size();
    // Head steps: the front travelled 10 km in 0.1 m steps (each part splits on its own).
    double length = 0.0;
    CDPoint from = road.start;
    for (const Bend& b : road.bends) {
        length += (b.start - from).Length();
        length += b.radius * b.sweep;
        from = b.end;
    }
    f.headSteps = static_cast<long long>(std::llround(length * kStepsPerMetre));
    f.unitSteps = f.headSteps * units;
    double sink = 0.0;
    BareFollowLoop(FollowJasoA, f.unitSteps / 10, &sink); // warm-up
    f.bareSeconds = 1e30;
    f.bareOwnSeconds = 1e30;
    for (int rep = 0; rep < kRepeats; ++rep) {
        f.bareSeconds = std::min(f.bareSeconds, BareFollowLoop(FollowJasoA, f.unitSteps, &sink));
        f.bareOwnSeconds =
            std::min(f.bareOwnSeconds, BareFollowLoop(FollowRoutineFor(followMethod), f.unitSteps, &sink));
    }
    if (sink == 12345.678) std::printf(" ");
    return f;
}

} // namespace bench

int main()
{
    // Messages (none expected) must not wait for anyone.
    platform::ScriptedServices quiet;
    platform::SetServices(&quiet);
    const char* names[] = {"JASO A", "JASO B", "JASO C", "own"};
    std::printf("vehicle stepping: 5 units, 10 km, 100 bends, 0.1 m steps, snapshots every 5 m\n");
    for (int m = FOLLOW_JASO_A; m <= FOLLOW_ORIGINAL; ++m) {
        const bench::Figures f = bench::RunVehicleStepping(m);
        const double rate = f.unitSteps / f.seconds;
        const double bareRate = f.unitSteps / f.bareSeconds;
        std::printf("  %-7s %lld unit-steps in %.4f s: %.3g unit-steps/s; bare FollowJasoA loop %.3g calls/s;"
                    " ratio %.2f (target <= 3); ratio to a bare loop of its own rule %.2f; %zu snapshots;"
                    " %lld heap allocations per drive\n",
                    names[m], f.unitSteps, f.seconds, rate, bareRate, f.seconds / f.bareSeconds,
                    f.seconds / f.bareOwnSeconds, f.snapshots, f.allocations);
    }
    std::printf("  messages shown: %zu\n", quiet.messages.size());
    platform::SetServices(nullptr);
    return 0;
}
