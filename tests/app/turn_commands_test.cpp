// F5 and F6 end to end on a new document: the real sheets and pages, driven
// by a script instead of a user, then the document's recomputation.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSlider>
#include <functional>

#include "app/case_bridge.h"
#include "app/combination_page.h"
#include "app/condition_sheet_runner.h"
#include "app/drawing_page.h"
#include "app/my_pro_sheet.h"
#include "app/road_page.h"
#include "app/simple_turn_page.h"
#include "app/vantrel_app.h"
#include "app/vantrel_doc.h"
#include "app/vantrel_view.h"
#include "model/app_context.h"
#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "platform/user_services.h"
#include "qt_env.h"

namespace {

// Runs the simple-turn and continuous-turn commands of a document while a script operates the
// condition sheet, then checks the case they leave behind. A test passes Script a function that
// turns pages, edits controls and presses OK or Cancel; the command then returns and the test
// looks at the mode, the vehicle, the computed state and the pictures. The fixture notes the
// number of sheets, their captions and their first pages. The application context is shared
// between tests, so a copy is taken when the fixture is built and put back at the end.
class TurnCommands : public ::testing::Test {
protected:
    platform::ScopedScriptedServices ui;
    CVantrelDoc doc;
    AppContext saved = App();
    int sheets = 0;
    std::vector<std::string> captions;
    std::vector<int> startPages;

    void SetUp() override
    {
        ASSERT_TRUE(doc.OnNewDocument("Vantre1"));
        // The sheets open on the page stored here, so it is zeroed to keep an earlier test from
        // deciding the start page.
        App().m_nLastCondPage = 0;
    }
    void TearDown() override
    {
        // The installed driver captures this fixture; left in place, a sheet opened later would
        // call into a destroyed object.
        SetConditionSheetDriver(nullptr);
        App() = saved;
    }
    CLocusManeger& M() { return *doc.Manager(); }
    // Every sheet that opens is handed to script.
    void Script(std::function<void(CMyProSheet&)> script)
    {
        // The script is captured by value because the driver is called after this function has
        // returned.
        SetConditionSheetDriver([this, script](CMyProSheet& s) {
            ++sheets;
            captions.push_back(s.windowTitle().toStdString());
            // Read before the script runs, which may turn to another page.
            startPages.push_back(s.GetActiveIndex());
            script(s);
        });
    }
    // Gives null when page i is not of type P, so a test can check the kind of page as well as
    // reach it.
    template <class P> static P* Page(CMyProSheet& s, int i) { return dynamic_cast<P*>(s.GetPage(i)); }
};

TEST_F(TurnCommands, SimpleTurnWithASemiTrailerAndAStopAndSteerStart)
{
    // A failed ASSERT in here leaves just the lambda, not the test; the checks after the command
    // still run.
    Script([](CMyProSheet& s) {
        Page<CPgSetCarAry>(s, 0)->OnPattern(PATTERN_SEMI_TRAILER);
        ASSERT_TRUE(s.SetActivePage(1));
        auto* turn = Page<CPgSetSingleLocus>(s, 1);
        ASSERT_NE(turn, nullptr);
        turn->ControlAs<QLineEdit>(IDC_ST_RADIUS)->setText("15");
        // Setting the text from code does not emit this signal, which Qt sends when the user
        // finishes editing, so it is sent by hand.
        emit turn->ControlAs<QLineEdit>(IDC_ST_RADIUS)->editingFinished();
        auto* start = turn->ControlAs<QComboBox>(IDC_ST_START_METHOD);
        start->setCurrentIndex(1);
        // Likewise, activated is emitted for a user's choice and not for setCurrentIndex.
        emit start->activated(1);
        ASSERT_TRUE(s.SetActivePage(2));
        Page<CPgSetDrawingCondition>(s, 2)->TraceSlider()->setValue(200);
        ASSERT_TRUE(s.Press(SheetButton::Ok));
    });
    doc.OnCommand(ID_SIMPLE_TURN);
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(captions, std::vector<std::string>{"単純旋回の条件設定"});
    // The streamed part is evaluated only if the check fails, and then there is a first message to
    // print.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(M().m_nLocusMode, LOCUS_SIMPLE_TURN);
    EXPECT_EQ(M().m_nStartMethod, 1);
    EXPECT_NEAR(M().m_dRadius, 15.0, 1e-9);
    EXPECT_EQ(M().m_pCar->CountUnits(), 2);
    EXPECT_TRUE(casebridge::IsComputed(M()));
    EXPECT_NE(casebridge::RoadPicture(M()), nullptr);
    EXPECT_NE(casebridge::LocusPicture(M()), nullptr);
    EXPECT_FALSE(M().m_pTurnPath->empty());
    // The trailer was driven: it left a trace of its own.
    ASSERT_NE(M().m_pCar->GetNext(), nullptr);
    EXPECT_FALSE(M().m_pCar->GetNext()->m_pAxleTrace->empty());
    EXPECT_EQ(TheApp().m_iTraceWeight, 200);
    // OK was pressed on page 2, and that page is remembered for the next sheet.
    EXPECT_EQ(App().m_nLastCondPage, 2);
}

// The view of the document shows the swept path once F5 was confirmed.
TEST_F(TurnCommands, ConfirmedSheetIsDrawnInTheView)
{
    CVantrelView view(&doc);
    view.resize(500, 400);
    // Counts the pixels that differ from the one at (1, 1), which is taken as bare paper. The
    // viewport is drawn afresh at each call, so the same lambda serves before and after the
    // command.
    auto inkIn = [&view] {
        const QImage img = view.viewport()->grab().toImage();
        const QRgb paper = img.pixel(1, 1);
        int ink = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) ink += img.pixel(x, y) != paper;
        return ink;
    };
    const int before = inkIn();
    Script([](CMyProSheet& s) { ASSERT_TRUE(s.Press(SheetButton::Ok)); });
    doc.OnCommand(ID_SIMPLE_TURN);
    ASSERT_TRUE(casebridge::IsComputed(M()));
    EXPECT_EQ(before, 0); // a new document shows nothing
    EXPECT_GT(inkIn(), 500);
}

