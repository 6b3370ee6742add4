// The result DXF: layers, what goes on them, CAD units and failures.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dxf/dxf_reader.h"
#include "dxf/layer_format.h"
#include "model/app_context.h"
#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_services.h"

namespace {

// One record read back from the file. The colour stays -1 when the record has no group 62, so a
// missing colour cannot pass for a real one.
struct Entity {
    std::string type, layer;
    int colour = -1;
    std::vector<double> values; // 10, 20, 11, 21 / 10, 20, 40, 50, 51 in file order
};

struct ResultFile {
    std::string bytes;
    std::vector<std::string> layers;
    std::vector<Entity> entities;
};

// Reads a written DXF back into lists the tests can compare. Section headers, layer table entries
// and drawing entities come through the same loop and are told apart by type. Names are converted
// from code page 932 to UTF-8, so they compare equal to the literals in this source.
ResultFile Parse(const std::string& path)
{
    ResultFile f;
    // A fatal assertion needs a void function, so a failed read is recorded here and parsing goes
    // on.
    EXPECT_TRUE(platform::ReadRegularFile(path, f.bytes));
    DxfEntityReader r(f.bytes);
    std::string_view type;
    bool inEntities = false;
    while (r.NextEntity(type)) {
        Entity e;
        e.type = std::string(type);
        int code;
        std::string_view v;
        std::string name;
        while (r.NextGroup(code, v)) {
            // Group 2 holds the section name in a SECTION record and the layer name in a LAYER
            // record; the type decides below which one it was.
            if (code == 2) name = platform::Cp932ToUtf8(v);
            if (code == 8) e.layer = platform::Cp932ToUtf8(v);
            if (code == 62) e.colour = DxfAtoi(v);
            if (code == 10 || code == 20 || code == 11 || code == 21 || code == 40 || code == 50 || code == 51)
                e.values.push_back(DxfAtof(v));
        }
        if (e.type == "LAYER") f.layers.push_back(name);
        // A LINE or ARC in a section ahead of ENTITIES is not collected, because the flag is still
        // false there.
        if (e.type == "SECTION" && name == "ENTITIES") inEntities = true;
        if (inEntities && (e.type == "LINE" || e.type == "ARC")) f.entities.push_back(e);
    }
    return f;
}

int CountOn(const ResultFile& f, const std::string& layer)
{
    int n = 0;
    for (const Entity& e : f.entities) n += e.layer == layer;
    return n;
}

// The nine layers expected after the unit and load layers, even when nothing is drawn on them.
// Their order matters, since the tests compare whole lists.
const std::vector<std::string> kFixed = {"ハンドル増分",   "最大車両幅",     "進行方向",
                                         "走行路",         "Rw最外車両半径", "Rc車両中心半径",
                                         "Rs最外車軸半径", "Ro車軸中心半径", "Ri最内車軸半径"};

// Takes the list by value and appends to that copy: one unit name gives the ten layers of a single
// vehicle.
std::vector<std::string> With(std::vector<std::string> head)
{
    head.insert(head.end(), kFixed.begin(), kFixed.end());
    return head;
}

// Runs an export inside a temporary folder, with its own profile store, layer list and scripted
// answers. The folder must be declared before the store, whose path is taken from it.
class ResultDxfTest : public ::testing::Test {
protected:
    platform::TempDir dir;
    platform::ScopedScriptedServices ui;
    platform::ProfileStore store{dir.File("p.ini")};
    std::unique_ptr<CDovUziruzFormat> formats;
    CLocusManeger m;
    // Copied while the fixture is constructed, before SetUp points the global context at this
    // fixture's layer list. Putting it back in TearDown keeps a pointer to the destroyed list from
    // reaching a later test.
    AppContext saved = App();
    char oldCwd[4096] = {};

