#pragma once
// One unit of a vehicle combination (motor vehicle, trailer, dolly, or a part of
// a pole trailer) and the chain it heads: every unit owns the next one. The unit
// frame has its origin at the rear-axle centre, +y forward, +x to the right; a
// heading is counter-clockwise from world +Y. Lengths in metres, angles radians.
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "geometry/geometry.h"
#include "model/bone_run_state.h"
#include "model/follow.h"
#include "platform/archive.h"
#include "platform/draw.h"

class COutBone;
class CLuggage;

// Steering limit of placement and of new trailers and dollies.
inline constexpr double kSteerLimit = 0.7853981633974483; // pi/4
// Length of one step of the front point, and its reciprocal.
inline constexpr double kStepLength = 0.1;
inline constexpr double kStepsPerMetre = 10.0;
// Radius factor of the steering-increment circle.
inline constexpr double kSteerCircleFactor = 100.0;

// A wheelbase a unit can run with: finite and greater than 0.
bool IsValidWheelbase(double a);
// Shown where a wheelbase of 0 or less is refused.
inline constexpr const char* kBadWheelbaseMessage = "ホイールベースには0より大きい値を指定してください";

class CCenterBone : public platform::Serializable {
public:
    std::unique_ptr<COutBone> m_pOutBone;        // body outline
    std::unique_ptr<CCenterBone> m_pNext;        // next unit of the chain
    std::unique_ptr<CBoneRunState> m_pRunState;  // never stored
    std::unique_ptr<CDLineList> m_pAxleTrace;    // front-to-rear axle line per snapshot
    std::vector<CDRect> m_snapRects;             // one per snapshot of an ordinary unit
    int m_nCadColor = 7;
    platform::Color m_crColor = 0;
    CDPoint m_ptFront;            // front point, world
    CDPoint m_ptRear;             // rear-axle centre, world
    CDPoint m_ptCouplingPoint;    // where the next unit's front point is held, world
    CDPoint m_ptCouplingOffset;   // the coupling point in the unit frame
    CDPoint m_ptPolePivot;        // pole pivot, world (tractor of a pole trailer)
    CDPoint m_ptPolePivotOffset;  // pole pivot in the unit frame
    CDPoint m_ptPrevFront;        // front point before the current step
    CDVector m_vRunDirection{0.0, 1.0}; // unit vector of the last straight run
    CDVector m_vSpare{0.0, 1.0};
    double m_dWheelbase = 5.0;    // a
    double m_dSteer = 0.0;        // steering angle of the last step
    double m_dHeading = 0.0;      // h
    CDPoint m_ptSpare;
    double m_dSpare1 = 0.0, m_dSpare2 = 0.0, m_dSpare3 = 0.0;
    int m_nIndex = 0;             // head 0, then 1, 2, ...
    int m_bPoleTrailer = 0;       // set on the head of a pole-trailer chain
    unsigned char m_bInPoleChain = 0; // the head's flag, copied to every unit
    double m_dSpare4 = 1.0, m_dSpare5 = 1.0;
    double m_dPoleLimit = DBL_MAX; // largest pivot-to-trailer-axle distance
    double m_dTurnRadius = 0.0;    // as typed on the simple-turn page
    int m_bDolly = 0;
    int m_nFollowMethod = FOLLOW_ORIGINAL;
    FollowRoutine m_pfnFollow = FollowOriginal;
    std::vector<std::unique_ptr<CLuggage>> m_luggage;
    int m_bHasFollower = 0;

    CCenterBone();
    ~CCenterBone() override;
    CCenterBone(const CCenterBone&) = delete;
    CCenterBone& operator=(const CCenterBone&) = delete;

    const platform::ClassInfo& GetClassInfo() const override;
    void Serialize(platform::Archive& ar) override;

    // Members: bNewOutline creates a new outline; otherwise the one it has
    // (just read from a document) is kept.
    void CreateMembers(bool bNewOutline);
    void DeleteMembers();

    // Run state and steering.
    // Stores the angle limited to +-pi/4 and returns the previous one.
    double SetSteer(double angle);
    // |asin(a / R)|; for R smaller than a (no steady circle) pi/2.
    double CalcSteerAngle(double R) const;
    double GetSteerIncrement() const;

