#pragma once
// The property sheet of the two turning-condition sheets: it remembers the
// page that was active when it closed, so that the next condition sheet (of
// either kind) opens on the same page.
#include "app/prop_sheet.h"

// The least size of the simple-turn and drawing-conditions pages (their
// dialogs are 219 x 279 dialog units).
inline constexpr int kConditionPageWidth = 420;
inline constexpr int kConditionPageHeight = 560;

class CMyProSheet : public CPropertySheet {
    Q_OBJECT
public:
    CMyProSheet(const QString& caption, QWidget* parent = nullptr, int selectPage = 0);

    // The page that was active when the sheet closed (OK or Cancel); 0 before.
    int m_nLastPage = 0;
};
