/*
 * Runs a tabbed or wizard-style dialog as the visible side of a SheetController. Buttons, tab
 * clicks, Escape and the close box are passed to the controller, which calls back to switch the
 * page shown or to finish the dialog. The tab bar, the page stack, pages_ and the controller take
 * their pages in the same order, so one index serves them together. Tab moves made by the code
 * itself are bracketed by syncing_ so that they are not handled as clicks. Beside this, a map from
 * integer ids to widgets lets a page's controls be read and written by id, whatever their widget
 * type.
 */
#include "app/prop_sheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/vantrel_app.h"

namespace {
QString U(const char* s) { return QString::fromUtf8(s); }
} // namespace

// ---- WidgetControls ----

QWidget* WidgetControls::Get(int id) const
{
    const auto it = widgets_.find(id);
    // A destroyed widget leaves a null pointer in the map, so its id then answers exactly like one
    // that was never bound.
    return it == widgets_.end() ? nullptr : it->second.data();
}

// The widget type picks the source of the text. A type not tested here, a list for one, yields its
// window title, and an id without a widget yields an empty string.
std::string WidgetControls::GetText(int id) const
{
    QWidget* w = Get(id);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
    if (w) return w->windowTitle().toStdString();
    return {};
}

// Text for a combo box goes to its edit field, so a combo box that is not editable stays as it is.
// An id without a widget is ignored.
void WidgetControls::SetText(int id, const std::string& text)
{
    QWidget* w = Get(id);
    const QString t = QString::fromStdString(text);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(t);
    else if (auto* c = qobject_cast<QComboBox*>(w)) c->setEditText(t);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(t);
    else if (w) w->setWindowTitle(t);
}

int WidgetControls::GetIndex(int id) const
{
    QWidget* w = Get(id);
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
    if (auto* l = qobject_cast<QListWidget*>(w)) {
        const int row = l->currentRow();
        // A list can have a current row that is not selected; that counts as no choice.
        return (row >= 0 && l->item(row)->isSelected()) ? row : -1;
    }
    return -1;
}

void WidgetControls::SetIndex(int id, int index)
{
    QWidget* w = Get(id);
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // An index outside the items clears the choice: with 3 items, 3 becomes -1.
        c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
    } else if (auto* l = qobject_cast<QListWidget*>(w)) {
        if (index >= 0 && index < l->count()) l->setCurrentRow(index);
        else {
            l->clearSelection();
            l->setCurrentRow(-1);
        }
    }
}

// 0 is unchecked, 1 checked and 2 the partial state, which only a check box can report. A missing
// widget reads as 0.
int WidgetControls::GetCheck(int id) const
{
    QWidget* w = Get(id);
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
        switch (c->checkState()) {
        case Qt::Checked: return 1;
        case Qt::PartiallyChecked: return 2;
        default: return 0;
        }
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? 1 : 0;
    return 0;
}

void WidgetControls::SetCheck(int id, int state)
{
    QWidget* w = Get(id);
    if (auto* c = qobject_cast<QCheckBox*>(w)) {
        // State 2 on a check box without a third state falls through to checked.
        c->setCheckState(state == 0 ? Qt::Unchecked : state == 2 && c->isTristate() ? Qt::PartiallyChecked
                                                                                     : Qt::Checked);
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setChecked(state != 0);
    }
}

// A radio group: the buttons bound with consecutive ids from its first one.
int WidgetControls::GetRadio(int firstId) const
{
    // The first id that is not bound to a radio button ends the group, so the id after the last
    // button must not belong to another radio button. With buttons on 100 to 102 and 101 checked
    // the result is 1; with none checked it is -1.
    for (int k = 0;; ++k) {
        auto* r = qobject_cast<QRadioButton*>(Get(firstId + k));
        if (!r) return -1;
        if (r->isChecked()) return k;
    }
}

// Every button of the group is set in turn, so an index that matches none, such as -1, leaves the
// whole group clear.
void WidgetControls::SetRadio(int firstId, int index)
{
    for (int k = 0;; ++k) {
        auto* r = qobject_cast<QRadioButton*>(Get(firstId + k));
        if (!r) break;
        // Exclusive groups would refuse to clear the last checked button.
        const bool exclusive = r->autoExclusive();
        r->setAutoExclusive(false);
        r->setChecked(k == index);
        r->setAutoExclusive(exclusive);
    }
}

void WidgetControls::FocusAndSelect(int id)
{
    QWidget* w = Get(id);
    if (!w) return;
    w->setFocus(Qt::OtherFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit()) c->lineEdit()->selectAll();
}

// ---- CPropertyPage ----

CPropertyPage::CPropertyPage(const QString& caption, QWidget* parent) : QWidget(parent), title_(caption)
{
    // The base class gets the address of the page's own map, so controls bound later are found
    // through it too.
    SetControls(&widgets_);
}

