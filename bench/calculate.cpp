// Whole calculation runs of a long road against the vehicle stepping alone
// along the same path. Prints seconds per run and the ratio.
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

#include "model/bone_run_state.h"
#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "platform/user_services.h"

namespace {

// A zigzag of 100 bends over about 10 km: legs of about 102 m, bends of radius 30.
void MakeRoad(CLocusManeger& m)
{
    m.ClearRoadPoints();
    m.m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(0.0, 0.0, 0.0));
    // Odd points lie at y = 20 and even ones at -20, so neighbouring bends are 100 apart in x and
    // 40 in y, and the road turns the other way at each bend. The third argument is the bend
    // radius; the two end points around the loop pass 0 because the road does not turn there.
    for (int k = 1; k <= 100; ++k)
        m.m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(100.0 * k, (k % 2) ? 20.0 : -20.0, 30.0));
    m.m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(10100.0, 0.0, 0.0));
}

std::unique_ptr<CLocusManeger> Case(bool doubles)
{
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    if (doubles) {
        // Builds the chain from the front: car, semi, dolly, trailer and a last trailer, five
        // units in all. Each Add call is made on the unit ahead and returns the new one, to which
        // the next is attached.
        CCenterBone* car = m->m_pCar.get();
        car->m_dWheelbase = 4.0;
        car->m_ptCouplingOffset.Set(0.0, 0.5);
        CCenterBone* semi = car->AddTrailer(9.0);
        semi->m_ptCouplingOffset.Set(0.0, -1.0);
        CCenterBone* dolly = semi->AddDolly();
        CCenterBone* trailer = dolly->AddTrailer(7.5);
        trailer->m_ptCouplingOffset.Set(0.0, -1.0);
        trailer->AddTrailer(6.0);
    }
    // Comes after the wheelbase and coupling offsets are set, so the outlines are built from the
    // final sizes.
    m->m_pCar->RebuildOutlines();
    MakeRoad(*m);
    return m;
}

// The stepping of a road run without the report, the formula, the arrows,
// the circles and the width search.
void SteppingAlone(CLocusManeger& m)
{
    CCenterBone* car = m.m_pCar.get();
    CBoneRunState* rs = car->GetRunState();
    CDArcList* circles = m.m_pSteerArcs.get();
    circles->RemoveAll();
    car->BeginRun();
    // The flag is cleared before bend 1 is calculated here and again before the loop, which
    // calculates the same bend a second time.
    m.m_bBendSeen = 0;
    m.CalcBendGeometry(1);
    car->ClearTraces();
    car->PlaceChain(m.m_ptPrev, m.GetStartAngle(), 0.0);
    rs->m_dTravelled = 0.0;
    rs->m_dNextDraw = 0.0;
    // The run up to the first bend, from the start of the road to m_ptBC; the loop then takes over
    // with the arc.
    car->RunStraight(m.m_ptPrev, m.m_ptBC, circles);
    m.m_bBendSeen = 0;
    // The first and last road points are no bends, so 102 points give k = 1 to 100. Each pass
    // drives one arc and the straight after it, and puts the front on the calculated end point
    // after each piece, where the next one begins.
    for (int k = 1; k <= m.RoadPointCount() - 2; ++k) {
        car->ClearSnapshots();
        m.CalcBendGeometry(k);
        car->SetDirectionSign(m.m_dSense == 1.0);
        rs->SetRunParameters(m.m_dRadius, m.m_dDeflection);
        m.SetTurnToVehicle();
        car->RunArc(circles);
        car->SnapFrontTo(m.m_ptEC);
        car->RunStraight(m.m_ptEC, m.m_ptNext, circles);
        car->SnapFrontTo(m.m_ptNext);
    }
}

void ClearLists(CLocusManeger& m)
{
    for (CDArcList* l : {m.m_pWidthArcs.get(), m.m_pSteerArcs.get(), m.m_pRoadArcs.get(),
                         m.m_pRwCircles.get(), m.m_pRcCircles.get(), m.m_pRsCircles.get(),
                         m.m_pRoCircles.get(), m.m_pRiCircles.get()})
        l->RemoveAll();
    m.m_pArrowLines->RemoveAll();
}

double SecondsPerRun(const std::function<void()>& run, int repeats)
{
    // This run is not timed, so first-use costs stay out of the average; with 5 repeats the
    // function runs 6 times. The repeat count must not be 0, as it divides the total.
    run(); // warm up
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        run();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count() / repeats;
}

} // namespace

int main()
{
    platform::ScopedScriptedServices quiet;
    for (bool doubles : {false, true}) {
        auto m = Case(doubles);
        const int repeats = 5;
        // Measured once for each vehicle and used as the divisor for both width settings, so the
        // two ratios can be compared directly.
        const double stepping = SecondsPerRun([&] { SteppingAlone(*m); }, repeats);
        for (int width : {0, 1}) {
            m->m_bCalcRequiredWidth = width;
            const double whole = SecondsPerRun([&] {
                // Each run starts from emptied lists, and the emptying counts towards the time of
                // the whole run.
                ClearLists(*m);
                if (!m->Calculate())
                    std::printf("run refused: %s\n", quiet.messages.empty() ? "" : quiet.messages.back().c_str());
            }, repeats);
            std::printf("%-16s width search %-3s  whole Calculate %.4f s/run  stepping alone %.4f s/run  ratio %.3f\n",
                        doubles ? "five-unit doubles" : "default vehicle", width ? "on" : "off", whole,
                        stepping, whole / stepping);
        }
        // The counts are those left by the last run, with the width search on. The message total
        // spans both vehicles, since quiet outlives the loop.
        std::printf("  snapshots of the head: %d axle lines, %d steering circles; %zu messages\n",
                    m->m_pCar->m_pAxleTrace->GetCount(), m->m_pSteerArcs->GetCount(), quiet.messages.size());
    }
    return 0;
}
