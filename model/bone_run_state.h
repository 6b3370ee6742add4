#pragma once
// Per-unit bookkeeping of a run: the bend being driven, the turn sign, the
// distance counters and the pole-trailer checks. Never stored.
#include "geometry/point.h"

class CCenterBone;

class CBoneRunState {
public:
    double m_dRadius = 0.0;   // R of the current bend's front-axle arc
    double m_dSweep = 0.0;    // deflection of the current bend, radians, >= 0
    CDPoint m_ptCentre;       // centre of the bend's arc
    CDPoint m_ptArcStart;
    CDPoint m_ptArcEnd;
    double m_dStartAngle = 0.0; // radians, seen from the centre
    double m_dEndAngle = 0.0;
    double m_dSign = 1.0;       // +1 counter-clockwise, -1 clockwise
    double m_dTravelled = 0.0;  // front-point distance since the counters were reset
    double m_dDrawStep = 5.0;   // distance between snapshots
    double m_dNextDraw = 0.0;   // travelled distance at which the next snapshot is due
    double m_dPrevSteer = 0.0;  // steering angle before the last step
    CCenterBone* m_pOwner = nullptr; // not owned
    unsigned char m_bPoleMonitor = 0; // 1: watch the pole angle of a pole trailer
    unsigned char m_bPoleOk = 0;      // cleared when the pole limit was exceeded

    CBoneRunState() = default;
    explicit CBoneRunState(CCenterBone* owner) : m_pOwner(owner) {}
    virtual ~CBoneRunState() = default;

    void SetSign(bool bCounterClockwise) { m_dSign = bCounterClockwise ? 1.0 : -1.0; }
    double GetSign() const { return m_dSign; }
    // Sets the bend and restarts the distance counters.
    void SetRunParameters(double radius, double sweep)
    {
        m_dRadius = radius;
        m_dSweep = sweep;
        m_dTravelled = 0.0;
        m_dNextDraw = 0.0;
    }
};
