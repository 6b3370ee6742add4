// The property sheet and its pages: a page that refuses to be left or to
// close, only the active page checked, pages built when first shown,
// the wizard's buttons, the page active at the close, commands routed on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <vector>

#include "app/prop_sheet.h"
#include "platform/user_services.h"
#include "qt_env.h"

namespace {

// A page with one number field (0..10) and counters of what the sheet did to it.
class CountingPage : public CPropertyPage {
public:
    explicit CountingPage(const char* title) : CPropertyPage(QString::fromUtf8(title)) {}
    // Exchanged with the field bound as 1. The default lies within the allowed 0 to 10, so an
    // untouched page passes its check.
    double m_dValue = 1.0;
    // Writes count exchanges from member to field, reads those from field to member. The hooks
    // count on entry, so a refused call is counted too.
    int builds = 0, inits = 0, writes = 0, reads = 0, setActive = 0, killActive = 0, oks = 0, cancels = 0;
    // Each flag makes one hook refuse; with all of them off the page lets the sheet proceed.
    bool refuseOk = false, refuseCancel = false, refuseNext = false;
    // Null until BuildPage has bound the field, so a test must show the page before typing into
    // it.
    QLineEdit* Edit() const { return ControlAs<QLineEdit>(1); }

protected:
    // The id given to Bind is the one that Edit and DoDataExchange look up; all three must agree.
    void BuildPage() override
    {
        ++builds;
        auto* l = new QVBoxLayout(this);
        auto* e = new QLineEdit(this);
        l->addWidget(e);
        Bind(1, e);
    }
    bool OnInitDialog() override
    {
        ++inits;
        return CPropertyPage::OnInitDialog();
    }
    // Runs in both directions, chosen by m_bSaveAndValidate. Text comes before MinMax so that,
    // when reading, the range is checked against the number just taken from the field.
    void DoDataExchange(CDataExchange& dx) override
    {
        (dx.m_bSaveAndValidate ? reads : writes)++;
        dx.Text(1, m_dValue);
        dx.MinMax(m_dValue, 0.0, 10.0);
    }
    bool OnSetActive() override
    {
        ++setActive;
        return CPropertyPage::OnSetActive();
    }
    bool OnKillActive() override
    {
        ++killActive;
        return CPropertyPage::OnKillActive();
    }
    bool OnApply() override { return refuseOk ? false : CPropertyPage::OnApply(); }
    void OnOK() override { ++oks; }
    bool OnQueryCancel() override { return !refuseCancel; }
    void OnCancel() override { ++cancels; }
    bool OnWizardNext() override { return !refuseNext; }
};

// Holds three pages and the sheet that borrows them. Members die in reverse order, so the sheet
// goes first, then its pages, and last the scripted services that collect the messages.
class Sheet : public ::testing::Test {
protected:
    platform::ScopedScriptedServices ui;
    CountingPage a{"甲"}, b{"乙"}, c{"丙"};
    std::unique_ptr<CPropertySheet> sheet;

