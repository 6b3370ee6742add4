/*
 * Builds the DXF text in one buffer, buf_, and streams it to a hidden temporary file that takes
 * the target's name only when the output is complete. Control runs Open, WriteHead, the entity
 * writers in any order, then WriteEnd. FlushIfLarge empties the buffer between entities once it
 * has reached kFlushSize. The entity writers return nothing: a failed write is kept in failed_ and
 * comes out as the false of WriteEnd. MakeOutputPath and ConfirmOverwrite stand apart from the
 * class and deal only with the path.
 */
#include "dxf/dxf_writer.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dxf/cad_color.h"
#include "platform/codepage.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

namespace {

constexpr std::size_t kFlushSize = 1 << 20;

// One row of the LTYPE table, with its numbers kept as text so that they reach the file exactly as
// typed here. Nothing computes or checks them: count has to equal the size of elements, and total
// the sum of their absolute values. CENTER1 has four elements and 6.25 + 1.25 + 1.25 + 1.25 =
// 10.0.
struct LineTypeDef {
    const char* name;
    const char* description;  // UTF-8
    const char* count;        // group 73, four blanks and the digit
    const char* total;        // group 40
    std::vector<const char*> elements;  // group 49
};

const std::vector<LineTypeDef>& LineTypeDefs()
{
    // In the elements a positive number is a dash and a negative one a gap. A further row also
    // needs the fixed count in WriteLineTypeTable raised.
    static const std::vector<LineTypeDef> defs = {
        {"CONTINUOUS", "実線", "    0", "0.0", {}},
        {"DASHED1", "--  --  --  --  --  --  --  --", "    2", "2.5", {"1.25", "-1.25"}},
        {"DASHED2", "----    ----    ----    ----", "    2", "5.0", {"2.5", "-2.5"}},
        {"DASHED3", "------  ------  ------  ------", "    2", "5.0", {"3.75", "-1.25"}},
        {"CENTER1", "----- - ----- - ----- - ----- -", "    4", "10.0", {"6.25", "-1.25", "1.25", "-1.25"}},
        {"CENTER2", "----------  --  ----------  --", "    4", "20.0", {"12.5", "-2.5", "2.5", "-2.5"}},
        {"PHANTOM1", "--- - - --- - - --- - - --- - -", "    6", "9.5",
         {"3.25", "-1.25", "1.25", "-1.25", "1.25", "-1.25"}},
        {"PHANTOM2", "--------  -  -  --------  -  -", "    6", "20.0",
         {"10.0", "-2.5", "1.25", "-2.5", "1.25", "-2.5"}},
        {"DOT", "-   -   -   -   -   -   -   -", "    2", "2.5", {"0.625", "-1.875"}},
    };
    return defs;
}

// The batch's layer, line type and colour, looked up once per batch. A colour
// without a row in the colour table is written as 7, so group 62 always holds
// a number CAD programs accept.
struct BatchStyle {
    std::string layer;
    std::string lineType;
    int colour = 7;
};

// An invalid format gives an empty layer name through GetLayerName, and a line-type index without
// an entry leaves lineType empty.
BatchStyle StyleOf(const CDXFLayerFormat& format)
{
    BatchStyle s;
    s.layer = platform::Utf8ToCp932(format.GetLayerName());
    if (const auto* lt = LineTypeEntry(format.nLineType))
        s.lineType = lt->dxfName;
    if (const auto* c = CadColourEntryByNumber(format.nColour))
        s.colour = c->number;
    return s;
}

// One write call may take only part of the data: after 4096 of 10000 bytes the next call starts at
// p + 4096 with 5904 left. An interrupted call is repeated, and one that takes nothing counts as a
// failure because the loop would otherwise never end.
bool WriteAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (w == 0)
            return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a hidden temporary beside the target. The kernel applies the umask
// to the 0666 of a new file (asking for the umask would briefly change it for
// every thread). The file name part is shortened so that a target whose name
// is near the file system's limit still gets a temporary.
int CreateTempBeside(const std::string& path, std::string& temp)
{
    // In bytes. With two dots and at most ten hex digits added, the temporary's name stays within
    // 212 bytes, below the usual limit of 255.
    constexpr std::size_t kMaxNamePart = 200;
    std::string name = FileNameOf(path);
    if (name.size() > kMaxNamePart)
        name.resize(kMaxNamePart);
    // The temporary has to be in the target's folder because rename in WriteEnd cannot move a file
    // to another file system.
    const std::string stem = FolderOf(path) + "/." + name + ".";
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec ts {};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        const unsigned long long salt = (static_cast<unsigned long long>(::getpid()) << 40) ^
                                        (static_cast<unsigned long long>(counter.fetch_add(1)) << 20) ^
                                        static_cast<unsigned long long>(ts.tv_nsec) ^
                                        (static_cast<unsigned long long>(ts.tv_sec) << 30);
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "%06llx", salt & 0xffffffffffull);
        std::string candidate = stem + suffix;
        // O_EXCL makes the call fail when the name is already there, so an existing file is never
        // opened here. Uniqueness rests on this flag and not on the salt.
        int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            temp = std::move(candidate);
            return fd;
        }
        // Only a name already taken is worth another try; a missing folder or missing rights would
        // not be cured by a new suffix.
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

} // namespace

