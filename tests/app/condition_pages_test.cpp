// The simple-turn page, the reference figure, the drawing-conditions page and
// the condition sheet's memory of its last page, on their widgets (offscreen).
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <cmath>

#include "app/data_exchange.h"
#include "app/drawing_page.h"
#include "app/my_pro_sheet.h"
#include "app/popup_msg.h"
#include "app/ref_figure.h"
#include "app/simple_turn_page.h"
#include "app/vantrel_app.h"
#include "model/center_bone.h"
#include "model/out_bone.h"
#include "platform/user_services.h"
#include "qt_env.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
// Reads an edit or a label alike. A null pointer or another kind of widget gives an empty string,
// because qobject_cast returns null for both.
std::string Text(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
    return {};
}

// Objects released with deleteLater wait for an event loop, which these tests do not run. Sending
// the deferred deletes by hand, with a null receiver for all objects, makes them go at a known
// point.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// The default single vehicle (wheelbase 5) and Ro at which it steers by 20 degrees.
const double kRo20 = 5.0 / std::sin(20.0 * 0.017453292519943295);

// One vehicle, one sheet and its two pages, not yet started, so that a test can still change the
// vehicle or the page's data. The page points at car, which is declared earlier and therefore
// outlives it.
struct SimpleTurnSheet : ::testing::Test {
    platform::ScopedScriptedServices ui;
    // The lambda is called on the spot, so the vehicle is complete before the members below are
    // built.
    std::unique_ptr<CCenterBone> car = [] {
        auto c = std::make_unique<CCenterBone>();
        c->CreateMembers(true);
        return c;
    }();
    CMyProSheet sheet{U("単純旋回の条件設定")};
    CPgSetSingleLocus page;
    CPgSetDrawingCondition drawing;

    void SetUp() override
    {
        page.m_data.m_pCar = car.get();
        // About 14.62, that is 5 / sin 20°. The tests rely on the round steering angle of 20
        // degrees that follows from it.
        page.m_data.m_dRadius = kRo20;
        sheet.AddPage(&page);
        sheet.AddPage(&drawing);
    }
    void TearDown() override
    {
        // The notice window is closed and pending deletes are carried out while the fixture's
        // widgets still exist, so nothing is left over for the next test.
        ClosePopupMsg();
        FlushDeletes();
    }
    QLineEdit* Edit(int id) { return page.ControlAs<QLineEdit>(id); }
    QComboBox* Combo(int id) { return page.ControlAs<QComboBox>(id); }
    // The user picks a combo item.
    void Choose(int id, int index)
    {
        Combo(id)->setCurrentIndex(index);
        // Setting the index from code does not emit activated, which Qt keeps for the user's own
        // choice, so it is sent by hand.
        emit Combo(id)->activated(index);
    }
    // The user types into an edit and leaves it.
    void Type(int id, const char* text, bool leave = true)
    {
        Edit(id)->setText(U(text));
        Edit(id)->setModified(true);
        if (leave) emit Edit(id)->editingFinished();
    }
    // The four fields as numbers, to 1e-9.
    void ExpectAngles(double conv, double arc, double div, double total)
    {
        const double want[] = {conv, arc, div, total};
        const int ids[] = {IDC_ST_CONVERGE, IDC_ST_ARC, IDC_ST_DIVERGE, IDC_ST_TOTAL};
        for (int i = 0; i < 4; ++i) {
            // Compared as parsed numbers within 1e-9, because a rebalanced angle may carry a
            // rounding error that would spoil a comparison of texts.
            const auto v = DdxParseDouble(Text(Edit(ids[i])));
            ASSERT_TRUE(v.has_value()) << ids[i];
            EXPECT_NEAR(*v, want[i], 1e-9) << ids[i];
        }
    }
    std::vector<std::string> Angles()
    {
        return {Text(Edit(IDC_ST_CONVERGE)), Text(Edit(IDC_ST_ARC)), Text(Edit(IDC_ST_DIVERGE)),
                Text(Edit(IDC_ST_TOTAL))};
    }
};

