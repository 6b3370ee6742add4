#include "dxf/dxf_reader.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

namespace {

// Half of the largest double: the extents start empty from here.
constexpr double kHalfMax = 8.988465674311579e+307;

inline bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

inline bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Upper(a[i]) != Upper(b[i]))
            return false;
    return true;
}

// Start of the line holding the byte at offset, never before floor.
std::size_t LineStartOf(std::string_view s, std::size_t offset, std::size_t floor)
{
    if (offset <= floor)
        return floor;
    auto nl = s.rfind('\n', offset - 1);
    if (nl == std::string_view::npos || nl + 1 < floor)
        return floor;
    return nl + 1;
}

bool LayerMatches(std::string_view value, const std::string& layerUtf8)
{
    return EqualsNoCase(platform::Cp932ToUtf8(value), layerUtf8);
}

// Asks for huge pages on the whole pages inside [p, p + bytes); a hint only.
void AdviseHugePages(void* p, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kPage = std::uintptr_t{2} << 20;
    const auto from = (reinterpret_cast<std::uintptr_t>(p) + kPage - 1) & ~(kPage - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(kPage - 1);
    if (to > from)
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

// A growable run of plain values in memory that asks for huge pages and
// grows by remapping: a drawing of a million lines then costs a handful of
// page faults, not tens of thousands, before it is handed to the list.
template <class T>
class BulkStore {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    BulkStore() = default;
    BulkStore(const BulkStore&) = delete;
    BulkStore& operator=(const BulkStore&) = delete;
    ~BulkStore()
    {
        if (data_)
            ::munmap(data_, bytes_);
    }
    void push_back(const T& v)
    {
        if (size_ == capacity_)
            Grow();
        data_[size_++] = v;
    }
    std::size_t size() const { return size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

private:
    void Grow()
    {
        const std::size_t bytes = bytes_ ? bytes_ * 2 : (std::size_t{4} << 20);
        void* p = data_ ? ::mremap(data_, bytes_, bytes, MREMAP_MAYMOVE)
                        : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        AdviseHugePages(p, bytes);
        data_ = static_cast<T*>(p);
        bytes_ = bytes;
        capacity_ = bytes / sizeof(T);
    }
    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t bytes_ = 0;
};

template <class List, class T>
void AppendAll(List& list, const BulkStore<T>& store)
{
    if (store.size() == 0)
        return;
    auto& items = list.Items();
    const std::size_t old = items.size();
    items.reserve(old + store.size());
    AdviseHugePages(items.data() + old, store.size() * sizeof(T));
    items.insert(items.end(), store.begin(), store.end());
}

// Large drawings are read into huge pages: a fraction of the page faults
// that small pages need.
char* AllocateBuffer(std::size_t& capacity)
{
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (capacity >= 2 * kHugePage) {
        capacity = (capacity + kHugePage - 1) / kHugePage * kHugePage;
        if (void* p = std::aligned_alloc(kHugePage, capacity)) {
            AdviseHugePages(p, capacity);
            return static_cast<char*>(p);
        }
    }
    return static_cast<char*>(std::malloc(capacity));
}

} // namespace

double DxfAtof(std::string_view s)
{
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end && IsBlank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // One pass over the mantissa, gathering it as an integer on the way
    // (exact while it has at most 19 digits).
    const char* first = p;
    std::uint64_t m = 0;
    int count = 0;
    int fraction = 0;
    while (p < end && IsDigit(*p)) {
        m = m * 10 + static_cast<std::uint64_t>(*p - '0');
        ++count;
        ++p;
    }
    if (p < end && *p == '.') {
        ++p;
        while (p < end && IsDigit(*p)) {
            m = m * 10 + static_cast<std::uint64_t>(*p - '0');
            ++count;
            ++fraction;
            ++p;
        }
    }
    const bool digits = count > 0;
    if (!digits)
        return 0.0;
    bool hasExponent = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        if (q < end && IsDigit(*q)) {
            while (q < end && IsDigit(*q))
                ++q;
            p = q;
            hasExponent = true;
        }
    }
    // Exact fast path: an integer mantissa below 2^53 divided by an exact
    // power of ten is one correctly rounded operation, as strtod rounds.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (!hasExponent && count <= 19 && m <= (std::uint64_t{1} << 53) && fraction <= 22) {
        // The sign goes in without a branch: signs of coordinates are unpredictable.
        const double v = static_cast<double>(m) / kPow10[fraction];
        return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | (static_cast<std::uint64_t>(negative) << 63));
    }
    double v = 0.0;
    auto r = std::from_chars(first, p, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != p)
        return platform::Atof(s);  // overflow and underflow as the runtime has them
    return negative ? -v : v;
}

int DxfAtoi(std::string_view s)
{
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end && IsBlank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    int v = 0;
    int n = 0;
    while (p < end && IsDigit(*p)) {
        if (++n > 9)
            return platform::Atoi(s);  // large values clamp as the runtime's do
        v = v * 10 + (*p - '0');
        ++p;
    }
    return negative ? -v : v;
}

