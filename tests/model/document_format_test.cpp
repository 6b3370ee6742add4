// The document's byte layout: golden files, files of older schemas built from
// the layout, and a round trip of every stored field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>

#include "document_bytes.h"
#include "document_compare.h"
#include "model/bone_run_state.h"
#include "model/center_bone.h"
#include "model/document_file.h"
#include "model/locus_maneger.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/user_services.h"

using doctest_bytes::Bytes;
using doctest_bytes::LayoutWriter;
using doctest_compare::ExpectSameDocument;

namespace {

// VANTREL_TEST_DATA is a string supplied by the build, so the tests do not depend on the working
// directory.
std::string GoldenPath(const std::string& name)
{
    return std::string(VANTREL_TEST_DATA) + "/document/" + name;
}

// VANTREL_UPDATE_GOLDEN=1 rewrites a golden file from what the program writes.
std::string Golden(const std::string& name, const std::string& written)
{
    const std::string path = GoldenPath(name);
    // Any value of the variable counts, even 0, because only its presence is tested. The file is
    // then read back below, so the comparison with the golden file passes in such a run, while the
    // comparison with LayoutWriter still checks the bytes.
    if (std::getenv("VANTREL_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << written;
    }
    // A missing file gives an empty string, which the caller reports as a missing golden file.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Reads bytes that are expected to open, and requires the reason to stay empty. It returns a
// value, so fatal assertions cannot be used here; callers test the pointer themselves before using
// it.
std::unique_ptr<CLocusManeger> ReadOk(const std::string& bytes)
{
    std::string reason;
    auto m = ReadDocumentBytes(bytes, reason);
    EXPECT_TRUE(m) << reason;
    EXPECT_EQ(reason, "");
    return m;
}

std::unique_ptr<CLocusManeger> DefaultDocument()
{
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    return m;
}

// A tractor with a trailer, loads on both units and an outline imported for
// the trailer; paths in Japanese.
std::unique_ptr<CLocusManeger> TrailerDocument()
{
    auto m = DefaultDocument();
    m->m_strRoadDxfPath = "/home/設計/道路.dxf";
    m->m_strBackDxfPath = "/home/設計/背景.dxf";
    CCenterBone* head = m->m_pCar.get();
    // Set on the head before the trailer is added to it.
    head->m_ptCouplingOffset = CDPoint(0.0, -0.5);
    CCenterBone* trailer = head->AddTrailer(10.0);
    trailer->SetColor(platform::MakeRGB(255, 0, 0));
    CLuggage* l0 = head->AddLuggage();
    l0->m_nLoadPoint = 2;
    l0->m_nVehiclePoint = 0;
    l0->m_ptSize = CDPoint(1.25, 2.5);
    l0->m_ptOffset = CDPoint(-0.125, 0.75);
    CLuggage* l1 = trailer->AddLuggage();
    // The index colour and the RGB colour are separate stored fields, so both are set.
    l1->m_nCadColor = 5;
    l1->m_crColor = platform::MakeRGB(0, 0, 255);
    trailer->AddLuggage()->m_ptSize = CDPoint(2.0, 8.0);
    COutBone* o = trailer->m_pOutBone.get();
    // An imported outline comes back with its dimensions at 0 whatever was stored. They are zeroed
    // here too, or the comparison after reading would fail.
    o->m_bImported = 1;
    o->m_dTrack = o->m_dFrontOverhang = o->m_dRearOverhang = 0.0;
    o->m_dLeftOverhang = o->m_dRightOverhang = 0.0;
    o->m_pImportLines->AddLine(CDPoint(-1.25, -2.0), CDPoint(1.25, -2.0));
    o->m_pImportLines->AddLine(CDPoint(1.25, -2.0), CDPoint(1.25, 11.5));
    o->m_pImportArcs->AddArc(CDPoint(0.0, 10.0), 0.3, 0.0, 359.0);
    *o->m_pImportRect = CDRect(-1.25, -2.0, 1.25, 11.5);
    return m;
}

// The file name doubles as the test name, and make builds the document the file must hold.
struct GoldenCase {
    const char* file;
    std::function<std::unique_ptr<CLocusManeger>()> make;
};

void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.file; }

class DocumentGolden : public testing::TestWithParam<GoldenCase> {};

// Checks the format from three sides: the program's bytes against an independent writer, against
// the file on disk, and against what reading that file and storing it again gives.
TEST_P(DocumentGolden, WritesTheLayoutAndReadsBackEqual)
{
    auto doc = GetParam().make();
    const std::string written = StoreDocumentBytes(*doc);
    EXPECT_EQ(written, LayoutWriter().Document(*doc)) << "differs from the layout written by hand";
    const std::string golden = Golden(GetParam().file, written);
    ASSERT_FALSE(golden.empty()) << "missing golden file " << GoldenPath(GetParam().file);
    EXPECT_EQ(written, golden);

    // Reads the golden bytes, not the fresh ones, so that files already on disk are shown to open.
    auto read = ReadOk(golden);
    ASSERT_TRUE(read);
    ExpectSameDocument(*doc, *read);
    EXPECT_EQ(StoreDocumentBytes(*read), golden);
}

INSTANTIATE_TEST_SUITE_P(Documents, DocumentGolden,
                         testing::Values(GoldenCase{"default.vtl", DefaultDocument},
                                         GoldenCase{"trailer_loads_outline.vtl", TrailerDocument}),
                         [](const auto& info) {
                             // Test names may not contain a dot, so the extension is cut off:
                             // trailer_loads_outline.vtl becomes trailer_loads_outline.
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

TEST(DocumentLayout, DefaultDocumentBeginsWithTheManagerClassAndItsPaths)
{
    const std::string b = StoreDocumentBytes(*DefaultDocument());
    // A new class is announced by 0xFFFF, its schema 6, the name length 13 and the name without a
    // terminator. Two zero length bytes for the empty paths and the draw step of 5.0 follow.
    const std::string head = Bytes().U16(0xFFFF).U16(6).U16(13).Raw("CLocusManeger")
                                 .U8(0).U8(0).F64(5.0).str();
    EXPECT_EQ(b.substr(0, head.size()), head);
}

// Offsets in a document whose manager paths are empty: the manager's items 1
// to 21 end at 137, the head's class tag is 17 bytes, its items 1 to 11 are 76,
// the outline's class tag 14 and its data 84, the head's items 13 to 17 are 20.
constexpr size_t kHeadTag = 137;
// 137 + 17 + 76 = 230.
constexpr size_t kHeadOutlineTag = kHeadTag + 17 + 76;
// The last 16 bytes are the follower flag, pole flag, dolly flag and follow method, so the load
// count is at 230 + 14 + 84 + 16 = 344.
constexpr size_t kHeadLoadCount = kHeadOutlineTag + 14 + 84 + 16;
constexpr size_t kSecondUnitTag = kHeadLoadCount + 4;

uint16_t WordAt(const std::string& b, size_t at)
{
    // The low byte comes first. The casts keep a byte such as 0xFF from being sign-extended where
    // char is signed, which would set bits of the other half. The caller must make sure that at +
    // 1 lies inside the string.
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 (static_cast<unsigned char>(b[at + 1]) << 8));
}

TEST(DocumentLayout, SecondUnitIsNestedBeforeTheHeadsPoints)
{
    auto doc = DefaultDocument();
    doc->m_pCar->AddTrailer(8.0);
    const std::string b = StoreDocumentBytes(*doc);
    EXPECT_EQ(WordAt(b, kHeadTag), 0xFFFF);
    EXPECT_EQ(WordAt(b, kHeadOutlineTag), 0xFFFF);
    // The count is a 4-byte integer; its low half is enough to show that there are no loads.
    EXPECT_EQ(WordAt(b, kHeadLoadCount), 0);
    // The high bit marks a class reference and the rest is its index. The manager's class and
    // object take 1 and 2, the unit class 3, the head 4 and the outline class 5.
    EXPECT_EQ(WordAt(b, kSecondUnitTag), 0x8003);                 // class "CCenterBone"
    EXPECT_EQ(WordAt(b, kSecondUnitTag + 2 + 76), 0x8005);        // class "COutBone"
    // After the two units: ten points of the second unit, then ten of the head.
    const size_t afterUnits = kSecondUnitTag + 2 + 76 + 2 + 84 + 20 + 160 + 160;
    // The sum comes to 852. A second unit whose points were stored in some other place would not
    // leave the count of 3 here.
    EXPECT_EQ(WordAt(b, afterUnits), 3); // the road-point count
}

TEST(DocumentLayout, LongPathGetsTheThreeByteLengthAndJapaneseIsCp932)
{
    auto doc = DefaultDocument();
    doc->m_strRoadDxfPath = std::string(300, 'a');
    doc->m_strBackDxfPath = "背景.dxf";
    const std::string b = StoreDocumentBytes(*doc);
    // 0xFF says that a 2-byte length follows, here 0x012C = 300. The explicit size of 3 keeps the
    // comparison independent of any zero byte in the literal.
    EXPECT_EQ(b.substr(19, 3), std::string("\xFF\x2C\x01", 3));
    const std::string cp932 = platform::Utf8ToCp932("背景.dxf");
    // The second path begins after the first one's 3 length bytes and 300 characters, at 322. It
    // is short enough for a single length byte.
    EXPECT_EQ(b.substr(19 + 3 + 300, 1 + cp932.size()), Bytes().Str(cp932).str());

    auto read = ReadOk(b);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->m_strRoadDxfPath, std::string(300, 'a'));
    EXPECT_EQ(read->m_strBackDxfPath, "背景.dxf");
}

// ---- files of older schemas, built from the layout ----

struct Schemas {
    // One version number per class, since each class tag in the file carries its own.
    uint16_t manager, unit, outline;
};

void PrintTo(const Schemas& s, std::ostream* os)
{
    *os << "manager " << s.manager << ", unit " << s.unit << ", outline " << s.outline;
}

// A one-unit document with values unlike every default, stored in the given schemas.
std::string OldDocument(Schemas s, const std::string& roadText = "12.5")
{
    // Items are added by schema, and the conditions must mirror those of the reader: one item too
    // many or too few shifts what comes after it.
    Bytes b;
    b.NewClass("CLocusManeger", s.manager).Str("r.dxf").Str("");
    b.F64(2.5).F64(30.0).F64(-1.0).F64(40.0).F64(35.0).F64(80.0).F64(12.0).F64(13.0).F64(7.0);
    b.I32(0).I32(1).I32(1).I32(1);
    // Schema 2 brings the arrow flag, schema 3 the start and end methods, pole watch and radius
    // circles, and schema 4 the search range.
    if (s.manager >= 2) b.I32(0);
    if (s.manager >= 3) b.I32(1).I32(2).I32(1).I32(1);
    if (s.manager >= 4) b.F64(33.0);

    b.NewClass("CCenterBone", s.unit).I32(3).I32(0).F64(6.5).F64(0.1).F64(0.2);
    // The fifth spare value is stored before the fourth, hence 15 ahead of 14. The different
    // numbers make a swap visible.
    b.F64(11.0).F64(12.0).F64(13.0).F64(15.0).F64(14.0).I32(0x00FF00);
    b.NewClass("COutBone", s.outline).F64(2.1).F64(0.4).F64(0.5).F64(0.6).F64(0.7).I32(1);
    // From schema 2 on, the outline also carries the imported flag, the lines, the arcs and the
    // extents.
    if (s.outline >= 2) {
        b.I32(0).Count(1).LineImage(1, 2, 3, 4, -1, -1).Count(0).Pt(-1, -2).Pt(3, 4);
    }
    b.I32(0); // no follower
    // Schema 2 adds the pole flag here and two points further down, so this version is tested in
    // both places.
    if (s.unit >= 2) b.I32(1);
    if (s.unit >= 3) b.I32(0).I32(1);
    if (s.unit >= 4) {
        // One load with its own class tag. Its class is new to the file at this point, so the name
        // is written out.
        b.I32(1).NewClass("CLuggage", 1).I32(2).I32(6).Pt(1.5, 3.5).Pt(0.25, -0.5).I32(4).I32(0x0000FF);
    }
    b.Pt(0, 1).Pt(0.5, 0.5).Pt(10, 20).Pt(10, 13.5).Pt(10, 13).Pt(0, 0.5);
    // The pole pivot and its offset stand between the coupling offset and the previous front.
    // Schema 1 therefore has 8 points, 128 bytes, where later ones have 10.
    if (s.unit >= 2) b.Pt(10, 11).Pt(0, -2.5);
    b.Pt(10, 19.9).Pt(7, 8);

    b.I32(3);
    // The radius kind and the automatic straights come after the road-point count and before the
    // points themselves, not with the other manager settings.
    if (s.manager >= 5) b.I32(1);
    if (s.manager >= 6) b.I32(1);
    b.RoadText(0, 0, "0.000000").RoadText(0, 100, roadText).RoadText(100, 100, "0.000000");
    b.Pt(4, 5);
    return b.str();
}

class DocumentOldSchemas : public testing::TestWithParam<Schemas> {};

// For each item the expected value is either the stored one or the default for a file that lacks
// it. The two differ, so an item that is skipped or read by mistake shows up.
TEST_P(DocumentOldSchemas, ReadsWhatTheSchemaHoldsAndDefaultsTheRest)
{
    const Schemas s = GetParam();
    auto m = ReadOk(OldDocument(s));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->m_strRoadDxfPath, "r.dxf");
    EXPECT_EQ(m->m_dDrawStep, 2.5);
    EXPECT_EQ(m->m_dSense, -1.0);
    EXPECT_EQ(m->m_dHeading, 7.0);
    EXPECT_EQ(m->m_nLocusMode, 0);
    EXPECT_EQ(m->m_bCalcRequiredWidth, 1);
    // Arrows are on by default and stored as off, so 0 proves that the item was read.
    EXPECT_EQ(m->m_bShowArrows, s.manager >= 2 ? 0 : 1);
    EXPECT_EQ(m->m_nStartMethod, s.manager >= 3 ? 1 : 0);
    EXPECT_EQ(m->m_nEndMethod, s.manager >= 3 ? 2 : 0);
    EXPECT_EQ(m->m_bWatchPoleAngle, s.manager >= 3 ? 1 : 0);
    EXPECT_EQ(m->m_bDrawRadiusCircles, s.manager >= 3 ? 1 : 0);
    EXPECT_EQ(m->m_dSearchRange, s.manager >= 4 ? 33.0 : 20.0);
    EXPECT_EQ(m->m_nRadiusKind, s.manager >= 5 ? 1 : 3);
    EXPECT_EQ(m->m_bAutoStraights, s.manager >= 6 ? 1 : 0);
    ASSERT_EQ(m->RoadPointCount(), 3);
    EXPECT_EQ((*m->m_pRoadPoints)[1]->m_pt.y, 100.0);
    EXPECT_EQ((*m->m_pRoadPoints)[1]->m_dRadius, 12.5);
    EXPECT_EQ(m->m_ptStart.x, 4.0);
    EXPECT_EQ(m->m_ptStart.y, 5.0);

    const CCenterBone* u = m->m_pCar.get();
    ASSERT_TRUE(u);
    EXPECT_EQ(u->m_nCadColor, 3);
    EXPECT_EQ(u->m_dWheelbase, 6.5);
    EXPECT_EQ(u->m_dSpare5, 15.0);
    EXPECT_EQ(u->m_dSpare4, 14.0);
    EXPECT_EQ(u->m_crColor, 0x00FF00u);
    EXPECT_EQ(u->m_bPoleTrailer, s.unit >= 2 ? 1 : 0);
    // This flag has no place of its own in the file; it follows from the pole flag of the chain.
    EXPECT_EQ(u->m_bInPoleChain, s.unit >= 2 ? 1 : 0);
    EXPECT_EQ(u->m_nFollowMethod, s.unit >= 3 ? 1 : FOLLOW_ORIGINAL);
    ASSERT_EQ(u->m_luggage.size(), s.unit >= 4 ? 1u : 0u);
    if (s.unit >= 4) {
        const CLuggage& l = *u->m_luggage[0];
        EXPECT_EQ(l.m_nLoadPoint, 2);
        EXPECT_EQ(l.m_nVehiclePoint, 6);
        EXPECT_EQ(l.m_ptSize.y, 3.5);
        EXPECT_EQ(l.m_ptOffset.y, -0.5);
        EXPECT_EQ(l.m_crColor, 0x0000FFu);
        // The trace list is not stored, so the reader has to create it.
        EXPECT_TRUE(l.m_pTraceLines);
    }
    EXPECT_EQ(u->m_ptCouplingOffset.y, 0.5);
    EXPECT_EQ(u->m_ptPolePivot.x, s.unit >= 2 ? 10.0 : 0.0);
    EXPECT_EQ(u->m_ptPolePivotOffset.y, s.unit >= 2 ? -2.5 : 0.0);
    EXPECT_EQ(u->m_ptPrevFront.y, 19.9);
    EXPECT_EQ(u->m_ptSpare.x, 7.0);

    const COutBone* o = u->m_pOutBone.get();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->m_dTrack, 2.1);
    EXPECT_EQ(o->m_dRightOverhang, 0.7);
    EXPECT_EQ(o->m_nAxleLineMode, 1);
    // Outlines of schema 1 store no imported shapes, yet the containers must exist, empty, because
    // other code dereferences them.
    ASSERT_TRUE(o->m_pImportLines && o->m_pImportArcs && o->m_pImportRect);
    EXPECT_EQ(o->m_pImportLines->size(), s.outline >= 2 ? 1u : 0u);
    EXPECT_EQ(o->m_pImportRect->pt2.y, s.outline >= 2 ? 4.0 : 0.0);
}