TEST_F(SimpleTurnSheet, ControlsTextsAndItems)
{
    ASSERT_TRUE(sheet.Start());
    EXPECT_EQ(page.Title().toStdString(), "旋回条件");
    // The three parts add up to the total, 30 + 30 + 30 = 90. The total is a result, so its field
    // is locked.
    EXPECT_EQ(Angles(), (std::vector<std::string>{"30", "30", "30", "90"}));
    EXPECT_FALSE(Edit(IDC_ST_TOTAL)->isEnabled());
    EXPECT_EQ(Text(page.Control(IDC_ST_CONVERGE_LABEL)), "クロソイド収束部");
    EXPECT_EQ(Text(page.Control(IDC_ST_DIVERGE_LABEL)), "クロソイド発散部");
    EXPECT_EQ(Text(page.Control(IDC_ST_SIGN_LABEL)), "+");
    struct Items {
        int id;
        std::vector<std::string> texts;
    };
    const Items combos[] = {
        {IDC_ST_RADIUS_KIND, {"最外車両半径  (Rw)", "最外車軸半径  (Rs)", "車両中心半径  (Rc)", "前車軸中心半径(Ro)"}},
        {IDC_ST_DIRECTION, {"反時計回り", "時計回り"}},
        {IDC_ST_START_METHOD,
         {"通常旋回（収束部 >= 0、滑らかに旋回走行に移行）", "止まりハンドル（収束部 無し）"}},
        {IDC_ST_END_METHOD, {"通常旋回（発散部 >= 0、滑らかに直線走行に移行）", "止まりハンドル（発散部 無し）"}},
    };
    for (const Items& c : combos) {
        QComboBox* box = Combo(c.id);
        ASSERT_NE(box, nullptr);
        // No typing: no index other than an item's can be read.
        EXPECT_FALSE(box->isEditable()) << c.id;
        std::vector<std::string> texts;
        for (int i = 0; i < box->count(); ++i) texts.push_back(box->itemText(i).toStdString());
        EXPECT_EQ(texts, c.texts);
    }
    // Index 3 is the last of the four kinds, the radius of the front axle's centre.
    EXPECT_EQ(Combo(IDC_ST_RADIUS_KIND)->currentIndex(), 3);
    EXPECT_EQ(page.ControlAs<QPushButton>(IDC_ST_SHOW_FIGURE)->text().toStdString(), "参考図表示");
    EXPECT_EQ(page.ControlAs<QCheckBox>(IDC_ST_AUTO_STRAIGHTS)->text().toStdString(), "最適値を自動計算");
}

// Each case puts one bad value into an otherwise valid page. OK must then be refused, with the
// right message and the right field named as the cause.
TEST_F(SimpleTurnSheet, RangesKeepTheUserOnThePage)
{
    struct Case {
        int id;
        const char* text;
        std::string message;
    };
    const Case cases[] = {
        {IDC_ST_RADIUS, "0.05", DdxNumberRangeMessage(0.1, 10000)},
        {IDC_ST_CONVERGE, "180", DdxNumberRangeMessage(0, 179)},
        {IDC_ST_HEADING, "-181", DdxNumberRangeMessage(-180, 180)},
        {IDC_ST_AFTER, "abc", kDdxNumberMessage},
    };
    ASSERT_TRUE(sheet.Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.messages.clear();
        // The valid text is put back after each case; otherwise the next one could be stopped by
        // this field instead of its own.
        const std::string old = Text(Edit(c.id));
        Edit(c.id)->setText(U(c.text));
        EXPECT_FALSE(sheet.Press(SheetButton::Ok));
        ASSERT_FALSE(ui.messages.empty());
        // Only the first message is compared, so a further one after it would not fail the case.
        EXPECT_EQ(ui.messages.front(), c.message);
        EXPECT_EQ(page.LastFailedControl(), c.id);
        Edit(c.id)->setText(QString::fromStdString(old));
    }
    // No turn at all cannot leave either.
    ui.messages.clear();
    // Zero is allowed in each field by itself, so it is the check of the whole turn that refuses.
    // The attempt is made by changing the page, which shows that this path validates as OK does.
    for (int id : {IDC_ST_CONVERGE, IDC_ST_ARC, IDC_ST_DIVERGE}) Edit(id)->setText("0");
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(ui.messages, std::vector<std::string>{"旋回角が異常です"});
}

