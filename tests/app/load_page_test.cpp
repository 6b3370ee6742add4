// The load page: the reference-point lists and their codes, the list of
// loads with add and delete, the fields, the colour, the notice on OK, the
// loads kept on Cancel, and a value confirmed with Enter kept on OK.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/car_preview.h"
#include "app/load_page.h"
#include "app/popup_msg.h"
#include "model/car_size_data.h"
#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "platform/user_services.h"
#include "qt_env.h"

namespace {

// One pair serves both directions: the first suite feeds the index and expects the code, the
// second feeds the code and expects the index.
struct MapCase { int index; int code; };
void PrintTo(const MapCase& c, std::ostream* os) { *os << c.index << "_" << c.code; }
class VehicleIndexToCode : public ::testing::TestWithParam<MapCase> {};
TEST_P(VehicleIndexToCode, Maps)
{
    EXPECT_EQ(VehiclePointIndexToCode(GetParam().index), GetParam().code);
}
// The seven list entries 0 to 6 map to codes that skip 1 and 7. Index 4 gives code 5 and index 6
// gives 8, while -1, 7 and 100 lie outside the list and fall back to code 0.
INSTANTIATE_TEST_SUITE_P(Cases, VehicleIndexToCode,
                         ::testing::Values(MapCase{0, 0}, MapCase{1, 2}, MapCase{2, 3}, MapCase{3, 4},
                                           MapCase{4, 5}, MapCase{5, 6}, MapCase{6, 8}, MapCase{7, 0},
                                           MapCase{-1, 0}, MapCase{100, 0}));

class VehicleCodeToIndex : public ::testing::TestWithParam<MapCase> {};
TEST_P(VehicleCodeToIndex, Maps)
{
    EXPECT_EQ(VehiclePointCodeToIndex(GetParam().code), GetParam().index);
}
// A code without a list entry gives index 0, so the way back is not exact: code 7 becomes index 0,
// and index 0 becomes code 0.
INSTANTIATE_TEST_SUITE_P(Cases, VehicleCodeToIndex,
                         ::testing::Values(MapCase{0, 0}, MapCase{1, 2}, MapCase{2, 3}, MapCase{3, 4},
                                           MapCase{4, 5}, MapCase{5, 6}, MapCase{6, 8},
                                           // codes the unit's list cannot show
                                           MapCase{0, 1}, MapCase{0, 7}, MapCase{0, 9}, MapCase{0, -1}));

// The vehicle list lacks the two middle entries "左中" and "右中" of the load list, which is why its
// indexes need a mapping to codes. The order matters, as the combo boxes are addressed by index.
TEST(LoadPageLists, TextsInListOrder)
{
    EXPECT_EQ(VehiclePointTexts(),
              (std::vector<std::string>{"左上", "左下", "中心上", "車軸中心", "中心下", "右上", "右下"}));
    EXPECT_EQ(LoadPointTexts(), (std::vector<std::string>{"左上", "左中", "左下", "中心上", "中心", "中心下",
                                                           "右上", "右中", "右下"}));
    // Rows count from 0 and their labels from 1, so row 11 reads "No.12".
    EXPECT_EQ(LoadRowText(0), "No.1");
    EXPECT_EQ(LoadRowText(11), "No.12");
}

// One unit with its edit buffer and the load sheet on it.
class LoadPage : public ::testing::Test {
protected:
    // Stands in for the user: colours queued in ui.colors answer the colour dialog, and message
    // texts are collected in ui.messages.
    platform::ScopedScriptedServices ui;
    CLocusManeger m;
    CCenterBone* unit = nullptr;
    CCarSizeData* data = nullptr;
    // The page is a plain member and the sheet gets its address, so it is declared before the
    // sheet and outlives it.
    CPageAddLuggage page;
    std::unique_ptr<CPropertySheet> sheet;