// Older versions are tried one class at a time against current versions of the others, then oldest
// together. A name such as m1u4o2 gives the three numbers.
INSTANTIATE_TEST_SUITE_P(
    Schemas, DocumentOldSchemas,
    testing::Values(Schemas{6, 4, 2}, Schemas{1, 4, 2}, Schemas{2, 4, 2}, Schemas{3, 4, 2},
                    Schemas{4, 4, 2}, Schemas{5, 4, 2}, Schemas{6, 1, 2}, Schemas{6, 2, 2},
                    Schemas{6, 3, 2}, Schemas{6, 4, 1}, Schemas{1, 1, 1},
                    // newer schemas are read like the current ones
                    Schemas{7, 5, 3}),
    [](const auto& info) {
        return "m" + std::to_string(info.param.manager) + "u" + std::to_string(info.param.unit) +
               "o" + std::to_string(info.param.outline);
    });

TEST(DocumentOldSchemas, OutlineOfSchemaOneEndsAfterTheMode)
{
    // The two files differ in the outline schema alone, so their size difference is what schema 2
    // adds to the outline.
    const std::string one = OldDocument({6, 4, 1});
    const std::string two = OldDocument({6, 4, 2});
    // Flag, two counts and the 64-byte line image and the extents: 4 + 2 + 64 + 2 + 32.
    EXPECT_EQ(two.size() - one.size(), 104u);
}

