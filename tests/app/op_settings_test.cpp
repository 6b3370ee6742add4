// The operation settings: the pages' field tables and their messages, the
// scale page's enable rule, the colour preview, and the round trip of the
// settings through the profile store, headless.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <string>

#include "qt_env.h"
#include "test_label.h"
#include "fake_controls.h"
#include "app/op_settings.h"
#include "app/op_settings_pages.h"
#include "app/vantrel_app.h"
#include "model/app_context.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_services.h"

namespace {

// The message applies when ok is false and the read value when it is true; the other one is left
// unused.
struct TolCase {
    const char* typed;
    bool ok;
    std::string message; // when refused
    double read;         // when taken
};
void PrintTo(const TolCase& c, std::ostream* os) { *os << Label(c.typed); }
class DxfPage : public ::testing::TestWithParam<TolCase> {};
TEST_P(DxfPage, ToleranceMustBeAFiniteNumberAboveZero)
{
    platform::ScopedScriptedServices ui;
    FakeControls c;
    // Plain maps take the place of dialog controls, keyed by control id, so the field table can be
    // tested without a window.
    c.text[IDC_DXF_TOLERANCE] = GetParam().typed;
    c.radio[IDC_CAD_UNIT] = 1;
    GSetDxfFields f;
    // A start value that none of the cases types, so the test can tell a kept value from one that
    // was read.
    f.m_dDXFMinDelata = 0.5;
    // True reads from the controls into the fields and checks them; false, as in the next test,
    // writes the fields to the controls.
    CDataExchange dx(c, true);
    f.Exchange(dx);
    EXPECT_EQ(!dx.Failed(), GetParam().ok);
    if (GetParam().ok) {
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(f.m_dDXFMinDelata, GetParam().read);
        EXPECT_EQ(f.m_nCADUnit, 1);
    } else {
        // One message exactly: a refused field must not also set off the complaint of a second
        // check.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], GetParam().message);
        EXPECT_EQ(c.focused, IDC_DXF_TOLERANCE);
        EXPECT_EQ(f.m_dDXFMinDelata, 0.5);
    }
}
// Two messages mark two stages. "0" and "-0.5" are numbers and fail the rule of being above zero;
// "abc", an empty text, "inf" and "nan" do not pass as numbers at all. "1e999" belongs to the
// second group because it exceeds the range of a double.
INSTANTIATE_TEST_SUITE_P(
    Table, DxfPage,
    ::testing::Values(TolCase{"1e-07", true, "", 1e-07}, TolCase{" 0.001 ", true, "", 0.001},
                      TolCase{"2", true, "", 2.0}, TolCase{"0", false, kToleranceMessage, 0},
                      TolCase{"-0.5", false, kToleranceMessage, 0}, TolCase{"abc", false, kDdxNumberMessage, 0},
                      TolCase{"", false, kDdxNumberMessage, 0}, TolCase{"inf", false, kDdxNumberMessage, 0},
                      TolCase{"nan", false, kDdxNumberMessage, 0}, TolCase{"1e999", false, kDdxNumberMessage, 0}));

TEST(DxfPageShow, ToleranceShownSoItReadsBack)
{
    FakeControls c;
    GSetDxfFields f;
    f.m_dDXFMinDelata = 1e-07;
    f.m_nCADUnit = 1;
    CDataExchange out(c, false);
    f.Exchange(out);
    // The exponent form keeps the small value readable: with six fixed decimals 1e-07 would appear
    // as zero, and the page would refuse its own text on OK.
    EXPECT_EQ(c.text[IDC_DXF_TOLERANCE], "1e-07");
    EXPECT_EQ(c.radio[IDC_CAD_UNIT], 1);
}

// The insets are given as typed text, so that a case can hold something that is no integer.
struct ScaleCase {
    const char* name;
    int how2Show;
    const char* x;
    const char* y;
    bool ok;
    std::string message;
    int failed; // control focused when refused
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
class ScalePage : public ::testing::TestWithParam<ScaleCase> {};
TEST_P(ScalePage, InsetsCheckedOnlyWhileTheyCanBeEdited)
{
    const ScaleCase& p = GetParam();
    platform::ScopedScriptedServices ui;
    FakeControls c;
    c.index[IDC_SCALE_HOW2SHOW] = p.how2Show;
    c.text[IDC_SCALE_OFFSET_X] = p.x;
    c.text[IDC_SCALE_OFFSET_Y] = p.y;
    c.radio[IDC_SCALE_POSITION] = 3;
    // The values stand in the order show mode, X inset, Y inset, corner. The corner starts at 1
    // while the control holds 3, which shows whether it was taken.
    GSetScaleFields f{1, 10, 10, 1};
    CDataExchange dx(c, true);
    f.Exchange(dx);
    EXPECT_EQ(!dx.Failed(), p.ok);
    // The show mode is taken over in the refused cases too, since it decides whether the insets
    // are checked at all.
    EXPECT_EQ(f.m_nHow2Show, p.how2Show);
    if (p.ok) {
        EXPECT_TRUE(ui.messages.empty());
        if (GSetScaleFields::ControlsEnabled(p.how2Show)) {
            EXPECT_EQ(f.m_nOffsetX, std::stoi(p.x));
            EXPECT_EQ(f.m_nPosition, 3);
        } else {
            // Switched off: what the disabled edits hold is not taken.
            EXPECT_EQ(f.m_nOffsetX, 10);
            EXPECT_EQ(f.m_nPosition, 1);
        }
    } else {
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0], p.message);
        EXPECT_EQ(c.focused, p.failed);
        // A refused inset is not kept.
        EXPECT_EQ(f.m_nOffsetX, 10);
        // In each refused case the other inset is typed as 10, the same as its start value, so
        // both checks hold whether or not that one had already been taken over.
        EXPECT_EQ(f.m_nOffsetY, 10);
    }
}
// Both limits belong to the range: 0 and 5000 pass, -1 and 5001 do not. With the bar switched off,
// even "5001" and "abc" let the user leave, because the disabled edits are not read.
INSTANTIATE_TEST_SUITE_P(
    Table, ScalePage,
    ::testing::Values(
        ScaleCase{"bounds", SCALEBAR_ALWAYS, "0", "5000", true, "", 0},
        ScaleCase{"x_5001", SCALEBAR_ALWAYS, "5001", "10", false, DdxIntegerRangeMessage(0, 5000), IDC_SCALE_OFFSET_X},
        ScaleCase{"y_minus_1", SCALEBAR_TRACE_ONLY, "10", "-1", false, DdxIntegerRangeMessage(0, 5000),
                  IDC_SCALE_OFFSET_Y},
        ScaleCase{"x_not_integer", SCALEBAR_ALWAYS, "1.5", "10", false, kDdxIntegerMessage, IDC_SCALE_OFFSET_X},
        ScaleCase{"never_with_bad_inset_leaves", SCALEBAR_NEVER, "5001", "abc", true, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScalePageRule, OnlyNeverSwitchesTheCornerAndInsetsOff)
{
    EXPECT_TRUE(GSetScaleFields::ControlsEnabled(SCALEBAR_ALWAYS));
    EXPECT_TRUE(GSetScaleFields::ControlsEnabled(SCALEBAR_TRACE_ONLY));
    EXPECT_FALSE(GSetScaleFields::ControlsEnabled(SCALEBAR_NEVER));
}

TEST(ViewPage, PickedColourIsPreviewedAndKeptOnlyWithOk)
{
    platform::ScopedScriptedServices ui;
    GSetViewFields f(platform::MakeRGB(1, 2, 3));
    platform::Color previewed = 0;
    // An empty answer stands for a cancelled dialog. PickColor then returns false and does not
    // call the preview, so previewed keeps its 0.
    ui.colors.push_back(std::nullopt); // cancelled: nothing changes
    EXPECT_FALSE(f.PickColor([&](platform::Color c) { previewed = c; }));
    EXPECT_EQ(previewed, 0u);
    ui.colors.push_back(platform::MakeRGB(255, 0, 0));
    EXPECT_TRUE(f.PickColor([&](platform::Color c) { previewed = c; }));
    EXPECT_EQ(previewed, platform::MakeRGB(255, 0, 0));
    // Two colours are held: m_clrEdit follows the picking at once, while m_clrBack keeps the
    // colour to return to until OnOK copies the new one into it.
    EXPECT_EQ(f.m_clrEdit, platform::MakeRGB(255, 0, 0));
    EXPECT_EQ(f.m_clrBack, platform::MakeRGB(1, 2, 3)); // Cancel would put this back
    f.OnOK();
    EXPECT_EQ(f.m_clrBack, platform::MakeRGB(255, 0, 0));
}

struct Store {
    // The directory comes first because the store's path is built from it, and it is destroyed
    // last, after the store that uses a file in it.
    platform::TempDir dir;
    platform::ProfileStore store{dir.File("Vantrel.ini")};
};

TEST(OperationPages, RoundTripThroughTheProfileStore)
{
    Store s;
    AppSettings a;
    // Nothing has been written to this store yet, so the load yields the defaults checked a few
    // lines below.
    a.Load(s.store); // the defaults
    GSetDxfFields dxf;
    GSetViewFields view(a.m_nJdnBackColor);
    GSetScaleFields scale;
    FillOperationPages(a, dxf, view, scale);
    EXPECT_EQ(dxf.m_nCADUnit, 0);
    EXPECT_EQ(dxf.m_dDXFMinDelata, 1e-07);
    EXPECT_EQ(view.m_bShowToolTips, 1);
    EXPECT_EQ(scale.m_nHow2Show, SCALEBAR_TRACE_ONLY);

    // Unit index 1 on the page corresponds to a file scale of 1000 in the settings; going back,
    // 1000 selects index 1 again.
    dxf.m_nCADUnit = 1;
    // Fifteen significant digits: writing the tolerance with the usual six would bring back
    // another value and fail the exact comparison.
    dxf.m_dDXFMinDelata = 0.0123456789012345;
    view.m_bShowToolTips = 5; // any non-zero is on
    scale = {SCALEBAR_NEVER, 0, 5000, SCALEPOS_TOP_RIGHT};
    ApplyOperationPages(a, dxf, view, scale, s.store);
    EXPECT_EQ(a.m_iCADFileScale, 1000);
    EXPECT_EQ(a.m_iShowViewToolTips, 1);

    // A second settings object is filled from the store alone, so these checks see what was
    // written and not what is still held in memory.
    AppSettings b;
    b.Load(s.store);
    EXPECT_EQ(b.m_iCADFileScale, 1000);
    EXPECT_EQ(b.m_dDXFMinDelata, 0.0123456789012345);
    EXPECT_EQ(b.m_iShowViewToolTips, 1);
    EXPECT_EQ(b.m_iScaleHow2Show, SCALEBAR_NEVER);
    EXPECT_EQ(b.m_iScaleOffsetX, 0);
    EXPECT_EQ(b.m_iScaleOffsetY, 5000);
    EXPECT_EQ(b.m_iScalePosition, SCALEPOS_TOP_RIGHT);

    // And back into the pages: the same as confirmed.
    GSetDxfFields dxf2;
    GSetViewFields view2(b.m_nJdnBackColor);
    GSetScaleFields scale2;
    FillOperationPages(b, dxf2, view2, scale2);
    EXPECT_EQ(dxf2.m_nCADUnit, 1);
    EXPECT_EQ(dxf2.m_dDXFMinDelata, 0.0123456789012345);
    EXPECT_EQ(scale2.m_nOffsetY, 5000);
}

TEST(OperationPages, DefaultToleranceSurvivesConfirming)
{
    Store s;
    AppSettings a;
    a.Load(s.store);
    GSetDxfFields dxf;
    GSetViewFields view(0);
    GSetScaleFields scale;
    FillOperationPages(a, dxf, view, scale);
    // The pages are confirmed just as they were filled. The tiny default must come through the
    // text in the store without being rounded to zero.
    ApplyOperationPages(a, dxf, view, scale, s.store);
    AppSettings b;
    b.Load(s.store);
    EXPECT_EQ(b.m_dDXFMinDelata, 1e-07);
    // A tolerance that is no finite number above 0 is never taken over.
    for (double bad : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        // The values bypass the page's own check, so ApplyOperationPages has to refuse them
        // itself. Not-a-number is the awkward one: comparing it with 0 is false either way, so a
        // test for "0 or less" would let it through.
        dxf.m_dDXFMinDelata = bad;
        ApplyOperationPages(a, dxf, view, scale, s.store);
        EXPECT_EQ(a.m_dDXFMinDelata, 1e-07);
    }
}

// The sheet itself, on the application's settings.
class OperationSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The profile is set before anything loads or saves, so the sheet writes into this
        // temporary store.
        platform::SetProfile(&s.store);
        // The cast copies the settings part of the application object; TearDown puts the same part
        // back.
        saved = static_cast<AppSettings&>(TheApp());
        TheApp().Load(s.store);
        // A known colour different from the red picked later, so that putting it back can be told
        // from leaving the new one.
        TheApp().m_nJdnBackColor = platform::MakeRGB(0, 0, 128);
    }
    void TearDown() override
    {
        static_cast<AppSettings&>(TheApp()) = saved;
        // The model keeps its own copy of the settings, which an OK has updated. Restoring the
        // application object alone would leave the test's values in that copy.
        TheApp().FillAppContext();
        // The profile pointer refers to the store in this fixture, which is about to be destroyed,
        // so it is cleared here.
        platform::SetProfile(nullptr);
    }
    Store s;
    AppSettings saved;
    platform::ScopedScriptedServices ui;
};

