#pragma once
// Reading LINE, TEXT, ARC and CIRCLE entities from DXF drawings made by CAD
// programs. Three steps, each usable alone:
//   1. DxfGroupReader: line pairs (group code, value) of text in memory, CR LF or LF;
//   2. DxfEntityReader: a group 0 and the groups up to the next group 0;
//   3. CDXFReader: splits a file into its header and entities parts, checks the
//      header for a layer table and interprets the entities into the lists.
// Numbers parse as the old runtime's atof/atoi did; texts are CP932 in the
// file and UTF-8 in the lists.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/lists.h"
#include "geometry/point.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// atof/atoi of the old runtime (leading blanks, sign, longest valid prefix,
// 0 when nothing parses; no inf, nan or hexadecimal), fast and locale-free.
double DxfAtof(std::string_view s);
int DxfAtoi(std::string_view s);

// Lines and groups of DXF text held in memory. The views point into that text.
class DxfGroupReader {
public:
    explicit DxfGroupReader(std::string_view text) : text_(text) { mask_ = BlockMask(0); }
    // The next line without its line end (CR LF or LF); false at the end.
    bool NextLine(std::string_view& line);
    // A code line and a value line; false when either cannot be read. The
    // value is taken whole, leading blanks kept; a code that is not a number
    // reads as 0.
    bool Next(int& code, std::string_view& value);
    bool AtEnd() const { return pos_ >= text_.size(); }
    // Where the next line starts.
    const char* Position() const { return text_.data() + pos_; }

private:
    // Line ends are found 64 bytes at a time: mask_ holds the line feeds of
    // the block at blockStart_ that lie at or after pos_.
    std::uint64_t BlockMask(std::size_t start) const;
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t blockStart_ = 0;
    std::uint64_t mask_ = 0;
};

struct DxfGroupView {
    int code = 0;
    std::string_view value;
};

// One DXF group as read, with its own copy of the value (CP932 bytes).
struct CDXFGroup {
    int nCode = 0;
    std::string strValue;
    // False (and the group unchanged) at the end of the text.
    bool Read(DxfGroupReader& in);
};

// An entity: the value of its group 0 and the groups that follow it.
struct DxfEntityView {
    std::string_view type;
    std::vector<DxfGroupView> groups;
};

// Entity assembly over the groups: an entity is a group 0 and the groups up to
// the next group 0 or the end of the text. Groups before the first group 0
// belong to no entity and are passed over.
class DxfEntityReader {
public:
    explicit DxfEntityReader(std::string_view text) : groups_(text) {}
    // Moves to the next entity, passing over what is left of the current one;
    // false when there is none.
    bool NextEntity(std::string_view& type);
    // The next group of the current entity; false when the entity has ended.
    bool NextGroup(int& code, std::string_view& value);
    // The next entity whole.
    bool Next(DxfEntityView& entity);
    // Where the next group starts.
    const char* Position() const { return groups_.Position(); }

private:
    DxfGroupReader groups_;
    std::string_view pendingType_;
    bool havePending_ = false;
    bool inEntity_ = true;  // the groups before the first group 0 are drained like an entity
};

enum class DxfEntityKind { Other, Line, Text, Arc, Circle };
// The whole value, without regard to ASCII case: "line" is a LINE, "LINE " is not.
DxfEntityKind EntityKindOf(std::string_view type);

// The two parts of a DXF text: the header part holds every line up to and
// including the first line containing "ENTITIES"; the entities part the lines
// after it, ending before the line that precedes the first line containing
// "ENDSEC" (or before the last line when there is none).
struct DxfParts {
    std::string_view header;
    std::string_view entities;
};
bool SplitDxfParts(std::string_view source, DxfParts& parts);
// The layer-table check of a header part: lines containing "LAYER", "  0",
// "LAYER", "  2" in turn, then a line holding the first layer's name.
bool FindLayerTable(std::string_view header, std::string* firstLayer = nullptr);

// A whole regular file in memory: one read-only private mapping of it, or,
// for what cannot be mapped (an empty size, as files of /proc report, or a
// file system without mappings), a copy read into the heap. A mapping reads
// the file's pages where they lie, with no copy and no fresh memory to fill.
class DxfFileBuffer {
public:
    DxfFileBuffer() = default;
    ~DxfFileBuffer() { Reset(); }
    DxfFileBuffer(const DxfFileBuffer&) = delete;
    DxfFileBuffer& operator=(const DxfFileBuffer&) = delete;

    std::string_view View() const { return {data_, size_}; }
    void Reset();
    // Reads a whole regular file; false for anything else (missing, a folder,
    // a device, a FIFO) or on a read error.
    bool ReadRegularFile(const std::string& path);
    bool Mapped() const { return mapped_; }
    // Gives the mapped pages wholly before p back to the system; reading them
    // again pages them in from the file. Nothing happens to a heap copy.
    void ReleaseBefore(const char* p);
    // The next pass over the text gives its pages back from the start again.
    void RewindRelease() { released_ = 0; }
    // True once part of the mapping lay past the end of a file that shrank
    // while mapped: those bytes read as zero (never a crash).
    bool Shrank() const;

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t mapBytes_ = 0;  // length of the mapping (whole pages)
    std::size_t released_ = 0;  // bytes from the start already given back
    bool mapped_ = false;
    int guard_ = -1;            // slot of the mapping in the shrink guard
};