    // Pages and wizard mode are set before Start, which shows the first page. The start index goes
    // to the constructor, before there are pages to compare it with.
    void Make(bool wizard = false, int start = 0)
    {
        sheet = std::make_unique<CPropertySheet>(QString::fromUtf8("車両寸法の編集"), nullptr, start);
        for (CountingPage* p : {&a, &b, &c}) sheet->AddPage(p);
        sheet->SetWizardMode(wizard);
        ASSERT_TRUE(sheet->Start());
    }
    // Changing the index makes the tab bar emit the same change signal as a click, but selecting
    // the tab that is already current does nothing.
    void ClickTab(int i) { sheet->TabBar()->setCurrentIndex(i); }
};

TEST_F(Sheet, FirstActivationWritesTheMembersOnce)
{
    a.m_dValue = 2.5;
    Make();
    EXPECT_EQ(a.builds, 1);
    EXPECT_EQ(a.inits, 1);
    EXPECT_EQ(a.writes, 1);
    EXPECT_EQ(a.Edit()->text(), "2.5");
    EXPECT_EQ(b.builds, 0); // not shown, not built
    EXPECT_EQ(b.Edit(), nullptr);

    ClickTab(1);
    // Leaving and returning gives two activations of the first page: its fields are refilled from
    // the member (writes 2) while its widgets are kept (builds 1).
    ClickTab(0); // the second activation writes again, but builds nothing new
    EXPECT_EQ(a.builds, 1);
    EXPECT_EQ(a.writes, 2);
    EXPECT_EQ(b.builds, 1);
    EXPECT_EQ(b.writes, 1);
}

TEST_F(Sheet, StartsOnTheChosenPage)
{
    Make(false, 2);
    EXPECT_EQ(sheet->GetActiveIndex(), 2);
    EXPECT_EQ(sheet->TabBar()->currentIndex(), 2);
    EXPECT_EQ(c.builds, 1);
    EXPECT_EQ(a.builds, 0);
}

TEST_F(Sheet, StartPageOutOfRangeStartsOnTheFirst)
{
    // Three pages have indexes 0 to 2, so 7 falls back to 0 and does not stop the sheet from
    // starting.
    Make(false, 7);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
}

TEST_F(Sheet, InvalidPageRefusesToBeLeft)
{
    Make();
    // 11 is a number but above 10, so the range check refuses it. The check runs before the
    // switch, which is why the second page has not been built.
    a.Edit()->setText("11");
    ClickTab(1);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(sheet->TabBar()->currentIndex(), 0); // the tab bar follows the refusal
    EXPECT_EQ(b.builds, 0);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"0 から 10 までの数字を入力してください。"});
    EXPECT_EQ(a.LastFailedControl(), 1);

    a.Edit()->setText("4");
    ClickTab(1);
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    EXPECT_EQ(a.m_dValue, 4.0);
}

TEST_F(Sheet, InvalidActivePageRefusesOk)
{
    Make();
    // Not a number at all, so the message differs from the range one, and OnOK is not reached.
    a.Edit()->setText("x");
    EXPECT_FALSE(sheet->Press(SheetButton::Ok));
    EXPECT_TRUE(sheet->IsRunning());
    EXPECT_EQ(a.oks, 0);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"数字を入力してください。"});
}

TEST_F(Sheet, FailedFieldGetsTheFocusWithItsTextSelected)
{
    Make();
    sheet->activateWindow();
    // Qt reports hasFocus only for a widget in the active window, so the sheet is made active
    // first.
    QApplication::setActiveWindow(sheet.get());
    a.Edit()->setText("123");
    // Focus is moved off the field on purpose; otherwise its return after the refusal would prove
    // nothing.
    sheet->Button(SheetButton::Ok)->setFocus();
    EXPECT_FALSE(sheet->Press(SheetButton::Ok));
    EXPECT_TRUE(a.Edit()->hasFocus());
    EXPECT_EQ(a.Edit()->selectedText(), "123");
}

TEST_F(Sheet, OkChecksOnlyTheActivePageAndAppliesEveryBuiltPage)
{
    Make();
    ClickTab(1);
    a.Edit()->setText("bad"); // a page left earlier is not checked again
    EXPECT_TRUE(sheet->Press(SheetButton::Ok));
    EXPECT_EQ(sheet->Result(), kIdOk);
    // The first page's single call comes from the tab click and the second page's from OK, so OK
    // did not ask the first page again despite its bad text.
    EXPECT_EQ(a.killActive, 1);
    EXPECT_EQ(b.killActive, 1);
    EXPECT_EQ(a.oks, 1);
    EXPECT_EQ(b.oks, 1);
    EXPECT_EQ(c.oks, 0); // never built
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
}

TEST_F(Sheet, PageRefusingOkKeepsTheSheetOpenOnIt)
{
    Make();
    ClickTab(1);
    // The second page is active and passes its check; the refusal comes from the first page when
    // changes are applied, so the sheet switches back to show it.
    a.refuseOk = true;
    EXPECT_FALSE(sheet->Press(SheetButton::Ok));
    EXPECT_TRUE(sheet->IsRunning());
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
}