TEST(DocumentLoading, RoadTextThatIsNoNumberGivesRadiusZero)
{
    // The text cannot be parsed as a number, but that does not count as damage: the document still
    // opens.
    auto m = ReadOk(OldDocument({6, 4, 2}, "S"));
    ASSERT_TRUE(m);
    EXPECT_EQ((*m->m_pRoadPoints)[1]->m_dRadius, 0.0);
}

TEST(DocumentLoading, ImportedOutlineHasNoDimensionsWhateverTheFileHolds)
{
    Bytes b;
    b.NewClass("CLocusManeger", 6).Str("").Str("");
    for (int i = 0; i < 9; ++i) b.F64(1.0);
    for (int i = 0; i < 9; ++i) b.I32(0);
    b.F64(20.0);
    b.NewClass("CCenterBone", 4).I32(7).I32(0).F64(5.0);
    for (int i = 0; i < 7; ++i) b.F64(0.0);
    b.I32(0);
    // The imported flag is 1 although the five dimensions are not 0, a combination that the reader
    // has to settle in favour of the import.
    b.NewClass("COutBone", 2).F64(1.9).F64(0.3).F64(0.3).F64(0.3).F64(0.3).I32(2).I32(1);
    b.Count(1).LineImage(0, 0, 1, 1, 7, 9).Count(1).ArcImage(1, 1, 0, 90, 2).Pt(0, 0).Pt(1, 1);
    b.I32(0).I32(0).I32(0).I32(3).I32(0);
    for (int i = 0; i < 10; ++i) b.Pt(0, 0);
    b.I32(0).I32(3).I32(0).Pt(0, 0);
    auto m = ReadOk(b.str());
    ASSERT_TRUE(m);
    const COutBone& o = *m->m_pCar->m_pOutBone;
    EXPECT_EQ(o.m_bImported, 1);
    // The stored dimensions are all positive, so they cannot cancel out: one that survived would
    // make the sum greater than 0.
    EXPECT_EQ(o.m_dTrack + o.m_dFrontOverhang + o.m_dRearOverhang + o.m_dLeftOverhang +
                  o.m_dRightOverhang, 0.0);
    ASSERT_EQ(o.m_pImportLines->size(), 1u);
    // The reader takes both tag integers from the image.
    EXPECT_EQ((*o.m_pImportLines)[0].nTag1, 7);
    EXPECT_EQ((*o.m_pImportLines)[0].nTag2, 9);
    ASSERT_EQ(o.m_pImportArcs->size(), 1u);
    EXPECT_EQ((*o.m_pImportArcs)[0].ptAngles.y, 90.0);
    EXPECT_EQ((*o.m_pImportArcs)[0].dRadius, 2.0);
}