TEST_F(OperationSheet, PagesInOrderWithTheirTabs)
{
    COperationSettings run(TheApp());
    EXPECT_EQ(run.Sheet().windowTitle(), QString::fromUtf8("動作設定"));
    // Stops the test if the count is wrong, because the lines below fetch the pages by index.
    ASSERT_EQ(run.Sheet().GetPageCount(), 3);
    EXPECT_EQ(run.Sheet().GetPage(0)->Title(), QString::fromUtf8("DXF入出力"));
    EXPECT_EQ(run.Sheet().GetPage(1)->Title(), QString::fromUtf8("画面表示"));
    EXPECT_EQ(run.Sheet().GetPage(2)->Title(), QString::fromUtf8("スケール表示"));
    ASSERT_TRUE(run.Sheet().Start());
    EXPECT_EQ(run.Sheet().GetActiveIndex(), 0);
    EXPECT_EQ(run.dxf.ControlAs<QLineEdit>(IDC_DXF_TOLERANCE)->text(), "1e-07");
    EXPECT_TRUE(run.dxf.ControlAs<QRadioButton>(IDC_CAD_UNIT)->isChecked());
    run.Sheet().Press(SheetButton::Cancel);
    // Pressing a button ends the sheet, and Finish then acts on the result. The tests call both
    // because they start the sheet without its modal loop.
    run.Finish(run.Sheet().Result());
}

