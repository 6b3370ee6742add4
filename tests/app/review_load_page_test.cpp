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

TEST(LoadPageWithoutLoads, TextLeftInADisabledFieldDoesNotBlockOk)
{
    platform::ScopedScriptedServices ui;
    CLocusManeger m;
    m.CreateMembers(true);
    CCenterBone* unit = m.m_pCar.get();
    unit->AddLuggage();
    CCarSizeData* data = unit->m_pOutBone->CreateEditPage();
    {
        CPageAddLuggage page;
        page.m_pSizeData = data;
        CPropertySheet sheet(QString::fromUtf8(kLoadSheetCaption));
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Start());
        page.ControlAs<QLineEdit>(IDC_LOAD_LENGTH)->setText("abc");
        page.OnDelete(); // the only load, selected
        ASSERT_EQ(unit->m_luggage.size(), 0u);
        ASSERT_FALSE(page.Control(IDC_LOAD_LENGTH)->isEnabled());
        EXPECT_TRUE(sheet.Press(SheetButton::Ok));
        EXPECT_EQ(sheet.Result(), kIdOk);
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(PopupMsgWnd(), nullptr); // no loads, no notice
    }
    unit->m_pOutBone->CloseEditPage(kIdCancel);
    ClosePopupMsg();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With a load the fields are still checked as before.
TEST(LoadPageWithALoad, TextThatIsNoNumberStillKeepsTheSheetOpen)
{
    platform::ScopedScriptedServices ui;
    CLocusManeger m;
    m.CreateMembers(true);
    CCenterBone* unit = m.m_pCar.get();
    unit->AddLuggage();
    CCarSizeData* data = unit->m_pOutBone->CreateEditPage();
    {
        CPageAddLuggage page;
        page.m_pSizeData = data;
        CPropertySheet sheet(QString::fromUtf8(kLoadSheetCaption));
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Start());
        page.ControlAs<QLineEdit>(IDC_LOAD_LENGTH)->setText("abc");
        EXPECT_FALSE(sheet.Press(SheetButton::Ok));
        EXPECT_TRUE(sheet.IsRunning());
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], "数字を入力してください。");
        sheet.Press(SheetButton::Cancel);
    }
    unit->m_pOutBone->CloseEditPage(kIdCancel);
    ClosePopupMsg();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
