#pragma once
// Qt's own Japanese texts for its stock dialogs (buttons, file dialogs, the
// overwrite question): qtbase_ja.qm from Qt's translations folder.
class QCoreApplication;

// Loads and installs the translation once; false when the file is missing
// (the dialogs then speak English, nothing else changes).
bool InstallQtTranslation(QCoreApplication& app);