TEST_F(OperationSheet, OkTakesOverWritesAndAppliesAtOnce)
{
    COperationSettings run(TheApp());
    ASSERT_TRUE(run.Sheet().Start());
    // The radio buttons of a group have consecutive ids, so + 1 is the second unit, which gives
    // the scale of 1000.
    run.dxf.ControlAs<QRadioButton>(IDC_CAD_UNIT + 1)->setChecked(true);
    run.dxf.ControlAs<QLineEdit>(IDC_DXF_TOLERANCE)->setText("0.25");
    // Leaving a page checks its fields first, so this also shows that 0.25 was accepted.
    ASSERT_TRUE(run.Sheet().SetActivePage(2));
    run.scale.ControlAs<QLineEdit>(IDC_SCALE_OFFSET_X)->setText("42");
    ASSERT_TRUE(run.Sheet().Press(SheetButton::Ok));
    run.Finish(run.Sheet().Result());
    // The new values have to arrive in three places: the application's settings, the model's copy
    // and the profile store. The next checks take them in that order.
    EXPECT_EQ(TheApp().m_iCADFileScale, 1000);
    EXPECT_EQ(TheApp().m_dDXFMinDelata, 0.25);
    EXPECT_EQ(TheApp().m_iScaleOffsetX, 42);
    // The model's copy follows at once: the next DXF file uses millimetres.
    EXPECT_EQ(App().m_iCADFileScale, 1000);
    EXPECT_EQ(App().m_dDXFMinDelata, 0.25);
    EXPECT_EQ(s.store.GetInt(kSectionSettings, "iCADFileScale", 0), 1000);
    EXPECT_EQ(s.store.GetString(kSectionSettings, "DXFMinDelata"), "0.25");
    EXPECT_EQ(s.store.GetInt(kSectionScale, "iScaleOffsetX", 0), 42);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OperationSheet, BadToleranceKeepsTheUserOnThePage)
{
    COperationSettings run(TheApp());
    ASSERT_TRUE(run.Sheet().Start());
    run.dxf.ControlAs<QLineEdit>(IDC_DXF_TOLERANCE)->setText("0");
    // A refused field blocks changing the page as well as OK. Both attempts show the message,
    // which is why it is expected twice below, and page 0 stays active.
    EXPECT_FALSE(run.Sheet().SetActivePage(1));
    EXPECT_FALSE(run.Sheet().Press(SheetButton::Ok));
    EXPECT_EQ(run.Sheet().GetActiveIndex(), 0);
    EXPECT_EQ(ui.messages, (std::vector<std::string>{kToleranceMessage, kToleranceMessage}));
    // The same sheet goes on after a refusal: once the text is corrected, OK succeeds without
    // reopening it.
    run.dxf.ControlAs<QLineEdit>(IDC_DXF_TOLERANCE)->setText("0.001");
    EXPECT_TRUE(run.Sheet().Press(SheetButton::Ok));
    run.Finish(run.Sheet().Result());
    EXPECT_EQ(TheApp().m_dDXFMinDelata, 0.001);
}

