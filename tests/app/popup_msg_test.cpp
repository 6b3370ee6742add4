// The notice: where it stands and how big it is, what closes it, one at a
// time, gone with its owner's window, and the page input it swallows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <memory>
#include <ostream>

#include "app/popup_msg.h"
#include "qt_env.h"

namespace {

// Checks a short notice window that ShowPopupMsg opens and PopupMsgWnd reports, with null meaning
// that none is open. Two table-driven suites cover the helpers that need no window: PopupGeometry
// places the box and IsPopupClosingInput sorts events. The Popup tests then drive real widgets,
// sending timer, key and mouse events by hand so that no test waits for a timeout. The open notice
// and g_strPopupMsg outlive a single test, so the fixture closes the notice and flushes its
// deferred deletion after each one.
struct GeometryCase {
    const char* name;
    int tw, th;
    QRect work;
    QRect expected;
};
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }
class PopupPlace : public ::testing::TestWithParam<GeometryCase> {};
TEST_P(PopupPlace, CentredOnTheWorkAreaAndKeptInside)
{
    const GeometryCase& c = GetParam();
    EXPECT_EQ(PopupGeometry(c.tw, c.th, c.work), c.expected);
}
// The box is the text plus 20 pixels each way, with the halves of area and box rounded down
// separately: 201 wide gives 221, and x = 640 - 110 = 530, not 529. The area's origin is added
// last, so 1280 + 512 - 60 = 1732 on the second screen. A box of 2020 would start at 640 - 1010 =
// -370; it is held at the left edge and keeps its full width.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopupPlace,
    ::testing::Values(
        GeometryCase{"even", 200, 16, QRect(0, 0, 1280, 1024), QRect(530, 494, 220, 36)},
        GeometryCase{"odd_halves_round_down", 201, 17, QRect(0, 0, 1280, 1024), QRect(530, 494, 221, 37)},
        GeometryCase{"work_area_below_a_panel", 200, 16, QRect(0, 30, 1280, 994), QRect(530, 509, 220, 36)},
        GeometryCase{"second_screen", 100, 10, QRect(1280, 0, 1024, 768), QRect(1732, 369, 120, 30)},
        GeometryCase{"wider_than_the_screen", 2000, 16, QRect(0, 0, 1280, 1024), QRect(0, 494, 2020, 36)}),
    [](const auto& info) { return std::string(info.param.name); });

struct InputCase {
    const char* name;
    QEvent::Type type;
    bool closes;
};
void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }
class PopupInput : public ::testing::TestWithParam<InputCase> {};
TEST_P(PopupInput, KeyAndButtonPressesClose)
{
    const QEvent e(GetParam().type);
    EXPECT_EQ(IsPopupClosingInput(e), GetParam().closes);
}
// Only presses count. A double click need not close anything, since Qt delivers an ordinary press
// before it, and that press has already done so.
INSTANTIATE_TEST_SUITE_P(Cases, PopupInput,
                         ::testing::Values(InputCase{"key_press", QEvent::KeyPress, true},
                                           InputCase{"button_press", QEvent::MouseButtonPress, true},
                                           InputCase{"frame_press", QEvent::NonClientAreaMouseButtonPress, true},
                                           InputCase{"key_release", QEvent::KeyRelease, false},
                                           InputCase{"button_release", QEvent::MouseButtonRelease, false},
                                           InputCase{"double_click", QEvent::MouseButtonDblClick, false},
                                           InputCase{"move", QEvent::MouseMove, false},
                                           InputCase{"wheel", QEvent::Wheel, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class Popup : public ::testing::Test {
protected:
    // Closing only schedules the deletion, so the flush must come second; otherwise the old window
    // would linger into the next test.
    void TearDown() override
    {
        ClosePopupMsg();
        Flush();
    }
    // No event loop runs in these tests, so objects given to deleteLater stay alive until their
    // DeferredDelete events are delivered explicitly here.
    static void Flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Delivers the notice's own timer event at once, with its real id, in place of waiting for the
    // interval to pass. The window must still have its timer running.
    static void Fire(CPopupMsgWnd* w)
    {
        QTimerEvent ev(w->TimerId());
        QCoreApplication::sendEvent(w, &ev);
    }
};

TEST_F(Popup, ShowsTheTextForItsTimeInTheMiddle)
{
    const std::string text = "車両寸法は現在の内容が採用されます";
    ShowPopupMsg(nullptr, text, 1000);
    CPopupMsgWnd* w = PopupMsgWnd();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->TimerMs(), 1000);
    EXPECT_NE(w->TimerId(), 0);
    // Measured with the notice's own font, so the expected size holds whatever font the machine
    // supplies.
    const QFontMetrics fm(w->font());
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w->geometry(), PopupGeometry(fm.horizontalAdvance(QString::fromStdString(text)), fm.height(), work));
    EXPECT_FALSE(w->isActiveWindow());

    const QImage img = w->grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::black));                         // frame
    // The last pixel is at width - 1 and belongs to the frame; width - 2 is the first one inside
    // it, still clear of the text.
    EXPECT_EQ(img.pixelColor(img.width() - 2, img.height() - 2), QColor(255, 255, 128)); // margin
}

