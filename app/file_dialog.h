#pragma once
// The file choosers. A dialog object rather than the static shortcuts: a save
// name typed without its extension is completed before the dialog asks about
// replacing an existing file, and the columns are made wide enough for the
// Japanese texts of the translated dialog.
#include <QString>
#include <memory>
#include <string>

#include "platform/user_services.h"

class QFileDialog;
class QWidget;

// The dialog of one choice: filters, default extension, proposed name and
// folder; for saving, AcceptSave with the overwrite question.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const platform::FileChoice& choice, bool save);

// Widens every column of the dialog's detail view to its header text and to a
// sample of what the column shows (sizes, dates in the user's format).
void WidenFileDialogColumns(QFileDialog& dialog);

// True when a chosen save name had to be completed by us and the completed
// file exists: the dialog asked about the name it saw, not about that file.
bool NeedsOwnOverwriteQuestion(const std::string& chosen, const std::string& completed);

// The dialog's own question about replacing the file, naming it.
QString OverwriteQuestion(const std::string& path);
