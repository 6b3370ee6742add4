// A page taken out of its sheet stays the caller's: the sheet going first
// must not delete it (the caller deletes it later).
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

#include "app/prop_sheet.h"
#include "qt_env.h"

namespace {

class OneFieldPage : public CPropertyPage {
public:
    OneFieldPage() : CPropertyPage(QString::fromUtf8("車両寸法")) {}

protected:
    void BuildPage() override
    {
        auto* l = new QVBoxLayout(this);
        auto* e = new QLineEdit(this);
        l->addWidget(e);
        Bind(1, e);
    }
};

TEST(SheetRemovePage, RemovedPageOutlivesTheSheet)
{
    auto page = std::make_unique<OneFieldPage>();
    QPointer<QWidget> alive(page.get());
    {
        auto sheet = std::make_unique<CPropertySheet>(QString::fromUtf8("車両寸法の編集"));
        sheet->AddPage(page.get());
        ASSERT_TRUE(sheet->Start());
        sheet->Press(SheetButton::Ok);
        sheet->RemovePage(page.get());
        EXPECT_EQ(sheet->GetPageCount(), 0);
    }
    ASSERT_FALSE(alive.isNull());
    EXPECT_EQ(page->parent(), nullptr);
    EXPECT_EQ(page->Sheet(), nullptr);
    EXPECT_FALSE(page->isVisible());
    page.reset(); // the one deletion
}

} // namespace
