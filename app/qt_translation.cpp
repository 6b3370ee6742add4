#include "app/qt_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

bool InstallQtTranslation(QCoreApplication& app)
{
    static const char* const kName = "vantrel-qtbase-ja";
    if (app.findChild<QTranslator*>(QString::fromLatin1(kName))) return true;
    auto tr = std::make_unique<QTranslator>();
    tr->setObjectName(QString::fromLatin1(kName));
    // The program speaks Japanese whatever the user's locale.
    if (!tr->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) return false;
    tr->setParent(&app); // the application owns it from here
    app.installTranslator(tr.release());
    return true;
}
