#include "dxf/dxf_reader.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>

#include <fcntl.h>
#include <signal.h>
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

std::size_t PageSize()
{
    static const std::size_t size = [] {
        const long v = ::sysconf(_SC_PAGESIZE);
        return v > 0 ? static_cast<std::size_t>(v) : std::size_t{4096};
    }();
    return size;
}

// Drops the whole pages inside [from, to) from this process's memory.
void ReleasePages(char* from, char* to)
{
    const std::uintptr_t page = PageSize();
    const auto a = (reinterpret_cast<std::uintptr_t>(from) + page - 1) & ~(page - 1);
    const auto b = reinterpret_cast<std::uintptr_t>(to) & ~(page - 1);
    if (b > a)
        ::madvise(reinterpret_cast<void*>(a), b - a, MADV_DONTNEED);
}

// A file can shrink while it is mapped (another program rewrites it in
// place); reading a mapped page past its new end raises SIGBUS. The handler
// lays a zero page over such a page of one of our mappings and lets the read
// go on, so the lost tail reads as zero bytes, as a file cut short would.
// Faults anywhere else go to the handler that was there before.
struct ShrinkGuardSlot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> hit{false};
};
constexpr int kShrinkGuardSlots = 16;
ShrinkGuardSlot g_shrinkSlots[kShrinkGuardSlots];
std::mutex g_shrinkSlotsMutex;
struct sigaction g_previousBusAction {};
std::size_t g_busPageSize = 4096;

// True when a page of one of our mappings now lies past its file's end and
// has been replaced by a zero page.
bool CoverShrunkPage(std::uintptr_t at)
{
    for (ShrinkGuardSlot& slot : g_shrinkSlots) {
        const std::uintptr_t begin = slot.begin.load();
        const std::uintptr_t end = slot.end.load();
        // A slot given back and taken again between the two loads would
        // pair one mapping's start with another's end.
        if (begin == 0 || slot.begin.load() != begin || at < begin || at >= end)
            continue;
        void* page = reinterpret_cast<void*>(at & ~(g_busPageSize - 1));
        if (::mmap(page, g_busPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
            slot.hit.store(true);
            return true;
        }
    }
    return false;
}

void OnBusError(int sig, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    // Only a fault on a page past a file's end is ours; a signal sent by
    // kill() or raise() carries no address at all.
    if (info && info->si_code == BUS_ADRERR && CoverShrunkPage(reinterpret_cast<std::uintptr_t>(info->si_addr))) {
        errno = savedErrno;
        return;
    }
    const struct sigaction& prev = g_previousBusAction;
    if ((prev.sa_flags & SA_SIGINFO) && prev.sa_sigaction) {
        errno = savedErrno;
        prev.sa_sigaction(sig, info, context);
        return;
    }
    if (!(prev.sa_flags & SA_SIGINFO) && prev.sa_handler != SIG_DFL && prev.sa_handler != SIG_IGN) {
        errno = savedErrno;
        prev.sa_handler(sig);
        return;
    }
    const bool sent = !info || info->si_code <= 0;
    if (sent && prev.sa_handler == SIG_IGN) {
        errno = savedErrno;
        return;
    }
    // The default action: a fault runs the faulting read again once this
    // returns; a sent signal stays pending (it is blocked in here) and is
    // delivered when this returns.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    if (sent)
        ::raise(sig);
    errno = savedErrno;
}

void InstallShrinkGuard()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_busPageSize = PageSize();
        struct sigaction act {};
        act.sa_sigaction = OnBusError;
        act.sa_flags = SA_SIGINFO | SA_ONSTACK;
        ::sigemptyset(&act.sa_mask);
        ::sigaction(SIGBUS, &act, &g_previousBusAction);
    });
}

// A slot watching [p, p + bytes), or -1 when all are taken.
int ClaimShrinkGuard(const char* p, std::size_t bytes)
{
    InstallShrinkGuard();
    std::lock_guard<std::mutex> lock(g_shrinkSlotsMutex);
    for (int i = 0; i < kShrinkGuardSlots; ++i) {
        ShrinkGuardSlot& slot = g_shrinkSlots[i];
        if (slot.end.load() == 0) {
            slot.hit.store(false);
            slot.begin.store(reinterpret_cast<std::uintptr_t>(p));
            slot.end.store(reinterpret_cast<std::uintptr_t>(p) + bytes);
            return i;
        }
    }
    return -1;
}