bool CDXFGroup::Read(DxfGroupReader& in)
{
    int code = 0;
    std::string_view value;
    if (!in.Next(code, value))
        return false;
    nCode = code;
    strValue.assign(value);
    return true;
}

bool DxfEntityReader::Next(DxfEntityView& entity)
{
    entity.groups.clear();
    entity.type = {};
    if (!NextEntity(entity.type))
        return false;
    int code = 0;
    std::string_view value;
    while (NextGroup(code, value))
        entity.groups.push_back({code, value});
    return true;
}

DxfEntityKind EntityKindOf(std::string_view type)
{
    switch (type.size()) {
    case 3:
        return EqualsNoCase(type, "ARC") ? DxfEntityKind::Arc : DxfEntityKind::Other;
    case 4:
        if (EqualsNoCase(type, "LINE"))
            return DxfEntityKind::Line;
        return EqualsNoCase(type, "TEXT") ? DxfEntityKind::Text : DxfEntityKind::Other;
    case 6:
        return EqualsNoCase(type, "CIRCLE") ? DxfEntityKind::Circle : DxfEntityKind::Other;
    default:
        return DxfEntityKind::Other;
    }
}

bool SplitDxfParts(std::string_view source, DxfParts& parts)
{
    parts = {};
    const auto mark = source.find("ENTITIES");
    if (mark == std::string_view::npos)
        return false;
    const auto nl = source.find('\n', mark);
    const std::size_t headerEnd = nl == std::string_view::npos ? source.size() : nl + 1;
    parts.header = source.substr(0, headerEnd);

    std::size_t entitiesEnd = headerEnd;
    const auto endsec = source.find("ENDSEC", headerEnd);
    if (endsec == std::string_view::npos) {
        // No end of section: everything but the last line.
        if (source.size() > headerEnd)
            entitiesEnd = LineStartOf(source, source.size() - 1, headerEnd);
    } else {
        // Leave out the line before the ENDSEC line (the "  0" of its group).
        const std::size_t endsecLine = LineStartOf(source, endsec, headerEnd);
        if (endsecLine > headerEnd)
            entitiesEnd = LineStartOf(source, endsecLine - 1, headerEnd);
    }
    parts.entities = source.substr(headerEnd, entitiesEnd - headerEnd);
    return true;
}

