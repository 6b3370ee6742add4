// Road path from and to DXF drawings.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "dxf/dxf_reader.h"
#include "dxf/layer_format.h"
#include "model/app_context.h"
#include "model/locus_maneger.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/profile.h"
#include "platform/user_services.h"
#include "road_points.h"

namespace {

// A minimal drawing with a layer table; numbers keep every digit.
struct Drawing {
    // Collects the entity text in call order. The adding methods return the drawing itself, so a
    // case can be written as one chain.
    std::string entities;
    Drawing& Line(double x1, double y1, double x2, double y2)
    {
        // Groups 10/20 hold the start and 11/21 the end. Seventeen significant digits bring a
        // double back unchanged, so a gap such as 10 against 10.0000002 survives being written as
        // text.
        entities += platform::Format("  0\nLINE\n  8\n0\n 10\n%.17g\n 20\n%.17g\n 11\n%.17g\n 21\n%.17g\n", x1, y1, x2,
                                     y2);
        return *this;
    }
    // Adds a TEXT entity; the overload taking a bool builds the finished file instead.
    Drawing& Text(double x, double y, const std::string& s)
    {
        entities += platform::Format("  0\nTEXT\n  8\n0\n 10\n%.17g\n 20\n%.17g\n 40\n1.0\n  1\n%s\n", x, y, s.c_str());
        return *this;
    }
    // Writes a CIRCLE entity, which the import must skip.
    Drawing& Arc(double x, double y, double r)
    {
        entities += platform::Format("  0\nCIRCLE\n  8\n0\n 10\n%.17g\n 20\n%.17g\n 40\n%.17g\n", x, y, r);
        return *this;
    }
    std::string Text(bool withLayers = true) const
    {
        std::string s = "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n";
        // Without this table the import refuses the drawing as invalid, which the NoLayerTable
        // case depends on.
        if (withLayers) s += "  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\n0\n 70\n0\n  0\nENDTAB\n";
        s += "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
        return s;
    }
};

class RoadDxfTest : public ::testing::Test {
protected:
    platform::TempDir dir;
    platform::ScopedScriptedServices ui;
    CLocusManeger m;
    // The working folder belongs to the whole process, so it is saved here and restored in
    // TearDown, before the destructor of dir runs.
    char oldCwd[4096] = {};
    AppContext saved = App();
    std::unique_ptr<CDovUziruzFormat> formats;
    platform::ProfileStore* profile = nullptr;

