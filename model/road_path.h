#pragma once
// Road points of the road mode and the checks of a whole road.
#include <memory>
#include <string>
#include <vector>

#include "geometry/point.h"
#include "geometry/primitives.h"

// One point of the road path: the start point (index 0), a bend point (IP) with
// its turning radius, or the end point (last index).
class CRoadPoint {
public:
    CDPoint m_pt;           // position, m
    double m_dRadius = 0.0; // turning radius; 0 for the start and end points

    CRoadPoint() = default;
    CRoadPoint(double x, double y, double r) : m_pt(x, y), m_dRadius(r) {}
    virtual ~CRoadPoint() = default;

    void Set(double x, double y, double r)
    {
        m_pt.Set(x, y);
        m_dRadius = r;
    }
    // Stored form: a text at the point, height 1, rotation 0, the radius with "%lf".
    void FromText(const CDText& t);
    CDText ToText() const;
};

// The road path; entries may be null while a page edits it (ClearRoadPoints copes).
using CRoadPointArray = std::vector<std::unique_ptr<CRoadPoint>>;

// Largest number of 0.1 m steps (or path points) one run may take.
inline constexpr double kMaxRunPoints = 1.0e7;

// Why a road path cannot be driven, or an empty string when it can: fewer than
// three points, a missing point, a coordinate or radius that is not a finite
// number, two equal consecutive points, a leg that doubles back on the one
// before, a bend radius of 0 or less, or a path longer than kMaxRunPoints steps.
// The document reader, the road imports and the run call it.
std::string RoadPathProblem(const CRoadPointArray& points);

// The drawing arc of one bend (degrees from +X, counter-clockwise) from its
// centre, radius, start and end headings (radians from +Y) and sense.
CDArc MakeBendArc(CDPoint centre, double radius, double startHeading, double endHeading,
                  double sense);
