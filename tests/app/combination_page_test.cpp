// The vehicle combination page in a sheet, headless.
#include "app/combination_page.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "app/full_row_list.h"
#include "model/car_size_data.h"
#include "model/center_bone.h"
#include "model/out_bone.h"
#include "platform/user_services.h"
#include "qt_env.h"

namespace {

// Runs the page inside a real sheet with a second, plain page beside it. The page holds a raw
// pointer to the chain, so head is declared before it and outlives it.
class CarPageSheet : public ::testing::Test {
protected:
    void SetUp() override { head->CreateMembers(true); }
    // Kept apart from SetUp so that a test can first add units to head; the page's data must be in
    // place before the sheet starts. The argument is the pole-angle watch as the caller would have
    // stored it.
    void StartWith(int watch)
    {
        page.m_pCar = head.get();
        page.m_bWatchPoleAngle = watch;
        sheet.AddPage(&page);
        sheet.AddPage(&other);
        ASSERT_TRUE(sheet.Start());
    }
    void TearDown() override { sheet.hide(); }

    // Reads the first column from top to bottom, which gives the units in chain order starting
    // with the front vehicle.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < page.m_listCars->GetItemCount(); ++i)
            out.push_back(page.m_listCars->GetItemText(i, 0));
        return out;
    }
    void Click(int id) { page.ControlAs<QPushButton>(id)->click(); }
    QCheckBox* Watch() const { return page.ControlAs<QCheckBox>(IDC_CAR_WATCH_POLE); }

    platform::ScopedScriptedServices ui;
    std::unique_ptr<CCenterBone> head = std::make_unique<CCenterBone>();
    CPropertySheet sheet{QString::fromUtf8("連続旋回の条件設定")};
    CPgSetCarAry page;
    CPropertyPage other{QString::fromUtf8("走行路の内容")};
};

TEST_F(CarPageSheet, ListsTheUnitsInThreeColumns)
{
    head->AddTrailer(10.0);
    StartWith(0);
    CFullRowListCtrl* list = page.m_listCars;
    ASSERT_EQ(list->GetColumnCount(), 3);
    const char* titles[] = {"順位", "全長", "全幅"};
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(list->headerItem()->text(c).toStdString(), titles[c]);
        // Integer division, so the columns are equal and up to two pixels stay unused: a client
        // width of 302 gives three columns of 100.
        EXPECT_EQ(list->columnWidth(c), list->ClientWidth() / 3);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"トラクタ部", "後続 1台目:トレーラ"}));
    EXPECT_EQ(list->GetItemText(0, 1), "L=5.60(m)");
    EXPECT_EQ(list->GetItemText(0, 2), "W=2.50(m)");
    EXPECT_EQ(sheet.TabBar()->tabText(0).toStdString(), "車両の設定");
}

TEST_F(CarPageSheet, ImageButtonsShowTheirPictures)
{
    StartWith(0);
    for (const CarButtonImage& image : CarButtonImages()) {
        auto* b = page.ControlAs<QPushButton>(image.id);
        ASSERT_NE(b, nullptr) << image.id;
        EXPECT_TRUE(b->text().isEmpty()) << image.id;
        // The button shows a picture and no text, so its caption is checked through the accessible
        // name.
        EXPECT_EQ(b->accessibleName().toStdString(), image.text);
        EXPECT_EQ(b->iconSize(), QSize(image.width, image.height)) << image.id;
        const QImage pix = DrawCarButtonImage(image.id).toImage();
        ASSERT_EQ(pix.size(), QSize(image.width, image.height));
        // Something is drawn on the white ground: wheels, bodies and the caption.
        int inked = 0;
        for (int y = 0; y < pix.height(); ++y)
            for (int x = 0; x < pix.width(); ++x)
                inked += pix.pixelColor(x, y) != QColor(Qt::white);
        // More than a tenth of the pixels must differ from white; a picture of 100 by 40 would
        // need over 400. This catches an empty picture without fixing its details.
        EXPECT_GT(inked, pix.width() * pix.height() / 10) << image.id;
    }
    // Delete is an ordinary text button, unlike those in the loop above.
    EXPECT_EQ(page.ControlAs<QPushButton>(IDC_CAR_DELETE)->text().toStdString(), "削除");
}

// A pattern button replaces the whole chain, while the add buttons append to it. The unit count
// goes 3 for the full trailer, 2 for the semi-trailer, 4 after a dolly and a trailer are added,
// and 1 for the single vehicle.
TEST_F(CarPageSheet, PatternButtonsRebuildTheChainAndTheRows)
{
    StartWith(0);
    Click(IDC_CAR_FULL_TRAILER);
    EXPECT_EQ(Names(), (std::vector<std::string>{"トラクタ部", "後続 1台目:ドーリ", "後続 2台目:トレーラ"}));
    EXPECT_EQ(head->CountUnits(), 3);
    EXPECT_TRUE(page.ChainChanged());
    // Row 2 exists only in the three-unit chain. After the change to two units that index would
    // lie past the end, so the selection must be dropped to -1.
    page.m_listCars->SelectRow(2);
    Click(IDC_CAR_SEMI_TRAILER);
    EXPECT_EQ(Names(), (std::vector<std::string>{"トラクタ部", "後続 1台目:トレーラ"}));
    EXPECT_EQ(page.m_listCars->GetSelectedIndex(), -1);
    Click(IDC_CAR_ADD_DOLLY);
    Click(IDC_CAR_ADD_TRAILER);
    EXPECT_EQ(head->CountUnits(), 4);
    Click(IDC_CAR_SINGLE);
    EXPECT_EQ(Names(), std::vector<std::string>{"単独車両"});
    // Cancel keeps the chain as the page left it.
    EXPECT_TRUE(sheet.Press(SheetButton::Cancel));
    EXPECT_EQ(head->CountUnits(), 1);
}

