#include "geometry/point.h"

#include <algorithm>
#include <cmath>

#include "platform/archive.h"
#include "platform/draw.h"

CDPoint& CDPoint::Rotate(double a)
{
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double nx = x * c - y * s;
    const double ny = x * s + y * c;
    x = nx;
    y = ny;
    return *this;
}

CDPoint& CDPoint::RotateAbout(CDPoint centre, double a)
{
    x -= centre.x;
    y -= centre.y;
    Rotate(a);
    x += centre.x;
    y += centre.y;
    return *this;
}

CDPoint& CDPoint::UpdateMin(CDPoint p)
{
    x = std::min(x, p.x);
    y = std::min(y, p.y);
    return *this;
}

CDPoint& CDPoint::UpdateMax(CDPoint p)
{
    x = std::max(x, p.x);
    y = std::max(y, p.y);
    return *this;
}

void CDPoint::Draw(platform::DrawContext& dc, double rx, double ry) const
{
    if (ry == 0.0) ry = rx;
    // Y points up in the program's mapping modes, so the top is y + ry.
    dc.Ellipse(platform::ToDevice(x - rx), platform::ToDevice(y + ry),
               platform::ToDevice(x + rx), platform::ToDevice(y - ry));
}

void CDPoint::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteDouble(x);
        ar.WriteDouble(y);
    } else {
        // The value keeps no schema of its own: the owner's stored schema is not ours to check.
        x = ar.ReadDouble();
        y = ar.ReadDouble();
    }
}

void CDRect::Serialize(platform::Archive& ar)
{
    pt1.Serialize(ar);
    pt2.Serialize(ar);
}

void C3DPoint::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteDouble(x);
        ar.WriteDouble(y);
        ar.WriteDouble(z);
    } else {
        x = ar.ReadDouble();
        y = ar.ReadDouble();
        z = ar.ReadDouble();
    }
}

CDPoint operator*(double f, CDPoint p) { return {p.x * f, p.y * f}; }

CDRect operator*(double f, CDRect r) { return CDRect(f * r.pt1, f * r.pt2); }

double LineAngle(CDPoint p, CDPoint q) { return std::atan2(p.y - q.y, p.x - q.x); }

namespace {

// Below this length the squares of the plain formula lose their precision.
constexpr double kTinyLength = 1e-150;

// A vector of the same direction whose length the plain formula can take: an
// infinite component dominates, and a length that overflows or underflows is
// rescaled first. Other vectors come back unchanged, so ordinary results are
// exactly those of the plain formula.
CDVector Representable(CDVector v)
{
    if (std::isinf(v.x) || std::isinf(v.y)) {
        if (std::isnan(v.x) || std::isnan(v.y)) return v;
        return CDVector(std::isinf(v.x) ? std::copysign(1.0, v.x) : 0.0,
                        std::isinf(v.y) ? std::copysign(1.0, v.y) : 0.0);
    }
    const double len = v.Length();
    if (std::isfinite(len) && len >= kTinyLength) return v;
    const double m = std::max(std::fabs(v.x), std::fabs(v.y));
    if (!std::isfinite(m) || m == 0.0) return v;
    return CDVector(v.x / m, v.y / m);
}

} // namespace

double AngleBetween(CDVector a, CDVector b)
{
    a = Representable(a);
    b = Representable(b);
    double c = a.Dot(b) / (a.Length() * b.Length());
    if (c > 1.0) {
        c = 1.0;
    } else if (!(c >= -1.0)) {
        // Below -1, or undefined because a vector has no direction.
        c = -1.0;
    }
    return std::acos(c);
}

double BearingFromY(CDVector v)
{
    v = Representable(v);
    const double len = v.Length();
    // No direction (zero length or NaN): +Y, the bearing of a unit that has not turned.
    if (!(len > 0.0) || !std::isfinite(len)) return kTwoPi;
    double c = v.Dot(CDPoint(0.0, 1.0)) / (len * 1.0);
    c = std::clamp(c, -1.0, 1.0);
    if (v.x < 0.0) return std::acos(c);
    return kTwoPi - std::acos(c);
}

CDVector RotatedVector(double a, CDVector v)
{
    CDVector r = v;
    r.Rotate(a);
    return r;
}
