// Loading, recording and keeping the background drawing in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/app_context.h"
#include "model/locus_maneger.h"
#include "model/out_bone.h"
#include "model/center_bone.h"
#include "picture_call_log.h"
#include "platform/files.h"
#include "platform/user_services.h"

namespace {

// The macro is turned into a std::string first, so that + joins text instead of needing two string
// literals.
const std::string kDir = std::string(VANTREL_TEST_DATA) + "/pictures/";
const std::string kMmFile = kDir + "background_mm.dxf";
const std::string kNoLayerFile = kDir + "no_layer_table.dxf";

// Gives each test its own manager and scripted user services: openFiles supplies the file dialog's
// answers and messages collects what the user would be told. The CAD scale lives in App(), outside
// the fixture, so its old value is kept and put back; otherwise one test's scale would change the
// lengths another test loads.
class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedScale = App().m_iCADFileScale;
        m = std::make_unique<CLocusManeger>();
        m->CreateMembers(true);
    }
    void TearDown() override { App().m_iCADFileScale = savedScale; }

    // A road picture must exist before a background can be loaded.
    void WithRoadPicture() { ASSERT_TRUE(m->MakeRoadMetafile()); }

    int savedScale = 1;
    std::unique_ptr<CLocusManeger> m;
    platform::ScopedScriptedServices services;
};

// Without a road picture both ways of loading are refused with the same message, even though the
// file itself is good. The answer queue is emptied after each round, so one left unused cannot
// serve the next.
TEST_F(BackgroundTest, RefusedBeforeAnyTurningCondition)
{
    m->m_strBackDxfPath = kMmFile;
    for (bool ask : {true, false}) {
        services.openFiles.push_back(kMmFile);
        EXPECT_FALSE(m->LoadBackgroundDxf(ask));
        services.openFiles.clear();
    }
    EXPECT_EQ(services.messages,
              (std::vector<std::string>{"先に旋回条件を決定して下さい", "先に旋回条件を決定して下さい"}));
    EXPECT_EQ(m->m_strBackDxfPath, kMmFile) << "nothing changes";
    EXPECT_EQ(m->m_bBackLoaded, 0);
    EXPECT_TRUE(m->m_pBackLines->empty());
}

