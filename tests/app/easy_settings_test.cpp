// F4 end to end: the program opens a two-unit case, the vehicle size wizard
// changes the trailer's wheelbase on its page, Finish, and the case is
// modified and recomputed as if it had been built with that wheelbase.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/popup_msg.h"
#include "app/size_page.h"
#include "app/size_page_logic.h"
#include "app/size_sheet.h"
#include "app/vantrel_app.h"
#include "app/vantrel_doc.h"
#include "model/car_size_data.h"
#include "model/center_bone.h"
#include "model/document_file.h"
#include "model/locus_maneger.h"
#include "model/out_bone.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_services.h"
#include "modal_driver.h"
#include "qt_env.h"

namespace {

// Tractor and semi-trailer on the default road.
std::unique_ptr<CLocusManeger> SemitrailerCase(double trailerWheelbase)
{
    // Builds the case in memory, without the application or a file. The tractor gets a wheelbase
    // of 3.5 and an offset coupling point, and AddTrailer hangs the second unit on it.
    // RebuildOutlines comes last because the overhangs of both units have to be in place before
    // the outlines are made from them.
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    CCenterBone& tractor = *m->m_pCar;
    tractor.SetWheelbase(3.5);
    tractor.m_ptCouplingOffset = CDPoint(0.0, 0.4);
    tractor.m_pOutBone->m_dFrontOverhang = 1.4;
    tractor.m_pOutBone->m_dRearOverhang = 1.0;
    CCenterBone* trailer = tractor.AddTrailer(trailerWheelbase);
    trailer->m_pOutBone->m_dFrontOverhang = 1.2;
    trailer->m_pOutBone->m_dRearOverhang = 2.0;
    tractor.RebuildOutlines();
    return m;
}

// Member order matters: dir comes first because the path of store lies inside it, and members are
// destroyed in reverse, so the folder outlives the profile store.
class EasySettings : public ::testing::Test {
protected:
    platform::TempDir dir;
    platform::ProfileStore store{dir.File("Vantrel.ini")};
    platform::ScopedScriptedServices ui;

