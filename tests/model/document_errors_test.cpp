// The reader refuses damaged and hostile documents with a reason, without a
// crash or a leak; loading and saving report failures naming the file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <sstream>

#include "document_bytes.h"
#include "model/center_bone.h"
#include "model/document_file.h"
#include "model/locus_maneger.h"
#include "model/road_path.h"
#include "platform/files.h"
#include "platform/user_services.h"

using doctest_bytes::Bytes;

namespace {

// CreateMembers has to run before the document is used: the tests go straight to m_pCar and
// m_pRoadPoints.
std::unique_ptr<CLocusManeger> DefaultDocument()
{
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    return m;
}

const std::string& DefaultBytes()
{
    // Built on the first call and shared by the cases after that, so a case that edits the bytes
    // works on a copy.
    static const std::string bytes = StoreDocumentBytes(*DefaultDocument());
    return bytes;
}

// Offsets in the default document (empty paths, one unit, no loads).
constexpr size_t kRoadPathLength = 19;
// The manager's class tag takes 19 bytes, two empty paths 2, nine doubles 72, nine integers 36 and
// the search range 8, which makes 137. A longer path or a new manager item moves this offset and
// the ones built on it.
constexpr size_t kHeadTag = 137;
// Past the 17-byte class tag and two 4-byte integers, colour and index: 137 + 17 + 8 = 162.
constexpr size_t kWheelbase = kHeadTag + 17 + 8;
constexpr size_t kOutlineTag = kHeadTag + 17 + 76;
// Five doubles, the axle line mode and the imported flag, 48 bytes in all, stand before the line
// count: 230 + 14 + 48 = 292.
constexpr size_t kLineCount = kOutlineTag + 14 + 48;
constexpr size_t kLoadCount = kOutlineTag + 14 + 84 + 16;
// With no loads and no follower, the head's ten points of 16 bytes come right after the load
// count: 344 + 4 + 160 = 508.
constexpr size_t kRoadCount = kLoadCount + 4 + 160;

std::string Replace(size_t at, size_t n, const std::string& with)
{
    // The new text may be shorter or longer than the n bytes it replaces. Bytes after it then
    // move, so the offset constants hold for one replacement per document.
    std::string b = DefaultBytes();
    b.replace(at, n, with);
    return b;
}

struct BadCase {
    const char* name;
    // A function, not a string, so the default document is built when the case runs and not while
    // the table is being initialised.
    std::function<std::string()> bytes;
    const char* reason; // a part of the reason the reader gives
};

// GoogleTest finds this overload by the namespace of the type. Without it a failing case would be
// shown as a dump of the struct's bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class DocumentRefused : public testing::TestWithParam<BadCase> {};

TEST_P(DocumentRefused, WithItsReason)
{
    std::string reason;
    auto m = ReadDocumentBytes(GetParam().bytes(), reason);
    EXPECT_FALSE(m);
    // A substring is enough, so the wording around it can change without touching the table. The
    // full reason is printed when the part is missing.
    EXPECT_NE(reason.find(GetParam().reason), std::string::npos) << reason;
}

// Classes and objects share one numbering in order of appearance: 1 is the manager's class, 2 the
// manager, 3 the unit class, 4 the head. At the outline, 0x8003 is thus a known class of the wrong
// kind, 0x8002 claims an object as a class, 0x8009 is not yet taken, and a plain 2 refers back to
// the manager. The wide string of 400 characters needs 800 bytes, so its length has to be checked
// in bytes, not in characters.
const BadCase kBadCases[] = {
    {"Empty", [] { return std::string(); }, "途中で終わって"},
    {"TruncatedInRoadPoints", [] { return DefaultBytes().substr(0, DefaultBytes().size() - 20); },
     "途中で終わって"},
    {"UnknownClass", [] { return Replace(6, 13, "CLocusManegeX"); }, "データの種類"},
    {"ClassNameLongerThanTheFile",
     [] { return Bytes().U16(0xFFFF).U16(6).U16(60).Raw("CLocusManeger").str(); }, "名前が壊れて"},
    {"ClassNameOf64Bytes",
     [] { return Replace(4, 15, Bytes().U16(64).Raw("CLocusManeger" + std::string(51, 'r')).str()); },
     "データの種類"},
    {"OtherClassAtTheTop",
     [] { return Bytes().NewClass("CLuggage", 1).I32(4).I32(4).Pt(0.5, 5).Pt(0, 0).I32(7).I32(0).str(); },
     "別の種類"},
    {"LoadWhereTheVehicleStands",
     [] {
         // The replaced 17 bytes are the head's complete class tag, so the reader meets a
         // well-formed tag of a class that does not belong here.
         return Replace(kHeadTag, 17, Bytes().NewClass("CLuggage", 1).str());
     },
     "車両の位置に別の種類"},
    {"NullVehicle", [] { return Replace(kHeadTag, 17, Bytes().U16(0).str()); }, "車両がありません"},
    {"NullDocument", [] { return Bytes().U16(0).str(); }, "文書のデータがありません"},
    {"NullOutline", [] { return Replace(kOutlineTag, 14, Bytes().U16(0).str()); }, "車両の外形がありません"},
    {"NullLoad", [] { return Replace(kLoadCount, 4, Bytes().I32(1).U16(0).str()); }, "積荷がありません"},
    {"BackReferenceForALoad", [] { return Replace(kLoadCount, 4, Bytes().I32(1).U16(2).str()); },
     "積荷の位置に、前に現れたデータへの参照"},
    {"BackReferenceForTheOutline", [] { return Replace(kOutlineTag, 14, Bytes().U16(2).str()); },
     "車両の外形の位置に、前に現れたデータへの参照"},
    {"LongBackReferenceForTheOutline",
     [] { return Replace(kOutlineTag, 14, Bytes().U16(0x7FFF).U32(2).str()); },
     "車両の外形の位置に、前に現れたデータへの参照"},
    {"VehicleClassTagWhereTheOutlineStands",
     [] { return Replace(kOutlineTag, 14, Bytes().OldClass(3).str()); }, "車両の外形の位置に別の種類"},
    {"ObjectIndexAtTheTop", [] { return Bytes().U16(0x8001).str(); }, "まだ現れていない"},
    {"ClassTagNamingAnObject", [] { return Replace(kOutlineTag, 14, Bytes().U16(0x8002).str()); },
     "種類の参照"},
    {"ClassTagNotYetDefined", [] { return Replace(kOutlineTag, 14, Bytes().U16(0x8009).str()); },
     "まだ現れていない"},
    {"NegativeRoadCount", [] { return Replace(kRoadCount, 4, Bytes().I32(-1).str()); }, "負の値"},
    {"ImpossibleRoadCount", [] { return Replace(kRoadCount, 4, Bytes().I32(0x7FFFFFFF).str()); },
     "収まりません"},
    {"NegativeLoadCount", [] { return Replace(kLoadCount, 4, Bytes().I32(-5).str()); }, "負の値"},
    {"ImpossibleLoadCount", [] { return Replace(kLoadCount, 4, Bytes().I32(1000).str()); },
     "収まりません"},
    {"ImpossibleLineCount", [] { return Replace(kLineCount, 2, Bytes().U16(0xFFFE).str()); },
     "収まりません"},
    {"WideStringLongerThanTheFile",
     [] { return Replace(kRoadPathLength, 1, Bytes().U8(0xFF).U16(0xFFFE).U8(0xFF).U16(400).str()); },
     "文字列の長さがファイルの残り"},
    {"WideStringWithADamagedLength",
     [] { return Replace(kRoadPathLength, 1, Bytes().U8(0xFF).U16(0xFFFE).U8(0xFF).U16(0xFFFE).str()); },
     "文字列の長さが壊れて"},
    {"TruncatedInsideAStringLength",
     [] { return Bytes().NewClass("CLocusManeger", 6).U8(0xFF).U8(0x01).str(); }, "途中で終わって"},
    {"TruncatedInsideAClassTag", [] { return Bytes().U16(0xFFFF).U16(6).str(); }, "途中で終わって"},
    {"StringLongerThanTheFile",
     [] { return Replace(kRoadPathLength, 1, Bytes().U8(0xFF).U16(0xFFFD).str()); },
     "文字列の長さ"},
};

// The prefix makes the suite Bad/DocumentRefused, apart from the plain tests named DocumentRefused
// below. Case names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Bad, DocumentRefused, testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The document holds a second unit, loads on both units, an imported line and arc and a path
// outside ASCII, so that the cuts fall inside many kinds of item.
TEST(DocumentRefused, EveryTruncationOfARichDocument)
{
    auto doc = DefaultDocument();
    doc->m_strBackDxfPath = "背景.dxf";
    CCenterBone* trailer = doc->m_pCar->AddTrailer(10.0);
    trailer->AddLuggage();
    doc->m_pCar->AddLuggage();
    trailer->m_pOutBone->m_pImportLines->AddLine(CDPoint(0, 0), CDPoint(1, 1));
    trailer->m_pOutBone->m_pImportArcs->AddArc(CDPoint(0, 0), 1.0, 0.0, 359.0);
    const std::string full = StoreDocumentBytes(*doc);
    // Starts with the empty input and stops one byte short of the full document, which is read
    // separately at the end.
    for (size_t n = 0; n < full.size(); ++n) {
        std::string reason;
        EXPECT_FALSE(ReadDocumentBytes(full.substr(0, n), reason)) << n;
        // Each cut is named as such, never as damage in general.
        const bool named = reason.find("途中で終わって") != std::string::npos ||
                           reason.find("ファイルの残り") != std::string::npos ||
                           reason.find("名前が壊れて") != std::string::npos;
        // Which phrase appears depends on where the cut falls: in a string's text, in a class
        // name, or elsewhere.
        EXPECT_TRUE(named) << n << ": " << reason;
    }
    // The uncut bytes must open, otherwise the refusals above would prove nothing about the cuts.
    std::string reason;
    EXPECT_TRUE(ReadDocumentBytes(full, reason)) << reason;
}

// A chain of n default units written by hand: each unit nests the next.
std::string ChainBytes(int units)
{
    // The result must equal what StoreDocumentBytes writes for the same chain, so the values here
    // follow the layout item by item. The units come first, one inside the other, and their points
    // follow once the innermost unit is written.
    Bytes b;
    b.NewClass("CLocusManeger", 6).Str("").Str("");
    for (int i = 0; i < 9; ++i) b.F64(5.0);
    for (int i = 0; i < 9; ++i) b.I32(0);
    b.F64(20.0);
    for (int i = 0; i < units; ++i) {
        // A class name is spelled out at its first use and afterwards named by its index: 3 for
        // the unit class, 5 for the outline class, with the head unit itself taking 4.
        if (i == 0) b.NewClass("CCenterBone", 4); else b.OldClass(3);
        b.I32(7).I32(i).F64(5.0);
        for (int k = 0; k < 7; ++k) b.F64(0.0);
        b.I32(0);
        if (i == 0) b.NewClass("COutBone", 2); else b.OldClass(5);
        b.F64(1.9).F64(0.3).F64(0.3).F64(0.3).F64(0.3).I32(2).I32(0).Count(0).Count(0).Pt(0, 0).Pt(0, 0);
        // The follower flag is 1 for each unit but the last. Pole flag, dolly flag, follow method
        // and a load count of 0 come after it, and the next unit's tag follows directly.
        b.I32(i + 1 < units ? 1 : 0).I32(0).I32(0).I32(3).I32(0);
    }
    // Points are written as the nesting unwinds, innermost unit first. Here they are zero
    // throughout, so the order does not show.
    for (int i = 0; i < units; ++i)
        for (int k = 0; k < 10; ++k) b.Pt(0, 0);
    // No road points, radius kind 3, no automatic straights, and the start of the simple turn.
    b.I32(0).I32(3).I32(0).Pt(0, 0);
    return b.str();
}

// Tests both sides of the limit: a chain of exactly kMaxDocumentUnits opens and is stored back
// unchanged, and one unit more is refused.
TEST(DocumentRefused, ChainLongerThanTheLimit)
{
    std::string reason;
    auto ok = ReadDocumentBytes(ChainBytes(kMaxDocumentUnits), reason);
    ASSERT_TRUE(ok) << reason;
    EXPECT_EQ(ok->m_pCar->CountUnits(), kMaxDocumentUnits);
    EXPECT_EQ(StoreDocumentBytes(*ok), ChainBytes(kMaxDocumentUnits));

    EXPECT_FALSE(ReadDocumentBytes(ChainBytes(kMaxDocumentUnits + 1), reason));
    EXPECT_NE(reason.find("100台"), std::string::npos) << reason;
    // A hostile file nesting far deeper is refused just the same.
    EXPECT_FALSE(ReadDocumentBytes(ChainBytes(5000), reason));
    EXPECT_NE(reason.find("100台"), std::string::npos) << reason;
}

// The long form of a class tag (WORD 0x7FFF, DWORD 0x80000000 | index) names a
// class as the short one does.
TEST(DocumentLoading, LongClassTagsAreRead)
{
    auto doc = DefaultDocument();
    doc->m_pCar->AddTrailer(10.0);
    const std::string b = StoreDocumentBytes(*doc);
    // The head has no loads, so the second unit's tag starts right after the 4-byte load count, at
    // 344 + 4 = 348. Its own tag is 2 bytes, which puts its outline at 348 + 2 + 76 = 426.
    const size_t secondUnit = kLoadCount + 4;
    const size_t secondOutline = secondUnit + 2 + 76;
    // Confirms both offsets before anything is overwritten; a layout change stops the test here
    // with a clear cause.
    ASSERT_EQ(b.substr(secondUnit, 2), Bytes().OldClass(3).str());
    ASSERT_EQ(b.substr(secondOutline, 2), Bytes().OldClass(5).str());
    std::string longTags = b;
    // The later tag is replaced first. The long form takes 6 bytes instead of 2, so starting with
    // the unit would push the outline's tag 4 bytes past its computed offset.
    longTags.replace(secondOutline, 2, Bytes().U16(0x7FFF).U32(0x80000005u).str());
    longTags.replace(secondUnit, 2, Bytes().U16(0x7FFF).U32(0x80000003u).str());
    std::string reason;
    auto m = ReadDocumentBytes(longTags, reason);
    ASSERT_TRUE(m) << reason;
    // Writing uses the short form again, so the result equals the bytes from before the edit.
    EXPECT_EQ(StoreDocumentBytes(*m), b);
}

// A wheelbase no page accepts (0 or less, or not a number) does not keep the
// document closed: it opens, only the run is refused with a message naming the
// unit, and it is saved back as it was.
struct WheelbaseCase {
    const char* name;
    bool follower; // the second unit holds the value, else the head
    double a;
};

void PrintTo(const WheelbaseCase& c, std::ostream* os) { *os << c.name; }

class DocumentWithABadWheelbase : public testing::TestWithParam<WheelbaseCase> {};

TEST_P(DocumentWithABadWheelbase, OpensRefusesTheRunAndSavesItBack)
{
    const WheelbaseCase& c = GetParam();
    auto doc = DefaultDocument();
    doc->m_pCar->AddTrailer(10.0);
    std::string b = StoreDocumentBytes(*doc);
    // The second unit's tag follows the head's load count; its wheelbase is its third item.
    const size_t at = c.follower ? kLoadCount + 4 + 2 + 8 : kWheelbase;
    ASSERT_EQ(b.substr(at, 8), Bytes().F64(c.follower ? 10.0 : 5.0).str()); // the offset is right
    b.replace(at, 8, Bytes().F64(c.a).str());

    std::string reason;
    auto m = ReadDocumentBytes(b, reason);
    ASSERT_TRUE(m) << reason;
    EXPECT_EQ(StoreDocumentBytes(*m), b); // back byte for byte

    // Collects the messages the run would show; it has to exist before RecalcAll is called.
    platform::ScopedScriptedServices services;
    m->RecalcAll();
    EXPECT_NE(m->m_bComputed, 1);
    ASSERT_EQ(services.messages.size(), 1u);
    const std::string& text = services.messages[0];
    // Units are counted from 1 in the message, so the head is 1 and the follower 2.
    EXPECT_NE(text.find(c.follower ? "2台目" : "1台目"), std::string::npos) << text;
    EXPECT_NE(text.find(kBadWheelbaseMessage), std::string::npos) << text;

    // Corrected, the same case runs.
    (c.follower ? m->m_pCar->m_pNext : m->m_pCar)->m_dWheelbase = 6.0;
    // Clears the first run's message so that the check below sees the second run alone.
    services.messages.clear();
    m->RecalcAll();
    EXPECT_EQ(m->m_bComputed, 1);
    // The streamed part is evaluated on failure only, so front() is not called on an empty list.
    EXPECT_TRUE(services.messages.empty()) << services.messages.front();
}

// NaN fails every ordered comparison and infinity is greater than 0, so a plain test for 0 or less
// would let both through. These rows hold the check to finite values.
INSTANTIATE_TEST_SUITE_P(Values, DocumentWithABadWheelbase,
                         testing::Values(WheelbaseCase{"HeadZero", false, 0.0},
                                         WheelbaseCase{"HeadNegative", false, -5.0},
                                         WheelbaseCase{"HeadNaN", false, std::numeric_limits<double>::quiet_NaN()},
                                         WheelbaseCase{"FollowerZero", true, 0.0},
                                         WheelbaseCase{"FollowerInfinite", true,
                                                       std::numeric_limits<double>::infinity()}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- files ----

std::string FileBytes(const std::string& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
    // not an error.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The file must hold exactly the bytes of StoreDocumentBytes, and a radius changed from the
// default shows that the values come from the file.
TEST(DocumentFiles, SaveThenLoad)
{
    platform::ScopedScriptedServices services;
    platform::TempDir dir;
    const std::string path = dir.File("案1.vtl");
    auto doc = DefaultDocument();
    doc->m_dRadius = 33.0;
    ASSERT_TRUE(SaveDocument(*doc, path));
    EXPECT_EQ(FileBytes(path), StoreDocumentBytes(*doc));
    auto read = LoadDocument(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->m_dRadius, 33.0);
    EXPECT_TRUE(services.messages.empty());
}

struct BadFile {
    const char* name;
    // The temporary folder exists only while the test runs, so the path is made inside the test.
    std::function<std::string(const platform::TempDir&)> make; // returns the path
    const char* message;
};

void PrintTo(const BadFile& f, std::ostream* os) { *os << f.name; }

class DocumentFileRefused : public testing::TestWithParam<BadFile> {};

TEST_P(DocumentFileRefused, ShowsAMessageNamingTheFile)
{
    platform::ScopedScriptedServices services;
    platform::TempDir dir;
    const std::string path = GetParam().make(dir);
    EXPECT_FALSE(LoadDocument(path));
    // Exactly one message is expected, and this must stop the test before messages[0] is used.
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find(path), std::string::npos) << services.messages[0];
    EXPECT_NE(services.messages[0].find(GetParam().message), std::string::npos) << services.messages[0];
}

const BadFile kBadFiles[] = {
    {"Missing", [](const platform::TempDir& d) { return d.File("ない.vtl"); }, "開けません"},
    {"Folder", [](const platform::TempDir& d) { return d.Path(); }, "開けません"},
    {"Truncated",
     [](const platform::TempDir& d) {
         const std::string p = d.File("短い.vtl");
         // Byte 100 lies inside the manager's second integer, since the integers start at 19 + 2 +
         // 72 = 93. The temporary stream closes at the end of the statement, so the file is
         // complete before it is read.
         std::ofstream(p, std::ios::binary) << DefaultBytes().substr(0, 100);
         return p;
     },
     "途中で終わって"},
};

INSTANTIATE_TEST_SUITE_P(Files, DocumentFileRefused, testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadSave {
    const char* name;
    // Changes a default document into one that must not be saved.
    std::function<void(CLocusManeger&)> spoil;
    const char* reason;
};

void PrintTo(const BadSave& s, std::ostream* os) { *os << s.name; }

class DocumentSaveRefused : public testing::TestWithParam<BadSave> {};

// A document that could not be opened again is not written, and the old file stays.
TEST_P(DocumentSaveRefused, LeavesTheOldFile)
{
    platform::ScopedScriptedServices services;
    platform::TempDir dir;
    const std::string path = dir.File("old.vtl");
    ASSERT_TRUE(SaveDocument(*DefaultDocument(), path));
    const std::string before = FileBytes(path);

    // A fresh document is spoiled after the good one is on disk, so there is an old file to lose.
    auto doc = DefaultDocument();
    GetParam().spoil(*doc);
    EXPECT_FALSE(SaveDocument(*doc, path));
    EXPECT_EQ(FileBytes(path), before);
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find(path), std::string::npos) << services.messages[0];
    EXPECT_NE(services.messages[0].find(GetParam().reason), std::string::npos) << services.messages[0];
    // Counts the entries of the folder; the one allowed is old.vtl.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1); // no temporary left behind
}

const BadSave kBadSaves[] = {
    {"NoVehicle", [](CLocusManeger& m) { m.m_pCar.reset(); }, "車両がありません"},
    {"TooManyUnits",
     [](CLocusManeger& m) {
         CCenterBone* last = m.m_pCar.get();
         // The document already has its head, so adding kMaxDocumentUnits trailers makes one unit
         // too many. Each trailer is hung on the unit added before it.
         for (int i = 0; i < kMaxDocumentUnits; ++i) last = last->AddTrailer(5.0);
     },
     "100台"},
};

INSTANTIATE_TEST_SUITE_P(Saves, DocumentSaveRefused, testing::ValuesIn(kBadSaves),
                         [](const auto& info) { return std::string(info.param.name); });

struct LockedTarget {
    const char* name;
    bool modesBindRoot; // false: the case shows nothing when run as root
    std::function<std::string(const platform::TempDir&)> make; // returns the path
};

void PrintTo(const LockedTarget& t, std::ostream* os) { *os << t.name; }

class DocumentSaveOverLocked : public testing::TestWithParam<LockedTarget> {};

// Saving renames a new file over the old one; a file the user may not write,
// or one that is no regular file, is left as it is.
TEST_P(DocumentSaveOverLocked, FailsAndLeavesIt)
{
    // Root may write to a file whatever its mode says, so the read-only case would not be refused.
    if (!GetParam().modesBindRoot && ::geteuid() == 0) GTEST_SKIP() << "file modes do not bind root";
    platform::ScopedScriptedServices services;
    platform::TempDir dir;
    const std::string path = GetParam().make(dir);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    EXPECT_FALSE(SaveDocument(*DefaultDocument(), path));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find(path), std::string::npos) << services.messages[0];
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // A rename puts a new file with its own inode under the path, so an unchanged inode shows that
    // the old entry is still there.
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced";
    // The mode includes the file type as well as the permissions, so a folder or pipe turned into
    // a regular file would show here.
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1); // no temporary left behind
}

// Renaming needs write permission on the folder, not on the file it replaces, so a bare rename
// would succeed over the read-only file and over the pipe. SaveDocument has to look at the target
// first. Opening a pipe for writing can also block while nobody reads it.
const LockedTarget kLockedTargets[] = {
    {"ReadOnlyFile", false,
     [](const platform::TempDir& d) {
         const std::string p = d.File("locked.vtl");
         // The text is written while the file still has its default mode; the mode is tightened
         // afterwards.
         std::ofstream(p) << "keep";
         ::chmod(p.c_str(), 0444);
         return p;
     }},
    {"Folder", true,
     [](const platform::TempDir& d) {
         const std::string p = d.File("folder.vtl");
         ::mkdir(p.c_str(), 0755);
         return p;
     }},
    {"Pipe", true,
     [](const platform::TempDir& d) {
         const std::string p = d.File("pipe.vtl");
         ::mkfifo(p.c_str(), 0644);
         return p;
     }},
};

INSTANTIATE_TEST_SUITE_P(Targets, DocumentSaveOverLocked, testing::ValuesIn(kLockedTargets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentFiles, SaveIntoAMissingFolderFails)
{
    platform::ScopedScriptedServices services;
    platform::TempDir dir;
    const std::string nowhere = dir.File("なし/new.vtl");
    EXPECT_FALSE(SaveDocument(*DefaultDocument(), nowhere));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find(nowhere), std::string::npos);
    // Neither the missing folder nor a temporary file may be created on the way to the failure.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// Inputs the fuzzer once found troublesome: each is read without a crash, and
// an accepted one can be written and opened again, settling after one pass.
TEST(DocumentFuzzFindings, AreReadSafely)
{
    const std::filesystem::path folder = std::string(VANTREL_TEST_DATA) + "/document";
    int findings = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // The folder also holds the golden documents, so entries whose name does not begin with
        // the prefix are passed over.
        if (entry.path().filename().string().rfind("fuzz-", 0) != 0) continue;
        ++findings;
        SCOPED_TRACE(entry.path().string());
        std::string reason;
        auto m = ReadDocumentBytes(FileBytes(entry.path().string()), reason);
        if (!m) {
            // Refusing an input is a valid outcome, provided that a reason is given.
            EXPECT_FALSE(reason.empty());
            continue;
        }
        // The first write may change values, as with an infinite radius that comes back as 0.
        // Comparison therefore starts with the document read from that write, which must be stable
        // from then on.
        auto once = ReadDocumentBytes(StoreDocumentBytes(*m), reason);
        ASSERT_TRUE(once) << reason;
        const std::string settled = StoreDocumentBytes(*once);
        auto twice = ReadDocumentBytes(settled, reason);
        ASSERT_TRUE(twice) << reason;
        EXPECT_EQ(StoreDocumentBytes(*twice), settled);
    }
    // An empty selection would pass without testing anything, so at least one input must be found.
    EXPECT_GT(findings, 0) << "the fuzz findings are missing from " << folder;
}

// The fuzzer's first finding: a road radius spelled "1e999" is infinite. The
// reader keeps it for the road check to report; written as "inf" it reads as 0,
// which the road check refuses as well.
TEST(DocumentFuzzFindings, InfiniteRoadRadiusIsLeftToTheRoadCheck)
{
    std::string b = DefaultBytes();
    // Str puts the length in front of the text, so the search matches the whole stored item.
    // Replacing it together with its length keeps the items after it readable, though the text
    // shrinks from 9 characters to 5.
    const std::string bend = Bytes().Str("15.000000").str();
    const size_t at = b.find(bend);
    ASSERT_NE(at, std::string::npos);
    b.replace(at, bend.size(), Bytes().Str("1e999").str());
    std::string reason;
    auto m = ReadDocumentBytes(b, reason);
    ASSERT_TRUE(m) << reason;
    EXPECT_TRUE(std::isinf((*m->m_pRoadPoints)[1]->m_dRadius));
    // An empty result means that the road has no problem; here one must be reported.
    EXPECT_NE(RoadPathProblem(*m->m_pRoadPoints), "");

    auto again = ReadDocumentBytes(StoreDocumentBytes(*m), reason);
    ASSERT_TRUE(again) << reason;
    // The infinite value does not survive the round trip, but 0 is no usable radius for the bend
    // either, so the problem is still reported.
    EXPECT_EQ((*again->m_pRoadPoints)[1]->m_dRadius, 0.0);
    EXPECT_NE(RoadPathProblem(*again->m_pRoadPoints), "");
}

} // namespace