    // Access.
    CCenterBone* GetNext() const { return m_pNext.get(); }
    CBoneRunState* GetRunState() const { return m_pRunState.get(); }
    int GetFollowMethod() const { return m_nFollowMethod; }
    CCenterBone* GetLastUnit();
    const CCenterBone* GetLastUnit() const;
    // Appends this unit and every following one, in chain order.
    void CollectUnits(std::vector<CCenterBone*>& arr);
    std::string GetUnitName() const;
    // Number of units from this one on.
    int CountUnits() const;

    // Building and cutting chains. AddTrailer refuses a wheelbase that is not
    // valid (returns nullptr, the chain is unchanged); both return the new unit.
    CCenterBone* AddTrailer(double a);
    CCenterBone* AddDolly();
    bool BuildPoleTrailer(double bedWheelbase, double trailerWheelbase);
    void TruncateChain(int nKeep);
    void PropagatePoleFlag();

    // Attributes.
    void SetColor(platform::Color cr);
    void SetFollowMethod(int method);
    // Refuses a wheelbase that is not valid (false, nothing changed).
    bool SetWheelbase(double a);
    // Every unit from this one on has a valid wheelbase; otherwise false and,
    // when pIndex is given, the index of the first bad unit.
    bool ValidateChain(int* pIndex = nullptr) const;
    // Road-structure conversion of the entered turning radius (radius_formula.cpp).
    bool CalcFrontAxleRadius(int radiusKind, double* pRo);
    double GetUnitLength() const;
    double GetCombinationLength() const;
    double GetTotalUnitLength() const;
    void CalcPoleLimit();
    void SetDirectionSign(bool bCounterClockwise);

    // The start of every run, on the head: the pole state is worked out afresh
    // (pole limit, pole-angle watch passed OK so far) and the "no solution"
    // message may be shown again once.
    void BeginRun();
    // The pole-angle watch of the conditions (and of a document): in force
    // only for a pole-trailer chain. Call on the head.
    void SetPoleMonitor(bool bWatch);
    // True while the watched pole angle stayed within its limit.
    bool PoleOk() const;

    // Loads.
    CLuggage* AddLuggage();
    bool RemoveLuggage(int index);
    void DeleteAllLuggage();
    void RefreshAllLuggage();
    // A reference point of the body (RefPointCode), unit frame.
    CDPoint GetVehiclePoint(int code) const;

    // Results.
    void ClearTraces();
    void ClearSnapshots();
    void OffsetChainResults(CDPoint* offset);
    void RebuildOutlines();
    // Required-width search (max_width.cpp).
    void CalcMaxWidth(CDArc& result, double rangeDeg);

    // Driving (all on the head).
    void PlaceChain(CDPoint point, double heading, double steer);
    void RunStraight(CDPoint from, CDPoint to, CDArcList* circles);
    void RunArc(CDArcList* circles);
    void RunAlongPath(const CDPointList* points, CDArcList* circles);
    void SnapFrontTo(CDPoint point);

    // The parts of one step.
    void FollowStep();
    void UpdateFollowers();
    void SolvePoleCoupling();
    void RecordSnapshot();
    CDArc MakeSteerCircle() const;

private:
    // One step of the head whose front point has already moved by s.
    void StepHead(double s, CDArcList* circles);
    // UpdateFollowers without the followers' headings, and those headings.
    void MoveFollowers();
    void SyncFollowerHeadings();
    void RecordUnitsFromTheLast();
    // The steering angle of a step is worked out only where it is seen (at a
    // snapshot and at the end of a run operation): each step keeps its axle
    // line, the run direction and the turn sign.
    struct PendingSteer {
        bool pending = false;
        CDPoint axle;
        CDPoint direction;
        double sign = 1.0;
    };
    PendingSteer m_steerNow, m_steerBefore;
    void ResolveSteer();
    // Bearing of the head's axle line at the end of the last step, for the
    // vector it was taken from: the next step starts from that line.
    CDPoint m_bearingKey{0.0, 0.0};
    double m_bearingValue = 0.0;
    bool m_bearingValid = false;
    // FollowStep without bringing the heading up to date, and bringing it up
    // to date: the steps since then turned it by the bearing of m_headingAxle
    // (the last axle line) minus m_bearingFirst (the line they started from).
    void FollowRear();
    void ResolveHeading();
    bool m_headingPending = false;
    CDPoint m_headingAxle{0.0, 0.0};
    double m_bearingFirst = 0.0;
    CCenterBone* NewFollower(double a);
};
