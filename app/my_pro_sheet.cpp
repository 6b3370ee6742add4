#include "app/my_pro_sheet.h"

CMyProSheet::CMyProSheet(const QString& caption, QWidget* parent, int selectPage)
    : CPropertySheet(caption, parent, selectPage)
{
    // Taken as the sheet ends, before its window goes.
    auto ended = Logic().onEnded;
    Logic().onEnded = [this, ended](int result) {
        m_nLastPage = GetActiveIndex();
        if (ended) ended(result);
    };
}