// With the stationary-steering end, the third field holds a tyre angle that is subtracted, hence
// the minus sign. It becomes the 20 degrees of this radius, and the arc grows to keep the total:
// 30 + 80 - 20 = 90.
TEST_F(SimpleTurnSheet, StopAndSteerEndRebalancesAndRelabels)
{
    ASSERT_TRUE(sheet.Start());
    Choose(IDC_ST_END_METHOD, 1);
    ExpectAngles(30, 80, 20, 90);
    EXPECT_EQ(Text(page.Control(IDC_ST_DIVERGE_LABEL)), "切り返しタイヤ角");
    EXPECT_EQ(Text(page.Control(IDC_ST_SIGN_LABEL)), "-");
    // The angle now follows from the radius and is locked, while the other end of the turn stays
    // open to typing.
    EXPECT_FALSE(Edit(IDC_ST_DIVERGE)->isEnabled());
    EXPECT_TRUE(Edit(IDC_ST_CONVERGE)->isEnabled());
    Choose(IDC_ST_END_METHOD, 0);
    // Going back restores the former 30 and 30 and does not leave the derived 80 and 20 behind.
    ExpectAngles(30, 30, 30, 90);
    EXPECT_TRUE(ui.messages.empty());
}

// A typed angle must become the new basis for rebalancing, whether or not the edit was left before
// the next change. With 40 typed, the total becomes 40 + 30 + 30 = 100 and later changes must
// start from there.
TEST_F(SimpleTurnSheet, TypedAnglesAreWhatLaterChangesRebalanceFrom)
{
    struct Case {
        const char* name;
        bool leaveTheEdit; // the focus left the edit before the next change
        bool radiusChange; // else a start-method round trip
    };
    for (const Case c : {Case{"radius", true, true}, Case{"method", true, false}, Case{"method, no focus change", false, false}}) {
        SCOPED_TRACE(c.name);
        // A new sheet and page for each case, so no angle typed in one case reaches the next.
        CMyProSheet s(U("単純旋回の条件設定"));
        CPgSetSingleLocus p;
        p.m_data.m_pCar = car.get();
        p.m_data.m_dRadius = kRo20;
        s.AddPage(&p);
        ASSERT_TRUE(s.Start());
        auto* conv = p.ControlAs<QLineEdit>(IDC_ST_CONVERGE);
        conv->setText("40");
        // setText clears the modified flag, so it is set afterwards to make the text look typed.
        conv->setModified(true);
        // Left out in the third case: the page then has to pick up the typed text when the method
        // changes, without an editingFinished signal.
        if (c.leaveTheEdit) emit conv->editingFinished();
        if (c.radiusChange) {
            // A radius of 20 needs less steering, about 14.5 degrees, yet the typed angles must
            // stay as they are.
            p.ControlAs<QLineEdit>(IDC_ST_RADIUS)->setText("20");
            emit p.ControlAs<QLineEdit>(IDC_ST_RADIUS)->editingFinished();
        } else {
            auto* start = p.ControlAs<QComboBox>(IDC_ST_START_METHOD);
            start->setCurrentIndex(1);
            emit start->activated(1);
            // The field shows the steering angle of 20 degrees for the moment, while the typed 40
            // must be remembered for the way back.
            EXPECT_EQ(conv->text().toStdString(), "20");
            start->setCurrentIndex(0);
            emit start->activated(0);
        }
        EXPECT_EQ(conv->text().toStdString(), "40");
        EXPECT_EQ(p.ControlAs<QLineEdit>(IDC_ST_ARC)->text().toStdString(), "30");
        EXPECT_EQ(p.ControlAs<QLineEdit>(IDC_ST_TOTAL)->text().toStdString(), "100");
        EXPECT_TRUE(ui.messages.empty());
        ASSERT_TRUE(s.Press(SheetButton::Ok));
        // The remembered value, and not the temporary 20, is what OK stores.
        EXPECT_EQ(p.m_data.m_dConvergeAngle, 40.0);
    }
}

