// The MDI conventions of the main window, headless: the title names the
// document once, maximised or not; the Window menu lists the open windows and
// activates the chosen one; the status bar returns to its idle text when a
// zoom tool is dropped and when a menu closes.
#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <ostream>

#include "app/main_frame.h"
#include "app/qt_services.h"
#include "app/vantrel_app.h"
#include "app/vantrel_doc.h"
#include "app/vantrel_view.h"
#include "app/window_menu.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_services.h"
#include "qt_env.h"
#include "app_shell.h"
#include "test_label.h"

namespace {

// ---- the pure rules ----

struct TitleCase { const char* doc; const char* window; bool maximized; bool active; const char* title; };
void PrintTo(const TitleCase& c, std::ostream* os) { *os << Label(c.title); }
class FrameTitle : public ::testing::TestWithParam<TitleCase> {};
// A window name carries a number such as ":2" when its document has several windows; the title
// shows it in the maximised form alone.
TEST_P(FrameTitle, NamesTheDocumentOnce)
{
    const TitleCase& c = GetParam();
    EXPECT_EQ(MainFrameTitle(AppTitle(), QString::fromUtf8(c.doc), QString::fromUtf8(c.window), c.maximized, c.active)
                  .toStdString(),
              c.title);
}
// A normal window gives the document's name, so "default.vtl:2" still reads "default.vtl". A
// maximised one gives its own window name in brackets. Without an active window the title is the
// bare program name, with no dash left behind.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameTitle,
    ::testing::Values(TitleCase{"default.vtl", "default.vtl", false, true, "軌跡図作成プログラム Vantrel - default.vtl"},
                      TitleCase{"default.vtl", "default.vtl:2", false, true, "軌跡図作成プログラム Vantrel - default.vtl"},
                      TitleCase{"default.vtl", "default.vtl:2", true, true, "軌跡図作成プログラム Vantrel - [default.vtl:2]"},
                      TitleCase{"Vantre2", "Vantre2", true, true, "軌跡図作成プログラム Vantrel - [Vantre2]"},
                      TitleCase{"", "", false, false, "軌跡図作成プログラム Vantrel"}));

TEST(WindowMenuList, NumbersNineWindowsAndChecksTheActiveOne)
{
    // Eleven titles go in and nine come out, so that every entry has a single-digit mnemonic from
    // 1 to 9.
    std::vector<QString> titles;
    for (int i = 1; i <= 11; ++i) titles.push_back(QStringLiteral("Vantre%1").arg(i));
    // A single "&" in a menu text marks the following letter as a mnemonic and is not shown. It
    // has to be doubled to appear in the name.
    titles[1] = QStringLiteral("R&D.vtl");
    const auto list = WindowMenuEntries(titles, 1);
    ASSERT_EQ(list.size(), 9u);
    EXPECT_EQ(list[0].text.toStdString(), "&1 Vantre1");
    EXPECT_EQ(list[1].text.toStdString(), "&2 R&&D.vtl"); // the name's own "&" is no mnemonic
    EXPECT_EQ(list[8].text.toStdString(), "&9 Vantre9");
    // The active index counts from 0, so index 1 checks the entry labelled 2 and no other.
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].checked, i == 1) << i;
    // No windows and an active index of -1 is the state after the last window has closed; it gives
    // an empty list.
    EXPECT_TRUE(WindowMenuEntries({}, -1).empty());
}

// ---- the main window ----

class Mdi : public AppShell {
protected:
    // Hides the base class's Start to show the main window as well, and passes on its result so
    // that a test can stop when the start failed.
    bool Start()
    {
        const bool ok = AppShell::Start();
        if (ok) Frame().show();
        return ok;
    }
    // Pending events are handled first, so that a window change just made has reached the title
    // before it is read.
    std::string Title() { QApplication::processEvents(); return Frame().windowTitle().toStdString(); }
    // The menu is found by its visible text. A changed caption gives null here, which WindowList
    // does not check.
    QMenu* WindowMenu()
    {
        for (QAction* a : Frame().menuBar()->actions())
            if (a->text() == QString::fromUtf8("ｳｨﾝﾄﾞｳ(&W)")) return a->menu();
        return nullptr;
    }
    QStringList WindowList()
    {
        QMenu* m = WindowMenu();
        // Sending aboutToShow by hand refreshes the list as opening the menu would, without a
        // popup on the screen.
        emit m->aboutToShow();
        QStringList out;
        bool after = false;
        for (QAction* a : m->actions()) {
            // The first separator divides the commands from the window entries. Separators
            // themselves are left out, and a checked entry gets a leading "*".
            if (a->isSeparator()) { after = true; continue; }
            if (after) out << (a->isChecked() ? "*" : "") + a->text();
        }
        return out;
    }
};