    void SetUp() override
    {
        // The members have to be created first; the unit and its edit buffer are reached through
        // m_pCar afterwards.
        m.CreateMembers(true);
        unit = m.m_pCar.get();
        data = unit->m_pOutBone->CreateEditPage();
    }
    void TearDown() override
    {
        // The sheet goes before the edit page is closed, because its page works on the data
        // obtained from CreateEditPage.
        sheet.reset();
        unit->m_pOutBone->CloseEditPage(kIdCancel);
        // The notice window outlives the sheet and is reached through a global function, so one
        // left from this test would show up in the next, where OkWithoutLoadsShowsNoNotice expects
        // none.
        ClosePopupMsg();
        // Objects handed to deleteLater wait for an event loop that does not run between tests.
        // Sending the deferred deletes here removes them before the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Loads are added before the sheet starts and have lengths 1, 2, 3 and so on, so the length
    // field tells which load is shown. A test may also add its own loads first and then call
    // Open() without a count.
    void Open(int loads = 0)
    {
        for (int i = 0; i < loads; ++i) unit->AddLuggage()->m_ptSize.y = 1.0 + i;
        page.m_pSizeData = data;
        sheet = std::make_unique<CPropertySheet>(QString::fromUtf8(kLoadSheetCaption));
        sheet->AddPage(&page);
        // A failed assertion leaves this helper but not the calling test, which goes on with its
        // next line.
        ASSERT_TRUE(sheet->Start());
    }
    QLineEdit* Edit(int id) { return page.ControlAs<QLineEdit>(id); }
    QComboBox* Combo(int id) { return page.ControlAs<QComboBox>(id); }
    bool Enabled(int id) { return page.Control(id)->isEnabled(); }
    QStringList Rows()
    {
        QStringList r;
        for (int i = 0; i < page.List()->count(); ++i) r << page.List()->item(i)->text();
        return r;
    }
};

TEST_F(LoadPage, UnitWithoutLoadsOpensEmptyAndDisabled)
{
    Open();
    EXPECT_EQ(page.List()->count(), 0);
    // Without a current load there is nothing for the fields or the delete button to act on. Add
    // stays enabled, as it is the way out of this state.
    for (int id : {IDC_LOAD_VEHICLE_POINT, IDC_LOAD_LOAD_POINT, IDC_LOAD_LENGTH, IDC_LOAD_WIDTH,
                   IDC_LOAD_OFFSET_X, IDC_LOAD_OFFSET_Y, IDC_LOAD_DELETE})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(IDC_LOAD_ADD));
    EXPECT_EQ(page.m_pCurLuggage, nullptr);
    EXPECT_EQ(page.Swatch()->m_pLoad, nullptr);
    EXPECT_FALSE(page.Preview()->m_bTilted);
    EXPECT_EQ(page.Preview()->m_pSizeData, data);
    EXPECT_EQ(sheet->TabBar()->tabText(0), QString::fromUtf8("積載物の大きさと位置"));
    EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("積載物の設定"));
}

TEST_F(LoadPage, AddGivesTheDefaultLoad)
{
    Open();
    page.OnAdd();
    EXPECT_EQ(Rows(), QStringList{"No.1"});
    ASSERT_EQ(unit->m_luggage.size(), 1u);
    // The page points at the load owned by the unit, not at a copy. Edits therefore reach the unit
    // directly.
    EXPECT_EQ(page.m_pCurLuggage, unit->m_luggage[0].get());
    EXPECT_EQ(Edit(IDC_LOAD_WIDTH)->text(), "0.5");
    EXPECT_EQ(Edit(IDC_LOAD_LENGTH)->text(), "5");
    EXPECT_EQ(Edit(IDC_LOAD_OFFSET_X)->text(), "0");
    EXPECT_EQ(Edit(IDC_LOAD_OFFSET_Y)->text(), "0");
    EXPECT_EQ(Combo(IDC_LOAD_VEHICLE_POINT)->currentText(), QString::fromUtf8("車軸中心"));
    EXPECT_EQ(Combo(IDC_LOAD_LOAD_POINT)->currentText(), QString::fromUtf8("中心"));
    EXPECT_TRUE(Enabled(IDC_LOAD_LENGTH));
    EXPECT_TRUE(Enabled(IDC_LOAD_DELETE));
    EXPECT_EQ(page.Swatch()->m_pLoad, unit->m_luggage[0].get());
    EXPECT_TRUE(page.Changed());
}

TEST_F(LoadPage, AddWithTheSecondSelectedSelectsTheFirst)
{
    Open(3);
    page.List()->setCurrentRow(1);
    // Length 2 confirms that the second load was shown before the add; after it the field reads 1,
    // the length of the first load, although a fourth was appended.
    EXPECT_EQ(Edit(IDC_LOAD_LENGTH)->text(), "2");
    page.OnAdd();
    EXPECT_EQ(Rows(), (QStringList{"No.1", "No.2", "No.3", "No.4"}));
    EXPECT_EQ(page.List()->currentRow(), 0);
    EXPECT_EQ(page.m_pCurLuggage, unit->m_luggage[0].get());
    EXPECT_EQ(Edit(IDC_LOAD_LENGTH)->text(), "1");
}