class CDXFReader {
public:
    // Both extents corners (0, 0), nothing split; begins the wait cursor.
    CDXFReader();
    // Forgets the parts; ends the wait cursor.
    virtual ~CDXFReader();
    CDXFReader(const CDXFReader&) = delete;
    CDXFReader& operator=(const CDXFReader&) = delete;

    CDRect rcExtents;     // after ReadEntities: min and max of all LINE end points
    uint8_t bSplit = 0;   // 1 once SplitSections made both parts

    // Reads the source (a regular file only, never a device or FIFO) and
    // makes the parts. True when it held a line containing "ENTITIES". The
    // parts live in this reader's memory, so readers never share them; the
    // part names of the callers are accepted and not needed.
    bool SplitSections(const std::string& sourcePath, std::string_view entitiesPartName = {},
                       std::string_view headerPartName = {});
    // True when the header part holds a layer table.
    bool ReadLayerAndExtents();
    // Appends the entities to the lists and sets rcExtents; false only when
    // there are no parts.
    bool ReadEntities(CDTextList& texts, CDArcList& arcs, CDLineList& lines);
    // The first LINE on the layer (name compared without regard to case).
    bool FindLineOnLayer(CDLine& line, const std::string& layer);
    // The first ARC or CIRCLE on the layer; a circle runs from 0 to 360.
    bool FindArcOnLayer(CDArc& arc, const std::string& layer);
    // Forgets the source and both parts.
    void CloseFiles();

    // The parts while split, else empty.
    std::string_view HeaderPart() const { return bSplit ? parts_.header : std::string_view(); }
    std::string_view EntitiesPart() const { return bSplit ? parts_.entities : std::string_view(); }
    // The first layer's name found by ReadLayerAndExtents (CP932 bytes).
    const std::string& FirstLayer() const { return firstLayer_; }

private:
    DxfFileBuffer data_;
    DxfParts parts_;
    std::string firstLayer_;
};


// ---- hot paths, inline ----

inline std::uint64_t DxfGroupReader::BlockMask(std::size_t start) const
{
    const std::size_t size = text_.size();
    if (start >= size)
        return 0;
    const char* p = text_.data() + start;
#if defined(__SSE2__)
    if (size - start >= 64) {
        const __m128i lf = _mm_set1_epi8('\n');
        const auto part = [&](int i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
            return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))));
        };
        return part(0) | (part(1) << 16) | (part(2) << 32) | (part(3) << 48);
    }
#endif
    const std::size_t n = size - start < 64 ? size - start : 64;
    std::uint64_t m = 0;
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] == '\n')
            m |= std::uint64_t{1} << i;
    return m;
}

inline bool DxfGroupReader::NextLine(std::string_view& line)
{
    const std::size_t size = text_.size();
    if (pos_ >= size)
        return false;
    while (mask_ == 0) {
        blockStart_ += 64;
        if (blockStart_ >= size) {
            // The last line has no line end.
            line = text_.substr(pos_);
            pos_ = size;
            return true;
        }
        mask_ = BlockMask(blockStart_);
    }
    const std::size_t at = blockStart_ + static_cast<std::size_t>(__builtin_ctzll(mask_));
    mask_ &= mask_ - 1;
    std::size_t stop = at;
    if (stop > pos_ && text_[stop - 1] == '\r')
        --stop;
    line = std::string_view(text_.data() + pos_, stop - pos_);
    pos_ = at + 1;
    return true;
}

inline bool DxfGroupReader::Next(int& code, std::string_view& value)
{
    std::string_view codeLine;
    if (!NextLine(codeLine) || !NextLine(value))
        return false;
    // Codes are nearly always three characters, right-aligned ("  0", " 10",
    // "330"): those are decoded without branching on each character.
    if (codeLine.size() == 3) {
        const unsigned c0 = static_cast<unsigned char>(codeLine[0]);
        const unsigned c1 = static_cast<unsigned char>(codeLine[1]);
        const unsigned d0 = c0 - '0', d1 = c1 - '0', d2 = static_cast<unsigned>(static_cast<unsigned char>(codeLine[2])) - '0';
        const bool digit0 = d0 < 10, digit1 = d1 < 10;
        const bool ok = d2 < 10 && (digit0 ? digit1 : (c0 == ' ' && (digit1 || c1 == ' ')));
        if (ok) {
            code = static_cast<int>((digit0 ? d0 * 100 : 0) + (digit1 ? d1 * 10 : 0) + d2);
            return true;
        }
    }
    const char* p = codeLine.data();
    const char* end = p + codeLine.size();
    while (p < end && *p == ' ')
        ++p;
    int v = 0;
    const char* q = p;
    while (q < end && q - p < 9 && static_cast<unsigned>(*q - '0') < 10) {
        v = v * 10 + (*q - '0');
        ++q;
    }
    code = (q == end && q > p) ? v : DxfAtoi(codeLine);
    return true;
}

inline bool DxfEntityReader::NextGroup(int& code, std::string_view& value)
{
    if (!inEntity_)
        return false;
    if (!groups_.Next(code, value)) {
        inEntity_ = false;
        return false;
    }
    if (code == 0) {
        pendingType_ = value;
        havePending_ = true;
        inEntity_ = false;
        return false;
    }
    return true;
}

inline bool DxfEntityReader::NextEntity(std::string_view& type)
{
    int code = 0;
    std::string_view value;
    while (inEntity_)
        NextGroup(code, value);
    if (!havePending_)
        return false;
    type = pendingType_;
    havePending_ = false;
    inEntity_ = true;
    return true;
}