TEST_F(OperationSheet, NeverShowDisablesCornerAndInsetsAndFreesTheUser)
{
    COperationSettings run(TheApp());
    ASSERT_TRUE(run.Sheet().Start());
    ASSERT_TRUE(run.Sheet().SetActivePage(2));
    auto* how = run.scale.ControlAs<QComboBox>(IDC_SCALE_HOW2SHOW);
    auto* x = run.scale.ControlAs<QLineEdit>(IDC_SCALE_OFFSET_X);
    EXPECT_EQ(how->currentIndex(), SCALEBAR_TRACE_ONLY);
    EXPECT_TRUE(x->isEnabled());
    // One above the upper limit of 5000; the refusal comes first, so that the later success can be
    // put down to the change of the show mode.
    x->setText("5001");
    EXPECT_FALSE(run.Sheet().Press(SheetButton::Ok));
    EXPECT_EQ(ui.messages.back(), DdxIntegerRangeMessage(0, 5000));
    // Choosing "表示しない" switches the corner and insets off together ...
    how->setCurrentIndex(SCALEBAR_NEVER);
    // Changing the index from code does not send activated, which Qt reserves for a choice by the
    // user. The page reacts to that signal, so the test sends it itself.
    emit how->activated(SCALEBAR_NEVER);
    // The list needs a single element type. The int() casts and the + 0 turn the ids into plain
    // integers; the last four are the corner's radio buttons.
    for (int id : {int(IDC_SCALE_OFFSET_X), int(IDC_SCALE_OFFSET_Y), IDC_SCALE_POSITION + 0, IDC_SCALE_POSITION + 1,
                   IDC_SCALE_POSITION + 2, IDC_SCALE_POSITION + 3})
        EXPECT_FALSE(run.scale.Control(id)->isEnabled()) << id;
    // ... and what they hold no longer keeps the user on the page.
    EXPECT_TRUE(run.Sheet().Press(SheetButton::Ok));
    run.Finish(run.Sheet().Result());
    EXPECT_EQ(TheApp().m_iScaleHow2Show, SCALEBAR_NEVER);
    // The edit still holds 5001, but as it is disabled the stored inset stays at 10.
    EXPECT_EQ(TheApp().m_iScaleOffsetX, 10);
}