    void SetUp() override
    {
        ASSERT_NE(getcwd(oldCwd, sizeof oldCwd), nullptr);
        // A document without a path writes into the current folder, so that has to be the
        // temporary one.
        ASSERT_EQ(chdir(dir.Path().c_str()), 0);
        platform::SetProfile(&store);
        formats = std::make_unique<CDovUziruzFormat>();
        App().m_pLayerFormat = formats.get();
        App().m_iCADFileScale = 1;
        m.CreateMembers(true);
        m.m_strDocPath = dir.File("case.vtl");
        m.m_bShowArrows = 0;
    }
    void TearDown() override
    {
        App() = saved;
        // The layer list goes while the store is still the active profile, the reverse of the
        // order in SetUp.
        formats.reset();
        platform::SetProfile(nullptr);
        ASSERT_EQ(chdir(oldCwd), 0);
    }
    std::string Out() const { return dir.File("case.dxf"); }
    // One traced outline line per unit, and one axle line.
    static void Trace(CCenterBone& u, double y)
    {
        u.m_pOutBone->m_pTraceLines->AddLine({0, y}, {1, y});
        u.m_pAxleTrace->AddLine({0, y}, {0, y + 1});
    }
};

// Five records go in and one comes out. The axle line, the arrow and the steering arc belong to
// options that are off, and the zero length line is dropped, which leaves the outline line.
TEST_F(ResultDxfTest, SingleVehicleWithOptionsOff)
{
    Trace(*m.m_pCar, 0);
    m.m_pCar->m_pOutBone->m_pTraceLines->AddLine({5, 5}, {5, 5}); // zero length: left out
    m.m_pArrowLines->AddLine({0, 0}, {0, 1});
    m.m_pSteerArcs->AddArc({0, 0}, 3, 0, 359);
    ASSERT_TRUE(m.ExportResultDxf());
    EXPECT_TRUE(ui.messages.empty());
    const ResultFile f = Parse(Out());
    EXPECT_EQ(f.layers, With({"車両-1台目"}));
    ASSERT_EQ(f.entities.size(), 1u);
    EXPECT_EQ(f.entities[0].layer, "車両-1台目");
    // The list keeps the records, unit first.
    ASSERT_EQ(formats->GetCount(), 10);
    EXPECT_EQ(formats->GetHead().strLayer, "車両-1台目");
    // The unit takes index 0, so the fixed names start at 1: index 3 is the third of them and
    // index 4 the fourth.
    EXPECT_EQ((*formats)[3].strLayer, "進行方向");
    EXPECT_EQ((*formats)[4].nLineType, 3);
}

// The trailer is unit 2 and its slots hold a load, null and a load. The last number in a layer
// name is the slot index plus one, so the loads become 1 and 3 and no layer is made for 2.
TEST_F(ResultDxfTest, LoadLayersFollowTheirUnitAndKeepTheirSlotNumbers)
{
    CCenterBone* trailer = m.m_pCar->AddTrailer(6.0);
    ASSERT_NE(trailer, nullptr);
    trailer->AddLuggage()->m_pTraceLines->AddLine({0, 0}, {1, 0});
    trailer->m_luggage.push_back(nullptr); // an empty slot takes no number
    CLuggage* third = trailer->AddLuggage();
    third->m_nCadColor = 2;
    third->m_pTraceLines->AddLine({0, 0}, {2, 0});
    ASSERT_TRUE(m.ExportResultDxf());
    const ResultFile f = Parse(Out());
    EXPECT_EQ(f.layers, With({"車両-1台目", "車両-2台目", "積載物-2台目-1個目", "積載物-2台目-3個目"}));
    EXPECT_EQ(CountOn(f, "積載物-2台目-1個目"), 1);
    ASSERT_EQ(CountOn(f, "積載物-2台目-3個目"), 1);
    // The load in the last slot is drawn last, so its colour must be on the last entity.
    EXPECT_EQ(f.entities.back().colour, 2);
}

// With a scale of 1000, the point (1.5, -2) becomes (1500, -2000) and the radius 0.25 becomes 250,
// while the arc angles 10 and 20 stay as they are. The trace in memory must keep 1.5, or a second
// export would scale it again.
TEST_F(ResultDxfTest, CadUnitScalesCopiesOnly)
{
    App().m_iCADFileScale = 1000;
    m.m_pCar->m_pOutBone->m_pTraceLines->AddLine({1.5, -2}, {3, 4});
    m.m_pCar->m_pOutBone->m_pTraceArcs->AddArc({1.5, -2}, 0.25, 10, 20);
    ASSERT_TRUE(m.ExportResultDxf());
    const ResultFile f = Parse(Out());
    ASSERT_EQ(f.entities.size(), 2u);
    EXPECT_EQ(f.entities[0].values, (std::vector<double>{1500, -2000, 3000, 4000}));
    EXPECT_EQ(f.entities[1].values, (std::vector<double>{1500, -2000, 250, 10, 20}));
    EXPECT_NE(f.bytes.find("$EXTMAX\r\n 10\r\n0.841\r\n 20\r\n0.594\r\n"), std::string::npos);
    EXPECT_EQ(m.m_pCar->m_pOutBone->m_pTraceLines->GetHead().p1.x, 1.5);

    // A second export of the same result is the same file.
    std::string first = f.bytes;
    ui.answers.push_back(platform::Answer::Yes); // replace
    ASSERT_TRUE(m.ExportResultDxf());
    EXPECT_EQ(Parse(Out()).bytes, first);
}

// One display option. The pointer to member lets a single test body switch on a different flag for
// each case.
struct OptionCase {
    const char* name;
    int CLocusManeger::*flag;
    std::vector<std::string> layers; // layers that then get entities
};

const OptionCase kOptions[] = {
    {"SteerIncrements", &CLocusManeger::m_bShowSteerIncrements, {"ハンドル増分"}},
    {"RequiredWidth", &CLocusManeger::m_bCalcRequiredWidth, {"最大車両幅"}},
    {"Arrows", &CLocusManeger::m_bShowArrows, {"進行方向"}},
    {"Road", &CLocusManeger::m_bDxfWithRoad, {"走行路"}},
    {"RadiusCircles", &CLocusManeger::m_bDrawRadiusCircles,
     {"Rw最外車両半径", "Rc車両中心半径", "Rs最外車軸半径", "Ro車軸中心半径", "Ri最内車軸半径"}},
};

// Found by gtest through the argument's namespace, so a failing case prints its name instead of
// raw bytes.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

class ResultDxfOption : public ResultDxfTest, public ::testing::WithParamInterface<OptionCase> {};

// Fills the lists of all five options but sets one flag, so an entity that leaks from an option
// left off shows up as an extra layer.
TEST_P(ResultDxfOption, WritesItsListsOnItsLayers)
{
    const OptionCase& c = GetParam();
    m.m_pSteerArcs->AddArc({0, 0}, 1, 0, 359);
    m.m_pWidthArcs->AddArc({0, 0}, 2, 0, 359);
    m.m_pWidthArcs->AddArc({0, 0}, 0, 0, 359); // zero radius: left out
    m.m_pArrowLines->AddLine({0, 0}, {0, 1});
    m.m_pRoadLines->AddLine({0, 0}, {9, 0});
    m.m_pRoadArcs->AddArc({0, 9}, 9, 270, 360);
    for (CDArcList* l : {m.m_pRwCircles.get(), m.m_pRcCircles.get(), m.m_pRsCircles.get(), m.m_pRoCircles.get(),
                         m.m_pRiCircles.get()})
        l->AddArc({1, 1}, 5, 0, 359);
    // The dot binds tighter than the pointer to member operator, so this reads as m.*(c.flag).
    m.*c.flag = 1;
    ASSERT_TRUE(m.ExportResultDxf());
    const ResultFile f = Parse(Out());
    EXPECT_EQ(f.layers, With({"車両-1台目"}));
    std::vector<std::string> written;
    // Runs of entities on one layer collapse to one name. A layer that is taken up again later
    // would appear twice and fail the comparison.
    for (const Entity& e : f.entities)
        if (written.empty() || written.back() != e.layer) written.push_back(e.layer);
    EXPECT_EQ(written, c.layers);
    if (std::string(c.name) == "Road") {
        ASSERT_EQ(f.entities.size(), 2u);
        EXPECT_EQ(f.entities[0].type, "LINE");
        EXPECT_EQ(f.entities[1].type, "ARC");
    }
    for (const Entity& e : f.entities) {
        if (e.type == "ARC") {
            // Index 2 is the radius, after the centre's x and y. at() throws if the record has
            // fewer values, where plain indexing would read past the end.
            EXPECT_NE(e.values.at(2), 0.0) << e.layer; // zero radius left out
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Options, ResultDxfOption, ::testing::ValuesIn(kOptions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultDxfTest, AxleLinesOfThePoleTrailerPartAlwaysAndOthersOnRequest)
{
    ASSERT_TRUE(m.m_pCar->BuildPoleTrailer(6.0, 7.0));
    std::vector<CCenterBone*> units;
    m.m_pCar->CollectUnits(units);
    // The lengths 1, 2 and 3 keep these lines from being dropped as zero length.
    for (size_t i = 0; i < units.size(); ++i) units[i]->m_pAxleTrace->AddLine({0, 0}, {0, 1.0 + i});

    struct Row {
        int drawAxles;
        std::vector<int> axleLinesPerUnit;
    };
    // With the option off, the third unit alone gets its axle line; with it on, all three units
    // do.
    for (const Row& r : {Row{0, {0, 0, 1}}, Row{1, {1, 1, 1}}}) {
        m.m_bDrawAxleLines = r.drawAxles;
        // Without this, the second export would find the first one's file and ask about replacing
        // it, and no answer is queued.
        std::filesystem::remove(Out());
        ASSERT_TRUE(m.ExportResultDxf());
        const ResultFile f = Parse(Out());
        EXPECT_EQ(f.layers, With({"車両-1台目", "車両-2台目", "車両-3台目"}));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(CountOn(f, "車両-" + std::to_string(i + 1) + "台目"), r.axleLinesPerUnit[i])
                << "unit " << i + 1 << " axle lines " << r.drawAxles;
    }
}

// The colours 0 and 9 come out as 7, while 3 is kept. Axle lines are off, so each unit gives one
// entity and the index matches the unit.
TEST_F(ResultDxfTest, UnitColourOutsideTheTableIsSeven)
{
    CCenterBone* second = m.m_pCar->AddTrailer(6.0);
    CCenterBone* third = second->AddTrailer(6.0);
    const int colours[] = {0, 9, 3};
    CCenterBone* units[] = {m.m_pCar.get(), second, third};
    for (int i = 0; i < 3; ++i) {
        units[i]->m_nCadColor = colours[i];
        Trace(*units[i], i);
    }
    ASSERT_TRUE(m.ExportResultDxf());
    const ResultFile f = Parse(Out());
    ASSERT_EQ(f.entities.size(), 3u);
    EXPECT_EQ(f.entities[0].colour, 7);
    EXPECT_EQ(f.entities[1].colour, 7);
    EXPECT_EQ(f.entities[2].colour, 3);
}

// The message is a notice, not a refusal: the export still succeeds, under the default name in the
// current folder.
TEST_F(ResultDxfTest, UnsavedDocumentWritesTheDefaultName)
{
    m.m_strDocPath.clear();
    ASSERT_TRUE(m.ExportResultDxf());
    EXPECT_EQ(ui.messages, std::vector<std::string>{"変換元ファイル名がありません。先にこのファイルを保存し、名前を決めてください"});
    EXPECT_TRUE(platform::IsRegularFile(dir.File("Vantrel.dxf")));
}

TEST_F(ResultDxfTest, CancelledOutputKeepsFileAndLayerList)
{
    ASSERT_TRUE(platform::AtomicWriteFile(Out(), "old"));
    // Two answers are used up in order: No to replacing the existing file, then no name from the
    // save dialog.
    ui.answers.push_back(platform::Answer::No);
    ui.saveFiles.push_back(std::nullopt);
    EXPECT_FALSE(m.ExportResultDxf());
    EXPECT_EQ(ui.messages.back(), "このファイルの出力を中止しました");
    // The list must still hold its three records headed by CAR, not the unit and fixed layers that
    // a finished export leaves in it.
    EXPECT_EQ(formats->GetCount(), 3);
    EXPECT_EQ(formats->GetHead().strLayer, "CAR");
}

TEST_F(ResultDxfTest, WriteFailureIsReportedAndLeavesNoPartialFile)
{
    for (int i = 0; i < 2000; ++i) Trace(*m.m_pCar, i);
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
    // without special rights.
    small.rlim_cur = 4096; // the file cannot grow past this, as on a full disk
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = m.ExportResultDxf();
    // The limit and the signal are put back before the checks, so that nothing after the export
    // runs under them.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"出力に失敗しました"});
    int files = 0;
    // Anything but the profile file counts, so a leftover temporary file is caught as well as a
    // partial DXF.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        files += e.path().filename() != "p.ini";
    EXPECT_EQ(files, 0);
    EXPECT_EQ(formats->GetHead().strLayer, "CAR"); // the road export keeps its layer
}

TEST_F(ResultDxfTest, FolderInTheWayIsReported)
{
    // A folder with the output's name cannot be replaced by a file, so even after the answer Yes
    // the export has to fail with a message.
    ASSERT_TRUE(std::filesystem::create_directory(Out()));
    ui.answers.push_back(platform::Answer::Yes);
    EXPECT_FALSE(m.ExportResultDxf());
    EXPECT_EQ(ui.messages.back(), "出力に失敗しました");
    EXPECT_EQ(formats->GetHead().strLayer, "CAR");
}

} // namespace
