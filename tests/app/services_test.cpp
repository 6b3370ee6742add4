// The Qt user services: old-style file filters and default extensions, the
// message boxes, file and colour dialogs, the clipboard and the wait cursor.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include "test_label.h"
#include "app/qt_services.h"
#include "platform/files.h"
#include "qt_env.h"

namespace {

// The old form holds pairs of text and pattern separated by bars; qt is the list expected from it,
// with the entries joined by two semicolons.
struct FilterCase { const char* old; const char* qt; };
// gtest finds this through argument lookup and uses it to print the case instead of raw bytes. The
// other PrintTo functions here work the same way.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << Label(c.qt); }
class Filter : public ::testing::TestWithParam<FilterCase> {};
TEST_P(Filter, OldStyleBecomesQtStyle)
{
    EXPECT_EQ(ConvertFilter(GetParam().old).toStdString(), GetParam().qt);
}
// In the first case the brackets in each text are replaced by those built from its pattern, and
// *.* turns into a plain *. Several patterns change their separator from a semicolon to a space, a
// single closing bar is enough, and a text without brackets gets them added.
INSTANTIATE_TEST_SUITE_P(
    Cases, Filter,
    ::testing::Values(
        FilterCase{"DXF ファイル (*.dxf)|*.dxf|すべて (*.*)|*.*||", "DXF ファイル (*.dxf);;すべて (*)"},
        FilterCase{"Vantrel ﾌｧｲﾙ (*.vtl)|*.vtl||", "Vantrel ﾌｧｲﾙ (*.vtl)"},
        // the pattern part, not the text's own parentheses, decides
        FilterCase{"Drawings (*.dxf)|*.dxf;*.DXF|", "Drawings (*.dxf *.DXF)"},
        FilterCase{"Text files|*.txt||", "Text files (*.txt)"},
        FilterCase{"", ""}));

struct ExtCase { const char* path; const char* ext; const char* result; };
void PrintTo(const ExtCase& c, std::ostream* os) { *os << Label(c.path) << "_" << Label(c.ext); }
class DefaultExt : public ::testing::TestWithParam<ExtCase> {};
// The path is only text here; no such file has to exist.
TEST_P(DefaultExt, AddedOnlyWithoutOwnExtension)
{
    EXPECT_EQ(WithDefaultExtension(GetParam().path, GetParam().ext), GetParam().result);
}
// A foreign extension such as .dxf is kept. The dot in the folder v1.0 does not count as one, a
// default given as .dxf does not lead to two dots, and an empty path stays empty instead of
// becoming .vtl.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultExt,
                         ::testing::Values(ExtCase{"/tmp/case", "vtl", "/tmp/case.vtl"},
                                           ExtCase{"/tmp/case.vtl", "vtl", "/tmp/case.vtl"},
                                           ExtCase{"/tmp/case.dxf", "vtl", "/tmp/case.dxf"},
                                           ExtCase{"/tmp/v1.0/case", ".dxf", "/tmp/v1.0/case.dxf"},
                                           ExtCase{"", "vtl", ""}));

TEST(QtServices, ClipboardRoundTripAndNestedWaitCursor)
{
    QtUserServices s;
    // Tab, line break and non-ASCII text have to survive, as roads are copied as tab-separated
    // lines.
    ASSERT_TRUE(s.SetClipboardText("157.600000\t-1.835000\tS\n交差点"));
    const auto back = s.GetClipboardText();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, "157.600000\t-1.835000\tS\n交差点");
    s.BeginWaitCursor();
    // Qt keeps override cursors on a stack, so two begins need two ends before the normal cursor
    // is back.
    s.BeginWaitCursor();
    // Has to stop the test on failure, because the next line dereferences the cursor.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    s.EndWaitCursor();
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr); // still inside the outer wait
    s.EndWaitCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    s.EndWaitCursor(); // one end too many does no harm
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// press is the button the test clicks, answer what Message should return for it, and count the
// number of buttons the box should have.
struct BoxCase { platform::Buttons buttons; QMessageBox::StandardButton press; platform::Answer answer; int count; };
void PrintTo(const BoxCase& c, std::ostream* os) { *os << "buttons" << int(c.buttons) << "answer" << int(c.answer); }
class MessageBoxes : public ::testing::TestWithParam<BoxCase> {};
TEST_P(MessageBoxes, CaptionButtonsAndAnswer)
{
    QtUserServices s;
    QString title, text;
    // Stays at -1 if no box was found, so the count check then fails.
    int buttons = -1;
    // Message blocks until the box closes, so the click is queued first and runs within the box's
    // event loop. Capturing by reference is fine, because the locals are still alive while Message
    // waits.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        title = box->windowTitle();
        text = box->text();
        buttons = int(box->buttons().size());
        // Comes last, since it closes the box that the lines above read from. A case must press
        // one of its own buttons: button() gives null for one the box does not have.
        box->button(GetParam().press)->click();
    });
    const platform::Answer a = s.Message("背景画を読み込めません", GetParam().buttons, platform::Icon::Warning);
    // The caption is not passed to Message; the service sets it by itself.
    EXPECT_EQ(title.toStdString(), "軌跡図作成プログラム Vantrel");
    EXPECT_EQ(text.toStdString(), "背景画を読み込めません");
    EXPECT_EQ(buttons, GetParam().count);
    EXPECT_EQ(a, GetParam().answer);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, MessageBoxes,
    ::testing::Values(BoxCase{platform::Buttons::Ok, QMessageBox::Ok, platform::Answer::Ok, 1},
                      BoxCase{platform::Buttons::OkCancel, QMessageBox::Cancel, platform::Answer::Cancel, 2},
                      BoxCase{platform::Buttons::YesNoCancel, QMessageBox::No, platform::Answer::No, 3},
                      BoxCase{platform::Buttons::YesNo, QMessageBox::Yes, platform::Answer::Yes, 2},
                      BoxCase{platform::Buttons::RetryCancel, QMessageBox::Retry, platform::Answer::Retry, 2}));