CDXFWriter::CDXFWriter() = default;

CDXFWriter::~CDXFWriter()
{
    Abandon();
}

// Drops an unfinished output. An fd_ of 0 or more means that temp_ names a file this writer made,
// so only then is it unlinked. After WriteEnd fd_ is -1, and the destructor's call leaves the
// finished file alone.
void CDXFWriter::Abandon()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
    }
    temp_.clear();
    buf_.clear();
}

bool CDXFWriter::Open(const std::string& path)
{
    Abandon();
    // A write failure sticks until this reset; without it an error in an earlier output would make
    // the new one fail too.
    failed_ = false;
    if (path.empty() || path.back() == '/')
        return false;
    struct stat st {};
    bool keepMode = false;
    if (::stat(path.c_str(), &st) == 0) {
        // A read-only file stays protected although a rename could replace it.
        if (!S_ISREG(st.st_mode) || ::access(path.c_str(), W_OK) != 0)
            return false;
        keepMode = true;
    }
    std::string temp;
    int fd = CreateTempBeside(path, temp);
    if (fd < 0)
        return false;
    if (keepMode && ::fchmod(fd, st.st_mode & 07777) != 0) {
        // Not fatal: the file is still written, only with the new file's mode.
    }
    fd_ = fd;
    temp_ = std::move(temp);
    target_ = path;
    buf_.clear();
    // The size is checked only between entities, so the extra 4096 bytes take the part that runs
    // past kFlushSize. A longer overrun just makes the buffer grow.
    buf_.reserve(kFlushSize + 4096);
    return true;
}

// The buffer is emptied whether or not its bytes were written. After the first failure later data
// is dropped, so a long export on a full disk does not pile up memory, and the result stays false
// until the next Open.
bool CDXFWriter::Flush()
{
    if (fd_ < 0) {
        buf_.clear();
        return false;
    }
    if (!failed_ && !buf_.empty() && !WriteAll(fd_, buf_.data(), buf_.size()))
        failed_ = true;
    buf_.clear();
    return !failed_;
}

void CDXFWriter::FlushIfLarge()
{
    if (buf_.size() >= kFlushSize)
        Flush();
}

// Every group code is written right-aligned in three characters.
void CDXFWriter::Group(const char* code, std::string_view value)
{
    // Exactly three characters are copied, so a code has to come padded, as "  0" or " 62"; a
    // shorter string would be read past its end.
    buf_.append(code, 3);
    buf_.append("\r\n", 2);
    buf_.append(value);
    buf_.append("\r\n", 2);
}

void CDXFWriter::GroupReal(const char* code, double v)
{
    buf_.append(code, 3);
    buf_.append("\r\n", 2);
    platform::AppendFixed(buf_, v, 3);
    buf_.append("\r\n", 2);
}

void CDXFWriter::BeginSection()
{
    Group("  0", "SECTION");
}

void CDXFWriter::EndSection()
{
    Group("  0", "ENDSEC");
}

void CDXFWriter::WriteHeaderSection(CDPoint extMin, CDPoint extMax)
{
    BeginSection();
    Group("  2", "HEADER");
    // Readers off Windows take the names as cp1252 unless the code page is declared.
    Group("  9", "$DWGCODEPAGE");
    Group("  3", "ANSI_932");
    Group("  9", "$EXTMIN");
    GroupReal(" 10", extMin.x);
    GroupReal(" 20", extMin.y);
    Group("  9", "$EXTMAX");
    GroupReal(" 10", extMax.x);
    GroupReal(" 20", extMax.y);
    EndSection();
}

