// The vehicle size sheet and its pages on widgets (headless): what the
// controls show and allow per unit, the live values, the refusals, the
// outline import, the load button's commit and the side picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/car_preview.h"
#include "app/popup_msg.h"
#include "app/qt_canvas.h"
#include "app/size_page.h"
#include "app/size_page_logic.h"
#include "app/size_sheet.h"
#include "model/app_context.h"
#include "model/car_size_data.h"
#include "model/center_bone.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "platform/files.h"
#include "platform/user_services.h"
#include "modal_driver.h"
#include "qt_env.h"

namespace {

// Supplies the drawing's file name to the import, so no file dialog is needed. SetUp hooks it into
// the application context.
class FakeExtension : public IExtensionHook {
public:
    std::string next;
    std::string GetVehicleDxfFileName() override { return next; }
};

// An outline drawing: axle 0,0-0,6 on JIKU, a coupling circle at 0,1, a body line.
std::string GoodOutline()
{
    // DXF text comes in pairs of lines, a group code and its value, so a line added or dropped
    // shifts the meaning of the rest. The axle line ends at y = 6 and the circle's centre is at y
    // = 1; the import test expects these as wheelbase 6 and coupling Y 1.
    return "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n"
           "  0\nTABLE\n  2\nLAYER\n  0\nLAYER\n  2\n0\n 70\n0\n  0\nENDTAB\n  0\nENDSEC\n"
           "  0\nSECTION\n  2\nENTITIES\n"
           "  0\nLINE\n  8\nJIKU\n 10\n0\n 20\n0\n 11\n0\n 21\n6\n"
           "  0\nCIRCLE\n  8\nJIKU\n 10\n0\n 20\n1\n 40\n0.2\n"
           "  0\nLINE\n  8\n0\n 10\n-1\n 20\n-1\n 11\n1\n 21\n-1\n"
           "  0\nENDSEC\n  0\nEOF\n";
}

// Builds a head with one trailer and, through Open, a sheet with a page for each unit. Pages edit
// the buffers from CreateEditPage, while head and trailer are the units themselves, so tests can
// tell a changed buffer from a changed unit.
class SizeSheetTest : public ::testing::Test {
protected:
    platform::ScopedScriptedServices ui;
    platform::TempDir dir;
    // Copied while the fixture is constructed, before SetUp changes the context; TearDown puts it
    // back for the tests that follow.
    AppContext saved = App();
    FakeExtension ext;
    CCenterBone head;
    // Points into the chain that starts at head; the fixture does not delete it.
    CCenterBone* trailer = nullptr;
    std::unique_ptr<CPSheetSetCarSize> sheet;
    // The fixture owns the pages and the sheet gets plain pointers, so a page has to leave the
    // sheet before it is destroyed.
    std::vector<std::unique_ptr<CPgSetCarSize>> pages;