// The drawing origin moves with the new case: a loaded background is recorded again.
TEST_F(TurnCommands, BackgroundFollowsTheNewDrawingOrigin)
{
    // Returns the position of the first MoveTo record, or an empty vector if there is none. EXPECT
    // is used because ASSERT cannot be used in a function that returns a value.
    auto firstMoveTo = [this] {
        const platform::Picture* pic = casebridge::BackPicture(M());
        EXPECT_NE(pic, nullptr);
        if (!pic) return std::vector<int>{};
        for (const auto& r : pic->Records())
            if (r.op == platform::Picture::Op::MoveTo) return std::vector<int>{r.a[0], r.a[1]};
        return std::vector<int>{};
    };
    Script([](CMyProSheet& s) { ASSERT_TRUE(s.Press(SheetButton::Ok)); });
    doc.OnCommand(ID_CONTINUOUS_TURN);
    // Queued beforehand as the answer to the file dialog that loading the background asks for.
    ui.openFiles.push_back(std::string(VANTREL_TEST_DATA) + "/app/background.dxf");
    doc.OnLoadBackground();
    ASSERT_TRUE(casebridge::IsBackLoaded(M()));
    const std::vector<int> before = firstMoveTo();
    ASSERT_FALSE(before.empty());
    // A copy, because the next command overwrites the origin in the case.
    const CDPoint origin = M().m_ptOrigin;
    doc.OnCommand(ID_SIMPLE_TURN); // another path: other extents
    // If both paths gave the same origin, the comparison below would hold without the background
    // being recorded again.
    ASSERT_NE(M().m_ptOrigin, origin);
    const std::vector<int> after = firstMoveTo();
    ASSERT_FALSE(after.empty());
    // The same line, placed from the new origin (0.1 m units).
    EXPECT_NEAR(after[0] - before[0], (origin.x - M().m_ptOrigin.x), 1.0);
    // A fixed point moves by the old origin minus the new one: an origin going from 10 to 4 shifts
    // it by +6. The tolerance of 1 allows for whole-number records.
    EXPECT_NEAR(after[1] - before[1], (origin.y - M().m_ptOrigin.y), 1.0);
}

