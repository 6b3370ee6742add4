// The road page and its turning-point dialog in a sheet, headless.
#include "app/road_page.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/full_row_list.h"
#include "app/turn_point_dlg.h"
#include "model/locus_maneger.h"
#include "platform/user_services.h"
#include "qt_env.h"
#include "../model/road_points.h"

namespace {

// Points are x, y and radius: a start, two bends with radii 15 and 20, and an end. SetUp loads
// this road before each test, so the row numbers used below count from it: rows 0 and 3 are the
// ends, rows 1 and 2 the bends.
const std::vector<Pt> kRoad = {{0, 0, 0}, {0, 50, 15}, {60, 50, 20}, {60, 120, 0}};

// Runs f on the turning-point dialog once it is up, then ends it with OK or Cancel.
void OnDialog(std::function<void(CTurnPointDlg&)> f, bool ok, std::vector<std::string>* seen = nullptr)
{
    // The call that opens the dialog does not return until the dialog closes, so this has to be
    // set up before that call. The timer then ticks inside the dialog's own event loop. The lambda
    // copies what it needs because OnDialog has long returned by then; seen must outlive the
    // dialog.
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, f, ok, seen] {
        auto* dlg = qobject_cast<CTurnPointDlg*>(QApplication::activeModalWidget());
        // The dialog is not up yet: leave the timer running and look again at the next tick.
        if (!dlg)
            return;
        // Stopping first keeps a further tick from running f a second time. The timer is the
        // sender of the signal being handled and owns this lambda, so it may only be deleted
        // later, from the event loop.
        timer->stop();
        timer->deleteLater();
        // Read before f changes the fields, so seen gets what the dialog opened with, in the order
        // X, Y, radius. The texts are appended; a caller that reuses the vector clears it first.
        if (seen)
            for (int id : {IDC_TURN_X, IDC_TURN_Y, IDC_TURN_RADIUS})
                seen->push_back(dlg->Edit(id)->text().toStdString());
        // When ok is set, f must leave values that the dialog accepts. A refused OK would keep it
        // open with the timer already stopped, and the opening call would never return.
        f(*dlg);
        (ok ? dlg->OkButton() : dlg->CancelButton())->click();
    });
    timer->start();
}

// Takes texts, not numbers, so that a test can also enter something like abc.
void Type(CTurnPointDlg& dlg, const char* x, const char* y, const char* r)
{
    dlg.Edit(IDC_TURN_X)->setText(x);
    dlg.Edit(IDC_TURN_Y)->setText(y);
    dlg.Edit(IDC_TURN_RADIUS)->setText(r);
}

// Puts the road page at index 1 behind a plain page, so that a test can try to leave it for index
// 0. User services are scripted: a test queues answers and files beforehand and reads the messages
// afterwards.
class RoadPageSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The model is filled and handed to the page before Start, because tests read the list
        // straight after SetUp without refreshing it.
        m.CreateMembers(true);
        SetRoad(m, kRoad);
        page.m_pLocusManeger = &m;
        sheet.AddPage(&other);
        sheet.AddPage(&page);
        sheet.SetActivePage(1);
        // Records the command ids that reach the sheet's route, for the scale button's test.
        sheet.SetCommandRoute([this](int id) {
            commands.push_back(id);
            return true;
        });
        ASSERT_TRUE(sheet.Start());
    }
    void TearDown() override { sheet.hide(); }

    // Reads the texts the list shows, not the model, so a row left stale after a change is
    // noticed.
    std::vector<std::string> Column(int col) const
    {
        std::vector<std::string> out;
        for (int i = 0; i < page.m_listPoints->GetItemCount(); ++i)
            out.push_back(page.m_listPoints->GetItemText(i, col));
        return out;
    }
    // A click runs its handler before it returns, including a dialog the handler opens. OnDialog
    // and scripted answers therefore have to be prepared before this call.
    void Click(int id) { page.ControlAs<QPushButton>(id)->click(); }
    // With the end point selected, imports the text from the clipboard, answering Yes.
    void PasteOverTheEndPoint(const char* text)
    {
        // Row 3 is the last one, so a shorter imported road leaves the selection without a row.
        page.m_listPoints->SelectRow(3);
        ui.clipboard = text;
        ui.hasClipboard = true;
        ui.answers.push_back(platform::Answer::Yes);
        Click(IDC_ROAD_IMPORT_CLIPBOARD);
    }

    platform::ScopedScriptedServices ui;
    CLocusManeger m;
    // Members are destroyed in reverse order, so the pages go before the sheet that holds them,
    // and the scripted services go last.
    CPropertySheet sheet{QString::fromUtf8("連続旋回の条件設定")};
    CPropertyPage other{QString::fromUtf8("車両の設定")};
    CPgSetRoad page;
    std::vector<int> commands;
};