// The page is started with the watch on but without a pole trailer, a state it does not accept.
TEST_F(CarPageSheet, PoleWatchOnlyWhileThePoleTrailerStands)
{
    StartWith(1);
    EXPECT_FALSE(Watch()->isEnabled());
    EXPECT_FALSE(Watch()->isChecked());
    // The page's own data is already cleared by starting, before OK is pressed.
    EXPECT_EQ(page.m_bWatchPoleAngle, 0);

    Click(IDC_CAR_POLE_TRAILER);
    EXPECT_EQ(Names(), (std::vector<std::string>{"トラクタ部", "荷台部", "トレーラ部"}));
    EXPECT_TRUE(Watch()->isEnabled());
    Watch()->setChecked(true);
    // Pressing it again changes nothing, the check included.
    Click(IDC_CAR_POLE_TRAILER);
    EXPECT_TRUE(Watch()->isChecked());
    EXPECT_EQ(head->CountUnits(), 3);

    // Any follower deleted takes the whole pole trailer, and the watch with it.
    page.m_listCars->SelectRow(2);
    Click(IDC_CAR_DELETE);
    EXPECT_EQ(Names(), std::vector<std::string>{"単独車両"});
    EXPECT_FALSE(Watch()->isEnabled());
    EXPECT_FALSE(Watch()->isChecked());
    EXPECT_TRUE(sheet.Press(SheetButton::Ok));
    // The watch was checked in between, so OK has to store the state after the deletion and not
    // the earlier one.
    EXPECT_EQ(page.m_bWatchPoleAngle, 0);
}

// The chain is built before the page opens, so the page must recognise a pole trailer it did not
// create itself and then keep the stored watch.
TEST_F(CarPageSheet, WatchOfAPoleTrailerComesBackOnOk)
{
    head->BuildPoleTrailer(16.0, 3.0);
    StartWith(1);
    EXPECT_TRUE(Watch()->isEnabled());
    EXPECT_TRUE(Watch()->isChecked());
    Watch()->setChecked(false);
    EXPECT_TRUE(sheet.Press(SheetButton::Ok));
    EXPECT_EQ(page.m_bWatchPoleAngle, 0);
    // Only the check box was altered; that does not count as a change of the chain.
    EXPECT_FALSE(page.ChainChanged());
}

// The two refusals come in order: first with no row selected, then with the front vehicle
// selected. Neither may touch the chain, so it keeps its two units and is not marked as changed.
TEST_F(CarPageSheet, DeleteMessages)
{
    head->AddTrailer(10.0);
    StartWith(0);
    Click(IDC_CAR_DELETE);
    page.m_listCars->SelectRow(0);
    Click(IDC_CAR_DELETE);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{"削除する行を選択して下さい", "先頭車両は削除できません"}));
    EXPECT_EQ(head->CountUnits(), 2);
    EXPECT_FALSE(page.ChainChanged());
}

TEST_F(CarPageSheet, DoubleClickOpensTheSizeEditorOnTheSelectedUnit)
{
    head->AddTrailer(10.0);
    head->AddDolly();
    StartWith(0);
    std::vector<std::string> titles;
    int start = -1;
    // Replaces the size editor: it notes the titles and the start page, edits the second unit
    // through the data pointer of its page, and reports an outcome as if the user had finished.
    page.m_runSizeSheet = [&](const std::vector<VehicleSizePageSpec>& pages, int startPage) {
        for (const VehicleSizePageSpec& p : pages)
            titles.push_back(p.title);
        start = startPage;
        pages[1].data->m_dTrack = 2.4;
        return VehicleSheetOutcome{true, false};
    };
    page.OnDblClkList(); // no row selected: nothing
    // The initial -1 is still there, so the editor was not run at all.
    EXPECT_EQ(start, -1);

    page.m_listCars->SelectRow(1);
    page.OnDblClkList();
    EXPECT_EQ(start, 1);
    EXPECT_EQ(titles, (std::vector<std::string>{"トラクタ部", "後続 1台目:トレーラ", "後続 2台目:ドーリ"}));
    // The value written through the page's data pointer must have arrived in the chain's second
    // unit.
    EXPECT_EQ(head->GetNext()->m_pOutBone->m_dTrack, 2.4);
    // The column shows the overall width and not the track, so it reads 3.00 while the track was
    // just set to 2.4.
    EXPECT_EQ(page.m_listCars->GetItemText(1, 2), "W=3.00(m)");
    // The selection must survive the update of the rows after the edit.
    EXPECT_EQ(page.m_listCars->GetSelectedIndex(), 1);
    EXPECT_TRUE(page.ChainChanged());
}

} // namespace