TEST_F(SimpleTurnSheet, AutomaticStraightsFillAndLock)
{
    // With a trailer the length of the first unit and that of the combination differ, so a mix-up
    // of the two fields would show.
    car->AddTrailer(10.0);
    ASSERT_TRUE(sheet.Start());
    auto* box = page.ControlAs<QCheckBox>(IDC_ST_AUTO_STRAIGHTS);
    box->setChecked(true);
    // setChecked emits toggled but not clicked, so the user's click is imitated here.
    emit box->clicked(true);
    EXPECT_EQ(Text(Edit(IDC_ST_BEFORE)), DdxFormatDouble(car->GetUnitLength()));
    EXPECT_EQ(Text(Edit(IDC_ST_AFTER)), DdxFormatDouble(car->GetCombinationLength()));
    EXPECT_FALSE(Edit(IDC_ST_BEFORE)->isEnabled());
    EXPECT_FALSE(Edit(IDC_ST_AFTER)->isEnabled());
    box->setChecked(false);
    emit box->clicked(false);
    EXPECT_TRUE(Edit(IDC_ST_BEFORE)->isEnabled());
    // Unchecking unlocks the fields but leaves the computed lengths in them as a starting point.
    EXPECT_EQ(Text(Edit(IDC_ST_BEFORE)), DdxFormatDouble(car->GetUnitLength()));
}

// The stored kind 0 cannot be used with an imported outline. The page switches to kind 3, locks
// the choice and explains it in a notice window, not in a message box.
TEST_F(SimpleTurnSheet, ImportedOutlineWorksOnRoOnly)
{
    car->m_pOutBone->m_bImported = 1;
    page.m_data.m_nRadiusKind = 0;
    ASSERT_TRUE(sheet.Start());
    ASSERT_NE(PopupMsgWnd(), nullptr);
    EXPECT_EQ(PopupMsgWnd()->TimerMs(), 1500);
    EXPECT_EQ(g_strPopupMsg, "車両データをDXFファイルより取込んでいるため、旋回方法の指定は前車軸中心半径(Ro)のみとなります");
    EXPECT_EQ(Combo(IDC_ST_RADIUS_KIND)->currentIndex(), 3);
    EXPECT_FALSE(Combo(IDC_ST_RADIUS_KIND)->isEnabled());
    ASSERT_TRUE(sheet.Press(SheetButton::Ok));
    // OK writes the forced kind back, so the 0 set above does not survive.
    EXPECT_EQ(page.m_data.m_nRadiusKind, 3);
}

TEST_F(SimpleTurnSheet, ReferenceFigureIsOpenedOnceAndGoesWithItsOwner)
{
    ASSERT_TRUE(sheet.Start());
    auto* button = page.ControlAs<QPushButton>(IDC_ST_SHOW_FIGURE);
    button->click();
    CRefFigureWnd* first = RefFigureWnd();
    ASSERT_NE(first, nullptr);
    button->click();
    // The same window as before: a second click must not open another one.
    EXPECT_EQ(RefFigureWnd(), first);
    EXPECT_EQ(first->windowTitle().toStdString(), "参考図");
    EXPECT_EQ(first->CloseButton()->text().toStdString(), "閉じる");
    // The sizes are integers: 616 / 9 gives 68 and 351 - 307 gives 44, so the button is 68 by 44
    // pixels.
    EXPECT_EQ(first->CloseButton()->geometry(), QRect(0, 307, 616 / 9, 351 - 307));
    first->CloseButton()->click();
    // Closing only schedules the delete; without this flush the window pointer would not be reset
    // yet.
    FlushDeletes();
    EXPECT_EQ(RefFigureWnd(), nullptr);
    // The owner's end takes the window with it, once (the sanitizer watches).
    auto owner = std::make_unique<QWidget>();
    ShowRefFigureWnd(owner.get());
    ASSERT_NE(RefFigureWnd(), nullptr);
    EXPECT_EQ(RefFigureWnd()->parentWidget(), owner.get());
    ShowRefFigureWnd(&page); // one is open: nothing
    EXPECT_EQ(RefFigureWnd()->parentWidget(), owner.get());
    // Close schedules a delete and the owner's destructor then deletes its child at once. The
    // flush afterwards must find nothing left to delete, and the window pointer must be null.
    RefFigureWnd()->close(); // closed and its owner gone before the deferred delete
    owner.reset();
    FlushDeletes();
    EXPECT_EQ(RefFigureWnd(), nullptr);
}