TEST_F(RoadPageSheet, ShowsTheRoadInFourColumns)
{
    CFullRowListCtrl* list = page.m_listPoints;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(page.Control(IDC_ROAD_LIST), list);
    ASSERT_EQ(list->GetColumnCount(), 4);
    const char* titles[] = {"順位", "X", "Y", "回転半径"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(list->headerItem()->text(c).toStdString(), titles[c]);
        // The division rounds down, so four columns can never be wider than the list: a width of
        // 403 gives 100 each, 400 together.
        EXPECT_EQ(list->columnWidth(c), list->ClientWidth() / 4);
    }
    // The columns fill the list without a horizontal scroll bar.
    QApplication::processEvents();
    // Measured after the events have run, since the viewport and the scroll bars settle only with
    // the layout.
    EXPECT_LE(4 * list->columnWidth(0), list->viewport()->width());
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    // The labels follow from the position alone: first row, last row, and the bends between them
    // counted from 1.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"起点(BP)", "折れ点(IP.1)", "折れ点(IP.2)", "終点(EP)"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"0.00000", "0.00000", "60.00000", "60.00000"}));
    // Start and end have no radius to show, so they get dashes in place of 0.000.
    EXPECT_EQ(Column(3), (std::vector<std::string>{"-------", "15.000", "20.000", "-------"}));
    for (int id : {IDC_ROAD_INSERT, IDC_ROAD_DELETE, IDC_ROAD_IMPORT_DXF, IDC_ROAD_IMPORT_CLIPBOARD,
                   IDC_ROAD_EXPORT_DXF, IDC_ROAD_EXPORT_CLIPBOARD, IDC_ROAD_DXF_SCALE})
        EXPECT_NE(page.ControlAs<QPushButton>(id), nullptr) << id;
    EXPECT_EQ(page.ControlAs<QPushButton>(IDC_ROAD_DXF_SCALE)->text().toStdString(), "DXFファイルの尺度設定");
    EXPECT_FALSE(page.RoadChanged());
}

TEST_F(RoadPageSheet, FailedClipboardImportLeavesRowsOfTheRoad)
{
    // The second line has one number only. The whole text is refused, so the good first line does
    // not reach the road either.
    PasteOverTheEndPoint("1\t2\tS\n3\n");
    EXPECT_EQ(RoadOf(m), kRoad);
    EXPECT_EQ(page.m_listPoints->GetItemCount(), 4);
    EXPECT_EQ(page.m_listPoints->GetSelectedIndex(), 3);
    EXPECT_FALSE(page.RoadChanged());
}

TEST_F(RoadPageSheet, ShorterImportedRoadDropsTheRowsAndCannotBeConfirmed)
{
    // Two points are enough for the import itself; the minimum of three is checked only when the
    // page is left or confirmed.
    PasteOverTheEndPoint("1\t2\tS\n50\t60\t0\n");
    EXPECT_EQ(Column(0), (std::vector<std::string>{"起点(BP)", "終点(EP)"}));
    EXPECT_EQ(page.m_listPoints->GetSelectedIndex(), -1);
    EXPECT_TRUE(page.RoadChanged());

    // Neither another page nor OK: the message says what is missing.
    ui.messages.clear();
    EXPECT_FALSE(sheet.SetActivePage(0));
    EXPECT_FALSE(sheet.Press(SheetButton::Ok));
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    const std::string missing = "走行路の点が足りません(2点)。\n起点、屈曲点、終点の3点以上を指定してください。";
    // One message comes from the attempt to change the page and one from OK.
    EXPECT_EQ(ui.messages, (std::vector<std::string>{missing, missing}));
    // Cancel is always possible, and the imported road stays.
    EXPECT_TRUE(sheet.Press(SheetButton::Cancel));
    // The import wrote straight into the model, so Cancel does not bring kRoad back.
    EXPECT_EQ(RoadOf(m), (std::vector<Pt>{{1, 2, 0}, {50, 60, 0}}));
    EXPECT_TRUE(page.RoadChanged());
}

TEST_F(RoadPageSheet, DxfImportReplacesTheRows)
{
    SetRoad(m, {{0, 0, 0}, {10, 10, 0}});
    // SetRoad changes the model behind the page's back, so the list has to be refreshed by hand.
    // Starting from two points makes the import add a row.
    page.RefreshList();
    page.m_listPoints->SelectRow(1);
    const std::string path = std::string(VANTREL_TEST_DATA) + "/e2e/default_road.dxf";
    ui.openFiles.push_back(path);
    Click(IDC_ROAD_IMPORT_DXF);
    EXPECT_EQ(m.m_strRoadDxfPath, path);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"起点(BP)", "折れ点(IP.1)", "終点(EP)"}));
    EXPECT_EQ(page.m_listPoints->GetItemText(1, 3), "15.000");
    // The selection is kept by index, not by point: row 1 was the end point before the import and
    // is the bend after it.
    EXPECT_EQ(page.m_listPoints->GetSelectedIndex(), 1);
    EXPECT_TRUE(page.RoadChanged());
    EXPECT_TRUE(sheet.Press(SheetButton::Ok));
}