bool FindLayerTable(std::string_view header, std::string* firstLayer)
{
    DxfGroupReader in(header);
    std::string_view line;
    for (const char* pattern : {"LAYER", "  0", "LAYER", "  2"}) {
        bool found = false;
        while (in.NextLine(line)) {
            if (line.find(pattern) != std::string_view::npos) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    if (!in.NextLine(line))
        return false;
    if (firstLayer)
        firstLayer->assign(line);
    return true;
}

void DxfFileBuffer::Free::operator()(char* p) const
{
    std::free(p);
}

bool DxfFileBuffer::ReadRegularFile(const std::string& path)
{
    Reset();
    if (path.empty())
        return false;
    // Devices are never opened at all (opening some has effects); a path that
    // changes between the two checks is still refused by the fstat below.
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0 || !S_ISREG(before.st_mode))
        return false;
    // Non-blocking so that opening a FIFO never waits for a writer; fstat then refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
        ::close(fd);
        return false;
    }
    std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
    std::unique_ptr<char, Free> buf(AllocateBuffer(capacity));
    if (!buf) {
        ::close(fd);
        return false;
    }
    std::size_t used = 0;
    for (;;) {
        if (used == capacity) {
            // The file grew while being read.
            char* grown = static_cast<char*>(std::realloc(buf.get(), capacity * 2));
            if (!grown) {
                ::close(fd);
                return false;
            }
            buf.release();
            buf.reset(grown);
            capacity *= 2;
        }
        ssize_t n = ::read(fd, buf.get() + used, capacity - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data_ = std::move(buf);
    size_ = used;
    return true;
}

CDXFReader::CDXFReader()
{
    platform::Services().BeginWaitCursor();
}

CDXFReader::~CDXFReader()
{
    CloseFiles();
    platform::Services().EndWaitCursor();
}

void CDXFReader::CloseFiles()
{
    data_.Reset();
    parts_ = {};
    bSplit = 0;
}

bool CDXFReader::SplitSections(const std::string& sourcePath, std::string_view, std::string_view)
{
    CloseFiles();
    if (!data_.ReadRegularFile(sourcePath)) {
        CloseFiles();
        return false;
    }
    if (!SplitDxfParts(data_.View(), parts_)) {
        CloseFiles();
        return false;
    }
    bSplit = 1;
    return true;
}

bool CDXFReader::ReadLayerAndExtents()
{
    if (!bSplit)
        return false;
    return FindLayerTable(parts_.header, &firstLayer_);
}

bool CDXFReader::ReadEntities(CDTextList& texts, CDArcList& arcs, CDLineList& lines)
{
    if (!bSplit)
        return false;
    rcExtents.pt1.SetBoth(kHalfMax);
    rcExtents.pt2.SetBoth(-kHalfMax);

    // Working values are not cleared between entities: a group that an
    // entity leaves out keeps the value of the previous one.
    CDLine line;
    CDText text;
    CDArc arc;
    BulkStore<CDLine> newLines;
    BulkStore<CDArc> newArcs;
    DxfEntityReader in(parts_.entities);
    std::string_view type;
    int code = 0;
    std::string_view value;
    while (in.NextEntity(type)) {
        switch (EntityKindOf(type)) {
        case DxfEntityKind::Line:
            while (in.NextGroup(code, value)) {
                switch (code) {
                case 10: line.p1.x = DxfAtof(value); break;
                case 20: line.p1.y = DxfAtof(value); break;
                case 11: line.p2.x = DxfAtof(value); break;
                case 21: line.p2.y = DxfAtof(value); break;
                default: break;
                }
            }
            rcExtents.pt1.UpdateMin(line.p1);
            rcExtents.pt2.UpdateMax(line.p1);
            rcExtents.pt1.UpdateMin(line.p2);
            rcExtents.pt2.UpdateMax(line.p2);
            newLines.push_back(line);
            break;
        case DxfEntityKind::Text:
            // The rotation is the one group that writers leave out when it
            // has its default, 0; a text without it is never turned by the
            // text before it.
            text.ptSize.y = 0.0;
            while (in.NextGroup(code, value)) {
                switch (code) {
                case 1: text.strText = platform::Cp932ToUtf8(value); break;
                case 10: text.ptPos.x = DxfAtof(value); break;
                case 20: text.ptPos.y = DxfAtof(value); break;
                case 40: text.ptSize.x = DxfAtof(value); break;
                case 50: text.ptSize.y = DxfAtof(value); break;
                default: break;
                }
            }
            texts.AddTail(text);
            break;
        case DxfEntityKind::Arc:
            while (in.NextGroup(code, value)) {
                switch (code) {
                case 10: arc.ptCenter.x = DxfAtof(value); break;
                case 20: arc.ptCenter.y = DxfAtof(value); break;
                case 40: arc.dRadius = DxfAtof(value); break;
                case 50: arc.ptAngles.x = DxfAtof(value); break;
                case 51: arc.ptAngles.y = DxfAtof(value); break;
                default: break;
                }
            }
            newArcs.push_back(arc);
            break;
        case DxfEntityKind::Circle:
            while (in.NextGroup(code, value)) {
                switch (code) {
                case 10: arc.ptCenter.x = DxfAtof(value); break;
                case 20: arc.ptCenter.y = DxfAtof(value); break;
                case 40:
                    arc.dRadius = DxfAtof(value);
                    arc.ptAngles.Set(0.0, 360.0);
                    break;
                default: break;
                }
            }
            newArcs.push_back(arc);
            break;
        case DxfEntityKind::Other:
            break;
        }
    }
    AppendAll(lines, newLines);
    AppendAll(arcs, newArcs);
    return true;
}

bool CDXFReader::FindLineOnLayer(CDLine& line, const std::string& layer)
{
    line.p1.Set(0.0, 0.0);
    line.p2.Set(0.0, 0.0);
    if (!bSplit)
        return false;
    DxfEntityReader in(parts_.entities);
    std::string_view type;
    int code = 0;
    std::string_view value;
    while (in.NextEntity(type)) {
        if (EntityKindOf(type) != DxfEntityKind::Line)
            continue;
        bool taking = false;
        while (in.NextGroup(code, value)) {
            if (!taking) {
                // Only the groups after the layer group are taken.
                taking = code == 8 && LayerMatches(value, layer);
                continue;
            }
            switch (code) {
            case 10: line.p1.x = DxfAtof(value); break;
            case 20: line.p1.y = DxfAtof(value); break;
            case 11: line.p2.x = DxfAtof(value); break;
            case 21: line.p2.y = DxfAtof(value); break;
            default: break;
            }
        }
        if (taking)
            return true;
    }
    return false;
}

bool CDXFReader::FindArcOnLayer(CDArc& arc, const std::string& layer)
{
    arc = CDArc();
    if (!bSplit)
        return false;
    DxfEntityReader in(parts_.entities);
    std::string_view type;
    int code = 0;
    std::string_view value;
    while (in.NextEntity(type)) {
        const DxfEntityKind kind = EntityKindOf(type);
        if (kind != DxfEntityKind::Arc && kind != DxfEntityKind::Circle)
            continue;
        bool taking = false;
        while (in.NextGroup(code, value)) {
            if (!taking) {
                taking = code == 8 && LayerMatches(value, layer);
                if (taking && kind == DxfEntityKind::Circle)
                    arc.ptAngles.Set(0.0, 360.0);
                continue;
            }
            switch (code) {
            case 10: arc.ptCenter.x = DxfAtof(value); break;
            case 20: arc.ptCenter.y = DxfAtof(value); break;
            case 40: arc.dRadius = DxfAtof(value); break;
            case 50:
                if (kind == DxfEntityKind::Arc)
                    arc.ptAngles.x = DxfAtof(value);
                break;
            case 51:
                if (kind == DxfEntityKind::Arc)
                    arc.ptAngles.y = DxfAtof(value);
                break;
            default: break;
            }
        }
        if (taking)
            return true;
    }
    return false;
}