    void SetUp() override
    {
        ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
        ASSERT_EQ(chdir(dir.Path().c_str()), 0); // the road export writes into the current folder
        m.CreateMembers(true);
        App().m_iCADFileScale = 1;
        App().m_dDXFMinDelata = AppContext{}.m_dDXFMinDelata; // the setting's default, 1e-07 m
        // With no layer list the road export puts its lines on layer "CAR", as the unit test
        // expects.
        App().m_pLayerFormat = nullptr;
    }
    void TearDown() override
    {
        // Comes before the folder check because a failed ASSERT returns at once and would skip the
        // restore.
        App() = saved;
        ASSERT_EQ(chdir(oldCwd), 0);
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::string p = dir.File(name);
        // EXPECT rather than ASSERT, because ASSERT can be used only in functions returning void.
        EXPECT_TRUE(platform::AtomicWriteFile(p, text));
        return p;
    }
};

struct ImportCase {
    const char* name;
    Drawing drawing;
    // Drawing units per metre: with 1000, a coordinate of 10000 becomes 10 in the model.
    int cadUnit;
    // The end nearest "S" starts the road and a number goes to its nearest point. "S" at (0.3,
    // 0.2) picks (0, 0), and "15" at (10.4, 0.3) is 0.5 away from (10, 0). A gap of 2e-07 m
    // exceeds the 1e-07 tolerance, so that second line is lost and two points remain.
    std::vector<Pt> road;
};

// Two lines (0,0)-(10,0) and (10,0)-(10,10) in several spellings.
const ImportCase kImports[] = {
    {"StartNearFirstEnd", Drawing().Line(0, 0, 10, 0).Line(10, 0, 10, 10).Text(0.3, 0.2, "S").Text(10.4, 0.3, "15"), 1,
     {{0, 0, 0}, {10, 0, 15}, {10, 10, 0}}},
    {"StartNearLastEndReverses", Drawing().Line(0, 0, 10, 0).Line(10, 0, 10, 10).Text(10, 10.5, "S").Text(10.4, 0.3, "15"),
     1, {{10, 10, 0}, {10, 0, 15}, {0, 0, 0}}},
    {"SecondLineDrawnBackwards", Drawing().Line(0, 0, 10, 0).Line(10, 10, 10, 0).Text(0.3, 0.2, "S").Text(10.4, 0.3, "15"),
     1, {{0, 0, 0}, {10, 0, 15}, {10, 10, 0}}},
    {"FirstLineJoinedAtItsHead", Drawing().Line(10, 0, 10, 10).Line(0, 0, 10, 0).Text(0.3, 0.2, "S").Text(10.4, 0.3, "15"),
     1, {{0, 0, 0}, {10, 0, 15}, {10, 10, 0}}},
    {"GapWiderThanToleranceDropsLine",
     Drawing().Line(0, 0, 10, 0).Line(10.0000002, 0, 10, 10).Text(0.3, 0.2, "S").Text(10.4, 0.3, "15"), 1,
     {{0, 0, 0}, {10, 0, 15}}},
    {"RadiusNearestStartGoesToStart", Drawing().Line(0, 0, 10, 0).Line(10, 0, 10, 10).Text(0.3, 0.2, "S").Text(0, -0.5, "7"),
     1, {{0, 0, 7}, {10, 0, 0}, {10, 10, 0}}},
    {"LaterTextReplacesEarlier",
     Drawing().Line(0, 0, 10, 0).Line(10, 0, 10, 10).Text(0.3, 0.2, "S").Text(10.4, 0.3, "15").Text(10.1, 0.1, "20"), 1,
     {{0, 0, 0}, {10, 0, 20}, {10, 10, 0}}},
    {"ArcsIgnored", Drawing().Arc(5, 5, 3).Line(0, 0, 10, 0).Line(10, 0, 10, 10).Text(0.3, 0.2, "S").Text(10.4, 0.3, "15"),
     1, {{0, 0, 0}, {10, 0, 15}, {10, 10, 0}}},
    {"MillimetreDrawing",
     Drawing().Line(0, 0, 10000, 0).Line(10000, 0, 10000, 10000).Text(300, 200, "S").Text(10400, 300, "15"), 1000,
     {{0, 0, 0}, {10, 0, 15}, {10, 10, 0}}},
    // 0.00005 mm is 5e-08 m: within the tolerance, which is in metres.
    {"MillimetreGapComparedInMetres",
     Drawing().Line(0, 0, 10000, 0).Line(10000.00005, 0, 10000, 10000).Text(300, 200, "S").Text(10400, 300, "15"),
     1000, {{0, 0, 0}, {10, 0, 15}, {10, 10, 0}}},
};

void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

class RoadDxfImport : public RoadDxfTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(RoadDxfImport, BuildsTheRoad)
{
    const ImportCase& c = GetParam();
    // Replaces the scale of 1 from SetUp and must be set before the import, which converts the
    // coordinates to metres.
    App().m_iCADFileScale = c.cadUnit;
    const std::string path = Write("road.dxf", c.drawing.Text());
    ui.openFiles.push_back(path);
    ASSERT_TRUE(m.ImportRoadDxf());
    // A successful import is silent: unlike the clipboard paste, it asks nothing before replacing
    // the road.
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(m.m_strRoadDxfPath, path);
    const std::vector<Pt> got = RoadOf(m);
    // Fatal, because the loop below indexes both lists by the size of one.
    ASSERT_EQ(got.size(), c.road.size());
    for (size_t i = 0; i < got.size(); ++i) {
        // Allows for rounding in the unit conversion but not for a gap. In the 0.00005 mm case the
        // corner must be 10 and not 10.00000005, so it comes from the end of the first line.
        EXPECT_DOUBLE_EQ(got[i].x, c.road[i].x) << i;
        EXPECT_DOUBLE_EQ(got[i].y, c.road[i].y) << i;
        EXPECT_DOUBLE_EQ(got[i].r, c.road[i].r) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Drawings, RoadDxfImport, ::testing::ValuesIn(kImports),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::optional<std::string> text; // nullopt: the file does not exist
    // Compared as the one and only message of the import.
    const char* message;
};

// Each drawing breaks a single condition. OneText has enough lines but only the "S"; OneLine has
// both texts but one line; NoStart has a lower-case "s", which does not count as the start mark.
const RefusedCase kRefused[] = {
    {"OneText", Drawing().Line(0, 0, 10, 0).Line(10, 0, 10, 10).Text(0, 0, "S").Text(), "文字数が2つ以下です。最低でも起点の「S」と1つ以上の回転半径が必要です"},
    {"OneLine", Drawing().Line(0, 0, 10, 0).Text(0, 0, "S").Text(10, 0, "15").Text(), "線の数が2本以下です。折れ点が生じるためには最低でも2本以上の線が必要です"},
    {"NoStart", Drawing().Line(0, 0, 10, 0).Line(10, 0, 10, 10).Text(0, 0, "s").Text(10, 0, "15").Text(), "起点を示す文字「S」が見つかりません"},
    {"NoLayerTable", Drawing().Line(0, 0, 10, 0).Line(10, 0, 10, 10).Text(0, 0, "S").Text(10, 0, "15").Text(false), "無効なDXFファイルです"},
    {"Missing", std::nullopt, "ファイルオープンに失敗しました"},
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RoadDxfRefused : public RoadDxfTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RoadDxfRefused, KeepsTheRoad)
{
    const RefusedCase& c = GetParam();
    // The road that CreateMembers put in place; a refused import must leave it alone.
    const std::vector<Pt> before = RoadOf(m);
    // The Missing case writes nothing, so its path names a file that does not exist in the fresh
    // folder.
    const std::string path = c.text ? Write("road.dxf", *c.text) : dir.File("none.dxf");
    ui.openFiles.push_back(path);
    EXPECT_FALSE(m.ImportRoadDxf());
    EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
    const std::vector<Pt> after = RoadOf(m);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].x, before[i].x);
    EXPECT_EQ(m.m_strRoadDxfPath, path); // the chosen file is remembered even so
}

