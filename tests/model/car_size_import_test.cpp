// The vehicle-outline import and the copies between a unit and its edit buffer.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/app_context.h"
#include "model/car_size_data.h"
#include "model/center_bone.h"
#include "model/out_bone.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

namespace {

// A drawing with a layer table; numbers keep every digit.
struct Drawing {
    std::string entities;
    // 17 significant digits bring a double back unchanged, so exact comparisons of imported points
    // hold. Returning *this lets calls chain on a temporary; a table entry copies the drawing
    // before that temporary ends.
    Drawing& Line(const char* layer, double x1, double y1, double x2, double y2)
    {
        entities += platform::Format("  0\nLINE\n  8\n%s\n 10\n%.17g\n 20\n%.17g\n 11\n%.17g\n 21\n%.17g\n", layer, x1,
                                     y1, x2, y2);
        return *this;
    }
    Drawing& Circle(const char* layer, double x, double y, double r)
    {
        entities += platform::Format("  0\nCIRCLE\n  8\n%s\n 10\n%.17g\n 20\n%.17g\n 40\n%.17g\n", layer, x, y, r);
        return *this;
    }
    // The TABLES section is written either way; withLayers false leaves it empty, which the
    // importer must refuse as not being a DXF. The table declares layer 0 alone although the
    // drawings also use JIKU, so the import must not depend on the axle's layer being declared.
    std::string Text(bool withLayers = true) const
    {
        std::string s = "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n";
        if (withLayers) s += "  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\n0\n 70\n0\n  0\nENDTAB\n";
        s += "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n" + entities + "  0\nENDSEC\n  0\nEOF\n";
        return s;
    }
};

class FakeExtension : public IExtensionHook {
public:
    std::string next;
    int asked = 0;
    std::string GetVehicleDxfFileName() override
    {
        ++asked;
        return next;
    }
};

class CarSizeImportTest : public ::testing::Test {
protected:
    platform::TempDir dir;
    platform::ScopedScriptedServices ui;
    FakeExtension ext;
    // Copied while the fixture is constructed, before SetUp changes the context. TearDown has to
    // write it back, or the shared App() would keep a pointer to ext after the fixture is gone.
    AppContext saved = App();
    CCarSizeData d;
    bool imported = false; // what the last ImportDxf answered

    void SetUp() override
    {
        App().m_pExtension = &ext;
        App().m_iCADFileScale = 1000; // never applied to vehicle outlines
        d.m_dTrack = 1.9;
        d.m_dWheelbase = 5.0;
        d.m_dFrontOverhang = d.m_dRearOverhang = d.m_dLeftOverhang = d.m_dRightOverhang = 0.3;
        // No drawing below has its coupling at 0.7, so an offset left over from here cannot pass
        // for an imported one.
        d.m_ptCouplingOffset = CDPoint(0.0, 0.7);
        d.m_nIndex = 1;
    }
    void TearDown() override { App() = saved; }

    // No text means a path with no file behind it. The ASSERT leaves just this helper, so after a
    // failed write imported would still hold the earlier answer.
    void Import(const std::optional<std::string>& text)
    {
        if (text) {
            ext.next = dir.File("car.dxf");
            ASSERT_TRUE(platform::AtomicWriteFile(ext.next, *text));
        } else {
            ext.next = dir.File("missing.dxf");
        }
        imported = d.ImportDxf();
    }
};

struct GoodCase {
    const char* name;
    Drawing drawing;
    double wheelbase;
    CDPoint coupling;
    std::vector<CDLine> lines; // unit frame
    size_t arcs;
    CDRect extents;
};

// The lower axle end becomes the origin and the axle length the wheelbase. In the second row the
// axle runs from (2, 8) to (2, 3), so points shift by (-2, -3): (1, 1) becomes (-1, -2) and the
// wheelbase is 5. The axle is left out of the lines but counts in the extents, hence their top at
// 5. The slanted axle gives sqrt(9 + 16) = 5 and the shape is not rotated. The layer name matches
// in upper and lower case.
const GoodCase kGood[] = {
    {"AxleAndCouplingOnJiku",
     Drawing().Line("JIKU", 0, 0, 0, 5).Circle("JIKU", 0, -1, 0.3).Line("0", -1, -2, 1, -2).Line("0", 1, -2, 1, 6)
         .Circle("0", 0, 3, 0.5),
     5.0, {0, -1}, {CDLine({-1, -2}, {1, -2}), CDLine({1, -2}, {1, 6})}, 1, CDRect(-1, -2, 1, 6)},
    {"AxleDrawnFrontToRearAndOffset", Drawing().Line("0", 1, 1, 3, 1).Line("jiku", 2, 8, 2, 3), 5.0, {0, 0},
     {CDLine({-1, -2}, {1, -2})}, 0, CDRect(-1, -2, 1, 5)},
    {"SecondEqualLineStaysInTheShape", Drawing().Line("JIKU", 0, 0, 0, 4).Line("0", 0, 4, 0, 0), 4.0, {0, 0},
     {CDLine({0, 4}, {0, 0})}, 0, CDRect(0, 0, 0, 4)},
    {"SlantedAxleIsNotTurned", Drawing().Line("JIKU", 0, 0, 3, 4).Line("0", -1, 0, 1, 0), 5.0, {0, 0},
     {CDLine({-1, 0}, {1, 0})}, 0, CDRect(-1, 0, 3, 4)},
    {"AxleOfExactlyHundred", Drawing().Line("JIKU", 0, 0, 0, 100), 100.0, {0, 0}, {}, 0, CDRect(0, 0, 0, 100)},
};

void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }

class CarSizeImportGood : public CarSizeImportTest, public ::testing::WithParamInterface<GoodCase> {};

TEST_P(CarSizeImportGood, TakesTheShapeInTheUnitFrame)
{
    const GoodCase& c = GetParam();
    Import(c.drawing.Text());
    EXPECT_TRUE(imported);
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(d.m_bImported, 1);
    EXPECT_DOUBLE_EQ(d.m_dImportWheelbase, c.wheelbase);
    EXPECT_DOUBLE_EQ(d.m_dWheelbase, c.wheelbase);
    // The built track of 1.9 and overhangs of 0.3 no longer count: the length is the wheelbase
    // alone and the width is zero.
    EXPECT_DOUBLE_EQ(d.GetLength(), c.wheelbase);
    EXPECT_EQ(d.GetWidth(), 0.0);
    EXPECT_EQ(d.m_ptImportCoupling, c.coupling);
    EXPECT_EQ(d.m_ptCouplingOffset, c.coupling);
    EXPECT_EQ(d.m_pImportLines->Items(), c.lines);
    EXPECT_EQ(d.m_pImportArcs->size(), c.arcs);
    EXPECT_EQ(d.m_pImportRect->pt1, c.extents.pt1);
    EXPECT_EQ(d.m_pImportRect->pt2, c.extents.pt2);

    // Clearing goes back to the built outline and keeps what the import set.
    d.ClearImport();
    EXPECT_EQ(d.m_bImported, 0);
    EXPECT_TRUE(d.m_pImportLines->IsEmpty());
    // ClearImport does not bring the earlier 1.9 back, so the built outline has no track until one
    // is set again.
    EXPECT_EQ(d.m_dTrack, 0.0);
    EXPECT_DOUBLE_EQ(d.m_dWheelbase, c.wheelbase);
    EXPECT_EQ(d.m_ptCouplingOffset, c.coupling);
}

INSTANTIATE_TEST_SUITE_P(Drawings, CarSizeImportGood, ::testing::ValuesIn(kGood),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
    const char* name;
    std::optional<std::string> text; // nullopt: no such file
    const char* message;
};

