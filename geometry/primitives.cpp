/*
 * Draws, measures and stores single primitives. Coordinates go through ToDevice only when drawn,
 * so the members keep full double precision. An arc's angles are degrees while CDPoint::Rotate
 * takes radians, so the arc code converts between them.
 */
#include "geometry/primitives.h"

#include <algorithm>
#include <cmath>

#include "platform/archive.h"
#include "platform/draw.h"

using platform::ToDevice;

void CDLine::Draw(platform::DrawContext& dc) const
{
    dc.MoveTo(ToDevice(p1.x), ToDevice(p1.y));
    dc.LineTo(ToDevice(p2.x), ToDevice(p2.y));
}

double CDLine::Length() const
{
    const double dx = p1.x - p2.x;
    const double dy = p1.y - p2.y;
    return std::sqrt(dx * dx + dy * dy);
}

void CDLine::Serialize(platform::Archive& ar)
{
    p1.Serialize(ar);
    p2.Serialize(ar);
}

void CDText::Draw(platform::DrawContext& dc) const
{
    dc.TextOut(ToDevice(ptPos.x), ToDevice(ptPos.y), strText);
}

void CDText::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteText(strText);
        ar.WriteInt(nAlign);
    } else {
        strText = ar.ReadText();
        nAlign = ar.ReadInt();
    }
    // The points test the archive's direction themselves, so these two calls serve storing and
    // loading; their order is the file's order.
    ptPos.Serialize(ar);
    ptSize.Serialize(ar);
}

CDArc& CDArc::Rotate(double a)
{
    ptCenter.Rotate(a);
    const double deg = a * kRadToDeg;
    ptAngles.x += deg;
    ptAngles.y += deg;
    return *this;
}

void CDArc::Draw(platform::DrawContext& dc, double /*scale*/) const
{
    const double r = dRadius;
    const CDPoint a(ptCenter.x - r, ptCenter.y - r);
    const CDPoint b(ptCenter.x + r, ptCenter.y + r);
    // Ordered even for a negative radius; Y points up, so the top is the larger y.
    const int left = ToDevice(std::min(a.x, b.x));
    const int top = ToDevice(std::max(a.y, b.y));
    const int right = ToDevice(std::max(a.x, b.x));
    const int bottom = ToDevice(std::min(a.y, b.y));

    // Start and end points are (r, 0) turned by the angle and moved to the centre: radius 2 at 90
    // degrees gives centre + (0, 2).
    CDPoint s(r, 0.0);
    s.Rotate(ptAngles.x * kDegToRad);
    s += ptCenter;
    CDPoint e(r, 0.0);
    e.Rotate(ptAngles.y * kDegToRad);
    e += ptCenter;
    const int sx = ToDevice(s.x), sy = ToDevice(s.y);
    const int ex = ToDevice(e.x), ey = ToDevice(e.y);

    // An arc too short to span two device points is not drawn: 10 to 11 degrees fails the test
    // below, 10 to 370 passes.
    if (sx != ex || sy != ey) {
        dc.Arc(left, top, right, bottom, sx, sy, ex, ey);
    } else if (ptAngles.y - 360.0 >= ptAngles.x) {
        // Both ends on one device point and a full turn: a circle.
        dc.Ellipse(left, top, right, bottom);
    }
}