// The file dialogs get the converted filter and the proposed name; a name typed
// without an extension gets the default one when saving; cancelling chooses nothing.
struct DialogCase { bool save; const char* typed; bool cancel; const char* chosen; };
// A cancelled case prints no name, since the typed one plays no part in its result.
void PrintTo(const DialogCase& c, std::ostream* os)
{
    *os << (c.save ? "save_" : "open_") << (c.cancel ? std::string("cancelled") : Label(c.typed));
}
class FileDialogs : public ::testing::TestWithParam<DialogCase> {};
TEST_P(FileDialogs, FilterNameAndAnswer)
{
    const DialogCase& c = GetParam();
    platform::TempDir dir;
    // An open dialog accepts only a file that exists, so it is created before. When saving, the
    // file stays absent, and no question about overwriting can come up.
    if (!c.save) {
        ASSERT_TRUE(platform::AtomicWriteFile(dir.File(c.typed), "x"));
    }
    QtUserServices s;
    platform::FileChoice fc;
    fc.title = "名前を付けて保存";
    fc.filter = "Vantrel ﾌｧｲﾙ (*.vtl)|*.vtl|すべてのﾌｧｲﾙ (*.*)|*.*||";
    fc.defaultExt = "vtl";
    fc.initialPath = dir.File("Vantre1.vtl");
    QStringList filters;
    QString title;
    // Queued before the dialog opens, as the Choose call below returns only when it has closed.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        filters = d->nameFilters();
        title = d->windowTitle();
        if (c.cancel) {
            d->reject();
            return;
        }
        // Replaces the proposed name Vantre1.vtl, as a user typing another name would.
        d->selectFile(QString::fromStdString(dir.File(c.typed)));
        static_cast<QDialog*>(d)->accept(); // public there, and still the file dialog's own
    });
    const auto got = c.save ? s.ChooseSaveFile(fc) : s.ChooseOpenFile(fc);
    EXPECT_EQ(title.toStdString(), "名前を付けて保存");
    EXPECT_EQ(filters.join("|").toStdString(), "Vantrel ﾌｧｲﾙ (*.vtl)|すべてのﾌｧｲﾙ (*)");
    if (c.cancel) {
        EXPECT_FALSE(got.has_value());
    } else {
        ASSERT_TRUE(got.has_value());
        // The answer is the full path, not just the name that was typed.
        EXPECT_EQ(*got, dir.File(c.chosen));
    }
}
// In the cancelled rows chosen is not looked at. The third row shows that a non-ASCII name gets
// the default extension too.
INSTANTIATE_TEST_SUITE_P(Cases, FileDialogs,
                         ::testing::Values(DialogCase{true, "junction", false, "junction.vtl"},
                                           DialogCase{true, "junction.vtl", false, "junction.vtl"},
                                           DialogCase{true, "交差点", false, "交差点.vtl"},
                                           DialogCase{true, "x", true, ""},
                                           DialogCase{false, "road.vtl", false, "road.vtl"},
                                           DialogCase{false, "road.vtl", true, ""}));

TEST(QtServices, ColourDialogStartsOnTheColourAndAnswersOrCancels)
{
    QtUserServices s;
    // The first round accepts a new colour, the second cancels.
    for (bool cancel : {false, true}) {
        // A fresh QColor is invalid and equals no real colour, so the check on start fails if the
        // dialog never appeared.
        QColor start;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            start = d->currentColor();
            if (cancel) {
                d->reject();
                return;
            }
            d->setCurrentColor(QColor(0, 128, 255));
            d->accept();
        });
        const auto got = s.ChooseColor(platform::MakeRGB(255, 0, 0));
        // Shows that the packed colour passed in reached the dialog with red still in the red
        // channel.
        EXPECT_EQ(start, QColor(255, 0, 0));
        if (cancel) {
            EXPECT_FALSE(got.has_value());
        } else {
            ASSERT_TRUE(got.has_value());
            // The colour set in the dialog comes back, not the one it started on.
            EXPECT_EQ(*got, platform::MakeRGB(0, 128, 255));
        }
    }
}

} // namespace