TEST_F(Sheet, CancelKeepsNoCheckAndRemembersThePage)
{
    Make();
    ClickTab(2);
    c.Edit()->setText("bad"); // Cancel reads nothing
    EXPECT_TRUE(sheet->Press(SheetButton::Cancel));
    EXPECT_EQ(sheet->Result(), kIdCancel);
    EXPECT_EQ(sheet->GetActiveIndex(), 2);
    EXPECT_EQ(a.cancels, 1);
    // The second tab was skipped and so never built; a page that was not built hears nothing of
    // the cancel.
    EXPECT_EQ(b.cancels, 0);
    EXPECT_EQ(c.cancels, 1);
    EXPECT_EQ(c.oks, 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Sheet, EscapeIsCancelAndCanBeRefused)
{
    Make();
    a.refuseCancel = true;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the sheet itself. The same event object serves twice, with only the page's answer
    // changed in between.
    QApplication::sendEvent(sheet.get(), &esc);
    EXPECT_TRUE(sheet->IsRunning());
    a.refuseCancel = false;
    QApplication::sendEvent(sheet.get(), &esc);
    EXPECT_FALSE(sheet->IsRunning());
    EXPECT_EQ(sheet->Result(), kIdCancel);
}

TEST_F(Sheet, EnterInAFieldPressesOkAndTheValueCounts)
{
    Make();
    a.Edit()->setText("7.5");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent to the field and not to the sheet, so the test also covers the key's way up to the
    // default button. OK must read the field before closing for 7.5 to arrive.
    QApplication::sendEvent(a.Edit(), &enter);
    EXPECT_EQ(sheet->Result(), kIdOk);
    EXPECT_EQ(a.m_dValue, 7.5);
}

TEST_F(Sheet, NormalButtons)
{
    Make();
    EXPECT_TRUE(sheet->TabBar()->isVisible());
    EXPECT_EQ(sheet->Button(SheetButton::Ok)->text(), "OK");
    EXPECT_EQ(sheet->Button(SheetButton::Cancel)->text(), QString::fromUtf8("キャンセル"));
    EXPECT_TRUE(sheet->Button(SheetButton::Ok)->isVisible());
    // The wizard's buttons exist in normal mode too, merely hidden, so Button can be dereferenced
    // for them.
    for (SheetButton w : {SheetButton::Back, SheetButton::Next, SheetButton::Finish})
        EXPECT_FALSE(sheet->Button(w)->isVisible());
    EXPECT_EQ(sheet->TabBar()->tabText(1), QString::fromUtf8("乙"));
    EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("車両寸法の編集"));
}

TEST_F(Sheet, WizardButtonsTitleAndPaging)
{
    Make(true);
    auto* back = sheet->Button(SheetButton::Back);
    auto* next = sheet->Button(SheetButton::Next);
    auto* finish = sheet->Button(SheetButton::Finish);
    EXPECT_EQ(back->text(), QString::fromUtf8("< 戻る(&B)"));
    EXPECT_EQ(next->text(), QString::fromUtf8("次へ(&N) >"));
    EXPECT_EQ(finish->text(), QString::fromUtf8("完了"));
    EXPECT_EQ(sheet->Button(SheetButton::Cancel)->text(), QString::fromUtf8("キャンセル"));
    EXPECT_FALSE(sheet->TabBar()->isVisible());
    EXPECT_FALSE(sheet->Button(SheetButton::Ok)->isVisible());
    EXPECT_FALSE(back->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_TRUE(next->isDefault());
    // A wizard takes its window title from the active page, not from the caption given to the
    // sheet.
    EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("甲"));

    EXPECT_FALSE(sheet->Press(SheetButton::Back)); // nothing before the first page
    EXPECT_TRUE(sheet->Press(SheetButton::Next));
    EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("乙"));
    EXPECT_TRUE(back->isEnabled());
    // Below the minimum of 0, so the page cannot be left in either direction until it holds a
    // valid number.
    b.Edit()->setText("-1");
    EXPECT_FALSE(sheet->Press(SheetButton::Next));
    EXPECT_FALSE(sheet->Press(SheetButton::Back)); // Back leaves the page too
    EXPECT_EQ(sheet->GetActiveIndex(), 1);
    b.Edit()->setText("3");
    // Now 3 is valid and the refusal comes from the page's own OnWizardNext, a separate gate from
    // the field check.
    b.refuseNext = true;
    EXPECT_FALSE(sheet->Press(SheetButton::Next));
    b.refuseNext = false;
    EXPECT_TRUE(sheet->Press(SheetButton::Next));
    // The third page is the last: Next is disabled and Finish takes over as the default button.
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(finish->isDefault());
    EXPECT_FALSE(sheet->Press(SheetButton::Next)); // nothing after the last page
}

