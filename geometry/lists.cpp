/*
 * Stores, transforms and draws whole lists of lines and arcs, and scales lists of texts. Each
 * stored element is a 64-byte image in which type words, each followed by four zero bytes, stand
 * before the element and before its points; the readers skip them without checking. The write and
 * read functions of a kind must therefore keep the same field order, because nothing else tells a
 * reader which field comes next. Serialize puts the count first and the images after it.
 */
#include "geometry/lists.h"

#include <algorithm>
#include <cmath>

#include "platform/archive.h"
#include "platform/draw.h"

namespace {

void WriteTypeWord(platform::Archive& ar, uint32_t type)
{
    ar.WriteDWord(type);
    ar.WriteDWord(0); // pad
}

void SkipTypeWord(platform::Archive& ar)
{
    ar.ReadDWord();
    ar.ReadDWord();
}

// Never reserve more elements than the remaining bytes can hold: a damaged
// count must not make us allocate gigabytes before the read fails.
size_t ReserveFor(const platform::Archive& ar, uint32_t count)
{
    // With 640 bytes left, a count of 1000000 reserves 10 elements. This limits only the
    // reservation: the caller's loop still goes by the stored count.
    return std::min<size_t>(count, ar.Remaining() / kElementImageSize);
}

inline void RotateBy(CDPoint& p, double c, double s)
{
    // Both results are taken before p changes, since the new y still needs the old x.
    const double nx = p.x * c - p.y * s;
    const double ny = p.x * s + p.y * c;
    p.x = nx;
    p.y = ny;
}

} // namespace

// 8 bytes of type word and pad, two points of 8 + 16 bytes and two 4-byte tags make the 64 of
// kElementImageSize.
void WriteLineImage(platform::Archive& ar, const CDLine& line)
{
    WriteTypeWord(ar, kImageTypeLine);
    WriteTypeWord(ar, kImageTypePoint);
    ar.WriteDouble(line.p1.x);
    ar.WriteDouble(line.p1.y);
    WriteTypeWord(ar, kImageTypePoint);
    ar.WriteDouble(line.p2.x);
    ar.WriteDouble(line.p2.y);
    ar.WriteInt(line.nTag1);
    ar.WriteInt(line.nTag2);
}

CDLine ReadLineImage(platform::Archive& ar)
{
    CDLine line;
    SkipTypeWord(ar);
    SkipTypeWord(ar);
    line.p1.x = ar.ReadDouble();
    line.p1.y = ar.ReadDouble();
    SkipTypeWord(ar);
    line.p2.x = ar.ReadDouble();
    line.p2.y = ar.ReadDouble();
    line.nTag1 = ar.ReadInt();
    line.nTag2 = ar.ReadInt();
    return line;
}

// The radius fills the 8 bytes that the two tags take in a line image, so both kinds come to 64.
void WriteArcImage(platform::Archive& ar, const CDArc& arc)
{
    WriteTypeWord(ar, kImageTypeArc);
    WriteTypeWord(ar, kImageTypePoint);
    ar.WriteDouble(arc.ptCenter.x);
    ar.WriteDouble(arc.ptCenter.y);
    WriteTypeWord(ar, kImageTypePoint);
    ar.WriteDouble(arc.ptAngles.x);
    ar.WriteDouble(arc.ptAngles.y);
    ar.WriteDouble(arc.dRadius);
}

CDArc ReadArcImage(platform::Archive& ar)
{
    CDArc arc;
    SkipTypeWord(ar);
    SkipTypeWord(ar);
    arc.ptCenter.x = ar.ReadDouble();
    arc.ptCenter.y = ar.ReadDouble();
    SkipTypeWord(ar);
    arc.ptAngles.x = ar.ReadDouble();
    arc.ptAngles.y = ar.ReadDouble();
    arc.dRadius = ar.ReadDouble();
    return arc;
}

void CDLineList::AddPolyline(const CDPointList& points)
{
    if (points.size() < 2) return;
    // n points give n - 1 lines. size() is unsigned, so without the check above an empty polyline
    // would wrap to a huge reserve.
    items_.reserve(items_.size() + points.size() - 1);
    for (size_t i = 0; i + 1 < points.size(); ++i) items_.emplace_back(points[i], points[i + 1]);
}

void CDLineList::Offset(CDPoint p)
{
    for (CDLine& l : items_) l.Offset(p);
}

void CDLineList::Scale(double f)
{
    for (CDLine& l : items_) l.Scale(f);
}

void CDLineList::Rotate(double a)
{
    // The same products as CDPoint::Rotate, with the sine and cosine taken once.
    const double c = std::cos(a), s = std::sin(a);
    for (CDLine& l : items_) {
        RotateBy(l.p1, c, s);
        RotateBy(l.p2, c, s);
    }
}

void CDLineList::Draw(platform::DrawContext& dc) const
{
    for (const CDLine& l : items_) l.Draw(dc);
}

void CDLineList::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint32_t>(items_.size()));
        for (const CDLine& l : items_) WriteLineImage(ar, l);
    } else {
        const uint32_t n = ar.ReadCount();
        items_.reserve(items_.size() + ReserveFor(ar, n));
        for (uint32_t i = 0; i < n; ++i) items_.push_back(ReadLineImage(ar));
    }
}

void CDArcList::Offset(CDPoint p)
{
    for (CDArc& a : items_) a.ptCenter += p;
}

void CDArcList::Scale(double f)
{
    for (CDArc& a : items_) a.Scale(f);
}

void CDArcList::Rotate(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    const double deg = a * kRadToDeg;
    for (CDArc& arc : items_) {
        RotateBy(arc.ptCenter, c, s);
        // Degrees are added without wrapping, so the sweep is kept: 300 to 390 turned by 90
        // becomes 390 to 480.
        arc.ptAngles.x += deg;
        arc.ptAngles.y += deg;
    }
}

void CDArcList::Draw(platform::DrawContext& dc) const
{
    for (const CDArc& a : items_) a.Draw(dc, 1.0);
}

void CDArcList::Serialize(platform::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint32_t>(items_.size()));
        for (const CDArc& a : items_) WriteArcImage(ar, a);
    } else {
        const uint32_t n = ar.ReadCount();
        items_.reserve(items_.size() + ReserveFor(ar, n));
        for (uint32_t i = 0; i < n; ++i) items_.push_back(ReadArcImage(ar));
    }
}

void CDTextList::Scale(double f)
{
    for (CDText& t : items_) t.Scale(f);
}