TEST_F(TurnCommands, ContinuousTurnOnTheDefaultRoad)
{
    Script([](CMyProSheet& s) {
        ASSERT_TRUE(s.SetActivePage(1));
        // Page 1 is the road page in this sheet, where the simple-turn sheet has its single-locus
        // page.
        ASSERT_NE(Page<CPgSetRoad>(s, 1), nullptr);
        ASSERT_TRUE(s.Press(SheetButton::Ok));
    });
    doc.OnCommand(ID_CONTINUOUS_TURN);
    EXPECT_EQ(captions, std::vector<std::string>{"連続旋回の条件設定"});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(M().m_nLocusMode, LOCUS_ROAD);
    EXPECT_TRUE(casebridge::IsComputed(M()));
    EXPECT_NE(casebridge::LocusPicture(M()), nullptr);
    EXPECT_FALSE(casebridge::ReportLines(M()).empty());
}

TEST_F(TurnCommands, CancelKeepsTheCaseUnlessAPageChangedItInPlace)
{
    for (bool edit : {false, true}) {
        SCOPED_TRACE(edit);
        // A new document for each round, so the edit of one cannot show up in the other.
        CVantrelDoc d;
        ASSERT_TRUE(d.OnNewDocument("Vantre2"));
        Script([edit](CMyProSheet& s) {
            if (edit) {
                ASSERT_TRUE(s.SetActivePage(0)); // the sheet opens on the page last left
                Page<CPgSetCarAry>(s, 0)->OnPattern(PATTERN_FULL_TRAILER);
            }
            ASSERT_TRUE(s.SetActivePage(2));
            s.Press(SheetButton::Cancel);
        });
        d.OnCommand(ID_CONTINUOUS_TURN);
        EXPECT_EQ(d.IsModified(), edit);
        // The picture follows what is saved and exported.
        EXPECT_EQ(casebridge::IsComputed(*d.Manager()), edit);
        // The full-trailer pattern makes three units; an untouched new document has one.
        EXPECT_EQ(d.Manager()->m_pCar->CountUnits(), edit ? 3 : 1);
        EXPECT_EQ(App().m_nLastCondPage, 2);
    }
}

TEST_F(TurnCommands, BothSheetsOpenOnThePageLastActiveInEither)
{
    Script([](CMyProSheet& s) {
        // The first sheet starts on page 0 and is moved to page 2. The second should already be
        // there, so the script leaves it alone and the recorded start pages tell.
        if (s.GetActiveIndex() == 0) ASSERT_TRUE(s.SetActivePage(2));
        s.Press(SheetButton::Cancel);
    });
    doc.OnCommand(ID_SIMPLE_TURN);
    doc.OnCommand(ID_CONTINUOUS_TURN);
    EXPECT_EQ(startPages, (std::vector<int>{0, 2}));
    EXPECT_EQ(TheApp().m_nLastCondPage, 2);
}

TEST_F(TurnCommands, UnconvertibleStoredRadiusStillOpensF5)
{
    M().m_dRadius = 5.0; // the default vehicle cannot turn on it
    Script([](CMyProSheet& s) {
        ASSERT_TRUE(s.SetActivePage(1));
        auto* turn = Page<CPgSetSingleLocus>(s, 1);
        EXPECT_EQ(turn->ControlAs<QComboBox>(IDC_ST_RADIUS_KIND)->currentIndex(), 3);
        EXPECT_EQ(turn->ControlAs<QLineEdit>(IDC_ST_RADIUS)->text().toStdString(), "5");
        // No editingFinished is sent here, unlike in the first test; the 12 still has to reach the
        // case by the time OK closes the sheet.
        turn->ControlAs<QLineEdit>(IDC_ST_RADIUS)->setText("12");
        ASSERT_TRUE(s.Press(SheetButton::Ok));
    });
    doc.OnCommand(ID_SIMPLE_TURN);
    ASSERT_FALSE(ui.messages.empty());
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(ui.messages[0].rfind("条件エラー", 0), 0u);
    EXPECT_TRUE(casebridge::IsComputed(M()));
    EXPECT_NEAR(M().m_dRadius, 12.0, 1e-9);
}

} // namespace
