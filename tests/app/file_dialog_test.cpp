// The file choosers headless: a save name typed without its extension is
// completed before the overwrite question, which speaks Japanese; the columns
// are wide enough for their texts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QDateTime>
#include <QLocale>
#include <QApplication>
#include <QTreeView>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "app/file_dialog.h"
#include "app/qt_translation.h"
#include "app/qt_services.h"
#include "app/vantrel_doc.h"
#include "platform/files.h"
#include "platform/user_services.h"
#include "qt_env.h"
#include "test_label.h"

namespace {

platform::FileChoice DocumentChoice(const platform::TempDir& dir)
{
    // The request shared by the open and save tests. The proposed Vantre1.vtl is only a name:
    // nothing here creates it.
    platform::FileChoice c;
    c.title = "名前を付けて保存";
    c.filter = kDocFilter;
    c.defaultExt = kDocExtension;
    c.initialPath = dir.File("Vantre1.vtl");
    return c;
}

struct SaveCase {
    const char* typed;
    bool asked;        // the overwrite question appears
    const char* saved; // the name chosen after answering Yes
};
// GoogleTest finds this overload through the parameter's namespace, so it has to stay beside
// SaveCase.
void PrintTo(const SaveCase& c, std::ostream* os) { *os << Label(c.typed); }

class SaveChooser : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveChooser, CompletesTheNameBeforeTheOverwriteQuestion)
{
    ASSERT_TRUE(InstallQtTranslation(*QCoreApplication::instance()));
    platform::TempDir dir;
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the dialog looks for it.
    std::ofstream(dir.File("テスト1.vtl")) << "case";
    const auto dlg = MakeFileDialog(nullptr, DocumentChoice(dir), true);
    EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dlg->defaultSuffix().toStdString(), "vtl");
    dlg->show();
    auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromUtf8(GetParam().typed));

    // Answer the question, if one comes, with the given button.
    std::vector<std::string> questions;
    // Must be called before accept(): the zero timer fires inside the event loop that the question
    // box runs while accept() waits for it. Each call serves one question, and without an active
    // message box the callback records nothing.
    auto answer = [&questions](QMessageBox::StandardButton button) {
        QTimer::singleShot(0, [&questions, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            questions.push_back(box->text().toStdString());
            box->button(button)->click();
        });
    };
    answer(QMessageBox::No);
    // QFileDialog declares accept() protected, while QDialog has it public. The call is virtual,
    // so the file dialog's own version still runs through the cast.
    static_cast<QDialog*>(dlg.get())->accept(); // the OK button
    // The name テスト1 is completed to テスト1.vtl, which exists, so one question is expected. 新しい名前
    // becomes 新しい名前.vtl, which does not exist, so none is.
    EXPECT_EQ(questions.size(), GetParam().asked ? 1u : 0u);
    if (GetParam().asked) {
        // Japanese, naming the completed file.
        EXPECT_NE(questions[0].find("テスト1.vtl"), std::string::npos) << questions[0];
        EXPECT_NE(questions[0].find("置き換えますか"), std::string::npos) << questions[0];
        EXPECT_NE(dlg->result(), QDialog::Accepted); // No: the dialog stays for another name
        // The first timer was used up by No, so a second accept() needs a new one.
        answer(QMessageBox::Yes);
        static_cast<QDialog*>(dlg.get())->accept(); // the OK button
    }
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    // An ASSERT, because the next line reads element 0.
    ASSERT_EQ(dlg->selectedFiles().size(), 1);
    EXPECT_EQ(dlg->selectedFiles()[0].toStdString(), dir.File(GetParam().saved));
}

INSTANTIATE_TEST_SUITE_P(Names, SaveChooser,
                         ::testing::Values(SaveCase{"テスト1", true, "テスト1.vtl"},
                                           SaveCase{"テスト1.vtl", true, "テスト1.vtl"},
                                           SaveCase{"新しい名前", false, "新しい名前.vtl"}));