INSTANTIATE_TEST_SUITE_P(Drawings, RoadDxfRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoadDxfTest, CancelledChoiceForgetsThePathAndKeepsTheRoad)
{
    m.m_strRoadDxfPath = "old.dxf";
    // nullopt plays the user closing the file dialog without a choice.
    ui.openFiles.push_back(std::nullopt);
    EXPECT_FALSE(m.ImportRoadDxf());
    // Cancelling clears even an earlier path, while a refused file keeps its path.
    EXPECT_TRUE(m.m_strRoadDxfPath.empty());
    // CreateMembers starts a model with three road points.
    EXPECT_EQ(m.RoadPointCount(), 3);
    EXPECT_TRUE(ui.messages.empty());
}

// ---- export ----

struct Entity {
    std::string type, layer, text;
    // Stays -1 when the entity has no group 62, so a missing colour is not mistaken for colour 0.
    int colour = -1;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, height = 0;
};

// Reads an exported file back as a flat list of its lines and texts in file order. The export
// tests rely on that order when they index the result.
std::vector<Entity> EntitiesOf(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(platform::ReadRegularFile(path, bytes));
    std::vector<Entity> out;
    DxfEntityReader r(bytes);
    std::string_view type;
    while (r.NextEntity(type)) {
        // Groups of a skipped entity are left unread; the next NextEntity call moves past them.
        if (type != "LINE" && type != "TEXT") continue;
        Entity e;
        e.type = std::string(type);
        int code;
        std::string_view v;
        // Runs through the groups of the current entity and stops at its end. Groups without a
        // case are ignored.
        while (r.NextGroup(code, v)) {
            switch (code) {
            // Names and texts are stored in code page 932 and converted to UTF-8 here, so they can
            // be compared with literals such as "車両-1台目".
            case 8: e.layer = platform::Cp932ToUtf8(v); break;
            case 1: e.text = platform::Cp932ToUtf8(v); break;
            case 62: e.colour = DxfAtoi(v); break;
            case 10: e.x1 = DxfAtof(v); break;
            case 20: e.y1 = DxfAtof(v); break;
            case 11: e.x2 = DxfAtof(v); break;
            case 21: e.y2 = DxfAtof(v); break;
            case 40: e.height = DxfAtof(v); break;
            }
        }
        out.push_back(e);
    }
    return out;
}

