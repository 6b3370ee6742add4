// The four exports and the one remembered path.
#include "extension/tolvimex.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QStringList>
#include <cstring>
#include <string>

#include "extension/ext_about_dlg.h"

namespace {

// The full path of the last choice, as the file system spells it, and its
// length in bytes; empty and 0 after a cancelled choice.
std::string g_path;
int g_length = 0;

constexpr const char* kDxfFilter = "dxfﾌｧｲﾙ (*.dxf)|*.dxf||";

// "Name (*.a)|*.a;*.b|All (*.*)|*.*||" -> "Name (*.a *.b);;All (*)", the form the
// program's own file dialogs use (kept here because the library shares no code
// with the program).
QString TolvimexConvertFilter(const char* oldStyle)
{
    const QStringList parts = QString::fromUtf8(oldStyle).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i].trimmed();
        const QString pattern = parts[i + 1].trimmed();
        if (name.isEmpty() && pattern.isEmpty()) break;
        QStringList pats = pattern.split(';', Qt::SkipEmptyParts);
        for (QString& p : pats) {
            p = p.trimmed();
            if (p == "*.*") p = "*";
        }
        // Qt reads the patterns from the last parentheses: give it ours.
        const qsizetype open = name.lastIndexOf('(');
        if (open > 0 && name.endsWith(')')) name = name.left(open).trimmed();
        out << QString("%1 (%2)").arg(name, pats.join(' '));
    }
    return out.join(";;");
}

} // namespace

extern "C" int MakeRealDXFFileName(void)
{
    g_path.clear();
    g_length = 0;
    // Dialogs need the host's application object; without one there is no choice.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
    QFileDialog dlg(nullptr, QString(), QString(), TolvimexConvertFilter(kDxfFilter));
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDefaultSuffix(QStringLiteral("dxf"));
    if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) {
        const QByteArray bytes = QFile::encodeName(dlg.selectedFiles().constFirst());
        // A length that does not fit the int result is no choice.
        if (bytes.size() < 0x7FFFFFFF - 4) {
            g_path.assign(bytes.constData(), size_t(bytes.size()));
            g_length = int(bytes.size());
        }
    }
    return g_length;
}

extern "C" char* GetRealDXFFileName(char* buffer)
{
    if (g_length == 0 || !buffer) return nullptr;
    // The path and its zero: length + 1 bytes, within the length + 2 the caller promises.
    std::memcpy(buffer, g_path.c_str(), size_t(g_length) + 1);
    return buffer;
}

extern "C" int GetVersionOfThisDLL(void)
{
    return 1;
}

extern "C" void ShowAboutDlgBox(void)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    CExtAboutDlg dlg;
    dlg.exec();
}
