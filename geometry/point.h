#pragma once
// Plane geometry values: point, vector, rectangle, 3-D point and the free
// functions that turn vectors into angles. Plain values, copied freely;
// coordinates are compared exactly, without tolerance.
#include <cmath>

namespace platform {
class Archive;
class DrawContext;
}

// Degree/radian factors; every angle conversion of the program uses these two.
inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kRadToDeg = 57.29577951308232;
inline constexpr double kTwoPi = 6.283185307179586;

class CDPoint {
public:
    double x = 0.0;
    double y = 0.0;

    CDPoint() = default;
    CDPoint(double px, double py) : x(px), y(py) {}
    CDPoint(const CDPoint&) = default;
    CDPoint& operator=(const CDPoint&) = default;

    CDPoint operator+(const CDPoint& o) const { return {x + o.x, y + o.y}; }
    CDPoint operator-(const CDPoint& o) const { return {x - o.x, y - o.y}; }
    CDPoint Negated() const { return {-x, -y}; }
    CDPoint& operator+=(const CDPoint& o) { x += o.x; y += o.y; return *this; }
    CDPoint& operator-=(const CDPoint& o) { x -= o.x; y -= o.y; return *this; }
    // Component by component.
    CDPoint operator*(const CDPoint& o) const { return {x * o.x, y * o.y}; }
    CDPoint& operator*=(const CDPoint& o) { x *= o.x; y *= o.y; return *this; }
    CDPoint& operator/=(const CDPoint& o) { x /= o.x; y /= o.y; return *this; }
    bool operator==(const CDPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CDPoint& o) const { return !(*this == o); }

    CDPoint& Scale(double f) { x *= f; y *= f; return *this; }
    // Counter-clockwise about the origin by a radians.
    CDPoint& Rotate(double a);
    CDPoint& RotateAbout(CDPoint centre, double a);
    CDPoint& Set(double px, double py) { x = px; y = py; return *this; }
    CDPoint& SetBoth(double v) { x = v; y = v; return *this; }
    double Length() const { return std::hypot(x, y); }
    CDPoint& UpdateMin(CDPoint p);
    CDPoint& UpdateMax(CDPoint p);

    // Ellipse marker of radii rx, ry (ry == 0 means ry = rx) with the caller's pen and brush.
    void Draw(platform::DrawContext& dc, double rx, double ry) const;
    void Draw(platform::DrawContext* dc, double rx, double ry) const { if (dc) Draw(*dc, rx, ry); }

    // x, y as two doubles; no schema of its own.
    void Serialize(platform::Archive& ar);
};

class CDVector : public CDPoint {
public:
    CDVector() = default;
    CDVector(double px, double py) : CDPoint(px, py) {}
    CDVector(const CDPoint& p) : CDPoint(p) {}
    CDVector(const CDVector&) = default;
    CDVector& operator=(const CDVector&) = default;
    void operator=(const CDPoint& p) { x = p.x; y = p.y; }

    double Dot(CDPoint p) const { return x * p.x + y * p.y; }
    double Length() const { return std::sqrt(x * x + y * y); }
};

class CDRect {
public:
    CDPoint pt1;
    CDPoint pt2;

    CDRect() = default;
    CDRect(double x1, double y1, double x2, double y2) : pt1(x1, y1), pt2(x2, y2) {}
    CDRect(CDPoint p1, CDPoint p2) : pt1(p1), pt2(p2) {}
    CDRect(const CDRect&) = default;
    CDRect& operator=(const CDRect&) = default;

    CDRect& Offset(const CDPoint& p) { pt1 += p; pt2 += p; return *this; }
    // Signed: a rectangle is never reordered.
    double Width() const { return pt2.x - pt1.x; }
    double Height() const { return pt2.y - pt1.y; }
    CDPoint Size() const { return {Width(), Height()}; }
    CDPoint Center() const { return {(pt1.x + pt2.x) * 0.5, (pt1.y + pt2.y) * 0.5}; }
    CDPoint GetCorner1() const { return pt1; }
    CDPoint GetCorner2() const { return pt2; }
    CDRect& SetRect(double x1, double y1, double x2, double y2)
    {
        pt1.Set(x1, y1);
        pt2.Set(x2, y2);
        return *this;
    }
    CDRect& SetPoints(CDPoint p1, CDPoint p2) { pt1 = p1; pt2 = p2; return *this; }

    // pt1 then pt2, each as a point.
    void Serialize(platform::Archive& ar);
};

class C3DPoint {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    void Serialize(platform::Archive& ar);
};

CDPoint operator*(double f, CDPoint p);
CDRect operator*(double f, CDRect r);

// Direction from q to p, radians from +X, in (-pi, pi].
double LineAngle(CDPoint p, CDPoint q);
// Unsigned angle between two vectors, 0 to pi; pi when a vector has no direction.
double AngleBetween(CDVector a, CDVector b);
// Counter-clockwise angle from +Y to v, in (0, 2pi]; +Y gives 2pi.
double BearingFromY(CDVector v);
// v rotated counter-clockwise by a radians.
CDVector RotatedVector(double a, CDVector v);