// Leaves the section open. The table writers come between this call and BeginEntities, which
// writes the ENDSEC for it.
void CDXFWriter::WriteTablesName()
{
    BeginSection();
    Group("  2", "TABLES");
}

void CDXFWriter::WriteLineTypeTable()
{
    Group("  0", "TABLE");
    Group("  2", "LTYPE");
    // Has to equal the number of rows in LineTypeDefs.
    Group(" 70", "   9");
    for (const auto& lt : LineTypeDefs()) {
        Group("  0", "LTYPE");
        Group("  2", lt.name);
        Group(" 70", "    64");
        Group("  3", platform::Utf8ToCp932(lt.description));
        Group(" 72", "   65");
        Group(" 73", lt.count);
        Group(" 40", lt.total);
        for (const char* e : lt.elements)
            Group(" 49", e);
    }
    Group("  0", "ENDTAB");
}

void CDXFWriter::WriteStyleTable()
{
    Group("  0", "TABLE");
    Group("  2", "STYLE");
    Group(" 70", "    1");
    Group("  0", "STYLE");
    Group("  2", "STANDARD");
    Group(" 70", "    64");
    Group(" 40", "0.0");
    Group(" 41", "1.0");
    Group(" 42", "0.0");
    Group(" 50", "0.0");
    Group(" 71", "    0");
    Group("  3", "TXT");
    Group("  4", "BIGFONT");
    Group("  0", "ENDTAB");
}

// A null list writes no table at all, while an empty one writes a table with the count 0.
void CDXFWriter::WriteLayerTable(const std::vector<std::string>* layerNames)
{
    if (!layerNames)
        return;
    Group("  0", "TABLE");
    Group("  2", "LAYER");
    Group(" 70", platform::Format("    %d", static_cast<int>(layerNames->size())));
    for (const auto& name : *layerNames) {
        Group("  0", "LAYER");
        // The same conversion as in StyleOf, so the name here and group 8 of the entities agree
        // byte for byte.
        Group("  2", platform::Utf8ToCp932(name));
        Group(" 70", "    64");
        Group(" 62", "    7");
        Group("  6", "CONTINUOUS");
    }
    Group("  0", "ENDTAB");
}

// The ENDSEC written first belongs to TABLES. ENTITIES then stays open until WriteEnd closes it.
void CDXFWriter::BeginEntities()
{
    EndSection();
    BeginSection();
    Group("  2", "ENTITIES");
}

void CDXFWriter::WriteHead(CDPoint extMin, CDPoint extMax,
                           std::unique_ptr<std::vector<std::string>> layerNames)
{
    WriteHeaderSection(extMin, extMax);
    WriteTablesName();
    WriteLineTypeTable();
    WriteStyleTable();
    WriteLayerTable(layerNames.get());
    BeginEntities();
    FlushIfLarge();
}

void CDXFWriter::WriteLine(const CDLine& line, std::string_view layer, std::string_view lineType, int colour)
{
    // An int needs at most 11 characters, so to_chars cannot run out of room. It adds no closing
    // zero, hence the length taken from r.ptr.
    char num[16];
    auto r = std::to_chars(num, num + sizeof num, colour);
    Group("  0", "LINE");
    Group("  8", layer);
    Group("  6", lineType);
    Group(" 62", std::string_view(num, static_cast<std::size_t>(r.ptr - num)));
    GroupReal(" 48", dLineTypeScale);
    GroupReal(" 10", line.p1.x);
    GroupReal(" 20", line.p1.y);
    GroupReal(" 11", line.p2.x);
    GroupReal(" 21", line.p2.y);
    FlushIfLarge();
}

void CDXFWriter::WriteLines(const CDLineList& lines, const CDXFLayerFormat& format)
{
    const BatchStyle s = StyleOf(format);
    for (const CDLine& line : lines)
        WriteLine(line, s.layer, s.lineType, s.colour);
}

void CDXFWriter::WriteLinesSkipZero(const CDLineList& lines, const CDXFLayerFormat& format)
{
    const BatchStyle s = StyleOf(format);
    for (const CDLine& line : lines)
        if (line.Length() != 0.0)
            WriteLine(line, s.layer, s.lineType, s.colour);
}

