// The load page once its last load has gone: what was left in its disabled
// fields can no longer be corrected, so it must not keep the sheet from closing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <memory>

#include "app/load_page.h"
#include "app/popup_msg.h"
#include "model/car_size_data.h"
#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/out_bone.h"
#include "platform/user_services.h"
#include "qt_env.h"

namespace {

// One unit with one load, its load page running in a sheet.
class LoadPageSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.CreateMembers(true);
        unit = m.m_pCar.get();
        unit->AddLuggage();
        page.m_pSizeData = unit->m_pOutBone->CreateEditPage();
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Start());
    }
    void TearDown() override
    {
        if (sheet.IsRunning()) sheet.Press(SheetButton::Cancel);
        unit->m_pOutBone->CloseEditPage(kIdCancel);
        ClosePopupMsg();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    platform::ScopedScriptedServices ui;
    CLocusManeger m;
    CCenterBone* unit = nullptr;
    CPageAddLuggage page;
    CPropertySheet sheet{QString::fromUtf8(kLoadSheetCaption)};
};

TEST_F(LoadPageSheet, TextLeftInADisabledFieldDoesNotBlockOkWithoutLoads)
{
    page.ControlAs<QLineEdit>(IDC_LOAD_LENGTH)->setText("abc");
    page.OnDelete(); // the only load, selected
    ASSERT_EQ(unit->m_luggage.size(), 0u);
    ASSERT_FALSE(page.Control(IDC_LOAD_LENGTH)->isEnabled());
    EXPECT_TRUE(sheet.Press(SheetButton::Ok));
    EXPECT_EQ(sheet.Result(), kIdOk);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(PopupMsgWnd(), nullptr); // no loads, no notice
}

// With a load the fields are still checked as before.
TEST_F(LoadPageSheet, TextThatIsNoNumberStillKeepsTheSheetOpenWithALoad)
{
    page.ControlAs<QLineEdit>(IDC_LOAD_LENGTH)->setText("abc");
    EXPECT_FALSE(sheet.Press(SheetButton::Ok));
    EXPECT_TRUE(sheet.IsRunning());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], "数字を入力してください。");
}

} // namespace