void CPropertyPage::SetTitle(const QString& title)
{
    // Stored before the sheet is told, because PageRetitled reads the title back from the page.
    title_ = title;
    if (sheet_) sheet_->PageRetitled(this);
}

CPropertyPage::~CPropertyPage()
{
    // This has to happen in the destructor body: the sheet finds the page by comparing its
    // QPointers, which become null once the QWidget part is destroyed.
    if (sheet_) sheet_->RemovePage(this);
}

// ---- CPropertySheet ----

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent, int selectPage)
    : QDialog(parent), caption_(caption)
{
    setWindowTitle(caption_);
    logic_.onPageShown = [this](int i) { ShowPage(i); };
    logic_.onEnded = [this](int r) { Ended(r); };

    tabs_ = new QTabBar(this);
    tabs_->setDrawBase(true);
    tabs_->setExpanding(false);
    stack_ = new QStackedWidget(this);
    auto* pages = new QVBoxLayout;
    pages->setSpacing(0);
    pages->addWidget(tabs_);
    pages->addWidget(stack_, 1);
    body_ = new QHBoxLayout;
    body_->addLayout(pages, 1);

    ok_ = new QPushButton(U("OK"), this);
    cancel_ = new QPushButton(U("キャンセル"), this);
    back_ = new QPushButton(U("< 戻る(&B)"), this);
    next_ = new QPushButton(U("次へ(&N) >"), this);
    finish_ = new QPushButton(U("完了"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // All five buttons share the row. Hidden widgets take no room in a layout, so SetWizardMode
    // only has to show and hide them.
    for (QPushButton* b : {back_, next_, finish_, ok_, cancel_}) buttons->addWidget(b);

    auto* all = new QVBoxLayout(this);
    all->addLayout(body_, 1);
    all->addLayout(buttons);

    connect(ok_, &QPushButton::clicked, this, [this] { Press(SheetButton::Ok); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Press(SheetButton::Cancel); });
    connect(back_, &QPushButton::clicked, this, [this] { Press(SheetButton::Back); });
    connect(next_, &QPushButton::clicked, this, [this] { Press(SheetButton::Next); });
    connect(finish_, &QPushButton::clicked, this, [this] { Press(SheetButton::Finish); });
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) { TabClicked(i); });
    startPage_ = selectPage;
    // Comes last because it touches the tab bar and every button, which must exist by now.
    SetWizardMode(false);
}

CPropertySheet::~CPropertySheet()
{
    // The pages are the caller's: take them out of the stack before it goes.
    for (const QPointer<CPropertyPage>& p : pages_) {
        if (!p) continue;
        // Cleared first, so that a page destroyed later does not call RemovePage on a sheet that
        // is gone.
        p->sheet_ = nullptr;
        p->hide();
        p->setParent(nullptr);
    }
}

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page) return;
    page->sheet_ = this;
    pages_.push_back(page);
    logic_.AddPage(page);
    stack_->addWidget(page);
    // The first tab added becomes current and signals it, which would otherwise arrive in
    // TabClicked.
    syncing_ = true;
    tabs_->addTab(page->Title());
    syncing_ = false;
}

void CPropertySheet::PageRetitled(CPropertyPage* page)
{
    for (size_t i = 0; i < pages_.size(); ++i)
        if (pages_[i] == page) tabs_->setTabText(int(i), page->Title());
    // In a wizard the retitled page may be the active one, whose title is the caption.
    UpdateCaption();
}

void CPropertySheet::RemovePage(CPropertyPage* page)
{
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i] != page) continue;
        pages_.erase(pages_.begin() + qsizetype(i));
        logic_.RemovePage(page);
        // Removing the current tab makes the bar choose another and signal the change, which is
        // not a click.
        syncing_ = true;
        tabs_->removeTab(int(i));
        syncing_ = false;
        stack_->removeWidget(page);
        // The stack would stay its parent and delete it with the sheet.
        page->hide();
        page->setParent(nullptr);
        page->sheet_ = nullptr;
        // The erase has shifted the remaining indexes, so the loop must not go on.
        return;
    }
}

CPropertyPage* CPropertySheet::GetPage(int i) const
{
    return (i >= 0 && size_t(i) < pages_.size()) ? pages_[size_t(i)].data() : nullptr;
}

void CPropertySheet::SetWizardMode(bool on)
{
    // The controller takes the mode first, since UpdateButtons and UpdateCaption ask it which mode
    // is on.
    logic_.SetWizardMode(on);
    tabs_->setVisible(!on);
    ok_->setVisible(!on);
    back_->setVisible(on);
    next_->setVisible(on);
    finish_->setVisible(on);
    UpdateButtons();
    UpdateCaption();
}

void CPropertySheet::SetCaption(const QString& caption)
{
    caption_ = caption;
    UpdateCaption();
}