struct ExportCase {
    const char* name;
    int cadUnit;
    const char* extMax; // header maximum as written
};

// The patterns include the carriage returns, so the line endings of the header are checked along
// with the numbers.
const ExportCase kExports[] = {{"Metres", 1, " 10\r\n841.000\r\n 20\r\n594.000"},
                               {"Millimetres", 1000, " 10\r\n0.841\r\n 20\r\n0.594"}};

void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class RoadDxfExport : public RoadDxfTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(RoadDxfExport, WritesLinesAndTextsInCadUnits)
{
    const ExportCase& c = GetParam();
    App().m_iCADFileScale = c.cadUnit;
    // Removes the starting road, so the file holds only the three points added below.
    m.ClearRoadPoints();
    m.m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(1.5, -2.0, 0.0));
    m.m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(1.5, -2.0, 12.25)); // zero-length leg stays
    m.m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(30.0, 4.0, 0.0));
    ASSERT_TRUE(m.ExportRoadDxf());
    EXPECT_TRUE(ui.messages.empty());
    std::string bytes;
    ASSERT_TRUE(platform::ReadRegularFile(dir.File("走行路.dxf"), bytes));
    // The pattern starts at the variable name, so the same numbers elsewhere in the file would not
    // satisfy it.
    EXPECT_NE(bytes.find(std::string("$EXTMAX\r\n") + c.extMax), std::string::npos);

    // Factor from metres to drawing units: x = 30.0 is expected as 30 or as 30000.
    const double s = c.cadUnit;
    const std::vector<Entity> e = EntitiesOf(dir.File("走行路.dxf"));
    // Three points give two legs and three texts. Fatal because the checks below index up to e[4].
    ASSERT_EQ(e.size(), 5u);
    // The first leg starts and ends at (1.5, -2.0), and the second runs on to (30.0, 4.0).
    const double want[2][4] = {{1.5, -2.0, 1.5, -2.0}, {1.5, -2.0, 30.0, 4.0}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(e[i].type, "LINE");
        EXPECT_DOUBLE_EQ(e[i].x1, want[i][0] * s);
        EXPECT_DOUBLE_EQ(e[i].y1, want[i][1] * s);
        EXPECT_DOUBLE_EQ(e[i].x2, want[i][2] * s);
        EXPECT_DOUBLE_EQ(e[i].y2, want[i][3] * s);
        EXPECT_EQ(e[i].layer, "CAR");
    }
    // "S" replaces the first radius and the others are printed with six decimals. The same strings
    // are expected for both units, so a radius stays in metres while positions and text height are
    // scaled.
    const char* texts[] = {"S", "12.250000", "0.000000"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(e[2 + i].type, "TEXT");
        EXPECT_EQ(e[2 + i].text, texts[i]);
        EXPECT_DOUBLE_EQ(e[2 + i].height, 1.0 * s);
    }
    EXPECT_DOUBLE_EQ(e[4].x1, 30.0 * s);
    EXPECT_DOUBLE_EQ(m.m_pRoadPoints->back()->m_pt.x, 30.0); // the model stays in metres
}