TEST_F(Sheet, FinishReadsTheLastPageAndAppliesEveryBuiltPage)
{
    Make(true);
    // Finish is pressed on the second of three pages, so it works before the end is reached. The
    // active page is still checked, and the unvisited third page gets no OnOK.
    sheet->Press(SheetButton::Next);
    b.Edit()->setText("bad");
    EXPECT_FALSE(sheet->Press(SheetButton::Finish));
    EXPECT_TRUE(sheet->IsRunning());
    b.Edit()->setText("9");
    EXPECT_TRUE(sheet->Press(SheetButton::Finish));
    EXPECT_EQ(sheet->Result(), kIdWizFinish);
    EXPECT_EQ(b.m_dValue, 9.0);
    EXPECT_EQ(a.oks, 1);
    EXPECT_EQ(b.oks, 1);
    EXPECT_EQ(c.oks, 0);
}

TEST_F(Sheet, PageTitleSetAfterAddingRenamesTheTab)
{
    Make(true);
    // The first page is active and the sheet is a wizard, so one call must update both the tab and
    // the window title.
    a.SetTitle(QString::fromUtf8("単独車両"));
    EXPECT_EQ(sheet->TabBar()->tabText(0), QString::fromUtf8("単独車両"));
    EXPECT_EQ(sheet->windowTitle(), QString::fromUtf8("単独車両"));
}