void CDXFWriter::WriteArcs(const CDArcList& arcs, const CDXFLayerFormat& format)
{
    const BatchStyle s = StyleOf(format);
    char num[16];
    auto r = std::to_chars(num, num + sizeof num, s.colour);
    const std::string_view colour(num, static_cast<std::size_t>(r.ptr - num));
    for (const CDArc& arc : arcs) {
        if (arc.dRadius == 0.0)
            continue;
        Group("  0", "ARC");
        Group("  8", s.layer);
        Group("  6", s.lineType);
        Group(" 62", colour);
        GroupReal(" 48", dLineTypeScale);
        GroupReal(" 10", arc.ptCenter.x);
        GroupReal(" 20", arc.ptCenter.y);
        GroupReal(" 40", arc.dRadius);
        // ptAngles is not a position: x is the start angle and y the end angle.
        GroupReal(" 50", arc.ptAngles.x);
        GroupReal(" 51", arc.ptAngles.y);
        FlushIfLarge();
    }
}

// ptSize carries two unlike values, the text height in x and the rotation in y. Of the batch style
// only the layer is used.
void CDXFWriter::WriteTexts(const CDTextList& texts, const CDXFLayerFormat& format, double widthFactor)
{
    const BatchStyle s = StyleOf(format);
    for (const CDText& text : texts) {
        Group("  0", "TEXT");
        Group("  8", s.layer);
        GroupReal(" 10", text.ptPos.x);
        GroupReal(" 20", text.ptPos.y);
        GroupReal(" 40", text.ptSize.x);
        // Written without GroupReal, which passes 3 to AppendFixed where the width factor takes 2.
        buf_.append(" 41\r\n");
        platform::AppendFixed(buf_, widthFactor, 2);
        buf_.append("\r\n");
        GroupReal(" 50", text.ptSize.y);
        Group("  1", platform::Utf8ToCp932(text.strText));
        FlushIfLarge();
    }
}

bool CDXFWriter::WriteEnd()
{
    if (fd_ < 0)
        return false;
    EndSection();
    Group("  0", "EOF");
    // Also false when an earlier flush failed, so the steps below see any write error since Open.
    bool ok = Flush();
    // A full disk may only show at the sync or the close.
    if (ok && ::fsync(fd_) != 0)
        ok = false;
    // Closed even after a failure. fd_ is reset next so that the destructor cannot close the same
    // number again, which may by then belong to another file.
    if (::close(fd_) != 0)
        ok = false;
    fd_ = -1;
    // rename swaps the name in one step, so a reader finds either the old file or the whole new
    // one. It comes after the sync and the close because both can still report lost data.
    if (ok && ::rename(temp_.c_str(), target_.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(temp_.c_str());
    temp_.clear();
    buf_.clear();
    buf_.shrink_to_fit();
    return ok;
}

bool MakeOutputPath(const std::string& documentPath, const std::string& extension,
                    std::string& result, const std::string& suffix)
{
    if (documentPath.empty()) {
        platform::ShowMessage("変換元ファイル名がありません。先にこのファイルを保存し、名前を決めてください");
        return false;
    }
    // Only a dot in the file name starts an extension, never one in a folder name.
    const auto slash = documentPath.rfind('/');
    const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
    const auto dot = documentPath.rfind('.');
    if (dot == std::string::npos || dot < nameStart)
        return false;
    // "/a.b/plan.doc" with suffix "_1" and extension "dxf" gives "/a.b/plan_1.dxf". For
    // "/a.b/plan" the last dot is at 2, before the name's start at 5, so the test above has
    // already returned false and left result unchanged.
    result = documentPath.substr(0, dot) + suffix + "." + extension;
    return true;
}

// Any failure of stat counts as no existing file, so a path that cannot be reached also gives
// kOverwriteNewFile. path changes only when another name is chosen.
OverwriteAnswer ConfirmOverwrite(std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return kOverwriteNewFile;
    auto& ui = platform::Services();
    if (ui.Message(path + "\nこのファイルは存在します\n既存のファイルと置き換えますか？",
                   platform::Buttons::YesNo, platform::Icon::Question) == platform::Answer::Yes)
        return kOverwriteReplace;
    platform::FileChoice choice;
    choice.filter = "dxfﾌｧｲﾙ (*.dxf)|*.dxf||";
    choice.defaultExt = "dxf";
    choice.initialPath = path;
    if (auto chosen = ui.ChooseSaveFile(choice)) {
        path = *chosen;
        return kOverwriteNewName;
    }
    ui.Message("このファイルの出力を中止しました", platform::Buttons::Ok, platform::Icon::Information);
    return kOverwriteCancelled;
}
