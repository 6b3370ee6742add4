#pragma once
// Property sheets and pages on Qt: a tab bar over a stack of pages (our own,
// so that a page can refuse to be left), the OK / Cancel buttons, or Back /
// Next / Finish / Cancel in wizard mode. The protocol itself lives in
// sheet_logic.h; this layer only shows it.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

#include "app/data_exchange.h"
#include "app/sheet_logic.h"

class QPushButton;
class QStackedWidget;
class QTabBar;
class QHBoxLayout;
class CPropertySheet;

// Control ids to widgets: QLineEdit, QComboBox, QListWidget, QAbstractButton
// (check boxes, radio buttons), QLabel.
class WidgetControls final : public ControlAccess {
public:
    void Bind(int id, QWidget* w) { widgets_[id] = w; }
    QWidget* Get(int id) const;

    bool Has(int id) const override { return Get(id) != nullptr; }
    std::string GetText(int id) const override;
    void SetText(int id, const std::string& text) override;
    int GetIndex(int id) const override;
    void SetIndex(int id, int index) override;
    int GetCheck(int id) const override;
    void SetCheck(int id, int state) override;
    int GetRadio(int firstId) const override;
    void SetRadio(int firstId, int index) override;
    void FocusAndSelect(int id) override;

private:
    std::map<int, QPointer<QWidget>> widgets_;
};

// A page: derive, build the controls in BuildPage (Bind each control that
// the data exchange names), exchange the members in DoDataExchange.
class CPropertyPage : public QWidget, public SheetPage {
    Q_OBJECT
public:
    explicit CPropertyPage(const QString& caption = QString(), QWidget* parent = nullptr);
    ~CPropertyPage() override;

    // The tab text (and the wizard's caption while the page is active).
    void SetTitle(const QString& title);
    QString Title() const { return title_; }

    void Bind(int id, QWidget* w) { widgets_.Bind(id, w); }
    QWidget* Control(int id) const { return widgets_.Get(id); }
    template <class W> W* ControlAs(int id) const { return qobject_cast<W*>(widgets_.Get(id)); }

    // The sheet the page was added to, null before.
    CPropertySheet* Sheet() const { return sheet_; }

private:
    friend class CPropertySheet;
    QString title_;
    WidgetControls widgets_;
    QPointer<CPropertySheet> sheet_;
};

enum class SheetButton { Ok, Cancel, Back, Next, Finish };

class CPropertySheet : public QDialog {
    Q_OBJECT
public:
    CPropertySheet(const QString& caption, QWidget* parent = nullptr, int selectPage = 0);
    ~CPropertySheet() override;

    // Pages stay the caller's: the sheet never deletes them.
    void AddPage(CPropertyPage* page);
    void RemovePage(CPropertyPage* page);
    int GetPageCount() const { return logic_.GetPageCount(); }
    CPropertyPage* GetPage(int i) const;

    // Before the run: wizard (Back / Next / Finish) instead of OK / Cancel.
    void SetWizardMode(bool on);
    bool IsWizardMode() const { return logic_.IsWizardMode(); }
    void SetCaption(const QString& caption);

    // Before the run: the start page. While running: switches page after the
    // active page's leave check; false when refused.
    bool SetActivePage(int index);
    // The active page; after the sheet closed, the page active when it closed.
    int GetActiveIndex() const { return logic_.GetActiveIndex(); }
    CPropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }

    // Modal run: kIdOk, kIdCancel or kIdWizFinish.
    int DoModal();
    // Non-modal start (tests, and DoModal's first step): builds and shows the start page.
    bool Start();
    bool IsRunning() const { return logic_.IsRunning(); }
    int Result() const { return logic_.Result(); }
    // A button as if clicked; true when the press did what it asks.
    bool Press(SheetButton b);
    QPushButton* Button(SheetButton b) const;
    QTabBar* TabBar() const { return tabs_; }

    // A widget beside the pages, on the right (the sheet takes it as a child).
    void SetSideWidget(QWidget* w);

    // Commands a page posts to its sheet go on, after the current event, to the
    // route (by default the application object's OnCommand).
    void PostCommand(int id);
    void SetCommandRoute(std::function<bool(int)> route) { route_ = std::move(route); }

    SheetController& Logic() { return logic_; }

    // Escape and the close box are Cancel; accept is OK (Finish in a wizard).
    void reject() override;
    void accept() override;

protected:
    // After the start page has been built and activated.
    virtual void OnInitSheet() {}

private:
    friend class CPropertyPage;
    bool StartRun();
    void ShowPage(int index);
    void Ended(int result);
    void UpdateButtons();
    void UpdateCaption();
    void TabClicked(int index);
    void PageRetitled(CPropertyPage* page);

    SheetController logic_;
    QString caption_;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QHBoxLayout* body_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* next_ = nullptr;
    QPushButton* finish_ = nullptr;
    std::vector<QPointer<CPropertyPage>> pages_;
    std::function<bool(int)> route_;
    int startPage_ = 0;
    bool syncing_ = false;
};