TEST(DocumentLoading, WideStringIsReadAsText)
{
    // 0xFF, WORD 0xFFFE, then the length in characters and UTF-16LE text: "道" (U+9053) "x".
    std::string b = OldDocument({6, 4, 2});
    const std::string wide = Bytes().U8(0xFF).U16(0xFFFE).U8(2).U16(0x9053).U16('x').str();
    // The 6 bytes are the length byte and five characters of the old path. The new item has 8
    // bytes, and the reader goes on from its end without fixed offsets.
    b.replace(19, 6, wide); // the stored "r.dxf"
    auto m = ReadOk(b);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->m_strRoadDxfPath, "道x");
}

// Values the run cannot use are the recomputation's to report: the document opens
// so that they can be corrected.
TEST(DocumentLoading, BadRoadAndConditionValuesStillOpen)
{
    // Each value set here is one that a run cannot use: a zero step, a negative radius, unknown
    // kinds, a bend without radius and two road points on the same spot. The comparison then
    // requires that none of them is corrected silently.
    auto doc = DefaultDocument();
    doc->m_dDrawStep = 0.0;
    doc->m_dRadius = -3.0;
    doc->m_nRadiusKind = 9;
    doc->m_nLocusMode = 4;
    (*doc->m_pRoadPoints)[1]->m_dRadius = 0.0;
    (*doc->m_pRoadPoints)[2]->m_pt = (*doc->m_pRoadPoints)[1]->m_pt;
    auto m = ReadOk(StoreDocumentBytes(*doc));
    ASSERT_TRUE(m);
    ExpectSameDocument(*doc, *m);
}