INSTANTIATE_TEST_SUITE_P(Units, RoadDxfExport, ::testing::ValuesIn(kExports),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoadDxfTest, ExportAfterResultExportUsesTheFirstLayerInColourSeven)
{
    platform::ProfileStore store(dir.File("p.ini"));
    platform::SetProfile(&store);
    {
        // The inner block ends the list's life while the profile store is still installed.
        CDovUziruzFormat list;
        App().m_pLayerFormat = &list;
        m.m_strDocPath = dir.File("case.vtl");
        ASSERT_TRUE(m.ExportResultDxf()); // leaves its unit records (colour 0) in the list
        // Confirms the starting point: the head record now has a unit's layer and colour 0. The
        // road export must take over that layer but not that colour.
        ASSERT_EQ(list.GetHead().strLayer, "車両-1台目");
        ASSERT_EQ(list.GetHead().nColour, 0);
        ASSERT_TRUE(m.ExportRoadDxf());
        // Cleared before the list goes out of scope, or the context would keep a dangling pointer.
        App().m_pLayerFormat = nullptr;
    }
    // The store is a local object, so it is uninstalled before the test returns.
    platform::SetProfile(nullptr);
    const std::vector<Entity> e = EntitiesOf(dir.File("走行路.dxf"));
    // Without this, an empty file would pass the loop below unchecked.
    ASSERT_FALSE(e.empty());
    for (const Entity& x : e) {
        EXPECT_EQ(x.layer, "車両-1台目");
        // The colour is checked on lines only; the layer must match on texts as well.
        if (x.type == "LINE") {
            EXPECT_EQ(x.colour, 7);
        }
    }
}

TEST_F(RoadDxfTest, OutputThatCannotOpenIsReported)
{
    ASSERT_EQ(mkdir(dir.File("走行路.dxf").c_str(), 0700), 0); // a folder is never replaced
    ui.answers.push_back(platform::Answer::Yes);                // replace it?
    EXPECT_FALSE(m.ExportRoadDxf());
    ASSERT_FALSE(ui.messages.empty());
    // Only the last message counts, since the question about replacing comes before it.
    EXPECT_EQ(ui.messages.back(), "出力に失敗しました");
}

TEST_F(RoadDxfTest, WriteFailureKeepsTheOldFileAndIsReported)
{
    const std::string target = dir.File("走行路.dxf");
    ASSERT_TRUE(platform::AtomicWriteFile(target, "old"));
    ui.answers.push_back(platform::Answer::Yes);
    // A file-size limit makes the writes fail as a full disk would.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Starts from the old limits so that only the soft one changes. The hard limit stays as it
    // was, which allows raising the soft one again.
    rlimit small = old;
    // Far less than a drawing needs, so the export cannot finish within it.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = m.ExportRoadDxf();
    // Restored before any check, because the limit covers the whole process and could also cut off
    // test output written to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(ok);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_EQ(ui.messages.back(), "出力に失敗しました");
    std::string bytes;
    ASSERT_TRUE(platform::ReadRegularFile(target, bytes));
    // The old content must survive in full, so a failed export may neither truncate nor partly
    // overwrite the target.
    EXPECT_EQ(bytes, "old");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        // Counts everything in the folder; the one entry expected is the old target itself.
        ++files;
    }
    EXPECT_EQ(files, 1); // no temporary left beside it
}

TEST_F(RoadDxfTest, CancelledOverwriteWritesNothing)
{
    const std::string target = dir.File("走行路.dxf");
    ASSERT_TRUE(platform::AtomicWriteFile(target, "old"));
    ui.answers.push_back(platform::Answer::No); // do not replace, then no other name
    ui.saveFiles.push_back(std::nullopt);
    EXPECT_FALSE(m.ExportRoadDxf());
    std::string bytes;
    ASSERT_TRUE(platform::ReadRegularFile(target, bytes));
    EXPECT_EQ(bytes, "old");
    // Cancelling has its own message, different from the one for a failed write.
    EXPECT_EQ(ui.messages.back(), "このファイルの出力を中止しました");
}

} // namespace