TEST_F(LoadPage, DeletingTheOnlyLoadLeavesNoCurrentLoad)
{
    Open(1);
    page.OnDelete();
    EXPECT_TRUE(unit->m_luggage.empty());
    EXPECT_EQ(page.m_pCurLuggage, nullptr);
    EXPECT_EQ(page.Swatch()->m_pLoad, nullptr);
    EXPECT_FALSE(Enabled(IDC_LOAD_DELETE));
    // A colour is queued but must stay in the queue: its size of 1 afterwards shows that the
    // dialog was not opened for a missing load.
    ui.colors.push_back(platform::MakeRGB(255, 0, 0));
    page.OnColor(); // nothing to colour: the dialog is not asked
    EXPECT_EQ(ui.colors.size(), 1u);
}

TEST_F(LoadPage, DeleteRemovesTheSelectedRow)
{
    Open(3);
    // The pointer is kept to prove which load went: after the second is deleted, the third must be
    // found at index 1. The row texts alone could not show this, as they are numbered afresh.
    CLuggage* third = unit->m_luggage[2].get();
    page.List()->setCurrentRow(1);
    page.OnDelete();
    ASSERT_EQ(unit->m_luggage.size(), 2u);
    EXPECT_EQ(unit->m_luggage[1].get(), third);
    EXPECT_EQ(Rows(), (QStringList{"No.1", "No.2"}));
}

TEST_F(LoadPage, UnlistedVehicleCodeShowsTopLeftAndIsStoredAsIt)
{
    // This code has no entry in the vehicle list, so the combo box falls back to its first text.
    unit->AddLuggage()->m_nVehiclePoint = REF_RIGHT_MIDDLE;
    Open();
    EXPECT_EQ(Combo(IDC_LOAD_VEHICLE_POINT)->currentText(), QString::fromUtf8("左上"));
    // Confirming writes back what the combo shows, so the unlisted code is replaced by that of the
    // first entry even though the user chose nothing.
    page.OnFieldChanged();
    EXPECT_EQ(unit->m_luggage[0]->m_nVehiclePoint, REF_LEFT_FRONT);
}

TEST_F(LoadPage, ConfirmedFieldsGoIntoTheLoadAtOnce)
{
    Open(1);
    Edit(IDC_LOAD_LENGTH)->setText("7.25");
    // Blanks around a number are accepted and an exponent is too: " 2 " is stored as 2 and "1e-1"
    // as 0.1.
    Edit(IDC_LOAD_WIDTH)->setText(" 2 ");
    Edit(IDC_LOAD_OFFSET_X)->setText("-0.5");
    Edit(IDC_LOAD_OFFSET_Y)->setText("1e-1");
    // Index 6 of the seven vehicle points is the rear right corner. The load list has nine points,
    // so its index 7 is the right middle, a point the vehicle list does not offer.
    Combo(IDC_LOAD_VEHICLE_POINT)->setCurrentIndex(6); // 右下
    Combo(IDC_LOAD_LOAD_POINT)->setCurrentIndex(7);    // 右中
    page.OnFieldChanged();
    const CLuggage& l = *unit->m_luggage[0];
    EXPECT_EQ(l.m_ptSize.y, 7.25);
    EXPECT_EQ(l.m_ptSize.x, 2.0);
    EXPECT_EQ(l.m_ptOffset.x, -0.5);
    EXPECT_EQ(l.m_ptOffset.y, 0.1);
    EXPECT_EQ(l.m_nVehiclePoint, REF_RIGHT_REAR);
    EXPECT_EQ(l.m_nLoadPoint, REF_RIGHT_MIDDLE);
    EXPECT_EQ(Edit(IDC_LOAD_WIDTH)->text(), "2"); // shown again as stored
    EXPECT_TRUE(page.Changed());
}

TEST_F(LoadPage, TextThatIsNoNumberIsRefusedAndTheLoadKept)
{
    Open(1);
    Edit(IDC_LOAD_WIDTH)->setText("幅");
    page.OnFieldChanged();
    EXPECT_EQ(ui.messages, std::vector<std::string>{"数字を入力してください。"});
    // The width is still the default 0.5 of a new load, and the refused text does not count as a
    // change either.
    EXPECT_EQ(unit->m_luggage[0]->m_ptSize.x, 0.5);
    EXPECT_FALSE(page.Changed());
}

TEST_F(LoadPage, ReselectingWithoutChangesIsNoChange)
{
    Open(2);
    page.List()->setCurrentRow(1);
    // The fields are stored again with the values they were filled from. Storing equal values must
    // not set the change mark.
    page.OnFieldChanged();
    EXPECT_FALSE(page.Changed());
}

TEST_F(LoadPage, ColourClickTakesTheChosenColour)
{
    Open(1);
    // Queued before the click, because the scripted dialog takes its answer the moment OnColor
    // asks for it.
    ui.colors.push_back(platform::MakeRGB(255, 0, 0));
    page.OnColor();
    EXPECT_EQ(unit->m_luggage[0]->m_crColor, platform::MakeRGB(255, 0, 0));
    // The chosen colour also sets the CAD colour number, 1 for pure red, so the two members have
    // to be kept in step.
    EXPECT_EQ(unit->m_luggage[0]->m_nCadColor, 1);
    EXPECT_TRUE(page.Changed());
}

