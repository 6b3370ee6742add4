// The About box (version, read-me beside the program, web pages from the
// settings, the window animation on opening and closing) and the tips dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <fstream>
#include <string>
#include <vector>

#include "qt_env.h"
#include "app/about_dialog.h"
#include "app/main_frame.h"
#include "app/rect_animator.h"
#include "app/tips.h"
#include "app/vantrel_app.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_services.h"

namespace {

// Counts line segments and ignores everything else, so tests can tell whether an animation ran
// without checking its geometry. Sleep returns at once, which keeps the animation from slowing the
// test.
class CountingSink : public AnimSink {
public:
    int lines = 0;
    void MoveTo(int, int) override {}
    void LineTo(int, int) override { ++lines; }
    void Flush() override {}
    void Sleep(int) override {}
};

// The member order matters: store takes its path from dir, so dir must be declared first.
// Destruction runs backwards, so ui uninstalls itself and store goes before the temporary folder
// does.
class About : public ::testing::Test {
protected:
    void SetUp() override { platform::SetProfile(&store); }
    // The global profile pointer is cleared here because store is destroyed with the fixture,
    // after TearDown.
    void TearDown() override { platform::SetProfile(nullptr); }
    platform::TempDir dir;
    platform::ProfileStore store{dir.File("Vantrel.ini")};
    platform::ScopedScriptedServices ui;
};

TEST_F(About, ShowsTheVersionAndTheButtonTips)
{
    CAboutDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("ﾊﾞｰｼﾞｮﾝ情報(Vantrel)"));
    EXPECT_EQ(dlg.findChild<QLabel*>("static1220")->text(), QString("Vantrel Version ") + kVantrelVersion);
    EXPECT_EQ(dlg.findChild<QPushButton*>("button1039")->text(), QString::fromUtf8("ReadMe.txtを開く"));
    EXPECT_EQ(dlg.findChild<QPushButton*>("button1042")->toolTip(), QString::fromUtf8("作者のホームページを開きます（Internet）"));
    EXPECT_EQ(dlg.findChild<QPushButton*>("button1043")->toolTip(), QString::fromUtf8("掲示板を開きます（Internet）"));
    EXPECT_EQ(dlg.findChild<QPushButton*>("button1044")->toolTip(),
              QString::fromUtf8("Vantrelのオンラインヘルプを開きます（Internet）"));
}

TEST_F(About, WebButtonsOpenTheAddressesKeptInTheSettings)
{
    store.SetString(kSectionAbout, "OnlineHelp", "https://help.example.net/vantrel");
    store.SetString(kSectionAbout, "Forum", "file:///etc/passwd"); // not a web page: the default
    store.SetString(kSectionAbout, "AuthorPage", "http://author.example.net/");
    CAboutDlg dlg;
    std::vector<std::string> opened;
    // The opener only records the address and reports failure, so each click also takes the path
    // of a page that could not be opened. No browser is involved.
    dlg.SetUrlOpener([&](const std::string& u) { opened.push_back(u); return false; });
    // The click order fixes the indexes below: opened[0] is the online help, opened[1] the forum
    // and opened[2] the author's page.
    for (const char* b : {"button1044", "button1043", "button1042"}) dlg.findChild<QPushButton*>(b)->click();
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0], "https://help.example.net/vantrel");
    // Only the scheme is compared, so the default address may change without breaking the test,
    // while the stored file: address would fail it.
    EXPECT_TRUE(opened[1].starts_with("https://")) << opened[1];
    EXPECT_EQ(opened[2], "http://author.example.net/");
    EXPECT_TRUE(ui.messages.empty()); // a page that cannot be opened is not reported
}

TEST_F(About, ReadmeIsOpenedFromBesideTheProgram)
{
    CAboutDlg dlg;
    dlg.findChild<QPushButton*>("button1039")->click();
    // Stops the test here if nothing was recorded, since the next line indexes the vector.
    ASSERT_EQ(ui.opened.size(), 1u);
    EXPECT_EQ(ui.opened[0], platform::ProgramDir() + "/readme.txt");
    // The fake still records the path but now answers false; the check that follows is that the
    // failure produces no message.
    ui.openSucceeds = false;
    dlg.findChild<QPushButton*>("button1039")->click();
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(About, ClosingRunsTheCloseAnimationOnTheBoxsRectangle)
{
    // Declared before the dialog so that it is destroyed after it, as the dialog is given its
    // address.
    CountingSink sink;
    CAboutDlg dlg;
    dlg.SetAnimationSink(&sink);
    dlg.show(); // no main window here: nothing to fly from
    // Because opening drew nothing, the lines counted after accept can only come from closing.
    EXPECT_EQ(sink.lines, 0);
    dlg.accept();
    EXPECT_GT(sink.lines, 0);
}

// The tips dialog over a hints file.
class TipDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Binary mode keeps the CRLF line ends as written on every platform, and the text is
        // converted to code page 932 before it is stored. The temporary stream is closed at the
        // end of this statement, so the file is complete before a test reads it. The line starting
        // with a semicolon is not expected among the hints.
        std::ofstream(path, std::ios::binary) << platform::Utf8ToCp932(";c\r\n最初のヒント\r\n次のヒント\r\n");
    }
    platform::TempDir dir;
    platform::ProfileStore store{dir.File("Vantrel.ini")};
    // Built from dir, so it has to stay below it in the declaration order.
    std::string path = dir.File("VTTips.txt");
    platform::ScopedScriptedServices ui;
};