TEST_F(Popup, SecondRequestKeepsTheOpenNoticeButShowsTheNewText)
{
    ShowPopupMsg(nullptr, std::string("短い"), 1500);
    CPopupMsgWnd* first = PopupMsgWnd();
    // Size and timer are recorded before the second request, because the same window must keep
    // both: the longer text gets neither a wider box nor its 2000 ms.
    const QRect size = first->geometry();
    const int timer = first->TimerId();
    ShowPopupMsg(nullptr, std::string("ずっと長い二番目の文章です"), 2000);
    EXPECT_EQ(PopupMsgWnd(), first);
    EXPECT_EQ(first->geometry(), size);
    EXPECT_EQ(first->TimerId(), timer);
    EXPECT_EQ(first->TimerMs(), 1500);
    EXPECT_EQ(g_strPopupMsg, "ずっと長い二番目の文章です");
}

TEST_F(Popup, TimeUpClosesAndTheNextRequestOpensAgain)
{
    ShowPopupMsg(nullptr, std::string("一"), 1000);
    // A QPointer turns null when its object dies, which lets the test tell the two stages apart:
    // hidden and unregistered at once, destroyed only after Flush.
    QPointer<CPopupMsgWnd> first = PopupMsgWnd();
    Fire(first);
    EXPECT_EQ(PopupMsgWnd(), nullptr);
    EXPECT_FALSE(first->isVisible());
    Flush();
    EXPECT_TRUE(first.isNull()); // deleted once, by itself
    ShowPopupMsg(nullptr, std::string("二"), 1000);
    EXPECT_NE(PopupMsgWnd(), nullptr);
}

TEST_F(Popup, GoesWithItsOwnersWindow)
{
    QDialog sheet;
    // The owner is a child of the dialog, so hiding the dialog shows that the notice follows the
    // owner's top-level window and not just the owner itself.
    auto* page = new QWidget(&sheet);
    sheet.show();
    ShowPopupMsg(page, std::string("ページの注意"), 1500);
    QPointer<CPopupMsgWnd> w = PopupMsgWnd();
    ASSERT_TRUE(w);
    sheet.hide(); // the sheet closes before the time is up
    EXPECT_EQ(PopupMsgWnd(), nullptr);
    Flush();
    EXPECT_TRUE(w.isNull());
    // The sheet is still hidden here, yet a new request opens a notice: only the change to hidden
    // closes one.
    ShowPopupMsg(page, std::string("次"), 1500);
    EXPECT_NE(PopupMsgWnd(), nullptr);
}

TEST_F(Popup, StaysWhileItsOwnerPageIsMerelyHidden)
{
    QDialog sheet;
    auto* page = new QWidget(&sheet);
    sheet.show();
    ShowPopupMsg(page, std::string("ページの注意"), 1500);
    page->hide(); // another page of the sheet became active
    ASSERT_NE(PopupMsgWnd(), nullptr);
    EXPECT_TRUE(PopupMsgWnd()->isVisible());
}

TEST_F(Popup, DeletedOwnerTakesTheNoticeAlong)
{
    auto owner = std::make_unique<QWidget>();
    owner->show();
    ShowPopupMsg(owner.get(), std::string("注意"), 1500);
    ASSERT_NE(PopupMsgWnd(), nullptr);
    // The notice must be unregistered during the owner's destruction, before any flush, or
    // PopupMsgWnd would go on returning a window without its owner.
    owner.reset();
    EXPECT_EQ(PopupMsgWnd(), nullptr);
    Flush();
}

TEST_F(Popup, PageSwallowsTheClosingInputOnly)
{
    QWidget page;
    auto* edit = new QLineEdit(&page);
    new QVBoxLayout(&page);
    page.layout()->addWidget(edit);
    // Installed after the edit has joined the page, because the events below go to the edit and
    // not to the page itself.
    InstallClosePopupOnInput(&page);
    page.show();
    ShowPopupMsg(&page, std::string("注意"), 1000);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(edit, &a);
    EXPECT_EQ(PopupMsgWnd(), nullptr);
    EXPECT_EQ(edit->text(), ""); // the press that closed it did nothing else
    // The same key again, now with no notice open, reaches the edit and types its letter.
    QApplication::sendEvent(edit, &a);
    EXPECT_EQ(edit->text(), "a");

    // Without a notice nothing is swallowed; releases never close one.
    ShowPopupMsg(&page, std::string("注意"), 1000);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(edit, &up);
    EXPECT_NE(PopupMsgWnd(), nullptr);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(edit, &click);
    EXPECT_EQ(PopupMsgWnd(), nullptr);
}

TEST_F(Popup, InputOutsideThePageLeavesTheNotice)
{
    QWidget page, other;
    auto* edit = new QLineEdit(&other);
    // The watch covers one page only. A key in a different window neither closes the notice nor
    // gets swallowed, so the letter arrives.
    InstallClosePopupOnInput(&page);
    ShowPopupMsg(nullptr, std::string("注意"), 1000);
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(edit, &a);
    EXPECT_NE(PopupMsgWnd(), nullptr);
    EXPECT_EQ(edit->text(), "a");
}

} // namespace
