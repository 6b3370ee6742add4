/*
 * Builds Qt's widget file dialog from a FileChoice and stretches its side list, detail columns and
 * outer width until their texts fit. MakeFileDialog applies mode, filters and suffix, then the
 * start folder and name, and passes the result through WidenFileDialogColumns before handing it,
 * not yet run, to the caller, who owns it. The two overwrite functions need no dialog: one
 * compares the chosen name with the completed one and looks on disk, the other words the question.
 */
#include "app/file_dialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QScreen>
#include <QTreeView>

#include <sys/stat.h>

#include "app/qt_services.h"

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const platform::FileChoice& choice, bool save)
{
    auto dlg = std::make_unique<QFileDialog>(parent, QString::fromStdString(choice.title));
    // Our own dialog, so the suffix, the overwrite question and the translated
    // texts are the same on every desktop.
    dlg->setOption(QFileDialog::DontUseNativeDialog, true);
    dlg->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QString filters = ConvertFilter(choice.filter);
    if (!filters.isEmpty()) dlg->setNameFilters(filters.split(QStringLiteral(";;")));
    // Leading dots and stars are stripped, so "*.vtl" and ".vtl" both become "vtl"; if nothing
    // remains, no suffix is set.
    QString ext = QString::fromStdString(choice.defaultExt);
    while (ext.startsWith('.') || ext.startsWith('*')) ext.remove(0, 1);
    if (!ext.isEmpty()) dlg->setDefaultSuffix(ext);
    if (!choice.initialPath.empty()) {
        const QFileInfo fi(QString::fromStdString(choice.initialPath));
        if (fi.isDir()) {
            dlg->setDirectory(fi.absoluteFilePath());
        } else {
            // For a bare file name absolutePath is the current directory. If the folder does not
            // exist, the dialog keeps its own start folder but still proposes the name.
            if (QFileInfo(fi.absolutePath()).isDir()) dlg->setDirectory(fi.absolutePath());
            dlg->selectFile(fi.fileName());
        }
    }
    WidenFileDialogColumns(*dlg);
    return dlg;
}

void WidenFileDialogColumns(QFileDialog& dialog)
{
    // The places on the left ("コンピュータ", the folders) are not cut either.
    if (auto* side = dialog.findChild<QListView*>(QStringLiteral("sidebar")); side && side->model()) {
        const QFontMetrics fm(side->font());
        int widest = 0;
        for (int r = 0; r < side->model()->rowCount(); ++r)
            widest = std::max(widest, fm.horizontalAdvance(side->model()->index(r, 0).data().toString()));
        const int want = widest + side->iconSize().width() + fm.horizontalAdvance(QStringLiteral("MMMM"));
        if (side->minimumWidth() < want) side->setMinimumWidth(want);
    }
    // Both views are looked up by the object names Qt uses inside its widget dialog, so they can
    // be found only with the native dialog switched off; hence the null checks.
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree || !tree->header()) return;
    QHeaderView* header = tree->header();
    const QFontMetrics fm(tree->font());
    const QLocale locale;
    // What the columns show: a long name, a size, a type and a modification time.
    const QString samples[] = {
        QStringLiteral("wwwwwwwwwwwwwwwwwwww.vtl"),
        locale.formattedDataSize(999'990'000'000, 2, QLocale::DataSizeTraditionalFormat),
        QStringLiteral("vtl ") + QFileDialog::tr("File"),
        locale.toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat),
    };
    const int margin = fm.horizontalAdvance(QStringLiteral("MMM"));
    for (int i = 0; i < header->count(); ++i) {
        int want = header->sectionSizeHint(i) + margin;
        // The wider of header and sample wins; a section beyond the samples goes by its header
        // alone. Sections that are already wider are not shrunk.
        if (i < int(std::size(samples))) want = std::max(want, fm.horizontalAdvance(samples[i]) + margin);
        if (header->sectionSize(i) < want) header->resizeSection(i, want);
    }
    // And the dialog wide enough to show every column, within its screen.
    int columns = 0;
    for (int i = 0; i < header->count(); ++i) columns += header->sectionSize(i);
    const auto* side = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    int want = columns + (side ? side->minimumWidth() : 0) + 6 * margin;
    // With 1920 usable pixels the dialog is widened to 1728 at most.
    if (const QScreen* screen = dialog.screen()) want = std::min(want, screen->availableGeometry().width() * 9 / 10);
    if (dialog.width() < want) dialog.resize(want, dialog.height());
}

bool NeedsOwnOverwriteQuestion(const std::string& chosen, const std::string& completed)
{
    if (chosen == completed) return false;
    // stat succeeds for a folder as well as a file; any failure counts as "nothing there to
    // replace".
    struct stat st {};
    return ::stat(completed.c_str(), &st) == 0;
}

QString OverwriteQuestion(const std::string& path)
{
    // The dialog's own question, in its translation.
    return QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
        .arg(QFileInfo(QString::fromStdString(path)).fileName());
}
