#pragma once
// Drawing primitives: line segment, text item and arc (or circle).
#include <cstdint>
#include <string>
#include <utility>

#include "geometry/point.h"

class CDLine {
public:
    CDPoint p1;
    CDPoint p2;
    int32_t nTag1 = -1; // always -1; kept only for the stored element image
    int32_t nTag2 = -1;

    CDLine() = default;
    CDLine(const CDPoint& a, const CDPoint& b) : p1(a), p2(b) {}
    CDLine(const CDLine&) = default;
    CDLine& operator=(const CDLine&) = default;

    // A line equals its reverse; exact comparison.
    bool operator==(const CDLine& o) const
    {
        return (p1 == o.p1 && p2 == o.p2) || (p2 == o.p1 && p1 == o.p2);
    }
    bool operator!=(const CDLine& o) const { return !(*this == o); }

    CDLine& Scale(double f) { p1.Scale(f); p2.Scale(f); return *this; }
    CDLine& Offset(CDPoint p) { p1 += p; p2 += p; return *this; }
    CDLine& Rotate(double a) { p1.Rotate(a); p2.Rotate(a); return *this; }
    void Draw(platform::DrawContext& dc) const;
    void Draw(platform::DrawContext* dc) const { if (dc) Draw(*dc); }
    CDPoint MidPoint() const { return {(p1.x + p2.x) * 0.5, (p1.y + p2.y) * 0.5}; }
    double Length() const;

    // p1, p2 as points; the tags are not stored.
    void Serialize(platform::Archive& ar);
};

class CDText {
public:
    CDPoint ptPos;   // left end of the base line
    CDPoint ptSize;  // x: character height, y: rotation in degrees, counter-clockwise
    std::string strText; // UTF-8, one line
    int32_t nAlign = 0;

    CDText() = default;
    CDText(const CDPoint& pos, const CDPoint& size, std::string text)
        : ptPos(pos), ptSize(size), strText(std::move(text)) {}
    CDText(const CDText&) = default;
    CDText(CDText&&) noexcept = default;
    CDText& operator=(const CDText&) = default;
    CDText& operator=(CDText&&) noexcept = default;

    // Position about the origin and height; the rotation stays.
    CDText& Scale(double f) { ptPos.Scale(f); ptSize.x *= f; return *this; }
    // The whole text at the position with the caller's font and alignment; never rotates.
    void Draw(platform::DrawContext& dc) const;
    void Draw(platform::DrawContext* dc) const { if (dc) Draw(*dc); }

    // strText (CP932 in the file), nAlign, ptPos, ptSize.
    void Serialize(platform::Archive& ar);
};

class CDArc {
public:
    CDPoint ptCenter;
    CDPoint ptAngles; // x: start, y: end, degrees counter-clockwise from +X; never normalised
    double dRadius = 0.0;

    CDArc() = default;
    CDArc(const CDPoint& centre, const CDPoint& angles, const double& radius)
        : ptCenter(centre), ptAngles(angles), dRadius(radius) {}
    CDArc(const CDArc&) = default;
    CDArc& operator=(const CDArc&) = default;

    bool operator==(const CDArc& o) const
    {
        return ptCenter == o.ptCenter && ptAngles == o.ptAngles && dRadius == o.dRadius;
    }
    bool operator!=(const CDArc& o) const { return !(*this == o); }

    CDArc& Scale(double f) { ptCenter.Scale(f); dRadius *= f; return *this; }
    // Centre about the origin; both angles grow by a in degrees.
    CDArc& Rotate(double a);
    // The scale argument has no effect (callers pass 1.0).
    void Draw(platform::DrawContext& dc, double scale = 1.0) const;
    void Draw(platform::DrawContext* dc, double scale = 1.0) const { if (dc) Draw(*dc, scale); }
};