bool CPropertySheet::SetActivePage(int index)
{
    // Remembered here because StartRun applies startPage_ again just before the run begins.
    if (!logic_.IsRunning()) startPage_ = index;
    return logic_.SetActivePage(index);
}

// Common first step of Start and DoModal. False means that a run was already going on or that the
// controller did not start one.
bool CPropertySheet::StartRun()
{
    if (logic_.IsRunning()) return false;
    logic_.SetActivePage(startPage_); // an index without a page starts on page 0
    if (!logic_.Start()) return false;
    OnInitSheet();
    return true;
}

bool CPropertySheet::Start()
{
    if (!StartRun()) return false;
    show();
    return true;
}

int CPropertySheet::DoModal()
{
    // Not shown before exec: a dialog already visible would not become modal.
    if (!StartRun()) return kIdCancel;
    exec();
    // Closed from outside (its parent went): as Cancel.
    if (logic_.IsRunning()) logic_.PressCancel();
    // The controller's result counts, not the value exec returned. A run that is still open, or a
    // result of 0, is reported as Cancel.
    return logic_.IsRunning() || logic_.Result() == 0 ? kIdCancel : logic_.Result();
}

bool CPropertySheet::Press(SheetButton b)
{
    switch (b) {
    case SheetButton::Ok: return logic_.PressOk();
    case SheetButton::Cancel: return logic_.PressCancel();
    case SheetButton::Back: return logic_.PressBack();
    case SheetButton::Next: return logic_.PressNext();
    case SheetButton::Finish: return logic_.PressFinish();
    }
    return false;
}

QPushButton* CPropertySheet::Button(SheetButton b) const
{
    switch (b) {
    case SheetButton::Ok: return ok_;
    case SheetButton::Cancel: return cancel_;
    case SheetButton::Back: return back_;
    case SheetButton::Next: return next_;
    case SheetButton::Finish: return finish_;
    }
    return nullptr;
}

void CPropertySheet::SetSideWidget(QWidget* w)
{
    if (!w) return;
    w->setParent(this);
    // Added without stretch while the pages have stretch 1, so extra width goes to the pages.
    body_->addWidget(w);
}

void CPropertySheet::PostCommand(int id)
{
    // The call is queued with the sheet as its context, so it is dropped if the sheet is destroyed
    // first. The route is looked up when the call runs, not when it is posted.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (route_) route_(id);
            else TheApp().OnCommand(id);
        },
        Qt::QueuedConnection);
}

// During a run the controller decides, and the dialog stays open unless the run ends through
// Ended. Outside a run this is the plain Qt close.
void CPropertySheet::reject()
{
    if (logic_.IsRunning()) logic_.PressCancel();
    else QDialog::reject();
}

void CPropertySheet::accept()
{
    if (!logic_.IsRunning()) return QDialog::accept();
    if (logic_.IsWizardMode()) logic_.PressFinish();
    else logic_.PressOk();
}

// Called by the controller with the page to show. The buttons are refreshed here because Back,
// Next and the default button can change with the page.
void CPropertySheet::ShowPage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page) return;
    syncing_ = true;
    tabs_->setCurrentIndex(index);
    syncing_ = false;
    stack_->setCurrentWidget(page);
    UpdateButtons();
    UpdateCaption();
}

void CPropertySheet::TabClicked(int index)
{
    if (syncing_) return;
    // The tab bar has already moved: put it back until the page may be left.
    const int want = index;
    // Clicking tab 2 on page 0 first moves the bar back to 0. If the controller then accepts the
    // change, ShowPage moves it to 2; if not, it already stands right.
    syncing_ = true;
    tabs_->setCurrentIndex(logic_.GetActiveIndex());
    syncing_ = false;
    if (logic_.IsRunning()) logic_.SetActivePage(want);
}

void CPropertySheet::Ended(int result)
{
    // Calls the base directly, so the accept and reject overrides are not entered again for a run
    // that is ending.
    QDialog::done(result);
}

void CPropertySheet::UpdateButtons()
{
    const bool wizard = logic_.IsWizardMode();
    back_->setEnabled(logic_.CanBack());
    next_->setEnabled(logic_.CanNext());
    // Enter presses Next, on the last page Finish, outside a wizard OK.
    QPushButton* def = !wizard ? ok_ : logic_.CanNext() ? next_ : finish_;
    // With auto-default on, a focused push button would take over Enter from the chosen default.
    for (QPushButton* b : {ok_, next_, finish_, back_, cancel_}) {
        b->setAutoDefault(false);
        b->setDefault(b == def);
    }
}

void CPropertySheet::UpdateCaption()
{
    // A wizard is captioned with its active page's title.
    QString title = caption_;
    // An empty page title, or no active page, leaves the sheet's own caption.
    if (logic_.IsWizardMode())
        if (CPropertyPage* p = GetActivePage(); p && !p->Title().isEmpty()) title = p->Title();
    setWindowTitle(title);
}