TEST_F(OperationSheet, StoredNeverStartsWithTheControlsOff)
{
    // Set before the sheet is built, so the pages are filled from it and the controls must be off
    // without any signal from the combo box.
    TheApp().m_iScaleHow2Show = SCALEBAR_NEVER;
    COperationSettings run(TheApp());
    ASSERT_TRUE(run.Sheet().Start());
    ASSERT_TRUE(run.Sheet().SetActivePage(2));
    EXPECT_FALSE(run.scale.Control(IDC_SCALE_OFFSET_Y)->isEnabled());
    EXPECT_FALSE(run.scale.Control(IDC_SCALE_POSITION)->isEnabled());
    auto* how = run.scale.ControlAs<QComboBox>(IDC_SCALE_HOW2SHOW);
    how->setCurrentIndex(SCALEBAR_ALWAYS);
    emit how->activated(SCALEBAR_ALWAYS);
    // Choosing another mode switches them on again, the last radio button of the group included.
    EXPECT_TRUE(run.scale.Control(IDC_SCALE_OFFSET_Y)->isEnabled());
    EXPECT_TRUE(run.scale.Control(IDC_SCALE_POSITION + 3)->isEnabled());
    run.Sheet().Press(SheetButton::Cancel);
    run.Finish(run.Sheet().Result());
    EXPECT_EQ(TheApp().m_iScaleHow2Show, SCALEBAR_NEVER); // Cancel keeps the settings
}

