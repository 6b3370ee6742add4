/*
 * Drives a set of pages from Start to End, building each one when it is first activated. A page
 * change asks the active page's OnKillActive and then goes through Activate. OK and Finish also
 * call OnApply on the built pages before End records the result. A sheet that has ended cannot be
 * started again.
 */
#include "app/sheet_logic.h"

#include <algorithm>

bool SheetPage::OnInitDialog()
{
    UpdateData(false);
    return true;
}

bool SheetPage::OnSetActive()
{
    // OnInitDialog has just written the members: a second write would undo
    // what the page's own initialisation changed in the controls.
    if (firstSetActive_) firstSetActive_ = false;
    else UpdateData(false);
    return true;
}

bool SheetPage::OnKillActive() { return UpdateData(true); }

bool SheetPage::OnApply()
{
    OnOK();
    return true;
}

bool SheetPage::UpdateData(bool bSaveAndValidate)
{
    lastFailed_ = 0;
    // Without controls the call fails but lastFailed_ stays 0, which tells this case from a failed
    // check.
    if (!controls_) return false;
    CDataExchange dx(*controls_, bSaveAndValidate);
    DoDataExchange(dx);
    if (dx.Failed()) {
        lastFailed_ = dx.FailedControl();
        return false;
    }
    return true;
}

void SheetController::RemovePage(SheetPage* page)
{
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it == pages_.end()) return;
    const int index = int(it - pages_.begin());
    pages_.erase(it);
    // Keeps the index on the same page when an earlier one goes: with page 2 active, removing page
    // 0 gives 1. If the active page itself was last, the one before it takes over.
    if (active_ > index || active_ >= GetPageCount()) active_ = std::max(0, active_ - 1);
}

SheetPage* SheetController::GetPage(int i) const
{
    return (i >= 0 && i < GetPageCount()) ? pages_[size_t(i)] : nullptr;
}

bool SheetController::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount()) return false;
    if (!running_) {
        if (!ended_) active_ = index;
        return !ended_;
    }
    if (index == active_) return true;
    if (!pages_[size_t(active_)]->OnKillActive()) return false;
    Activate(index);
    return true;
}

void SheetController::Activate(int index)
{
    SheetPage* page = pages_[size_t(index)];
    active_ = index;
    if (!page->created_) {
        // Set before the hooks run, so a nested activation cannot build the page twice.
        page->created_ = true;
        page->BuildPage();
        page->OnInitDialog();
    }
    page->OnSetActive();
    if (onPageShown) onPageShown(index);
}

bool SheetController::Start()
{
    if (running_ || ended_ || pages_.empty()) return false;
    running_ = true;
    if (active_ < 0 || active_ >= GetPageCount()) active_ = 0;
    Activate(active_);
    return true;
}

bool SheetController::Apply()
{
    for (int i = 0; i < GetPageCount(); ++i) {
        SheetPage* page = pages_[size_t(i)];
        if (!page->created_) continue;
        // The first refusal stops the loop; pages before it have already applied and are not
        // rolled back. The refusing page is shown without a leave check on the active one.
        if (!page->OnApply()) {
            if (i != active_) Activate(i);
            return false;
        }
    }
    return true;
}

void SheetController::End(int result)
{
    running_ = false;
    ended_ = true;
    result_ = result;
    // Called last, so the callback already sees the ended state and the result.
    if (onEnded) onEnded(result);
}

bool SheetController::PressOk()
{
    if (!running_) return false;
    if (!pages_[size_t(active_)]->OnKillActive()) return false;
    if (!Apply()) return false;
    End(kIdOk);
    return true;
}

bool SheetController::PressCancel()
{
    if (!running_) return false;
    if (!pages_[size_t(active_)]->OnQueryCancel()) return false;
    // Only the active page can veto; after that each built page is told.
    for (SheetPage* page : pages_)
        if (page->created_) page->OnCancel();
    End(kIdCancel);
    return true;
}

bool SheetController::PressBack()
{
    if (!CanBack()) return false;
    if (!pages_[size_t(active_)]->OnWizardBack()) return false;
    return SetActivePage(active_ - 1);
}

bool SheetController::PressNext()
{
    if (!CanNext()) return false;
    if (!pages_[size_t(active_)]->OnWizardNext()) return false;
    return SetActivePage(active_ + 1);
}

bool SheetController::PressFinish()
{
    if (!running_) return false;
    // The value still being edited on the last page counts like any other.
    SheetPage* page = pages_[size_t(active_)];
    // Runs before OnWizardFinish, whereas Back and Next call their wizard hook first and validate
    // in SetActivePage.
    if (!page->OnKillActive()) return false;
    if (!page->OnWizardFinish()) return false;
    if (!Apply()) return false;
    End(kIdWizFinish);
    return true;
}