TEST(DocumentLoading, MissingBackgroundFileKeepsItsPath)
{
    auto doc = DefaultDocument();
    doc->m_strBackDxfPath = "/nonexistent/フォルダ/背景.dxf";
    auto m = ReadOk(StoreDocumentBytes(*doc));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->m_strBackDxfPath, doc->m_strBackDxfPath);
    // The path stays for the user to see and correct, while the flag tells that nothing was drawn
    // from it.
    EXPECT_EQ(m->m_bBackLoaded, 0);
}

struct BackgroundCase {
    const char* name;
    bool regularFile; // the stored path names a DXF file; else a folder of that name
    // Whether the background is expected to be there after the document is opened and recomputed.
    bool loaded;
};

void PrintTo(const BackgroundCase& c, std::ostream* os) { *os << c.name; }

class DocumentBackground : public testing::TestWithParam<BackgroundCase> {};

// The stored path is CP932 in the file and UTF-8 in the program; a reopened
// document draws its background again, but only from a regular file.
TEST_P(DocumentBackground, IsLoadedAgainOnlyFromARegularFile)
{
    platform::ScopedScriptedServices services;
    platform::TempDir dir;
    // The name has a space and Japanese characters, so it passes through the conversion to CP932
    // and back.
    const std::string back = dir.File("背景 図面.dxf");
    if (GetParam().regularFile) {
        std::ifstream in(std::string(VANTREL_TEST_DATA) + "/pictures/background_mm.dxf", std::ios::binary);
        std::ofstream(back, std::ios::binary) << in.rdbuf();
    } else {
        // A folder with the extension of a drawing: the path exists, so a test for existence alone
        // would not be enough.
        std::filesystem::create_directory(back);
    }
    auto doc = DefaultDocument();
    doc->m_strBackDxfPath = back;
    const std::string path = dir.File("案.vtl");
    ASSERT_TRUE(SaveDocument(*doc, path));

    auto opened = LoadDocument(path);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->m_strBackDxfPath, back);
    opened->RecalcAll();
    EXPECT_EQ(opened->m_bBackLoaded, GetParam().loaded ? 1 : 0);
    // The pointer is tested first, so a missing list counts as no background.
    EXPECT_EQ(opened->m_pBackLines && !opened->m_pBackLines->empty(), GetParam().loaded);
    // A background that cannot be loaded is passed over without a message.
    EXPECT_TRUE(services.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Paths, DocumentBackground,
                         testing::Values(BackgroundCase{"RegularFile", true, true},
                                         BackgroundCase{"Folder", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what loading sets up besides the stored fields ----

TEST(DocumentLoading, RunStateMembersAndPoleFlagsAreSetUp)
{
    auto doc = DefaultDocument();
    doc->m_dDrawStep = 2.0;
    doc->m_dSense = -1.0;
    doc->m_bWatchPoleAngle = 1;
    // This setting is not part of the file, so it must be back at 0 after reading.
    doc->m_bDxfWithRoad = 1;
    // Gives a chain of three units, the head and two followers, as the count at the end confirms.
    ASSERT_TRUE(doc->m_pCar->BuildPoleTrailer(16.0, 3.0));
    doc->m_pCar->GetNext()->AddLuggage();
    auto m = ReadOk(StoreDocumentBytes(*doc));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->m_bDxfWithRoad, 0);
    const CBoneRunState* rs = m->m_pCar->GetRunState();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->m_dDrawStep, 2.0);
    // The run state takes its draw step, sign and pole monitor from the manager's settings, so
    // they must be handed over after the manager has been read.
    EXPECT_EQ(rs->m_dSign, -1.0);
    EXPECT_EQ(rs->m_bPoleMonitor, 1);
    ASSERT_TRUE(m->m_pRoadPoints && m->m_pWidthArcs && m->m_pTurnPath && m->m_pScaleTexts);
    int units = 0;
    for (const CCenterBone* u = m->m_pCar.get(); u; u = u->GetNext(), ++units) {
        EXPECT_EQ(u->m_bInPoleChain, 1) << units;
        ASSERT_TRUE(u->GetRunState());
        // Each unit needs a run state that points back to that very unit, and the outline needs
        // the same kind of back pointer.
        EXPECT_EQ(u->GetRunState()->m_pOwner, u);
        EXPECT_TRUE(u->m_pAxleTrace);
        ASSERT_TRUE(u->m_pOutBone);
        EXPECT_EQ(u->m_pOutBone->m_pCenterBone, u);
        for (const auto& l : u->m_luggage) EXPECT_TRUE(l->m_pTraceLines);
    }
    EXPECT_EQ(units, 3);
    EXPECT_EQ(m->m_pCar->GetNext()->m_luggage.size(), 1u);
}

TEST(DocumentLoading, PoleWatchOfASingleVehicleStaysOff)
{
    // The stored wish to watch the pole angle is kept, but the run state switches the monitor on
    // only where there is a pole trailer to watch.
    auto doc = DefaultDocument();
    doc->m_bWatchPoleAngle = 1;
    auto m = ReadOk(StoreDocumentBytes(*doc));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->m_bWatchPoleAngle, 1);
    EXPECT_EQ(m->m_pCar->GetRunState()->m_bPoleMonitor, 0);
}