// An axle of exactly 100 passes in the good cases while 101 is refused here. A zero-length axle
// gets the same scale message, and a line on layer 0 does not count as an axle.
const BadCase kBad[] = {
    {"Missing", std::nullopt, kImportOpenFailedMessage},
    {"NoLayerTable", Drawing().Line("JIKU", 0, 0, 0, 5).Text(false), kImportNotDxfMessage},
    {"NoAxle", Drawing().Line("0", 0, 0, 0, 5).Text(), kImportNoAxleMessage},
    {"AxleLongerThanHundred", Drawing().Line("JIKU", 0, 0, 0, 101).Text(), kImportScaleMessage},
    {"MillimetreDrawing", Drawing().Line("JIKU", 0, 0, 0, 5000).Text(), kImportScaleMessage},
    {"AxleWithoutLength", Drawing().Line("JIKU", 1, 1, 1, 1).Text(), kImportScaleMessage},
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class CarSizeImportBad : public CarSizeImportTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(CarSizeImportBad, LeavesTheBufferAsItWas)
{
    const BadCase& c = GetParam();
    // First a good import, then the bad file: the good shape stays.
    Import(Drawing().Line("JIKU", 0, 0, 0, 6).Circle("JIKU", 0, 1, 0.2).Line("0", -1, 0, 1, 0).Text());
    ASSERT_EQ(d.m_bImported, 1);
    Import(c.text);
    // Exactly one message in total, so the good import before it must have been silent.
    EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
    // The answer says it failed, though the flag still tells of the first import.
    EXPECT_FALSE(imported);
    EXPECT_EQ(d.m_bImported, 1);
    EXPECT_EQ(d.m_dImportWheelbase, 6.0);
    EXPECT_EQ(d.m_dWheelbase, 6.0);
    EXPECT_EQ(d.m_ptImportCoupling, CDPoint(0, 1));
    EXPECT_EQ(d.m_pImportLines->Items(), std::vector<CDLine>{CDLine({-1, 0}, {1, 0})});
    EXPECT_EQ(d.m_pImportRect->pt2, CDPoint(1, 6));

    // And without an earlier import the built values stay.
    d.ClearImport();
    // The good import left the track at zero and the wheelbase at 6.0, so distinct built values
    // are set before the second failure.
    d.m_dTrack = 2.0;
    d.m_dWheelbase = 4.0;
    ui.messages.clear();
    Import(c.text);
    EXPECT_EQ(d.m_bImported, 0);
    EXPECT_EQ(d.m_dTrack, 2.0);
    EXPECT_EQ(d.m_dWheelbase, 4.0);
}

INSTANTIATE_TEST_SUITE_P(Drawings, CarSizeImportBad, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarSizeImportTest, NoFileNameOrPoleTractorChangesNothing)
{
    ext.next.clear(); // cancelled
    EXPECT_FALSE(d.ImportDxf());
    EXPECT_EQ(ext.asked, 1);
    App().m_pExtension = nullptr; // no extension library
    d.ImportDxf();
    EXPECT_TRUE(ui.messages.empty());

    App().m_pExtension = &ext;
    d.m_bInPoleChain = 1;
    // Index 0 in a pole chain is the tractor, which is refused before the extension is asked: the
    // count stays at 1 and the buffer keeps its track of 1.9.
    d.m_nIndex = 0;
    EXPECT_FALSE(d.ImportDxf());
    EXPECT_EQ(ext.asked, 1); // not even asked
    EXPECT_EQ(ui.messages, std::vector<std::string>{kPoleTractorImportMessage});
    EXPECT_EQ(d.m_bImported, 0);
    EXPECT_EQ(d.m_dTrack, 1.9);
}

// ---- the unit and its buffer ----

TEST(CarSizeEditBuffer, OkCopiesBackAndCancelDropsTheEdit)
{
    CCenterBone unit;
    unit.CreateMembers(true);
    unit.m_nCadColor = 3;
    unit.m_ptCouplingOffset = CDPoint(0, 0.5);
    COutBone& out = *unit.m_pOutBone;

    struct Row {
        int result;
        bool kept;
    };
    // Result 2 is Cancel and 1 is OK. Cancel has to come first: an accepted edit stays in the
    // unit, and the checks after Cancel expect the original 1.9, 5.0 and 3.
    for (const Row r : {Row{2, false}, Row{1, true}}) {
        CCarSizeData* d = out.CreateEditPage();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_pOutBone, &out);
        // The buffer points at the unit's own loads, not at a copy, so a change made through this
        // pointer reaches the unit without waiting for OK.
        EXPECT_EQ(d->m_pLuggage, &unit.m_luggage);
        EXPECT_EQ(d->m_dTrack, out.m_dTrack);
        EXPECT_EQ(d->m_dWheelbase, unit.m_dWheelbase);
        EXPECT_DOUBLE_EQ(d->m_dLength, unit.m_dWheelbase + out.m_dFrontOverhang + out.m_dRearOverhang);
        EXPECT_EQ(d->m_nCadColor, 3);
        d->m_dTrack = 2.4;
        d->m_dWheelbase = 6.0;
        d->m_nCadColor = 5;
        out.CloseEditPage(r.result);
        EXPECT_EQ(out.m_pSizeData, nullptr);
        EXPECT_EQ(out.m_dTrack, r.kept ? 2.4 : 1.9);
        EXPECT_EQ(unit.m_dWheelbase, r.kept ? 6.0 : 5.0);
        EXPECT_EQ(unit.m_nCadColor, r.kept ? 5 : 3);
    }
    // The front axle lies at the wheelbase along y, so 6.0 shows that OK rebuilds the outline
    // besides copying the numbers.
    EXPECT_EQ(out.m_pFrontAxle->p1.y, 6.0); // rebuilt on OK
}

