// The Qt user services' conversions: old-style file filters and default extensions.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include "test_label.h"
#include "app/qt_services.h"
#include "qt_env.h"

namespace {

struct FilterCase { const char* old; const char* qt; };
void PrintTo(const FilterCase& c, std::ostream* os) { *os << Label(c.qt); }
class Filter : public ::testing::TestWithParam<FilterCase> {};
TEST_P(Filter, OldStyleBecomesQtStyle)
{
    EXPECT_EQ(ConvertFilter(GetParam().old).toStdString(), GetParam().qt);
}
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
TEST_P(DefaultExt, AddedOnlyWithoutOwnExtension)
{
    EXPECT_EQ(WithDefaultExtension(GetParam().path, GetParam().ext), GetParam().result);
}
INSTANTIATE_TEST_SUITE_P(Cases, DefaultExt,
                         ::testing::Values(ExtCase{"/tmp/case", "vtl", "/tmp/case.vtl"},
                                           ExtCase{"/tmp/case.vtl", "vtl", "/tmp/case.vtl"},
                                           ExtCase{"/tmp/case.dxf", "vtl", "/tmp/case.dxf"},
                                           ExtCase{"/tmp/v1.0/case", ".dxf", "/tmp/v1.0/case.dxf"},
                                           ExtCase{"", "vtl", ""}));

TEST(QtServices, ClipboardRoundTripAndNestedWaitCursor)
{
    QtUserServices s;
    ASSERT_TRUE(s.SetClipboardText("157.600000\t-1.835000\tS\n交差点"));
    const auto back = s.GetClipboardText();
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, "157.600000\t-1.835000\tS\n交差点");
    s.BeginWaitCursor();
    s.BeginWaitCursor();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    s.EndWaitCursor();
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr); // still inside the outer wait
    s.EndWaitCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    s.EndWaitCursor(); // one end too many does no harm
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

struct BoxCase { platform::Buttons buttons; QMessageBox::StandardButton press; platform::Answer answer; int count; };
void PrintTo(const BoxCase& c, std::ostream* os) { *os << "buttons" << int(c.buttons) << "answer" << int(c.answer); }
class MessageBoxes : public ::testing::TestWithParam<BoxCase> {};
TEST_P(MessageBoxes, CaptionButtonsAndAnswer)
{
    QtUserServices s;
    QString title, text;
    int buttons = -1;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        title = box->windowTitle();
        text = box->text();
        buttons = int(box->buttons().size());
        box->button(GetParam().press)->click();
    });
    const platform::Answer a = s.Message("背景画を読み込めません", GetParam().buttons, platform::Icon::Warning);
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

} // namespace
