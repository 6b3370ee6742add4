#pragma once
// The turning-condition sheets on Qt: CMyProSheet with the combination page,
// the simple-turn or road page and the drawing-conditions page, run over the
// blocks the manager filled (model/condition_sheet_hook.h).
#include <functional>

#include "model/condition_sheet_hook.h"

class CLocusManeger;
class CMyProSheet;

class CConditionSheetRunner final : public IConditionSheetHook {
public:
    bool RunConditionSheet(ConditionSheetData& sheet) override;
};

// The manager's sheet operation of that kind with the Qt sheets in place
// (a hook already installed, such as a test's fake, is kept). Returns what
// the operation returns; *pChanged whether the case changed at all.
bool RunConditionSheet(CLocusManeger& m, ConditionSheetKind kind, bool* pChanged);

// Tests: instead of a modal run the sheet is started and handed to the
// driver, which fills its pages and presses its buttons. Empty: modal.
void SetConditionSheetDriver(std::function<void(CMyProSheet&)> driver);