TEST_F(RoadPageSheet, DoubleClickEditsTheSelectedPoint)
{
    page.m_listPoints->SelectRow(0);
    std::vector<std::string> seen;
    OnDialog([](CTurnPointDlg& d) { Type(d, "-3.5", "7", "12"); }, true, &seen);
    page.OnDblClkList();
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "0", "0"}));
    // The start point keeps radius 0 whatever was typed.
    EXPECT_EQ(RoadOf(m)[0], (Pt{-3.5, 7, 0}));
    EXPECT_EQ(page.m_listPoints->GetItemText(0, 1), "-3.50000");
    EXPECT_EQ(page.m_listPoints->GetSelectedIndex(), 0);
    EXPECT_TRUE(page.RoadChanged());

    seen.clear();
    page.m_listPoints->SelectRow(2);
    OnDialog([](CTurnPointDlg& d) { Type(d, "1", "2", "3"); }, false, &seen);
    page.OnDblClkList();
    // The dialog shows plain numbers, 60 and not 60.00000 as in the list.
    EXPECT_EQ(seen, (std::vector<std::string>{"60", "50", "20"}));
    // The values typed before Cancel are dropped.
    EXPECT_EQ(RoadOf(m)[2], (Pt{60, 50, 20}));
}

TEST_F(RoadPageSheet, DialogKeepsAnOpenEditWithANonNumber)
{
    page.m_listPoints->SelectRow(1);
    bool stayedOpen = false;
    OnDialog(
        [&](CTurnPointDlg& d) {
            Type(d, "abc", "2", "3");
            // This OK is refused because of abc. The valid values typed afterwards let the
            // helper's own OK close the dialog.
            d.OkButton()->click();
            stayedOpen = d.isVisible();
            Type(d, "1", "2", "3");
        },
        true);
    page.OnDblClkList();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(ui.messages.front(), "数字を入力してください。");
    EXPECT_EQ(RoadOf(m)[1], (Pt{1, 2, 3}));
}

TEST_F(RoadPageSheet, InsertPutsANewBendBeforeTheSelectedPointAndSelectsIt)
{
    page.m_listPoints->SelectRow(1);
    std::vector<std::string> seen;
    OnDialog([](CTurnPointDlg& d) { Type(d, "5", "25", "9"); }, true, &seen);
    Click(IDC_ROAD_INSERT);
    // A new point starts from zeros, not from the values of the selected row.
    EXPECT_EQ(seen, (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(RoadOf(m), (std::vector<Pt>{{0, 0, 0}, {5, 25, 9}, {0, 50, 15}, {60, 50, 20}, {60, 120, 0}}));
    EXPECT_EQ(Column(0).size(), 5u);
    // The old first bend moved from row 1 to row 2, and its label was counted anew.
    EXPECT_EQ(page.m_listPoints->GetItemText(2, 0), "折れ点(IP.2)");
    EXPECT_EQ(page.m_listPoints->GetSelectedIndex(), 1);

    page.m_listPoints->SelectRow(0);
    // No OnDialog is prepared here: the refusal has to come before a dialog opens, or this click
    // would not return.
    Click(IDC_ROAD_INSERT);
    EXPECT_EQ(ui.messages.back(), "起点より前に挿入する事は出来ません");
}

TEST_F(RoadPageSheet, DeleteKeepsTheIndexSelected)
{
    page.m_listPoints->SelectRow(1);
    Click(IDC_ROAD_DELETE);
    EXPECT_EQ(RoadOf(m), (std::vector<Pt>{{0, 0, 0}, {60, 50, 20}, {60, 120, 0}}));
    // Row 1 now holds what was the second bend, hence radius 20 in the next check.
    EXPECT_EQ(page.m_listPoints->GetSelectedIndex(), 1);
    EXPECT_EQ(page.m_listPoints->GetItemText(1, 3), "20.000");
    // With one bend gone, row 2 is the end point.
    page.m_listPoints->SelectRow(2);
    Click(IDC_ROAD_DELETE);
    EXPECT_EQ(ui.messages.back(), "起点、終点は削除できません");
    page.m_listPoints->clearSelection();
    Click(IDC_ROAD_DELETE);
    EXPECT_EQ(ui.messages.back(), "削除する行を選択して下さい");
}

TEST_F(RoadPageSheet, BendWithoutRadiusKeepsThePage)
{
    page.m_listPoints->SelectRow(3);
    // Nothing is typed, so the dialog accepts its zeros and a bend with radius 0 enters the road
    // before the end point. Only OK on the sheet rejects it.
    OnDialog([](CTurnPointDlg&) {}, true);
    Click(IDC_ROAD_INSERT);
    EXPECT_FALSE(sheet.Press(SheetButton::Ok));
    EXPECT_EQ(ui.messages.back(), "起終点以外には回転半径が必要です");
    EXPECT_TRUE(sheet.IsRunning());
}

TEST_F(RoadPageSheet, ScaleButtonPostsTheSettingsCommand)
{
    Click(IDC_ROAD_DXF_SCALE);
    // The command is posted, not sent: it arrives once the event loop runs, after the click has
    // returned.
    EXPECT_TRUE(commands.empty());
    QApplication::processEvents();
    EXPECT_EQ(commands, std::vector<int>{32801});
}

TEST_F(RoadPageSheet, GoodRoadIsConfirmed)
{
    EXPECT_TRUE(sheet.Press(SheetButton::Ok));
    EXPECT_EQ(sheet.Result(), kIdOk);
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