TEST(RefFigure, DrawsEveryPartInItsColour)
{
    QImage img(kRefFigureWidth, kRefFigureHeight, QImage::Format_RGB32);
    QPainter p(&img);
    DrawRefFigure(p, img.rect());
    // Painting is ended before the pixels are read.
    p.end();
    int black = 0, blue = 0, green = 0, magenta = 0, red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            const int r = qRed(c), g = qGreen(c), b = qBlue(c);
            // Each comparison adds 0 or 1. The limits leave room for slightly blended pixels but
            // exclude each other, so a pixel counts for one colour at most. Green is accepted from
            // 131 upwards, so (0, 160, 0) counts; the other bright colours need more than 200.
            black += r < 40 && g < 40 && b < 40;
            blue += r < 40 && g < 40 && b > 200;
            green += r < 40 && g > 130 && b < 40;
            magenta += r > 200 && g < 40 && b > 200;
            red += r > 200 && g < 40 && b < 40;
        }
    EXPECT_GT(black, 200);
    EXPECT_GT(blue, 100);
    EXPECT_GT(green, 100);
    EXPECT_GT(magenta, 100);
    EXPECT_GT(red, 100);
}

// The drawing page alone in its sheet. The vector collects the weights sent to the preview, in
// order.
struct DrawingSheet : ::testing::Test {
    platform::ScopedScriptedServices ui;
    CMyProSheet sheet{U("連続旋回の条件設定")};
    CPgSetDrawingCondition page;
    std::vector<int> previews;

    void SetUp() override
    {
        // Valid starting values, so that a test fails only on what it changes itself.
        page.m_data.m_dDrawStep = 5.0;
        page.m_data.m_dSearchRange = 20.0;
        page.m_data.m_nFollowMethod = 3;
        page.m_data.m_nTraceWeight = 100;
        // The application object outlives the fixture while the callback holds the fixture's
        // address, so TearDown has to clear it.
        TheApp().m_fnPreviewTraceAlpha = [this](int a) { previews.push_back(a); };
        sheet.AddPage(&page);
    }
    void TearDown() override { TheApp().m_fnPreviewTraceAlpha = nullptr; }
    QCheckBox* Box(int id) { return page.ControlAs<QCheckBox>(id); }
    void Click(int id)
    {
        Box(id)->toggle();
        // toggle changes the box without emitting clicked, so the signal follows by hand, carrying
        // the new state.
        emit Box(id)->clicked(Box(id)->isChecked());
    }
};

// Five clicks give three messages: switching the required width or the circles on brings a notice,
// switching them off again brings none.
TEST_F(DrawingSheet, ChecksNoticesAndTheSearchRange)
{
    ASSERT_TRUE(sheet.Start());
    EXPECT_EQ(page.Title().toStdString(), "描画条件の設定");
    auto* range = page.ControlAs<QLineEdit>(IDC_DC_SEARCH_RANGE);
    // The range is locked until the required width is switched on, and locked again when it is
    // switched off.
    EXPECT_FALSE(range->isEnabled());
    Click(IDC_DC_REQUIRED_WIDTH);
    EXPECT_TRUE(range->isEnabled());
    Click(IDC_DC_REQUIRED_WIDTH);
    EXPECT_FALSE(range->isEnabled());
    Click(IDC_DC_RADIUS_CIRCLES);
    Click(IDC_DC_RADIUS_CIRCLES);
    Click(IDC_DC_STEER_INCREMENTS);
    EXPECT_EQ(ui.messages,
              (std::vector<std::string>{"ポールトレーラ及びドーリが含まれている連結状態の場合は正確に描画されません",
                                        "ポールトレーラ及びドーリが含まれている連結状態の場合\n「最内車軸半径」は正確に描画されません",
                                        "現在この機能は開発中です"}));
    auto* method = page.ControlAs<QComboBox>(IDC_DC_FOLLOW_METHOD);
    EXPECT_FALSE(method->isEditable());
    // The count is asserted first because an item is read by its index next.
    ASSERT_EQ(method->count(), 4);
    EXPECT_EQ(method->itemText(2).toStdString(), "自動車規格 JASO Z 006 C法（プロッタ法）");
    EXPECT_EQ(method->currentIndex(), 3);
    method->setCurrentIndex(1);
    ASSERT_TRUE(sheet.Press(SheetButton::Ok));
    EXPECT_EQ(page.m_data.m_bShowSteerIncrements, 0); // always cleared on OK
    // Clicked twice, so the box is off again when OK stores it.
    EXPECT_EQ(page.m_data.m_bDrawRadiusCircles, 0);
    EXPECT_EQ(page.m_data.m_nFollowMethod, 1);
}