TEST_F(Mdi, TitleNamesTheActiveDocumentOnceMaximisedOrNot)
{
    ASSERT_TRUE(Start());
    QMdiSubWindow* first = Frame().MdiArea()->activeSubWindow();
    ASSERT_NE(first, nullptr);
    // The expected titles with brackets depend on the first window starting maximised, so the test
    // stops here if it does not.
    ASSERT_TRUE(first->isMaximized());
    const std::string app = "軌跡図作成プログラム Vantrel";
    const std::string one = TheApp().Documents()[0]->Title(); // "Vantre1" in a fresh program
    EXPECT_EQ(Title(), app + " - [" + one + "]");
    Frame().OnCommand(ID_WINDOW_NEW);
    EXPECT_EQ(Title(), app + " - [" + one + ":2]");
    Frame().MdiArea()->activeSubWindow()->showNormal();
    // The second window of the document is active, yet its ":2" disappears once it is no longer
    // maximised.
    EXPECT_EQ(Title(), app + " - " + one);
    Frame().OnCommand(ID_FILE_NEW);
    const std::string two = TheApp().Documents()[1]->Title();
    EXPECT_EQ(Title(), app + " - " + two);
    Frame().MdiArea()->activeSubWindow()->showMaximized();
    EXPECT_EQ(Title(), app + " - [" + two + "]");
    while (!TheApp().Documents().empty()) TheApp().CloseDocument(TheApp().Documents().back().get());
    // With no document left, the title must fall back to the program name and not keep the last
    // one.
    EXPECT_EQ(Title(), "軌跡図作成プログラム Vantrel");
}

TEST_F(Mdi, WindowMenuListsTheWindowsAndActivatesTheChosenOne)
{
    ASSERT_TRUE(Start());
    Frame().OnCommand(ID_WINDOW_NEW);
    Frame().OnCommand(ID_FILE_NEW);
    const std::string one = TheApp().Documents()[0]->Title(), two = TheApp().Documents()[1]->Title();
    // Both windows of the first document are numbered as soon as there are two, while the second
    // document's single window has no number. The window opened last is the active one.
    EXPECT_EQ(WindowList().join("|").toStdString(), "&1 " + one + ":1|&2 " + one + ":2|*&3 " + two);
    // The commands stay in front of the list.
    EXPECT_EQ(WindowMenu()->actions()[0], Frame().Action(ID_WINDOW_NEW));
    QMenu* m = WindowMenu();
    // The three window entries stand at the end of the menu, so the third action from the back is
    // the first window.
    QAction* firstEntry = m->actions()[m->actions().size() - 3];
    firstEntry->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Frame().ActiveDocument(), TheApp().Documents()[0].get());
    EXPECT_EQ(Frame().MdiArea()->activeSubWindow(), Frame().ChildFrames()[0]);
    EXPECT_EQ(WindowList().join("|").toStdString(), "*&1 " + one + ":1|&2 " + one + ":2|&3 " + two);
    // Closing a window takes it off the list; opening the menu again does not pile entries up.
    TheApp().CloseDocument(TheApp().Documents()[1].get());
    QApplication::processEvents();
    EXPECT_EQ(WindowList().join("|").toStdString(), "*&1 " + one + ":1|&2 " + one + ":2");
    // Each call of WindowList sends aboutToShow again. A list that was appended to rather than
    // rebuilt would have grown here.
    EXPECT_EQ(WindowList().size(), 2);
}

// Sends the press and the release straight to the widget. The release reports NoButton as the held
// state, because at that moment the button is already up.
void RightClick(QWidget* w)
{
    const QPointF at(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

TEST_F(Mdi, StatusBarIsIdleAgainWhenTheToolIsDroppedOrAMenuCloses)
{
    ASSERT_TRUE(Start());
    CVantrelView* v = Frame().ActiveView();
    QStatusBar* sb = Frame().statusBar();
    // A right click drops the tool, and its prompt with it.
    Frame().OnCommand(ID_ZOOM_IN_TOOL);
    // The prompt must be there first; otherwise an empty message after the right click would prove
    // nothing.
    ASSERT_EQ(sb->currentMessage().toStdString(), kZoomInPrompt);
    // In a scrolling view the mouse events go to the viewport, not to the view itself.
    RightClick(v->viewport());
    EXPECT_EQ(v->ZoomToolActive(), ZOOMTOOL_NONE);
    EXPECT_TRUE(sb->currentMessage().isEmpty());

    // A menu that closes without a choice leaves the idle text.
    Frame().OnCommand(ID_ZOOM_OUT_TOOL);
    ASSERT_EQ(sb->currentMessage().toStdString(), kZoomOutPrompt);
    std::unique_ptr<QMenu> ctx(Frame().BuildContextMenu(v));
    // popup returns at once, where exec would wait for a choice, so the menu can be closed again
    // from the next line.
    ctx->popup(v->mapToGlobal(QPoint(5, 5)));
    ctx->hide();
    EXPECT_TRUE(sb->currentMessage().isEmpty());
    // The idle text is separate from the temporary message: an empty message means that no prompt
    // covers it any more.
    EXPECT_EQ(Frame().IdleText().toStdString(), kIdleText);

    // A tool chosen in a menu keeps its prompt: the menu closes first.
    std::unique_ptr<QMenu> again(Frame().BuildContextMenu(v));
    again->popup(v->mapToGlobal(QPoint(5, 5)));
    // With the action made current, the Return key chooses it as a user at the keyboard would.
    // This covers the order of events: closing the menu clears the message, and the tool sets its
    // prompt afterwards. The other way round the prompt would be lost.
    again->setActiveAction(Frame().Action(ID_ZOOM_IN_TOOL));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(again.get(), &enter);
    QApplication::processEvents();
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(v->ZoomToolActive(), ZOOMTOOL_IN);
    EXPECT_EQ(sb->currentMessage().toStdString(), kZoomInPrompt);
}

} // namespace
