#pragma once
// The document: one swept-path case. It owns the trajectory manager, stores and
// loads it as the document file, and turns the case's commands into calls on
// the manager, marking itself modified where the case changed.
#include <QObject>
#include <string>
#include <vector>

#include "app/case_bridge.h"
#include "app/command_ids.h"

class CVantrelView;

inline constexpr const char* kDocFilter = "Vantrel ﾌｧｲﾙ (*.vtl)|*.vtl|すべてのﾌｧｲﾙ (*.*)|*.*||";
inline constexpr const char* kDocExtension = "vtl";
inline constexpr const char* kDocBaseName = "Vantre";
// Shown when the report page cannot be made in the program's folder.
inline constexpr const char* kReportNotCreatedMessage =
    "演算結果ファイルを作成できません。\nプログラムのフォルダに書き込めるか確認してください。\n%s";

// Shown when the page was written but no program could be started to show it
// (the desktop has no program for HTML files).
inline constexpr const char* kReportNotOpenedMessage =
    "演算結果ファイルを表示するプログラムを起動できません。\n演算結果は次のファイルに書き出しました。\n%s";

class CVantrelDoc : public QObject {
    Q_OBJECT
public:
    CVantrelDoc();
    ~CVantrelDoc() override;

    // A new case; false when the case could not be made.
    bool OnNewDocument(const std::string& title);
    // Reads the file and recomputes it; false (message shown) when it cannot be read.
    bool OnOpenDocument(const std::string& path);
    // Writes the file safely; false (message shown) when it could not be written.
    bool OnSaveDocument(const std::string& path);

    // Save (asks for a name when the document has none) and Save As; false when cancelled or failed.
    bool DoFileSave();
    bool DoSave(bool askName);
    // Asks about saving a modified document: false when the user cancelled.
    bool SaveModified();

    // Command routing: true when the document handles the command.
    bool OnCommand(int id);
    void OnUpdateCommand(int id, CmdUI& ui) const;

    void OnLoadBackground();
    void OnShowBackground();
    void OnHideBackground();
    void OnClearBackground();
    void OnDxfOutput();
    void OnShowResults();
    // Writes the report page to path and opens it; says so when it cannot be made.
    void ShowReport(const std::string& path);
    // Runs a confirmed condition change: modified, pictures, calculation, views.
    void ApplyConditions();
    // F5 / F6: the turning-condition sheet of that ConditionSheetKind, then
    // ApplyConditions when it was confirmed or changed the case in place.
    void OnConditionSheet(int kind);

    void UpdateAllViews();
    void AddView(CVantrelView* v);
    void RemoveView(CVantrelView* v);
    const std::vector<CVantrelView*>& Views() const { return views_; }

    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool on = true);
    const std::string& Title() const { return title_; }
    const std::string& PathName() const { return path_; }
    void SetPathName(const std::string& path);

    CLocusManeger* Manager() const { return m_pLocusManeger.get(); }

signals:
    void TitleChanged();

private:
    void TellCase();

    ManagerPtr m_pLocusManeger;
    std::string title_, path_;
    bool modified_ = false;
    std::vector<CVantrelView*> views_;
};
