/*
 * Produces the expected bytes of a saved document without using the program's own writer. Bytes
 * appends numbers, strings and tags and returns itself, so a record reads as one chain in file
 * order. LayoutWriter uses it to walk a manager and its vehicle chain, keeping the index numbers
 * that later tags refer to. The order of the calls is the format, so moving one changes the
 * output.
 */
#pragma once
// Builds document bytes by hand from the file layout, independently of the
// archive, so tests can compare what the program writes with what the format
// says and make files of older schemas.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace doctest_bytes {

class Bytes {
public:
    Bytes& U8(uint8_t v) { s_.push_back(static_cast<char>(v)); return *this; }
    // Low byte first, and the wider writers build on this one: U32(0x12345678) appends 78 56 34
    // 12.
    Bytes& U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
    Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
    Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Bytes& F64(double v)
    {
        uint64_t u;
        // memcpy takes the bit pattern without breaking the aliasing rules. The low half goes
        // first, so 1.0 ends in F0 3F.
        std::memcpy(&u, &v, 8);
        return U32(static_cast<uint32_t>(u)).U32(static_cast<uint32_t>(u >> 32));
    }
    Bytes& Pt(double x, double y) { return F64(x).F64(y); }
    Bytes& Raw(std::string_view b) { s_.append(b); return *this; }
    // A string with its 1/3/7-byte length prefix.
    Bytes& Str(std::string_view b)
    {
        // The length counts bytes: 254 gives FE, 255 gives FF FF 00, and 0xFFFE already takes the
        // long form, FF FF FF and then four length bytes.
        if (b.size() < 255) U8(static_cast<uint8_t>(b.size()));
        else if (b.size() < 0xFFFE) U8(0xFF).U16(static_cast<uint16_t>(b.size()));
        else U8(0xFF).U16(0xFFFF).U32(static_cast<uint32_t>(b.size()));
        return Raw(b);
    }
    Bytes& Count(uint32_t n)
    {
        // 65534 still fits in two bytes. From 65535 on, FFFF announces a four-byte count, so it
        // cannot be a count itself.
        if (n < 0xFFFF) return U16(static_cast<uint16_t>(n));
        return U16(0xFFFF).U32(n);
    }
    // Tag of a class seen for the first time.
    Bytes& NewClass(std::string_view name, uint16_t schema)
    {
        return U16(0xFFFF).U16(schema).U16(static_cast<uint16_t>(name.size())).Raw(name);
    }
    // Tag of a class seen before.
    Bytes& OldClass(uint16_t classIndex) { return U16(0x8000 | classIndex); }
    // A road point as its stored text (radius as "%lf").
    Bytes& RoadText(double x, double y, std::string_view radiusText)
    {
        return Str(radiusText).I32(0).Pt(x, y).Pt(1.0, 0.0);
    }
    // A 64-byte line image; the type words are what the reader skips.
    Bytes& LineImage(double x1, double y1, double x2, double y2, int32_t tag1 = -1,
                     int32_t tag2 = -1, uint32_t lineType = 0x12345678,
                     uint32_t pointType = 0x0BADF00D)
    {
        // A point takes an 8-byte type slot and two doubles, 24 bytes, so the image adds up as 8 +
        // 24 + 24 + 8 = 64.
        return U32(lineType).U32(0).U32(pointType).U32(0).Pt(x1, y1)
            .U32(pointType).U32(0).Pt(x2, y2).I32(tag1).I32(tag2);
    }
    Bytes& ArcImage(double cx, double cy, double a0, double a1, double r,
                    uint32_t arcType = 0x9ABCDEF0, uint32_t pointType = 0x0BADF00D)
    {
        // Also 64 bytes: an 8-byte slot, two points of 24 and the radius. The two angles travel as
        // the second point.
        return U32(arcType).U32(0).U32(pointType).U32(0).Pt(cx, cy)
            .U32(pointType).U32(0).Pt(a0, a1).F64(r);
    }
    const std::string& str() const { return s_; }
    size_t size() const { return s_.size(); }

private:
    std::string s_;
};

} // namespace doctest_bytes

// ---- the layout of a whole document, written from the objects by hand ----
#include "geometry/lists.h"
#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "platform/codepage.h"

