#pragma once
// Lists of lines, arcs and texts with whole-list operations, and the
// 64-byte element images in which line and arc lists are stored.
#include <cstdint>
#include <vector>

#include "geometry/primitives.h"
#include "geometry/value_list.h"

// A polyline handed over as its points.
using CDPointList = std::vector<CDPoint>;

// Type words written into the stored element images (readers skip them).
inline constexpr uint32_t kImageTypeLine = 0x4C4E4944u;  // "DINL"
inline constexpr uint32_t kImageTypeArc = 0x43524144u;   // "DARC"
inline constexpr uint32_t kImageTypePoint = 0x54504444u; // "DDPT"
inline constexpr size_t kElementImageSize = 64;

// One element image each way (64 bytes).
void WriteLineImage(platform::Archive& ar, const CDLine& line);
CDLine ReadLineImage(platform::Archive& ar);
void WriteArcImage(platform::Archive& ar, const CDArc& arc);
CDArc ReadArcImage(platform::Archive& ar);

class CDLineList : public CValueList<CDLine> {
public:
    void AddLine(CDPoint p1, CDPoint p2) { items_.emplace_back(p1, p2); }
    // One line per pair of consecutive points; not closed; fewer than 2 points add nothing.
    void AddPolyline(const CDPointList& points);
    void Offset(CDPoint p);
    void Scale(double f);
    void Rotate(double a);
    void Draw(platform::DrawContext& dc) const;
    void Draw(platform::DrawContext* dc) const { if (dc) Draw(*dc); }
    // Count, then each line's image; loading appends.
    void Serialize(platform::Archive& ar);
};

class CDArcList : public CValueList<CDArc> {
public:
    // Angles in degrees.
    void AddArc(CDPoint centre, double radius, double start, double end)
    {
        items_.emplace_back(centre, CDPoint(start, end), radius);
    }
    void Offset(CDPoint p);
    void Scale(double f);
    void Rotate(double a);
    void Draw(platform::DrawContext& dc) const;
    void Draw(platform::DrawContext* dc) const { if (dc) Draw(*dc); }
    // Count, then each arc's image; loading appends.
    void Serialize(platform::Archive& ar);
};

// Texts are moved and drawn one by one by their users.
class CDTextList : public CValueList<CDText> {
public:
    void Scale(double f);
};