    void SetUp() override
    {
        // The profile goes in before InitInstance, so start-up works with the temporary
        // Vantrel.ini.
        platform::SetProfile(&store);
        TheApp().m_bUseQtServices = false;
        ASSERT_TRUE(TheApp().InitInstance({}));
    }
    void TearDown() override
    {
        // ExitInstance writes settings to the profile, so it has to run before the profile is
        // taken away.
        ClosePopupMsg();
        TheApp().ExitInstance();
        platform::SetProfile(nullptr);
    }
    CVantrelDoc* OpenCase(double trailerWheelbase)
    {
        // Goes through a real file, so the save and load code takes part in each test. The pointer
        // can be null when opening fails, which is why callers assert it first.
        const std::string path = dir.File("semi.vtl");
        EXPECT_TRUE(SaveDocument(*SemitrailerCase(trailerWheelbase), path));
        return TheApp().OpenDocumentFile(path);
    }
    // The report of the same case built with the wheelbase from the start.
    static std::vector<std::string> ReportOf(double trailerWheelbase)
    {
        // Computes directly with RecalcAll, with no file and no wizard, so it gives the tests an
        // independent expected value.
        auto m = SemitrailerCase(trailerWheelbase);
        m->RecalcAll();
        return m->m_report;
    }
};

TEST_F(EasySettings, FinishWithANewTrailerWheelbaseRecomputesTheCase)
{
    CVantrelDoc* doc = OpenCase(8.0);
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(doc->IsModified());
    const std::vector<std::string> before = doc->Manager()->m_report;
    ASSERT_EQ(before, ReportOf(8.0));
    ASSERT_NE(ReportOf(8.0), ReportOf(11.0)) << "the trailer's wheelbase shows in the report";

    std::vector<std::string> seenTitles;
    // The handler has to be registered before OnCommand, because that call is what brings up the
    // sheet.
    WhenShown<CPSheetSetCarSize>([&](CPSheetSetCarSize& sheet) {
        EXPECT_EQ(sheet.windowTitle().isEmpty(), false);
        for (int i = 0; i < sheet.GetPageCount(); ++i) seenTitles.push_back(sheet.GetPage(i)->Title().toStdString());
        // Next leaves the tractor's page for the trailer's. A failing ASSERT in here returns from
        // the lambda only, so the checks after OnCommand still run.
        ASSERT_TRUE(sheet.Press(SheetButton::Next));
        auto* page = qobject_cast<CPgSetCarSize*>(sheet.GetActivePage());
        ASSERT_NE(page, nullptr);
        page->ControlAs<QLineEdit>(IDC_SIZE_WHEELBASE)->setText("11");
        EXPECT_TRUE(sheet.Press(SheetButton::Finish));
    });
    // The key F4 reaches the document through the frame's command routing.
    TheApp().MainFrame()->OnCommand(ID_EASY_SETTINGS);

    // Also proves that the handler ran: had no sheet appeared, the list would be empty.
    EXPECT_EQ(seenTitles, (std::vector<std::string>{"トラクタ部", "後続 1台目:トレーラ"}));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front();
    EXPECT_TRUE(doc->IsModified());
    const CLocusManeger& m = *doc->Manager();
    EXPECT_DOUBLE_EQ(m.m_pCar->GetNext()->m_dWheelbase, 11.0);
    EXPECT_EQ(m.m_bComputed, 1);
    EXPECT_EQ(m.m_report, ReportOf(11.0));
    EXPECT_NE(m.m_hLocusMetafile, nullptr);
}

TEST_F(EasySettings, CancelLeavesTheCaseAsItWas)
{
    CVantrelDoc* doc = OpenCase(8.0);
    ASSERT_NE(doc, nullptr);
    WhenShown<CPSheetSetCarSize>([](CPSheetSetCarSize& sheet) {
        ASSERT_TRUE(sheet.Press(SheetButton::Next));
        // The new value stays in the edit field, so after Cancel the model must still hold 8.0.
        sheet.GetActivePage()->ControlAs<QLineEdit>(IDC_SIZE_WHEELBASE)->setText("11");
        EXPECT_TRUE(sheet.Press(SheetButton::Cancel));
    });
    TheApp().MainFrame()->OnCommand(ID_EASY_SETTINGS);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_DOUBLE_EQ(doc->Manager()->m_pCar->GetNext()->m_dWheelbase, 8.0);
    EXPECT_EQ(doc->Manager()->m_report, ReportOf(8.0));
}

TEST_F(EasySettings, CancelAfterTheLoadButtonKeepsItsCommitAndRecomputes)
{
    CVantrelDoc* doc = OpenCase(8.0);
    ASSERT_NE(doc, nullptr);
    WhenShown<CPSheetSetCarSize>([](CPSheetSetCarSize& sheet) {
        ASSERT_TRUE(sheet.Press(SheetButton::Next));
        auto* page = qobject_cast<CPgSetCarSize*>(sheet.GetActivePage());
        ASSERT_NE(page, nullptr);
        page->ControlAs<QLineEdit>(IDC_SIZE_WHEELBASE)->setText("10");
        page->OnFieldChanged();
        // Replaced before OnLoads so that no second sheet waits for input.
        page->m_fnRunLoadSheet = [](CCarSizeData&) {}; // the load sheet, closed at once
        page->OnLoads();
        // Calls the timer's handler directly instead of waiting for the timer to fire.
        page->OnLoadTimer();
        page->ControlAs<QLineEdit>(IDC_SIZE_WHEELBASE)->setText("12"); // after the commit: dropped
        EXPECT_TRUE(sheet.Press(SheetButton::Cancel));
    });
    TheApp().MainFrame()->OnCommand(ID_EASY_SETTINGS);
    EXPECT_TRUE(doc->IsModified()) << "the committed dimensions are the case's now";
    // The wheelbase starts at 8, the load button commits 10, and the 12 typed later goes away with
    // Cancel, which leaves 10.
    EXPECT_DOUBLE_EQ(doc->Manager()->m_pCar->GetNext()->m_dWheelbase, 10.0);
    EXPECT_EQ(doc->Manager()->m_report, ReportOf(10.0));
}

} // namespace