TEST_F(LoadPage, OkWithLoadsShowsTheNoticeForTwoSeconds)
{
    Open(1);
    EXPECT_TRUE(sheet->Press(SheetButton::Ok));
    ASSERT_NE(PopupMsgWnd(), nullptr);
    // The notice goes up when OK is pressed with at least one load in the unit, and its timer is
    // set to 2000 milliseconds.
    EXPECT_EQ(g_strPopupMsg, "現バージョンでは積載物は描画のみ可能です（最大復員等の計算には反映されません）");
    EXPECT_EQ(PopupMsgWnd()->TimerMs(), 2000);
    EXPECT_TRUE(PopupMsgWnd()->isVisible()); // over the main window, not gone with the sheet
}

TEST_F(LoadPage, OkWithoutLoadsShowsNoNotice)
{
    Open();
    EXPECT_TRUE(sheet->Press(SheetButton::Ok));
    EXPECT_EQ(PopupMsgWnd(), nullptr);
}

TEST_F(LoadPage, CancelKeepsEveryChange)
{
    Open(2);
    // Two loads become three, and the add selects the first, which the delete then removes. The
    // new length of 9 goes into the load that has moved up to index 0.
    page.OnAdd();
    page.OnDelete(); // the first row
    Edit(IDC_LOAD_LENGTH)->setText("9");
    page.OnFieldChanged();
    EXPECT_TRUE(sheet->Press(SheetButton::Cancel));
    // Cancel takes nothing back: the add, the delete and the new length went straight into the
    // unit and stay there, and the page still reports a change.
    ASSERT_EQ(unit->m_luggage.size(), 2u);
    EXPECT_EQ(unit->m_luggage[0]->m_ptSize.y, 9.0);
    EXPECT_TRUE(page.Changed());
}

TEST_F(LoadPage, ValueConfirmedWithEnterIsKeptOnOk)
{
    Open(1);
    Edit(IDC_LOAD_LENGTH)->setFocus();
    Edit(IDC_LOAD_LENGTH)->setText("3.5");
    // Setting the text alone does not store it. The Return key sent to the edit both confirms the
    // value and ends the sheet with OK, so the value must be stored before the sheet closes.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Edit(IDC_LOAD_LENGTH), &enter);
    EXPECT_EQ(sheet->Result(), kIdOk);
    EXPECT_EQ(unit->m_luggage[0]->m_ptSize.y, 3.5);
    EXPECT_TRUE(page.Changed());
}

TEST_F(LoadPage, FocusMovingOnStoresTheField)
{
    Open(1);
    sheet->activateWindow();
    // Focus events need an active window. Without one, moving the focus from one edit to the other
    // would not reach the handler that stores the offset.
    QApplication::setActiveWindow(sheet.get());
    Edit(IDC_LOAD_OFFSET_Y)->setFocus();
    Edit(IDC_LOAD_OFFSET_Y)->setText("1.5");
    // Leaving the Y edit is what stores 1.5; neither Enter nor a call of OnFieldChanged is
    // involved.
    Edit(IDC_LOAD_OFFSET_X)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(unit->m_luggage[0]->m_ptOffset.y, 1.5);
}

TEST(LoadSheet, RunsOverTheUnitAndReportsChanges)
{
    platform::ScopedScriptedServices ui;
    CLocusManeger m;
    m.CreateMembers(true);
    CCenterBone* unit = m.m_pCar.get();
    CCarSizeData* data = unit->m_pOutBone->CreateEditPage();
    // Press "追加" then Cancel once the modal sheet runs.
    QTimer::singleShot(0, [] {
        // RunLoadSheet does not return until the sheet ends, so the steps are queued beforehand
        // and run inside its event loop. The sheet is then looked up among the top-level windows,
        // skipping any that is not running.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* s = qobject_cast<CPropertySheet*>(w);
            if (!s || !s->IsRunning()) continue;
            static_cast<CPageAddLuggage*>(s->GetPage(0))->OnAdd();
            s->Press(SheetButton::Cancel);
        }
    });
    // True although the sheet was cancelled: the result tells whether something changed, and the
    // added load stays in the unit.
    EXPECT_TRUE(RunLoadSheet(*data, nullptr));
    EXPECT_EQ(unit->m_luggage.size(), 1u);
    unit->m_pOutBone->CloseEditPage(kIdCancel);
}

} // namespace