TEST_F(BackgroundTest, DrawingUnitsBecomeMetres)
{
    WithRoadPicture();
    // Lengths are divided by the scale: the arc's radius of 1500 drawing units is 1.5 at scale
    // 1000 and stays 1500 at scale 1. Angles are not scaled.
    struct Case { int scale; double lineEnd; CDArc arc; };
    const Case cases[] = {
        {1000, 1.0, CDArc(CDPoint(2, 3), CDPoint(0, 90), 1.5)},
        {1, 1000.0, CDArc(CDPoint(2000, 3000), CDPoint(0, 90), 1500)},
    };
    for (const Case& c : cases) {
        App().m_iCADFileScale = c.scale;
        services.openFiles.push_back(kMmFile);
        ASSERT_TRUE(m->LoadBackgroundDxf(true));
        EXPECT_EQ(m->m_bBackLoaded, 1);
        EXPECT_EQ(m->m_strBackDxfPath, kMmFile);
        ASSERT_EQ(m->m_pBackLines->size(), 1u) << "a new load replaces the lists";
        ASSERT_EQ(m->m_pBackArcs->size(), 2u) << "the arc and the circle; texts are not kept";
        EXPECT_EQ(m->m_pBackLines->GetHead().p2, CDPoint(c.lineEnd, 0));
        const CDArc& arc = m->m_pBackArcs->GetHead();
        EXPECT_DOUBLE_EQ(arc.ptCenter.x, c.arc.ptCenter.x);
        EXPECT_DOUBLE_EQ(arc.ptCenter.y, c.arc.ptCenter.y);
        EXPECT_DOUBLE_EQ(arc.dRadius, c.arc.dRadius);
        EXPECT_EQ(arc.ptAngles, c.arc.ptAngles);
    }
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(BackgroundTest, PictureIsGreyInPictureUnitsFromTheOrigin)
{
    WithRoadPicture();
    App().m_iCADFileScale = 1000;
    services.openFiles.push_back(kMmFile);
    ASSERT_TRUE(m->LoadBackgroundDxf(true));
    // A fixed origin makes the expected coordinates independent of where the road picture put it.
    m->m_ptOrigin = CDPoint(0, 0);
    ASSERT_TRUE(m->MakeBackgroundMetafile());
    EXPECT_EQ(m->m_bBackMetafile, 1);
    ASSERT_TRUE(m->m_hBackMetafile);
    // One metre is 10 picture units. The arc at (2, 3) with radius 1.5 gets centre (20, 30) and
    // radius 15, hence the box 5 45 35 15, start (35, 30) and end (20, 45). The settings and the
    // grey pen come before the figures, and a black pen is selected at the end.
    EXPECT_EQ(PictureCallLog::Of(*m->m_hBackMetafile),
              (std::vector<std::string>{"TextAlign 8", "BkMode 1", "Brush hollow", "Pen 0 0 C0C0C0",
                                        "MoveTo 0 0", "LineTo 10 0", "Arc 5 45 35 15 35 30 20 45",
                                        "Ellipse -15 -15 -5 -25", "Pen 0 0 000000"}));
}

TEST_F(BackgroundTest, NoPictureWithoutALoadedBackground)
{
    WithRoadPicture();
    // A road picture alone is not enough; the refusal leaves neither a picture nor its flag
    // behind.
    EXPECT_FALSE(m->MakeBackgroundMetafile());
    EXPECT_FALSE(m->m_hBackMetafile);
    EXPECT_EQ(m->m_bBackMetafile, 0);
}

// Not loaded -> loaded -> pictured; the clear command forgets the file, so
// nothing brings the background back without a new choice.
TEST_F(BackgroundTest, ClearedBackgroundStaysAway)
{
    WithRoadPicture();
    m->m_strBackDxfPath = kMmFile;
    ASSERT_TRUE(m->LoadBackgroundDxf(false));
    ASSERT_TRUE(m->MakeBackgroundMetafile());
    m->m_bBackLoaded = 0; // the document's clear command
    m->ClearBackground();
    EXPECT_TRUE(m->m_strBackDxfPath.empty());
    EXPECT_FALSE(m->MakeBackgroundMetafile());
    // The path is now empty, so loading without a dialog has no file to try and returns false
    // without a message.
    EXPECT_FALSE(m->LoadBackgroundDxf(false));
    EXPECT_EQ(m->m_bBackLoaded, 0);
    EXPECT_TRUE(services.messages.empty());
}

// One way a load can fail. With ask true, chosen is the dialog's answer, and an empty optional
// means the user cancelled; with ask false, storedPath is what gets loaded.
struct FailureCase {
    const char* name;
    bool ask;
    std::optional<std::string> chosen; // the file dialog's answer
    std::string storedPath;            // the document's path, without a dialog
    std::vector<std::string> messages;
    std::string pathAfter;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class BackgroundFailure : public BackgroundTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(BackgroundFailure, LeavesTheBackgroundNotLoaded)
{
    const FailureCase& c = GetParam();
    WithRoadPicture();
    // A background loaded earlier: a failed new load leaves it not loaded.
    m->m_bBackLoaded = 1;
    // A recognisable line stands in the list beforehand, so the test can tell lists that were kept
    // from lists that were emptied or refilled.
    m->m_pBackLines->AddLine(CDPoint(1, 2), CDPoint(3, 4));
    m->m_strBackDxfPath = c.storedPath;
    // An answer is queued only when a dialog is expected.
    if (c.ask)
        services.openFiles.push_back(c.chosen);
    EXPECT_FALSE(m->LoadBackgroundDxf(c.ask));
    EXPECT_EQ(services.messages, c.messages);
    EXPECT_EQ(m->m_bBackLoaded, 0);
    EXPECT_EQ(m->m_strBackDxfPath, c.pathAfter);
    ASSERT_EQ(m->m_pBackLines->size(), 1u) << "the lists keep what they held";
    // The list still holds a line, yet no picture is made, because the background no longer counts
    // as loaded.
    EXPECT_FALSE(m->MakeBackgroundMetafile());
}

// Cancelling the dialog also forgets the stored path, while a chosen file that fails remains as
// the path. A stored path that is missing, a folder or a device is passed over silently, but one
// that opens without a layer table is reported in both modes. /dev/zero never ends, so reading it
// to the end would never return. The names serve as test names and must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackgroundFailure,
    ::testing::Values(
        FailureCase{"DialogCancelled", true, std::nullopt, kMmFile, {}, ""},
        FailureCase{"ChosenFileMissing", true, kDir + "gone.dxf", "", {"ファイルオープンに失敗しました"},
                    kDir + "gone.dxf"},
        FailureCase{"ChosenFolder", true, kDir, "", {"ファイルオープンに失敗しました"}, kDir},
        FailureCase{"ChosenWithoutLayerTable", true, kNoLayerFile, "", {"無効なDXFファイルです"}, kNoLayerFile},
        // A document's background that was deleted since: skipped without a message.
        FailureCase{"StoredFileMissing", false, std::nullopt, kDir + "gone.dxf", {}, kDir + "gone.dxf"},
        FailureCase{"StoredPathIsAFolder", false, std::nullopt, kDir, {}, kDir},
        FailureCase{"StoredPathIsADevice", false, std::nullopt, "/dev/zero", {}, "/dev/zero"},
        FailureCase{"StoredWithoutLayerTable", false, std::nullopt, kNoLayerFile, {"無効なDXFファイルです"},
                    kNoLayerFile},
        FailureCase{"NoStoredPath", false, std::nullopt, "", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The background picture is recorded relative to the drawing origin; a new road
// picture that moves the origin records it again so it stays under the road.
TEST_F(BackgroundTest, StaysInPlaceWhenTheRoadMovesTheOrigin)
{
    App().m_iCADFileScale = 1000;
    WithRoadPicture();
    services.openFiles.push_back(kMmFile);
    ASSERT_TRUE(m->LoadBackgroundDxf(true));
    ASSERT_TRUE(m->MakeBackgroundMetafile());

    // Four settings calls come first in the record, so entries 4 and 5 are the MoveTo and LineTo
    // of the first line. The record must hold at least six entries.
    auto firstLine = [&] {
        const auto calls = PictureCallLog::Of(*m->m_hBackMetafile);
        return std::vector<std::string>(calls.begin() + 4, calls.begin() + 6);
    };
    // The origin is subtracted in picture units, where the line's end at 1 m is 10. It is read
    // anew on each call, so the expectation follows the origin as the road moves.
    auto expectedLine = [&] {
        // The line (0, 0)-(1, 0) m in picture units from the current origin.
        const CDPoint o = m->m_ptOrigin;
        return std::vector<std::string>{
            "MoveTo " + std::to_string(platform::ToDevice(-o.x)) + " " + std::to_string(platform::ToDevice(-o.y)),
            "LineTo " + std::to_string(platform::ToDevice(10 - o.x)) + " " +
                std::to_string(platform::ToDevice(-o.y))};
    };
    EXPECT_EQ(firstLine(), expectedLine());

    struct Move { CDPoint newStart; bool originMoves; };
    // The second move repeats the first start point, so the origin stays where it is; the third
    // moves it again. The background must match the current origin in all three cases.
    const Move moves[] = {{CDPoint(-300, -250), true}, {CDPoint(-300, -250), false}, {CDPoint(400, 500), true}};
    for (const Move& mv : moves) {
        // Taken before the road picture is made again, since that is the step that can change the
        // origin.
        const CDPoint before = m->m_ptOrigin;
        (*m->m_pRoadPoints)[0]->m_pt = mv.newStart;
        ASSERT_TRUE(m->MakeRoadMetafile());
        EXPECT_EQ(m->m_ptOrigin != before, mv.originMoves);
        EXPECT_EQ(firstLine(), expectedLine());
    }

    // A cleared background is not recorded again.
    m->m_bBackLoaded = 0;
    m->ClearBackground();
    // Clearing leaves the old picture object readable, so its calls are noted now. Moving the road
    // to a new start afterwards must leave them unchanged.
    const auto cleared = PictureCallLog::Of(*m->m_hBackMetafile);
    (*m->m_pRoadPoints)[0]->m_pt = CDPoint(-900, -900);
    ASSERT_TRUE(m->MakeRoadMetafile());
    EXPECT_EQ(PictureCallLog::Of(*m->m_hBackMetafile), cleared);
}

} // namespace