namespace doctest_bytes {

// Writes what the format says a manager's file holds, tracking the class and
// object indexes itself.
class LayoutWriter {
public:
    std::string Document(const CLocusManeger& m)
    {
        // Everything is reset, so one writer can make several documents. Class index 0 means not
        // yet written, which works because numbering starts at 1.
        b_ = Bytes();
        next_ = 1;
        unitClass_ = outClass_ = loadClass_ = 0;
        b_.NewClass("CLocusManeger", 6);
        // The manager uses up 1 for its class and 2 for itself, so the first vehicle gets class 3
        // and object 4.
        next_ += 2;
        // Converted to code page 932 first, so the length prefix counts the converted bytes and
        // not the UTF-8 ones.
        b_.Str(platform::Utf8ToCp932(m.m_strRoadDxfPath)).Str(platform::Utf8ToCp932(m.m_strBackDxfPath));
        b_.F64(m.m_dDrawStep).F64(m.m_dRadius).F64(m.m_dSense).F64(m.m_dConvergeAngle)
            .F64(m.m_dDivergeAngle).F64(m.m_dArcAngle).F64(m.m_dStraightBefore)
            .F64(m.m_dStraightAfter).F64(m.m_dHeading);
        b_.I32(m.m_nLocusMode).I32(m.m_bShowSteerIncrements).I32(m.m_bDrawAxleLines)
            .I32(m.m_bCalcRequiredWidth).I32(m.m_bShowArrows).I32(m.m_nStartMethod)
            .I32(m.m_nEndMethod).I32(m.m_bWatchPoleAngle).I32(m.m_bDrawRadiusCircles);
        b_.F64(m.m_dSearchRange);
        Unit(*m.m_pCar);
        // The point count stands ahead of two unrelated fields; the points themselves follow after
        // those.
        b_.I32(m.RoadPointCount()).I32(m.m_nRadiusKind).I32(m.m_bAutoStraights);
        for (const auto& p : *m.m_pRoadPoints) {
            char text[64];
            // Six decimals: 12.5 is stored as 12.500000, and finer digits are lost.
            std::snprintf(text, sizeof text, "%lf", p->m_dRadius);
            b_.RoadText(p->m_pt.x, p->m_pt.y, text);
        }
        b_.Pt(m.m_ptStart.x, m.m_ptStart.y);
        return b_.str();
    }

private:
    Bytes b_;
    uint16_t next_ = 1, unitClass_ = 0, outClass_ = 0, loadClass_ = 0;

    void Tag(const char* name, uint16_t schema, uint16_t& classIndex)
    {
        if (classIndex == 0) {
            b_.NewClass(name, schema);
            classIndex = next_++;
        } else {
            b_.OldClass(classIndex);
        }
        // The object takes a number whether or not its class is new. In a chain of two units
        // without loads, the second vehicle writes 0x8003 and becomes object 7.
        ++next_;
    }
    void P(const CDPoint& p) { b_.Pt(p.x, p.y); }

    void Unit(const CCenterBone& u)
    {
        Tag("CCenterBone", 4, unitClass_);
        // The spare fields are not in numeric order here: the fifth is stored before the fourth.
        b_.I32(u.m_nCadColor).I32(u.m_nIndex).F64(u.m_dWheelbase).F64(u.m_dSteer).F64(u.m_dHeading)
            .F64(u.m_dSpare1).F64(u.m_dSpare2).F64(u.m_dSpare3).F64(u.m_dSpare5).F64(u.m_dSpare4)
            .I32(static_cast<int32_t>(u.m_crColor));
        Outline(*u.m_pOutBone);
        b_.I32(u.m_pNext ? 1 : 0).I32(u.m_bPoleTrailer).I32(u.m_bDolly).I32(u.m_nFollowMethod);
        b_.I32(static_cast<int32_t>(u.m_luggage.size()));
        for (const auto& l : u.m_luggage) {
            Tag("CLuggage", 1, loadClass_);
            b_.I32(l->m_nLoadPoint).I32(l->m_nVehiclePoint).Pt(l->m_ptSize.x, l->m_ptSize.y)
                .Pt(l->m_ptOffset.x, l->m_ptOffset.y).I32(l->m_nCadColor)
                .I32(static_cast<int32_t>(l->m_crColor));
        }
        // The next unit is written whole in the middle of this one, so in a chain of two the
        // trailing unit's points come before the head's. The 1 or 0 after the outline says whether
        // such a record follows.
        if (u.m_pNext) Unit(*u.m_pNext);
        P(u.m_vRunDirection); P(u.m_vSpare); P(u.m_ptFront); P(u.m_ptRear);
        P(u.m_ptCouplingPoint); P(u.m_ptCouplingOffset); P(u.m_ptPolePivot);
        P(u.m_ptPolePivotOffset); P(u.m_ptPrevFront); P(u.m_ptSpare);
    }

    void Outline(const COutBone& o)
    {
        Tag("COutBone", 2, outClass_);
        b_.F64(o.m_dTrack).F64(o.m_dFrontOverhang).F64(o.m_dRearOverhang).F64(o.m_dLeftOverhang)
            .F64(o.m_dRightOverhang).I32(o.m_nAxleLineMode).I32(o.m_bImported);
        b_.Count(static_cast<uint32_t>(o.m_pImportLines->size()));
        for (const CDLine& l : *o.m_pImportLines)
            b_.LineImage(l.p1.x, l.p1.y, l.p2.x, l.p2.y, l.nTag1, l.nTag2, kImageTypeLine,
                        kImageTypePoint);
        b_.Count(static_cast<uint32_t>(o.m_pImportArcs->size()));
        for (const CDArc& a : *o.m_pImportArcs)
            b_.ArcImage(a.ptCenter.x, a.ptCenter.y, a.ptAngles.x, a.ptAngles.y, a.dRadius, kImageTypeArc,
                       kImageTypePoint);
        P(o.m_pImportRect->pt1); P(o.m_pImportRect->pt2);
    }
};

} // namespace doctest_bytes