TEST_F(Sheet, PostedCommandReachesTheRouteAfterTheEvent)
{
    Make();
    std::vector<int> routed;
    sheet->SetCommandRoute([&](int id) {
        routed.push_back(id);
        return true;
    });
    // Posting defers the command to the event queue, so the route is still empty right after the
    // call and is filled only once posted events are sent.
    sheet->PostCommand(32801);
    EXPECT_TRUE(routed.empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(routed, std::vector<int>{32801});
}

// The protocol alone, without widgets: which hook runs when.
class TracePage : public SheetPage {
public:
    // Pages append to one shared log, kept by reference, so the log must outlive them; the letter
    // tells their entries apart.
    TracePage(std::vector<std::string>& log, char name) : log_(log), name_(name) {}
    // The answer OnKillActive gives; false makes the page refuse to be left.
    bool leave = true;
    void BuildPage() override { Log("build"); }
    // The comma operator logs first and then yields the return value, so a hook leaves its trace
    // whatever it answers.
    bool OnInitDialog() override { return Log("init"), true; }
    bool OnSetActive() override { return Log("set"), true; }
    bool OnKillActive() override { return Log("kill"), leave; }
    void OnOK() override { Log("ok"); }
    void OnCancel() override { Log("cancel"); }
    bool OnWizardNext() override { return Log("next"), true; }
    bool OnWizardFinish() override { return Log("finish"), true; }

private:
    void Log(const char* what) { log_.push_back(std::string(1, name_) + ":" + what); }
    std::vector<std::string>& log_;
    char name_;
};

TEST(SheetProtocol, HookOrderOfAWizardRun)
{
    std::vector<std::string> log;
    TracePage a(log, 'a'), b(log, 'b'), c(log, 'c');
    SheetController s;
    for (SheetPage* p : {static_cast<SheetPage*>(&a), static_cast<SheetPage*>(&b), static_cast<SheetPage*>(&c)})
        s.AddPage(p);
    s.SetWizardMode(true);
    std::vector<int> shown;
    // Fires for the first page as well as for later ones, but not for a refused move, hence 0 and
    // 1 below.
    s.onPageShown = [&](int i) { shown.push_back(i); };
    ASSERT_TRUE(s.Start());
    EXPECT_TRUE(s.PressNext());
    b.leave = false;
    EXPECT_FALSE(s.PressNext());
    b.leave = true;
    EXPECT_TRUE(s.PressFinish());
    // Next asks OnWizardNext before OnKillActive, and the new page is built only after both agree.
    // The refused try therefore leaves "b:next", "b:kill" and nothing from c. Finish asks in the
    // other order, then calls OnOK on the built pages in page order.
    EXPECT_EQ(log, (std::vector<std::string>{"a:build", "a:init", "a:set",                 // start
                                             "a:next", "a:kill", "b:build", "b:init", "b:set", // next
                                             "b:next", "b:kill",                            // refused
                                             "b:kill", "b:finish", "a:ok", "b:ok"}));       // finish
    EXPECT_EQ(shown, (std::vector<int>{0, 1}));
    EXPECT_EQ(s.Result(), kIdWizFinish);
    EXPECT_EQ(s.GetActiveIndex(), 1);
    // Once a run has ended, a further button press is turned down and the log and result stay as
    // they were.
    EXPECT_FALSE(s.PressCancel()); // ended
}

TEST(SheetModal, DoModalRunsModallyAndReturnsHowItEnded)
{
    platform::ScopedScriptedServices ui;
    CountingPage a("甲"), b("乙");
    CPropertySheet s(QString::fromUtf8("連続旋回の条件設定"), nullptr, 1);
    s.AddPage(&a);
    s.AddPage(&b);
    bool modal = false;
    // Must be queued before DoModal, which does not return until the sheet closes. The callback
    // runs inside the modal event loop, sees the sheet as the modal widget and ends it.
    QTimer::singleShot(0, [&] {
        modal = QApplication::activeModalWidget() == &s;
        s.Press(SheetButton::Ok);
    });
    EXPECT_EQ(s.DoModal(), kIdOk);
    EXPECT_TRUE(modal);
    EXPECT_EQ(s.GetActiveIndex(), 1);
    EXPECT_EQ(a.builds, 0);
}

TEST(SheetPages, PagesOutliveTheSheet)
{
    // Lives outside the sheet's scope. Qt deletes a widget's remaining children with it, so the
    // sheet must detach this page before it dies; the page keeps the controls it has built.
    CountingPage p("甲");
    {
        CPropertySheet s(QString::fromUtf8("積載物の設定"));
        s.AddPage(&p);
        ASSERT_TRUE(s.Start());
        s.Press(SheetButton::Cancel);
    }
    EXPECT_EQ(p.Sheet(), nullptr);
    EXPECT_EQ(p.parent(), nullptr);
    EXPECT_NE(p.Edit(), nullptr);
}

TEST(SheetPages, PageDeletedBeforeTheSheetLeavesIt)
{
    CPropertySheet s(QString::fromUtf8("積載物の設定"));
    {
        // The reverse order: the page dies while the sheet still lists it, and must drop out of
        // both the page list and the tab bar. With no page left, Start fails.
        CountingPage p("甲");
        s.AddPage(&p);
        EXPECT_EQ(s.GetPageCount(), 1);
    }
    EXPECT_EQ(s.GetPageCount(), 0);
    EXPECT_EQ(s.TabBar()->count(), 0);
    EXPECT_FALSE(s.Start());
}

} // namespace