TEST(FileChooser, ColumnsHoldTheirTranslatedTexts)
{
    ASSERT_TRUE(InstallQtTranslation(*QCoreApplication::instance()));
    platform::TempDir dir;
    for (bool save : {false, true}) {
        const auto dlg = MakeFileDialog(nullptr, DocumentChoice(dir), save);
        dlg->show();
        auto* tree = dlg->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        QHeaderView* h = tree->header();
        // Section 3 is read below, so at least four sections have to exist.
        ASSERT_GE(h->count(), 4);
        // "更新日", not "Date Modified": the translation is in force.
        EXPECT_NE(tree->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Date Modified"));
        for (int i = 0; i < h->count(); ++i) {
            // The hint is the width the header itself needs for the section's title, so a smaller
            // section would cut the text.
            EXPECT_GE(h->sectionSize(i), h->sectionSizeHint(i)) << i;
        }
        const QFontMetrics fm(tree->font());
        // Month, day and hour all have two digits, which makes the sample about as wide as a short
        // date and time gets.
        const QString when = QLocale().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
        EXPECT_GT(h->sectionSize(3), fm.horizontalAdvance(when)) << when.toStdString();
        // Every column is in view without scrolling, unless the screen is too narrow for that.
        const bool screenFull = dlg->width() >= dlg->screen()->availableGeometry().width() * 9 / 10;
        // length() is the sum of all section widths, so a viewport at least that wide needs no
        // horizontal scrolling.
        EXPECT_TRUE(tree->viewport()->width() >= h->length() || screenFull)
            << tree->viewport()->width() << " " << h->length() << " " << dlg->width();
        // The places on the left show their whole names.
        auto* side = dlg->findChild<QListView*>(QStringLiteral("sidebar"));
        ASSERT_NE(side, nullptr);
        for (int r = 0; r < side->model()->rowCount(); ++r) {
            const QString place = side->model()->index(r, 0).data().toString();
            // Icon and text share the row, so the list has to be wider than both together. The
            // strict comparison leaves at least one pixel over.
            EXPECT_GT(side->width(), side->iconSize().width() + QFontMetrics(side->font()).horizontalAdvance(place))
                << place.toStdString();
        }
    }
}

TEST(FileChooser, OpenDialogProposesTheGivenFolder)
{
    platform::TempDir dir;
    platform::FileChoice c = DocumentChoice(dir);
    // Replaces the file path from DocumentChoice with a bare folder, so the dialog gets no file
    // name to propose.
    c.initialPath = dir.Path();
    const auto dlg = MakeFileDialog(nullptr, c, false);
    EXPECT_EQ(dlg->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dlg->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dlg->directory().absolutePath().toStdString(), dir.Path());
    EXPECT_EQ(dlg->nameFilters().join(";;"), ConvertFilter(kDocFilter));
}

TEST(FileChooser, OwnQuestionOnlyForACompletedNameThatExists)
{
    platform::TempDir dir;
    std::ofstream(dir.File("a.vtl")) << "case";
    // The dialog was given "a", which does not exist, so it had nothing to ask about. The
    // completed "a.vtl" does exist, so the program has to ask for itself.
    EXPECT_TRUE(NeedsOwnOverwriteQuestion(dir.File("a"), dir.File("a.vtl")));
    EXPECT_FALSE(NeedsOwnOverwriteQuestion(dir.File("a.vtl"), dir.File("a.vtl"))); // the dialog asked
    EXPECT_FALSE(NeedsOwnOverwriteQuestion(dir.File("b"), dir.File("b.vtl")));     // nothing to replace
    ASSERT_TRUE(InstallQtTranslation(*QCoreApplication::instance()));
    const std::string q = OverwriteQuestion(dir.File("a.vtl")).toStdString();
    EXPECT_NE(q.find("a.vtl"), std::string::npos) << q;
    EXPECT_NE(q.find("置き換えますか"), std::string::npos) << q;
}

TEST(QtTranslation, StockButtonsSpeakJapanese)
{
    ASSERT_TRUE(InstallQtTranslation(*QCoreApplication::instance()));
    ASSERT_TRUE(InstallQtTranslation(*QCoreApplication::instance())); // once is enough
    // The translator is a child of the application object, which the tests of this process share.
    // The count therefore shows that repeated calls, here or in earlier tests, added no second
    // one.
    EXPECT_EQ(QCoreApplication::instance()->findChildren<QTranslator*>().size(), 1);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The & marks the letter used as the button's keyboard mnemonic, and text() returns it as part
    // of the string.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().toStdString(), "はい(&Y)");
    EXPECT_EQ(box.button(QMessageBox::No)->text().toStdString(), "いいえ(&N)");
}

} // namespace
