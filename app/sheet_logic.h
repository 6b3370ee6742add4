#pragma once
// The page protocol of the property sheets, without widgets: which page is
// active, when a page is built, when its hooks run and how a sheet ends.
// CPropertySheet / CPropertyPage (prop_sheet.h) put widgets on top of it;
// tests drive it directly.
#include <functional>
#include <vector>

#include "app/data_exchange.h"

// How a sheet ended (the numbers of the framework).
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdWizFinish = 0x3025;

class SheetController;

// One page. The hooks have the framework's default behaviour; pages override
// what they need. Only the active page's OnKillActive runs when it is left.
class SheetPage {
public:
    virtual ~SheetPage() = default;

    // Built the first time the page becomes active: BuildPage, then OnInitDialog.
    bool IsCreated() const { return created_; }

    // Builds the controls (widget layer). Runs once, before OnInitDialog.
    virtual void BuildPage() {}
    // Default: the members into the controls; true.
    virtual bool OnInitDialog();
    // The members to and from the controls (the page's field table).
    virtual void DoDataExchange(CDataExchange&) {}
    // Each time the page becomes active. Default: the first time only clears
    // the first-time flag (OnInitDialog has just filled the controls), later
    // writes the members into the controls again.
    virtual bool OnSetActive();
    // The active page is about to be left, or OK / Finish was pressed on it.
    // false keeps it active. Default: read and validate the controls.
    virtual bool OnKillActive();
    // OK / Finish accepted: called for every page that was built, in page
    // order. false keeps the sheet open on that page. Default: OnOK; true.
    virtual bool OnApply();
    virtual void OnOK() {}
    // Cancel on the active page; false keeps the sheet open.
    virtual bool OnQueryCancel() { return true; }
    // Cancel accepted: called for every page that was built.
    virtual void OnCancel() {}
    // Wizard buttons on the active page; false stays.
    virtual bool OnWizardBack() { return true; }
    virtual bool OnWizardNext() { return true; }
    virtual bool OnWizardFinish() { return true; }

    // Runs DoDataExchange in one direction; false when a check failed (its
    // message has been shown and its control focused) or the page has no controls.
    bool UpdateData(bool bSaveAndValidate = true);
    // The control of the last failed exchange, 0 when the last one passed.
    int LastFailedControl() const { return lastFailed_; }

    void SetControls(ControlAccess* controls) { controls_ = controls; }
    ControlAccess* Controls() const { return controls_; }

private:
    friend class SheetController;
    ControlAccess* controls_ = nullptr;
    bool created_ = false;
    bool firstSetActive_ = true;
    int lastFailed_ = 0;
};

// The sheet's state machine.
class SheetController {
public:
    void AddPage(SheetPage* page) { pages_.push_back(page); }
    void RemovePage(SheetPage* page);
    int GetPageCount() const { return int(pages_.size()); }
    SheetPage* GetPage(int i) const;

    void SetWizardMode(bool on) { wizard_ = on; }
    bool IsWizardMode() const { return wizard_; }

    // Before the start: the page to start on. While running: switches page
    // (the active page's leave check first); false when refused or out of range.
    bool SetActivePage(int index);
    // While running the active page; afterwards the page that was active
    // when the sheet ended.
    int GetActiveIndex() const { return active_; }
    SheetPage* GetActivePage() const { return GetPage(active_); }

    // Activates the start page (building it); false without pages.
    bool Start();
    bool IsRunning() const { return running_; }
    bool IsEnded() const { return ended_; }
    int Result() const { return result_; }

    // The buttons; true when the press did what it asks.
    bool PressOk();
    bool PressCancel();
    bool PressBack();
    bool PressNext();
    bool PressFinish();
    bool CanBack() const { return running_ && active_ > 0; }
    bool CanNext() const { return running_ && active_ + 1 < GetPageCount(); }

    // The widget layer follows: a page became active (after its OnSetActive);
    // the sheet ended with a result.
    std::function<void(int)> onPageShown;
    std::function<void(int)> onEnded;

private:
    void Activate(int index);
    bool Apply(); // OnApply of every built page
    void End(int result);

    std::vector<SheetPage*> pages_;
    bool wizard_ = false;
    int active_ = 0;
    bool running_ = false;
    bool ended_ = false;
    int result_ = 0;
};