// An opened document recomputes to the same result as the case it was saved from.
TEST(DocumentLoading, OpenedDocumentRecomputesLikeTheSavedCase)
{
    for (const GoldenCase& c : {GoldenCase{"default.vtl", DefaultDocument},
                                GoldenCase{"trailer_loads_outline.vtl", TrailerDocument}}) {
        SCOPED_TRACE(c.file);
        // Made anew in each pass, so a message from the first document cannot be blamed on the
        // second.
        platform::ScopedScriptedServices services;
        auto saved = c.make();
        saved->RecalcAll();
        // Opens the golden file through LoadDocument, so the path from disk to result is covered
        // and not the reader alone.
        auto opened = LoadDocument(GoldenPath(c.file));
        ASSERT_TRUE(opened);
        opened->RecalcAll();
        EXPECT_EQ(opened->m_bComputed, 1);
        EXPECT_EQ(opened->m_report, saved->m_report);
        const CCenterBone* a = saved->m_pCar.get();
        const CCenterBone* b = opened->m_pCar.get();
        for (; a && b; a = a->GetNext(), b = b->GetNext()) {
            EXPECT_EQ(a->m_pAxleTrace->size(), b->m_pAxleTrace->size());
            EXPECT_EQ(a->m_pOutBone->m_pTraceLines->size(), b->m_pOutBone->m_pTraceLines->size());
            // GetTail needs an element, so an empty trace has to stop the test here.
            ASSERT_FALSE(b->m_pOutBone->m_pTraceLines->empty());
            // The last line of the trace depends on the steps before it, so a small difference in
            // the loaded values would show up at the end.
            EXPECT_TRUE(a->m_pOutBone->m_pTraceLines->GetTail() == b->m_pOutBone->m_pTraceLines->GetTail());
        }
        EXPECT_TRUE(services.messages.empty());
    }
}