    void SetUp() override
    {
        App().m_pExtension = &ext;
        head.CreateMembers(true);
        // The 8.0 is the wheelbase that the trailer's page shows later.
        trailer = head.AddTrailer(8.0);
        ASSERT_NE(trailer, nullptr);
    }
    // Takes things down in reverse order of use: pages leave the sheet and go, then the sheet, and
    // only then are the edit buffers closed, because the pages point at them. The context comes
    // last, since ext dies with the fixture and must not stay hooked in.
    void TearDown() override
    {
        // A test that never calls Open has neither pages nor a sheet, and both steps then do
        // nothing.
        for (auto& p : pages)
            if (sheet) sheet->RemovePage(p.get());
        pages.clear();
        sheet.reset();
        for (CCenterBone* u = &head; u; u = u->GetNext()) u->m_pOutBone->CloseEditPage(2);
        ClosePopupMsg();
        App() = saved;
    }
    // Walks the chain from the head, so a page's number is the unit's place in it. Units have to
    // be added before this call to get a page.
    void Open(bool wizard = true)
    {
        sheet = std::make_unique<CPSheetSetCarSize>(QString::fromUtf8("車両寸法の編集"));
        for (CCenterBone* u = &head; u; u = u->GetNext()) {
            auto page = std::make_unique<CPgSetCarSize>();
            // The buffer is attached before the sheet starts, so the controls can be filled from
            // it.
            page->m_pSizeData = u->m_pOutBone->CreateEditPage();
            page->SetTitle(QString::fromStdString(u->GetUnitName()));
            sheet->AddPage(page.get());
            // Moving the unique_ptr does not move the page, so the pointer already given to the
            // sheet stays valid.
            pages.push_back(std::move(page));
        }
        sheet->SetWizardMode(wizard);
        // ASSERT in a helper leaves only the helper; the test that called it goes on.
        ASSERT_TRUE(sheet->Start());
    }
    CPgSetCarSize& Page(int i) { return *pages[size_t(i)]; }
    QLineEdit* Edit(int page, int id) { return Page(page).ControlAs<QLineEdit>(id); }
    bool Enabled(int page, int id) { return Page(page).Control(id)->isEnabled(); }
    // Calls the change handler itself, so the value is taken over without a focus change. Tests
    // that use setText alone leave the reading to a sheet button or to the loss of focus.
    void Type(int page, int id, const char* text)
    {
        Edit(page, id)->setText(QString::fromUtf8(text));
        Page(page).OnFieldChanged();
    }
    // Writes the text as the next drawing and runs the import on the trailer's page, so Open has
    // to come first.
    void ImportFile(const std::string& text)
    {
        ext.next = dir.File("outline.dxf");
        ASSERT_TRUE(platform::AtomicWriteFile(ext.next, text));
        Page(1).OnImport();
    }
};

TEST_F(SizeSheetTest, PagesShowTheirUnitAndTheSidePictureFollows)
{
    Open();
    EXPECT_EQ(sheet->TabBar()->count(), 2);
    EXPECT_EQ(Page(0).Title(), QString::fromUtf8("トラクタ部"));
    EXPECT_EQ(Page(1).Title(), QString::fromUtf8("後続 1台目:トレーラ"));
    // isHidden tells whether the control itself was hidden; isVisible would also be false merely
    // because the sheet is not on screen.
    EXPECT_TRUE(Page(0).Control(IDC_SIZE_KINGPIN_NOTE)->isHidden());
    EXPECT_EQ(sheet->Picture(), UNIT_MOTOR);
    EXPECT_EQ(Edit(0, IDC_SIZE_WHEELBASE)->text(), "5");
    EXPECT_FALSE(Enabled(0, IDC_SIZE_LENGTH));
    EXPECT_FALSE(Enabled(0, IDC_SIZE_WIDTH));
    EXPECT_EQ(Page(0).ControlAs<QComboBox>(IDC_SIZE_AXLE_LINES)->currentText(), QString::fromUtf8("前輪と後輪"));
    EXPECT_EQ(Page(0).Preview()->m_pSizeData, Page(0).m_pSizeData);
    EXPECT_TRUE(Page(0).Preview()->m_bTilted);

    ASSERT_TRUE(sheet->Press(SheetButton::Next));
    EXPECT_FALSE(Page(1).Control(IDC_SIZE_KINGPIN_NOTE)->isHidden());
    EXPECT_EQ(Page(1).ControlAs<QLabel>(IDC_SIZE_KINGPIN_NOTE)->text(), QString::fromUtf8("※キングピンの位置は緑点"));
    EXPECT_EQ(sheet->Picture(), UNIT_TRAILER);
    EXPECT_EQ(Edit(1, IDC_SIZE_WHEELBASE)->text(), "8");
    // Out of range for the pictures, so the trailer's picture has to stay.
    sheet->SetPicture(7); // ignored
    EXPECT_EQ(sheet->Picture(), UNIT_TRAILER);
}

TEST_F(SizeSheetTest, AChangedFieldShowsTheNewLengthAndReachesTheBuffer)
{
    Open();
    Type(0, IDC_SIZE_WHEELBASE, "6.5");
    EXPECT_DOUBLE_EQ(Page(0).m_pSizeData->m_dWheelbase, 6.5);
    // The head starts with wheelbase 5 and overhangs of 0.3 at each end, hence 6.5 + 0.6 = 7.1.
    EXPECT_EQ(Edit(0, IDC_SIZE_LENGTH)->text(), "7.1");
    Page(0).ControlAs<QComboBox>(IDC_SIZE_AXLE_LINES)->setCurrentIndex(0);
    Page(0).OnFieldChanged();
    EXPECT_EQ(Page(0).m_pSizeData->m_nAxleLineMode, 0);
    EXPECT_DOUBLE_EQ(head.m_dWheelbase, 5.0) << "the unit changes only when the sheet is confirmed";
}

TEST_F(SizeSheetTest, LeavingAFieldTakesItsValueOver)
{
    Open();
    // Qt hands out focus only in an active window, so without these steps the focus changes below
    // would not trigger anything.
    sheet->show();
    sheet->activateWindow();
    QApplication::setActiveWindow(sheet.get());
    Edit(0, IDC_SIZE_FRONT)->setFocus(Qt::TabFocusReason);
    Edit(0, IDC_SIZE_FRONT)->setText("1.2");
    // Moving on to the rear field is what makes the front one lose focus and be read: 5 + 1.2 +
    // 0.3 = 6.5.
    Edit(0, IDC_SIZE_REAR)->setFocus(Qt::TabFocusReason);
    EXPECT_DOUBLE_EQ(Page(0).m_pSizeData->m_dFrontOverhang, 1.2);
    EXPECT_EQ(Edit(0, IDC_SIZE_LENGTH)->text(), "6.5");
    // a refused value stays where it was typed, for correcting
    Edit(0, IDC_SIZE_REAR)->setText("x");
    Edit(0, IDC_SIZE_LEFT)->setFocus(Qt::TabFocusReason);
    // Exactly one message: sending the focus back to the bad field must not set off a second
    // refusal.
    EXPECT_EQ(ui.messages, std::vector<std::string>{"数字を入力してください。"});
    EXPECT_EQ(Edit(0, IDC_SIZE_REAR)->text(), "x");
    EXPECT_TRUE(Edit(0, IDC_SIZE_REAR)->hasFocus());
}

TEST_F(SizeSheetTest, ATooLongVehicleIsRefusedUntilCorrected)
{
    Open();
    // No change handler is called here, so Next has to read the page by itself. 120 is refused,
    // while 90 + 0.6 = 90.6 passes.
    Edit(0, IDC_SIZE_WHEELBASE)->setText("120");
    EXPECT_FALSE(sheet->Press(SheetButton::Next));
    EXPECT_EQ(ui.messages.back(), "0.1 から 100 までの数字を入力してください。");
    EXPECT_EQ(Page(0).LastFailedControl(), IDC_SIZE_WHEELBASE);
    // A refused page holds the sheet where it is.
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    Edit(0, IDC_SIZE_WHEELBASE)->setText("90");
    EXPECT_TRUE(sheet->Press(SheetButton::Next));
    EXPECT_DOUBLE_EQ(Page(0).m_pSizeData->m_dWheelbase, 90.0);
}

TEST_F(SizeSheetTest, AWheelbaseOfZeroOrLessIsRefusedOnThePage)
{
    Open();
    // The trailer is the last page, the one from which the wizard is finished.
    ASSERT_TRUE(sheet->Press(SheetButton::Next));
    for (const char* typed : {"0", "-2"}) {
        Edit(1, IDC_SIZE_WHEELBASE)->setText(typed);
        EXPECT_FALSE(sheet->Press(SheetButton::Finish)) << typed;
        EXPECT_EQ(ui.messages.back(), kBadWheelbaseMessage);
        EXPECT_EQ(Page(1).LastFailedControl(), IDC_SIZE_WHEELBASE);
    }
    // Two refused attempts to finish have not closed the sheet.
    EXPECT_TRUE(sheet->IsRunning());
    Edit(1, IDC_SIZE_WHEELBASE)->setText("9.5");
    EXPECT_TRUE(sheet->Press(SheetButton::Finish));
    EXPECT_DOUBLE_EQ(Page(1).m_pSizeData->m_dWheelbase, 9.5) << "the value typed last counts on Finish";
}

TEST_F(SizeSheetTest, ADollyEditsOnlyItsDrawbarTrackAndCouplingY)
{
    // Added behind the trailer and before Open, which makes it page 2.
    CCenterBone* dolly = trailer->AddDolly();
    ASSERT_NE(dolly, nullptr);
    Open();
    ASSERT_TRUE(sheet->SetActivePage(2));
    EXPECT_EQ(sheet->Picture(), UNIT_DOLLY);
    std::vector<int> enabled;
    for (int id : SizeRuledControls())
        if (Enabled(2, id)) enabled.push_back(id);
    // Compared as a vector, so the order has to be that of SizeRuledControls.
    EXPECT_EQ(enabled, (std::vector<int>{IDC_SIZE_WHEELBASE, IDC_SIZE_TRACK, IDC_SIZE_COUPLING_Y}));
    EXPECT_TRUE(Enabled(2, IDC_SIZE_IMPORT));
}

TEST_F(SizeSheetTest, AnImportLeavesOnlyImportDiscardAndColoursAndDropsTheLoads)
{
    // The load has to be there before the import, or the check for its removal would prove
    // nothing.
    trailer->AddLuggage();
    Open();
    ASSERT_TRUE(sheet->Press(SheetButton::Next));
    ImportFile(GoodOutline());
    ASSERT_TRUE(ui.messages.empty());
    EXPECT_TRUE(trailer->m_luggage.empty()) << "at once, whatever the sheet's result";
    EXPECT_TRUE(Page(1).UnitChanged());
    EXPECT_EQ(Edit(1, IDC_SIZE_WHEELBASE)->text(), "6");
    EXPECT_EQ(Edit(1, IDC_SIZE_COUPLING_Y)->text(), "1");
    // Both directions in one line: Discard must be enabled and each other ruled control disabled.
    for (int id : SizeRuledControls()) EXPECT_EQ(Enabled(1, id), id == IDC_SIZE_DISCARD) << id;

    // Discarding clears the import flag in the buffer, and the enable rules swap back with it.
    Page(1).OnDiscard();
    EXPECT_EQ(Page(1).m_pSizeData->m_bImported, 0);
    EXPECT_TRUE(Enabled(1, IDC_SIZE_WHEELBASE));
    EXPECT_FALSE(Enabled(1, IDC_SIZE_DISCARD));
}

// The first import sets the flag and the second one fails. The load added between them must
// survive, so the result of the import itself has to decide whether loads are dropped.
TEST_F(SizeSheetTest, AFailedReimportKeepsTheLoadsAndTheEarlierImport)
{
    Open();
    ASSERT_TRUE(sheet->Press(SheetButton::Next));
    ImportFile(GoodOutline());
    ASSERT_EQ(Page(1).m_pSizeData->m_bImported, 1);
    // loads the unit has got since (the flag alone would say "just imported")
    trailer->AddLuggage();
    ImportFile("not a drawing");
    EXPECT_FALSE(ui.messages.empty());
    EXPECT_EQ(trailer->m_luggage.size(), 1u);
    EXPECT_EQ(Page(1).m_pSizeData->m_bImported, 1);
}

TEST_F(SizeSheetTest, TheLoadButtonCommitsThePageThenOpensTheLoadSheet)
{
    Open();
    ASSERT_TRUE(sheet->Press(SheetButton::Next));
    int sheets = 0;
    double seen = 0.0;
    // Replaces the load sheet, so no second dialog opens. It reads the wheelbase from the unit,
    // not from the buffer, which shows whether the page was committed before the call.
    Page(1).m_fnRunLoadSheet = [&](CCarSizeData& d) {
        ++sheets;
        seen = trailer->m_dWheelbase;
        EXPECT_EQ(&d, Page(1).m_pSizeData);
        trailer->AddLuggage();
    };
    Type(1, IDC_SIZE_WHEELBASE, "10");
    Page(1).OnLoads();
    ASSERT_NE(PopupMsgWnd(), nullptr);
    EXPECT_EQ(g_strPopupMsg, "車両寸法は現在の内容が採用されます");
    EXPECT_EQ(g_nPopupMsgTime, 1000);
    EXPECT_TRUE(Page(1).LoadTimerActive());
    EXPECT_EQ(sheets, 0) << "not before the notice has gone";
    // Calling the handler directly spares the test the waiting time of the notice.
    Page(1).OnLoadTimer(); // the timer's event
    EXPECT_FALSE(Page(1).LoadTimerActive());
    EXPECT_EQ(sheets, 1);
    EXPECT_DOUBLE_EQ(seen, 10.0) << "the load sheet sees the unit with the page's dimensions";
    EXPECT_TRUE(Page(1).UnitChanged());
    // The commit concerns the page whose button was pressed, not the whole sheet.
    EXPECT_FALSE(Page(0).UnitChanged());
}

TEST_F(SizeSheetTest, ColoursAndTheirExplanation)
{
    Open();
    // Answers for the colour dialog are queued before it is asked for; the red one is used up by
    // the first call.
    ui.colors.push_back(platform::MakeRGB(255, 0, 0));
    Page(0).OnScreenColor();
    EXPECT_EQ(Page(0).m_pSizeData->m_crColor, platform::MakeRGB(255, 0, 0));
    ui.colors.push_back(std::nullopt); // cancelled: nothing changes
    Page(0).OnScreenColor();
    EXPECT_EQ(Page(0).m_pSizeData->m_crColor, platform::MakeRGB(255, 0, 0));
    Page(0).OnCadColor();
    // The list holds this one text, so choosing and cancelling a colour gave no message.
    EXPECT_EQ(ui.messages, std::vector<std::string>{"DXF色は選択中の画面色RGB値から自動的に7色に振り分けられます"});
}

TEST_F(SizeSheetTest, AStoredTypeFillsThePage)
{
    Open();
    // Has to be set up before OnSelectType, which does not return until the dialog is closed.
    WhenShown<CCarTypeSelectDlg>([](CCarTypeSelectDlg& dlg) {
        EXPECT_EQ(dlg.m_comboTypes->count(), 4);
        dlg.m_comboTypes->setCurrentIndex(2); // 路線バス
        dlg.accept();
    });
    Page(0).OnSelectType();
    const CCarSizeData& d = *Page(0).m_pSizeData;
    EXPECT_DOUBLE_EQ(d.m_dWheelbase, 4.7);
    EXPECT_DOUBLE_EQ(d.m_dTrack, 2.5);
    EXPECT_DOUBLE_EQ(d.m_dRearOverhang, 3.15);
    EXPECT_DOUBLE_EQ(d.m_dFrontOverhang, 2.15);
    EXPECT_EQ(d.m_dLeftOverhang, 0.0);
    // 4.7 + 3.15 + 2.15 = 10: the shown length follows the new type at once.
    EXPECT_EQ(Edit(0, IDC_SIZE_LENGTH)->text(), "10");

    WhenShown<CCarTypeSelectDlg>([](CCarTypeSelectDlg& dlg) { dlg.reject(); });
    Page(0).OnSelectType();
    EXPECT_DOUBLE_EQ(d.m_dWheelbase, 4.7) << "Cancel changes nothing";
}

TEST_F(SizeSheetTest, TheRunnerReportsFinishAndInPlaceChanges)
{
    std::vector<VehicleSizePageSpec> specs;
    // No Open here: the runner builds its own sheet and pages from these names and buffers.
    for (CCenterBone* u = &head; u; u = u->GetNext()) specs.push_back({u->GetUnitName(), u->m_pOutBone->CreateEditPage()});
    WhenShown<CPSheetSetCarSize>([](CPSheetSetCarSize& s) {
        EXPECT_TRUE(s.IsWizardMode());
        EXPECT_TRUE(s.Press(SheetButton::Cancel));
    });
    // true asks for the wizard. Its Cancel must report neither a finish nor changed units.
    VehicleSheetOutcome out = RunCarSizeSheet("車両寸法の編集", specs, true);
    EXPECT_FALSE(out.finished);
    EXPECT_FALSE(out.unitsChanged);

    WhenShown<CPSheetSetCarSize>([](CPSheetSetCarSize& s) {
        EXPECT_FALSE(s.IsWizardMode());
        EXPECT_EQ(s.GetActiveIndex(), 1);
        EXPECT_TRUE(s.Press(SheetButton::Ok));
    });
    // Same buffers again, now with false for plain tabs and 1 for the page to start on.
    out = RunCarSizeSheet("車両寸法の編集", specs, false, 1);
    EXPECT_TRUE(out.finished);
}

// The preview maps the unit with one scale for both axes (a circle stays round).
TEST(CarPreview, IsotropicMappingShrinksTheLargerScale)
{
    QImage img(210, 365, QImage::Format_RGB32);
    // Declared after the image, so the painter is destroyed first, as Qt requires of a painter and
    // its device.
    QPainter p(&img);
    QtCanvas c(p);
    c.SetMapMode(platform::MM_ISOTROPIC);
    // The ratios are 210 / 275 = 0.764 across and 365 / 1166 = 0.313 down. The smaller one has to
    // serve both axes, or the unit would not fit. The window extent is set before the viewport
    // extent, the usual order for an isotropic mapping.
    c.SetWindowExt(275, 1166);
    c.SetWindowOrg(0, 363);
    c.SetViewportExt(210, -365);
    c.SetViewportOrg(105, 182);
    EXPECT_NEAR(c.ScaleX(), 365.0 / 1166.0, 0.005);
    // The negative viewport height turns the y axis upwards, and the common scale must keep that
    // sign.
    EXPECT_NEAR(c.ScaleY(), -365.0 / 1166.0, 1e-12);
    const QPointF centre = c.ToDevice(0, 363);
    EXPECT_EQ(centre, QPointF(105, 182)) << "the window's centre sits in the control's middle";
    // and the other way round: the wider axis keeps its extent
    c.SetWindowExt(1000, 100);
    c.SetViewportExt(210, -365);
    // Now the width limits: 210 / 1000 = 0.21 against 365 / 100 = 3.65.
    EXPECT_NEAR(c.ScaleX(), 0.21, 1e-12);
    EXPECT_NEAR(c.ScaleY(), -0.21, 1e-12);
}

} // namespace