void ReleaseShrinkGuard(int i)
{
    if (i < 0)
        return;
    std::lock_guard<std::mutex> lock(g_shrinkSlotsMutex);
    g_shrinkSlots[i].end.store(0);
    g_shrinkSlots[i].begin.store(0);
}

// How many times the text holds what: at least as many as it holds that
// entity name as a value. The line list is made this big before the entity
// pass, so that it fills in place and is never copied to grow.
std::size_t CountForReserve(std::string_view text, std::string_view what)
{
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string_view::npos; at += what.size())
        ++n;
    return n;
}

// Room for n more items, in huge pages where the system has them.
template <class List>
void ReserveMore(List& list, std::size_t n)
{
    auto& items = list.Items();
    const std::size_t old = items.size();
    if (n == 0 || items.capacity() - old >= n)
        return;
    items.reserve(old + n);
    AdviseHugePages(items.data() + old, n * sizeof(items[0]));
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

namespace {

// The leading decimal digits of eight bytes (the first byte lowest): how
// many there are, and their value, eight at a time without a branch per digit.
inline int LeadingDigits8(const char* bytes, std::size_t most, std::uint64_t& value)
{
    std::uint64_t v;
    std::memcpy(&v, bytes, 8);
    constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0F0F0ULL, kThree = 0x3030303030303030ULL;
    // A byte is a digit when its high nibble is 3 and adding 6 keeps it so;
    // a carry out of a byte only disturbs bytes after the first non-digit.
    const std::uint64_t bad = ((v & kHigh) ^ kThree) | (((v + 0x0606060606060606ULL) & kHigh) ^ kThree);
    const std::uint64_t flags = (((bad & 0x7F7F7F7F7F7F7F7FULL) + 0x7F7F7F7F7F7F7F7FULL) | bad) & 0x8080808080808080ULL;
    int n = flags ? __builtin_ctzll(flags) >> 3 : 8;
    if (static_cast<std::size_t>(n) > most)
        n = static_cast<int>(most);
    if (n == 0) {
        value = 0;
        return 0;
    }
    // Digit values; a borrow out of the first non-digit only runs upwards,
    // into the bytes that the shift then pushes out.
    std::uint64_t x = (v - kThree) << (8 * (8 - n));
    x = x * 10 + (x >> 8);
    x = (((x & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))) +
         (((x >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))) >>
        32;
    value = x;
    return n;
}

// DxfAtof for a value inside a text that can be read up to limit: the
// common form, up to seven digits on either side of the point, is read eight
// bytes at a time; anything else goes to DxfAtof. The result is DxfAtof's:
// the same mantissa, the same one division.
double DxfAtofWithin(std::string_view s, const char* limit)
{
    const char* p = s.data();
    const char* end = p + s.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (limit - p < 16 || end - p > 16)
        return DxfAtof(s);
    std::uint64_t whole = 0, part = 0;
    const int n1 = LeadingDigits8(p, static_cast<std::size_t>(end - p), whole);
    if (n1 == 8)
        return DxfAtof(s);  // the fraction's eight bytes would pass limit
    const char* q = p + n1;
    int n2 = 0;
    if (q < end && *q == '.') {
        n2 = LeadingDigits8(q + 1, static_cast<std::size_t>(end - q - 1), part);
        q += 1 + n2;
    }
    if (n2 == 8 || (q < end && (*q == 'e' || *q == 'E')))
        return DxfAtof(s);
    if (n1 + n2 == 0)
        return DxfAtof(s);  // blanks first, or nothing to read
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    static constexpr std::uint64_t kTen[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    const double v = static_cast<double>(whole * kTen[n2] + part) / kScale[n2];
    return std::bit_cast<double>(std::bit_cast<std::uint64_t>(v) | (static_cast<std::uint64_t>(negative) << 63));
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

void DxfFileBuffer::Reset()
{
    if (mapped_) {
        ReleaseShrinkGuard(guard_);
        ::munmap(data_, mapBytes_);
    } else {
        std::free(data_);
    }
    data_ = nullptr;
    size_ = 0;
    mapBytes_ = 0;
    released_ = 0;
    mapped_ = false;
    guard_ = -1;
}

void DxfFileBuffer::ReleaseBefore(const char* p)
{
    if (!mapped_ || p < data_)
        return;
    const std::size_t to = std::min(static_cast<std::size_t>(p - data_), size_);
    if (to <= released_)
        return;
    ReleasePages(data_ + released_, data_ + to);
    released_ = to & ~(PageSize() - 1);
}

bool DxfFileBuffer::Shrank() const
{
    return mapped_ && guard_ >= 0 && g_shrinkSlots[guard_].hit.load();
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
    // A size of 0 may still hold text (files of /proc): those are read.
    if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) < SIZE_MAX / 2) {
        const auto size = static_cast<std::size_t>(st.st_size);
        // Populated at once: one pass of the kernel over the file's pages
        // costs far less than a page fault for every few of them.
        void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (p != MAP_FAILED) {
            const std::size_t page = PageSize();
            const std::size_t bytes = (size + page - 1) / page * page;
            const int guard = ClaimShrinkGuard(static_cast<char*>(p), bytes);
            if (guard >= 0) {
                ::close(fd);
                data_ = static_cast<char*>(p);
                size_ = size;
                mapBytes_ = bytes;
                mapped_ = true;
                guard_ = guard;
                return true;
            }
            ::munmap(p, size);
        }
    }
    std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
    char* buf = AllocateBuffer(capacity);
    if (!buf) {
        ::close(fd);
        return false;
    }
    std::size_t used = 0;
    for (;;) {
        if (used == capacity) {
            // The file grew while being read.
            char* grown = static_cast<char*>(std::realloc(buf, capacity * 2));
            if (!grown) {
                std::free(buf);
                ::close(fd);
                return false;
            }
            buf = grown;
            capacity *= 2;
        }
        ssize_t n = ::read(fd, buf + used, capacity - used);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::free(buf);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data_ = buf;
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
    // Upper-case names are the rule; other spellings only make the list grow.
    // A LINE entity takes more than 16 bytes of text: a text that repeats the
    // name without the entities never reserves much more than its own size.
    ReserveMore(lines, std::min(CountForReserve(parts_.entities, "LINE"), parts_.entities.size() / 16));
    auto& newLines = lines.Items();
    auto& newArcs = arcs.Items();
    DxfEntityReader in(parts_.entities);
    const char* const limit = parts_.entities.data() + parts_.entities.size();
    std::string_view type;
    int code = 0;
    std::string_view value;
    // The pages read are given back every few megabytes: a big drawing then
    // never holds the whole file and the lists in memory at once.
    constexpr std::ptrdiff_t kReleaseStep = std::ptrdiff_t{8} << 20;
    const char* releasedTo = parts_.entities.data();
    unsigned sinceCheck = 0;
    while (in.NextEntity(type)) {
        if (++sinceCheck == 4096) {
            sinceCheck = 0;
            if (in.Position() - releasedTo >= kReleaseStep) {
                releasedTo = in.Position();
                data_.ReleaseBefore(releasedTo);
            }
        }
        switch (EntityKindOf(type)) {
        case DxfEntityKind::Line:
            while (in.NextGroup(code, value)) {
                switch (code) {
                case 10: line.p1.x = DxfAtofWithin(value, limit); break;
                case 20: line.p1.y = DxfAtofWithin(value, limit); break;
                case 11: line.p2.x = DxfAtofWithin(value, limit); break;
                case 21: line.p2.y = DxfAtofWithin(value, limit); break;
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
                case 10: text.ptPos.x = DxfAtofWithin(value, limit); break;
                case 20: text.ptPos.y = DxfAtofWithin(value, limit); break;
                case 40: text.ptSize.x = DxfAtofWithin(value, limit); break;
                case 50: text.ptSize.y = DxfAtofWithin(value, limit); break;
                default: break;
                }
            }
            texts.AddTail(text);
            break;
        case DxfEntityKind::Arc:
            while (in.NextGroup(code, value)) {
                switch (code) {
                case 10: arc.ptCenter.x = DxfAtofWithin(value, limit); break;
                case 20: arc.ptCenter.y = DxfAtofWithin(value, limit); break;
                case 40: arc.dRadius = DxfAtofWithin(value, limit); break;
                case 50: arc.ptAngles.x = DxfAtofWithin(value, limit); break;
                case 51: arc.ptAngles.y = DxfAtofWithin(value, limit); break;
                default: break;
                }
            }
            newArcs.push_back(arc);
            break;
        case DxfEntityKind::Circle:
            while (in.NextGroup(code, value)) {
                switch (code) {
                case 10: arc.ptCenter.x = DxfAtofWithin(value, limit); break;
                case 20: arc.ptCenter.y = DxfAtofWithin(value, limit); break;
                case 40:
                    arc.dRadius = DxfAtofWithin(value, limit);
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
    data_.RewindRelease();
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