// The button that ends the sheet, and whether the picked colour should outlast it.
struct ColourCase { const char* name; SheetButton end; bool kept; };
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }
// The fixture already derives from the GoogleTest base class, so the parameter is added through
// the interface class; TestWithParam would bring in that base a second time.
class SheetColour : public OperationSheet, public ::testing::WithParamInterface<ColourCase> {};
TEST_P(SheetColour, PreviewedAtOnceKeptOnOkPutBackOnCancel)
{
    // Read before the sheet is built, since the preview overwrites the application's colour while
    // the sheet is still open.
    const platform::Color before = TheApp().m_nJdnBackColor;
    const platform::Color red = platform::MakeRGB(255, 0, 0);
    COperationSettings run(TheApp());
    ASSERT_TRUE(run.Sheet().Start());
    ASSERT_TRUE(run.Sheet().SetActivePage(1));
    // The answer for the colour dialog, taken when OnClickColor opens it.
    ui.colors.push_back(red);
    run.view.OnClickColor();
    EXPECT_EQ(TheApp().m_nJdnBackColor, red); // every view shows it now
    EXPECT_EQ(run.view.f.m_clrEdit, red);
    ASSERT_TRUE(run.Sheet().Press(GetParam().end));
    run.Finish(run.Sheet().Result());
    // On OK the preview simply stays; on Cancel the colour from before the sheet has to be put
    // back.
    EXPECT_EQ(TheApp().m_nJdnBackColor, GetParam().kept ? red : before);
    // The colour reaches the store only at exit.
    EXPECT_FALSE(s.store.Has(kSectionSettings, "JdnBackColor"));
}
INSTANTIATE_TEST_SUITE_P(Ends, SheetColour,
                         ::testing::Values(ColourCase{"ok", SheetButton::Ok, true},
                                           ColourCase{"cancel", SheetButton::Cancel, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OperationSheet, OkWithoutOpeningTheViewPageKeepsTheColour)
{
    const platform::Color before = TheApp().m_nJdnBackColor;
    COperationSettings run(TheApp());
    ASSERT_TRUE(run.Sheet().Start());
    ASSERT_TRUE(run.Sheet().Press(SheetButton::Ok));
    run.Finish(run.Sheet().Result());
    // The view page was not opened, so its controls were not read. OK must then leave the colour
    // as it was and not take one from an unused page.
    EXPECT_EQ(TheApp().m_nJdnBackColor, before);
}

} // namespace