// ---- every stored field comes back ----

TEST(DocumentRoundTrip, EveryStoredFieldComesBack)
{
    // Values are chosen to differ from the defaults and, within a group, from one another. A field
    // that is left out or swapped with its neighbour then fails the comparison.
    auto doc = DefaultDocument();
    CLocusManeger& m = *doc;
    m.m_strRoadDxfPath = "道路(1).dxf";
    // Half-width katakana take one byte each in CP932 but three in UTF-8, so the stored length
    // differs from the length in memory.
    m.m_strBackDxfPath = "ｵｰﾊﾞｰﾊﾝｸﾞ.dxf";
    m.m_dDrawStep = 2.25;
    m.m_dRadius = 17.5;
    m.m_dSense = -1.0;
    m.m_dConvergeAngle = 30.5;
    m.m_dDivergeAngle = 31.5;
    m.m_dArcAngle = 60.25;
    m.m_dStraightBefore = 11.0;
    m.m_dStraightAfter = 12.0;
    m.m_dHeading = -45.0;
    m.m_nLocusMode = LOCUS_SIMPLE_TURN;
    m.m_bShowSteerIncrements = 1;
    m.m_bDrawAxleLines = 1;
    m.m_bCalcRequiredWidth = 1;
    m.m_bShowArrows = 0;
    m.m_nStartMethod = 1;
    m.m_nEndMethod = 2;
    m.m_bWatchPoleAngle = 1;
    m.m_bDrawRadiusCircles = 1;
    m.m_dSearchRange = 25.0;
    m.m_nRadiusKind = 2;
    m.m_bAutoStraights = 1;
    m.m_ptStart = CDPoint(-3.5, 9.25);
    // A fourth point makes the road longer than the default, so the count is read from the file.
    // It is also the new last point, which turns the third one into a bend with a radius.
    m.m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(300.125, -7.5, 0.0));
    (*m.m_pRoadPoints)[2]->m_dRadius = 42.125;

    CCenterBone* head = m.m_pCar.get();
    head->m_nCadColor = 2;
    head->m_crColor = 0x123456;
    head->m_dWheelbase = 6.25;
    head->m_dSteer = 0.125;
    head->m_dHeading = 1.5;
    head->m_dSpare1 = 1.0;
    head->m_dSpare2 = 2.0;
    // Different numbers in the spare fields catch a mix-up of the fourth and fifth, which the file
    // stores in reverse order.
    head->m_dSpare3 = 3.0;
    head->m_dSpare4 = 4.0;
    head->m_dSpare5 = 5.0;
    head->m_vRunDirection = CDVector(0.6, 0.8);
    head->m_vSpare = CDVector(-0.8, 0.6);
    head->m_ptFront = CDPoint(1.0, 2.0);
    head->m_ptRear = CDPoint(3.0, 4.0);
    head->m_ptCouplingPoint = CDPoint(5.0, 6.0);
    head->m_ptCouplingOffset = CDPoint(0.25, -0.75);
    head->m_ptPolePivot = CDPoint(7.0, 8.0);
    head->m_ptPolePivotOffset = CDPoint(0.0, -1.75);
    head->m_ptPrevFront = CDPoint(9.0, 10.0);
    head->m_ptSpare = CDPoint(11.0, 12.0);
    head->m_bPoleTrailer = 1; // read back with the pole flag on every unit
    head->SetFollowMethod(0);
    COutBone* o = head->m_pOutBone.get();
    o->m_dTrack = 2.25;
    o->m_dFrontOverhang = 1.125;
    o->m_dRearOverhang = 2.5;
    o->m_dLeftOverhang = 0.125;
    o->m_dRightOverhang = 0.375;
    o->m_nAxleLineMode = AXLE_LINES_REAR;
    CLuggage* load = head->AddLuggage();
    load->m_nLoadPoint = 8;
    load->m_nVehiclePoint = 5;
    load->m_ptSize = CDPoint(1.75, 4.25);
    load->m_ptOffset = CDPoint(0.5, -1.5);
    load->m_nCadColor = 3;
    load->m_crColor = 0xABCDEF;
    // A dolly between the head and the trailer gives the middle unit a flag that the other two do
    // not have.
    CCenterBone* dolly = head->AddDolly();
    dolly->m_dSpare1 = 99.0;
    CCenterBone* trailer = dolly->AddTrailer(9.5);
    trailer->SetColor(platform::MakeRGB(0, 255, 0));
    head->SetFollowMethod(1);
    // Called once the chain is complete, so that the followers carry the pole chain flag as well.
    // Reading sets it on the whole chain, and the comparison covers it.
    head->PropagatePoleFlag();

    auto read = ReadOk(StoreDocumentBytes(m));
    ASSERT_TRUE(read);
    ExpectSameDocument(m, *read);
    EXPECT_EQ(read->m_pCar->GetNext()->m_bDolly, 1);
}

} // namespace