// The cases lie just outside the limits, such as 4.9 and 40.1 for 5 to 40, or exactly on one: a
// step of 10 is still accepted.
TEST_F(DrawingSheet, RangesOfStepAndSearchRange)
{
    struct Case {
        int id;
        const char* text;
        bool leaves;
        std::string message;
    };
    const Case cases[] = {
        {IDC_DC_SEARCH_RANGE, "4.9", false, DdxNumberRangeMessage(5, 40)},
        {IDC_DC_SEARCH_RANGE, "40.1", false, DdxNumberRangeMessage(5, 40)},
        {IDC_DC_DRAW_STEP, "0.05", false, DdxNumberRangeMessage(0.1, 10)},
        {IDC_DC_DRAW_STEP, "10", true, ""},
    };
    ASSERT_TRUE(sheet.Start());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.messages.clear();
        // Both fields are reset to valid values before the case's own text goes in, so the refused
        // text of the case before cannot cause the result.
        page.ControlAs<QLineEdit>(IDC_DC_SEARCH_RANGE)->setText("20");
        page.ControlAs<QLineEdit>(IDC_DC_DRAW_STEP)->setText("5");
        page.ControlAs<QLineEdit>(c.id)->setText(U(c.text));
        // Validates the page directly, without OK, so the sheet stays open for all the cases.
        EXPECT_EQ(page.UpdateData(true), c.leaves);
        if (!c.leaves) EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
    }
}

TEST_F(DrawingSheet, SliderPreviewsOnReleaseOnly)
{
    ASSERT_TRUE(sheet.Start());
    QSlider* s = page.TraceSlider();
    EXPECT_EQ(s->minimum(), 0);
    EXPECT_EQ(s->maximum(), 255);
    EXPECT_EQ(s->value(), 100);
    s->setValue(0); // a key or a programme move: no preview
    EXPECT_TRUE(previews.empty());
    const QPointF at(2, s->height() / 2);
    // A release of the left button with no button held any more, sent straight to the slider
    // without a press before it.
    QMouseEvent release(QEvent::MouseButtonRelease, at, s->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(s, &release);
    // The preview takes the value the slider has at the release, and 0 is passed on like any other
    // weight.
    EXPECT_EQ(previews, std::vector<int>{0});
    s->setValue(255);
    QCoreApplication::sendEvent(s, &release);
    EXPECT_EQ(previews, (std::vector<int>{0, 255}));
    ASSERT_TRUE(sheet.Press(SheetButton::Ok));
    EXPECT_EQ(page.m_data.m_nTraceWeight, 255);
}

TEST_F(DrawingSheet, CancelShowsTheKeptWeightAgainAfterAPreview)
{
    // Differs from the 100 in the page's data, so the last preview shows that the restored weight
    // comes from the application.
    App().m_iTraceWeight = 127;
    ASSERT_TRUE(sheet.Start());
    QSlider* s = page.TraceSlider();
    s->setValue(30);
    const QPointF at(2, s->height() / 2);
    QMouseEvent release(QEvent::MouseButtonRelease, at, s->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(s, &release);
    ASSERT_TRUE(sheet.Press(SheetButton::Cancel));
    // Previewing 30 changed the picture shown; Cancel sends the kept 127 so that the view returns
    // to it. The kept weight itself was not touched by the preview.
    EXPECT_EQ(previews, (std::vector<int>{30, 127}));
    EXPECT_EQ(App().m_iTraceWeight, 127);
}

// Both ways of closing must store the page that was open at the end.
TEST(MyProSheet, RemembersTheLastPageOnOkAndCancel)
{
    platform::ScopedScriptedServices ui;
    for (SheetButton end : {SheetButton::Ok, SheetButton::Cancel}) {
        CMyProSheet sheet(U("連続旋回の条件設定"));
        CPropertyPage a(U("a")), b(U("b")), c(U("c"));
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        sheet.AddPage(&c);
        EXPECT_EQ(sheet.m_nLastPage, 0);
        // Page 1 is chosen before the start and page 2 after it, so the expected 2 can be neither
        // the initial 0 nor the page the sheet opened on.
        sheet.SetActivePage(1);
        ASSERT_TRUE(sheet.Start());
        ASSERT_TRUE(sheet.SetActivePage(2));
        ASSERT_TRUE(sheet.Press(end));
        EXPECT_EQ(sheet.m_nLastPage, 2);
    }
}

} // namespace
