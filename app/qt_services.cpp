/*
 * Answers the program's requests for messages, files, colours, clipboard text and the wait cursor
 * with modal Qt dialogs and desktop calls, converting between UTF-8 std::string and QString on the
 * way. A save name passes through the file dialog, WithDefaultExtension and, where needed, a
 * Message box of its own before it is returned. A cancelled choice comes back as nullopt. The
 * dialogs share parent_, a QPointer, so they open without a parent once that widget is gone.
 */
#include "app/qt_services.h"

#include <memory>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

#include "app/file_dialog.h"

using namespace platform;

QString AppTitle() { return QString::fromUtf8("軌跡図作成プログラム Vantrel"); }

// The old style is name|pattern pairs ended by an empty pair; a last item without a partner is
// ignored. "All (*.*)|*.*||" splits into four items: the first two give "All (*)", the empty pair
// stops the loop.
QString ConvertFilter(const std::string& oldStyle)
{
    const QStringList parts = QString::fromStdString(oldStyle).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (name.isEmpty() && pattern.isEmpty()) break;
        QStringList pats = pattern.split(';', Qt::SkipEmptyParts);
        for (QString& p : pats) {
            p = p.trimmed();
            if (p == "*.*") p = "*"; // files without an extension count too
        }
        // Qt reads the patterns from the last parentheses: give it ours.
        const qsizetype open = name.lastIndexOf('(');
        // A parenthesis at position 0 is left alone, since cutting there would leave the entry
        // without a name.
        if (open > 0 && name.endsWith(')')) name = name.left(open).trimmed();
        out << QString("%1 (%2)").arg(name, pats.join(' '));
    }
    return out.join(";;");
}

std::string WithDefaultExtension(const std::string& path, const std::string& ext)
{
    if (path.empty() || ext.empty()) return path;
    // As the dialog does: a name with any "." keeps it as it is.
    const QFileInfo fi(QString::fromStdString(path));
    // Only the last path component counts: with ext "txt", "/a.b/plot" becomes "/a.b/plot.txt",
    // while "/a/plot.v2" stays.
    if (fi.fileName().contains('.')) return path;
    std::string e = ext;
    if (e.front() == '.') e.erase(0, 1);
    return path + "." + e;
}

Answer QtUserServices::Message(const std::string& text, Buttons buttons, Icon icon)
{
    QMessageBox box(parent_);
    box.setWindowTitle(AppTitle());
    box.setText(QString::fromStdString(text));
    switch (icon) {
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Error: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    }
    QMessageBox::StandardButtons b = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok: b = QMessageBox::Ok; break;
    case Buttons::OkCancel: b = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: b = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: b = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case Buttons::RetryCancel: b = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(b);
    // A box without Cancel or No still has an answer for Escape: its first button.
    switch (box.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Retry: return Answer::Retry;
    case QMessageBox::Cancel: return Answer::Cancel;
    default:
        // Reached when exec reports none of the five buttons; the answer is then the refusing one
        // of the set where it has one, so RetryCancel gives Cancel.
        return (buttons == Buttons::Ok) ? Answer::Ok
             : (buttons == Buttons::YesNo) ? Answer::No
                                           : Answer::Cancel;
    }
}

std::optional<std::string> QtUserServices::ChooseOpenFile(const FileChoice& choice)
{
    // The unique_ptr deletes the dialog on return; owned by its parent alone, it would live as
    // long as that widget.
    const std::unique_ptr<QFileDialog> dlg = MakeFileDialog(parent_, choice, false);
    if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty()) return std::nullopt;
    const QString f = dlg->selectedFiles().first();
    if (f.isEmpty()) return std::nullopt;
    return f.toStdString();
}

std::optional<std::string> QtUserServices::ChooseSaveFile(const FileChoice& choice)
{
    // The dialog completes the name before its overwrite question; should a
    // name still come back bare, the completed file gets the question here.
    FileChoice next = choice;
    // Each pass builds a new dialog. Any answer but Yes to the question starts another pass with
    // the completed name as initialPath; cancelling the dialog leaves the loop without a name.
    for (;;) {
        const std::unique_ptr<QFileDialog> dlg = MakeFileDialog(parent_, next, true);
        if (dlg->exec() != QDialog::Accepted || dlg->selectedFiles().isEmpty()) return std::nullopt;
        const std::string chosen = dlg->selectedFiles().first().toStdString();
        if (chosen.empty()) return std::nullopt;
        const std::string completed = WithDefaultExtension(chosen, choice.defaultExt);
        if (!NeedsOwnOverwriteQuestion(chosen, completed)) return completed;
        if (Message(OverwriteQuestion(completed).toStdString(), Buttons::YesNo, Icon::Warning) == Answer::Yes)
            return completed;
        next.initialPath = completed;
    }
}

std::optional<Color> QtUserServices::ChooseColor(Color initial)
{
    const QColor c = QColorDialog::getColor(QColor(RedOf(initial), GreenOf(initial), BlueOf(initial)),
                                            parent_);
    // Cancelling the colour dialog yields an invalid colour.
    if (!c.isValid()) return std::nullopt;
    return MakeRGB(c.red(), c.green(), c.blue());
}

void QtUserServices::BeginWaitCursor()
{
    // Qt stacks override cursors, so only the outermost Begin pushes one; inner pairs change the
    // count alone.
    if (waitDepth_++ == 0) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtUserServices::EndWaitCursor()
{
    // An End without a Begin is ignored; a negative count would make the next Begin miss its zero
    // test and show no cursor.
    if (waitDepth_ > 0 && --waitDepth_ == 0) QGuiApplication::restoreOverrideCursor();
}

bool QtUserServices::SetClipboardText(const std::string& utf8)
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return false;
    cb->setText(QString::fromStdString(utf8));
    return true;
}

std::optional<std::string> QtUserServices::GetClipboardText()
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb) return std::nullopt;
    const QString t = cb->text();
    // Null means the clipboard offers no text; an empty but non-null string is still returned.
    if (t.isNull()) return std::nullopt;
    return t.toStdString();
}

bool QtUserServices::OpenWithAssociatedProgram(const std::string& path)
{
    // fromLocalFile keeps characters such as # in the path from being read as URL syntax.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}