TEST(CarSizeEditBuffer, ImportedShapeGoesToTheUnitAndComesBack)
{
    CCenterBone unit;
    unit.CreateMembers(true);
    COutBone& out = *unit.m_pOutBone;
    CCarSizeData* d = out.CreateEditPage();
    // Fills the buffer by hand, with no file involved. OK must carry the flag, wheelbase, lines,
    // arcs and rectangle over together, because the next buffer is filled from the unit.
    d->m_bImported = 1;
    d->m_dImportWheelbase = 7.5;
    d->m_dWheelbase = 7.5;
    d->m_pImportLines->AddLine({-1, 0}, {1, 0});
    d->m_pImportArcs->AddArc({0, 0}, 1, 0, 360);
    *d->m_pImportRect = CDRect(-1, -1, 1, 7.5);
    out.CloseEditPage(1);
    EXPECT_EQ(out.m_bImported, 1);
    EXPECT_EQ(unit.m_dWheelbase, 7.5);
    EXPECT_EQ(out.m_pImportLines->size(), 1u);
    EXPECT_EQ(out.m_pImportArcs->size(), 1u);
    EXPECT_EQ(out.m_pImportRect->pt2, CDPoint(1, 7.5));

    d = out.CreateEditPage();
    EXPECT_EQ(d->m_bImported, 1);
    EXPECT_EQ(d->m_dImportWheelbase, 7.5);
    EXPECT_EQ(d->m_pImportLines->size(), 1u);
    // This clears the buffer; the unit loses its shape when the page closes with OK. Its rectangle
    // then reads (100, 100) in the second corner, not zero.
    d->ClearImport();
    out.CloseEditPage(1);
    EXPECT_EQ(out.m_bImported, 0);
    EXPECT_TRUE(out.m_pImportLines->IsEmpty());
    EXPECT_EQ(out.m_pImportRect->pt2, CDPoint(100, 100));
}

TEST(CarSizeEditBuffer, PoleTractorPivotFollowsTheRearOverhangAndBadWheelbaseIsRefused)
{
    CCenterBone unit;
    unit.CreateMembers(true);
    ASSERT_TRUE(unit.BuildPoleTrailer(6.0, 7.0));
    CCarSizeData* d = unit.m_pOutBone->CreateEditPage();
    d->m_dRearOverhang = 2.75;
    // One OK has two results: the rear overhang of 2.75 is taken and moves the pivot to (0,
    // -2.75), while the zero wheelbase is skipped and the unit keeps 5.0.
    d->m_dWheelbase = 0.0; // no unit runs with it
    unit.m_pOutBone->CloseEditPage(1);
    EXPECT_EQ(unit.m_ptPolePivotOffset, CDPoint(0, -2.75));
    EXPECT_EQ(unit.m_dWheelbase, 5.0);
}

TEST(CarSizeEditBuffer, ColourChoice)
{
    platform::ScopedScriptedServices ui;
    CCarSizeData d;
    d.m_crColor = platform::MakeRGB(1, 2, 3);
    d.m_nCadColor = 7;
    // A queued nullopt plays a cancelled dialog, after which both the colour and the CAD number
    // must stay as they were.
    ui.colors.push_back(std::nullopt);
    EXPECT_FALSE(d.PickColor());
    EXPECT_EQ(d.m_crColor, platform::MakeRGB(1, 2, 3));
    EXPECT_EQ(d.m_nCadColor, 7);
    ui.colors.push_back(platform::MakeRGB(255, 0, 0));
    EXPECT_TRUE(d.PickColor());
    EXPECT_EQ(d.m_crColor, platform::MakeRGB(255, 0, 0));
    EXPECT_EQ(d.m_nCadColor, 1); // red
}

} // namespace