// Two dialogs run one after the other over the same store, each in its own block, so the second
// sees only what the first left in the profile. Next wraps round: with two hints, two clicks lead
// back to the first.
TEST_F(TipDialog, ShowsHintsInTurnAndStoresTheBoxWithClose)
{
    {
        CTipOfTheDay tips(store, path);
        CTipDlg dlg(tips);
        EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("ﾜﾝﾎﾟｲﾝﾄ"));
        EXPECT_EQ(dlg.TipLabel()->text(), QString::fromUtf8("最初のヒント"));
        EXPECT_TRUE(dlg.StartupCheck()->isChecked());
        auto* next = dlg.findChild<QPushButton*>("button1002");
        ASSERT_TRUE(next->isEnabled());
        next->click();
        EXPECT_EQ(dlg.TipLabel()->text(), QString::fromUtf8("次のヒント"));
        next->click();
        EXPECT_EQ(dlg.TipLabel()->text(), QString::fromUtf8("最初のヒント"));
        dlg.StartupCheck()->setChecked(false);
        dlg.findChild<QPushButton*>("button1")->click(); // "閉じる(&C)"
    }
    // The stored number has the opposite sense to the box: unchecked is kept as 1. The fallback -1
    // would show that nothing was written.
    EXPECT_EQ(store.GetInt(kSectionTip, "StartUp", -1), 1);
    {
        CTipOfTheDay tips(store, path);
        CTipDlg dlg(tips);
        EXPECT_FALSE(dlg.StartupCheck()->isChecked());
        // The position is carried over too: the first dialog ended on the first hint, so this one
        // begins with the second.
        EXPECT_EQ(dlg.TipLabel()->text(), QString::fromUtf8("次のヒント"));
        dlg.StartupCheck()->setChecked(true);
        dlg.reject(); // Escape: the box is not stored
    }
    // Still the 1 from the first dialog, although the box was checked before Escape.
    EXPECT_EQ(store.GetInt(kSectionTip, "StartUp", -1), 1);
}

TEST_F(TipDialog, WithoutTheFileNextIsDisabled)
{
    CTipOfTheDay tips(store, dir.File("missing.txt"));
    CTipDlg dlg(tips);
    // The notice about the missing file takes the place of a hint in the same label.
    EXPECT_EQ(dlg.TipLabel()->text(), QString::fromUtf8(kTipFileMissing));
    EXPECT_FALSE(dlg.findChild<QPushButton*>("button1002")->isEnabled());
}

// The application's commands, with the scripted services of a test start.
class AppCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetProfile(&store);
        // Has to be set before a test calls InitInstance, because it belongs to the setup of a
        // scripted start.
        TheApp().m_bUseQtServices = false;
    }
    void TearDown() override
    {
        // The application ends while the profile is still installed; only then is the pointer
        // cleared, before store is destroyed.
        TheApp().ExitInstance();
        platform::SetProfile(nullptr);
    }
    platform::TempDir dir;
    platform::ProfileStore store{dir.File("Vantrel.ini")};
    platform::ScopedScriptedServices ui;
};

TEST_F(AppCommands, HelpCommandsAndSettingsAreEnabled)
{
    ASSERT_TRUE(TheApp().InitInstance({})); // a scripted start waits on no tips dialog
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (int id : {int(ID_HELP_TIPS), int(ID_APP_ABOUT), int(ID_OPERATION_SETTINGS)}) {
        const CmdUI ui2 = TheApp().MainFrame()->UpdateCommand(id);
        EXPECT_TRUE(ui2.enabled) << id;
    }
}

TEST_F(AppCommands, AboutOpensTowardsTheMainWindow)
{
    ASSERT_TRUE(TheApp().InitInstance({}));
    CountingSink sink;
    CAboutDlg dlg;
    dlg.SetAnimationSink(&sink);
    dlg.show();
    // The count after opening is kept so that closing is measured by the increase. Without a main
    // window the opening count is 0, as the test on the box alone shows; here it must be positive.
    const int opened = sink.lines;
    EXPECT_GT(opened, 0);
    dlg.reject();
    EXPECT_GT(sink.lines, opened);
}

} // namespace
