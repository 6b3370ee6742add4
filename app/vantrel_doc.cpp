/*
 * Holds one case with its path, title and modified flag, and turns commands into casebridge calls
 * on it. A new or loaded case replaces m_pLocusManeger, and TellCase then passes it the document's
 * name and path. Condition changes end in ApplyConditions, which marks the document, rebuilds the
 * case and updates the views. Saving goes from DoFileSave through DoSave to OnSaveDocument, and
 * the new name is taken over only after the write succeeded. The views are borrowed pointers that
 * register and remove themselves.
 */
#include "app/vantrel_doc.h"

#include <filesystem>

#include "app/condition_sheet_runner.h"
#include "app/size_sheet.h"
#include "app/vantrel_app.h"
#include "app/vantrel_view.h"
#include "model/app_context.h"
#include "model/report_html.h"
#include "platform/numbers.h"
#include "platform/user_services.h"

namespace fs = std::filesystem;

CVantrelDoc::CVantrelDoc() = default;

CVantrelDoc::~CVantrelDoc() = default;

// Has to run again whenever path_ or title_ changes, because the case is given its own name. An
// untitled document passes its title whole; a file named a.b.vtl passes "a.b", as only the last
// extension is cut.
void CVantrelDoc::TellCase()
{
    if (m_pLocusManeger) {
        // The case keeps the name without its extension ("case" for case.vtl).
        const std::string name = path_.empty() ? title_ : fs::path(title_).stem().string();
        casebridge::SetDocumentInfo(*m_pLocusManeger, this, name, path_);
    }
}

bool CVantrelDoc::OnNewDocument(const std::string& title)
{
    m_pLocusManeger = casebridge::NewCase();
    if (!m_pLocusManeger) return false;
    title_ = title;
    path_.clear();
    // Set directly, because SetModifiedFlag could emit TitleChanged a second time.
    modified_ = false;
    TellCase();
    emit TitleChanged();
    return true;
}

bool CVantrelDoc::OnOpenDocument(const std::string& path)
{
    // Loaded into a local first, so a file that cannot be read leaves the present case, path and
    // title as they were.
    ManagerPtr m = casebridge::LoadCase(path);
    if (!m) return false;
    m_pLocusManeger = std::move(m);
    SetPathName(path); // also hands the case its document
    casebridge::RecalcAll(*m_pLocusManeger);
    modified_ = false; // recomputing changes nothing stored
    emit TitleChanged();
    return true;
}

bool CVantrelDoc::OnSaveDocument(const std::string& path)
{
    if (!m_pLocusManeger) return false;
    // After a failed write modified_ keeps its value, so SaveModified will ask again.
    if (!casebridge::SaveCase(*m_pLocusManeger, path)) return false;
    modified_ = false;
    emit TitleChanged();
    return true;
}

void CVantrelDoc::SetPathName(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    // When the absolute path cannot be formed, the name is used as given.
    if (ec) p = fs::path(path);
    // Resolves "." and ".." in the text alone, without following links. /w/./case.vtl gives path_
    // /w/case.vtl and title_ case.vtl, and TellCase makes "case" of it.
    path_ = p.lexically_normal().string();
    title_ = p.filename().string();
    // Only after both members are set, since TellCase reads them.
    TellCase();
    TheApp().AddToRecentFileList(path_);
    emit TitleChanged();
}

bool CVantrelDoc::DoFileSave()
{
    // A document whose file has been moved or deleted since is treated like an unnamed one and
    // asks for a name.
    if (path_.empty() || !fs::exists(fs::path(path_))) return DoSave(true);
    return DoSave(false);
}

bool CVantrelDoc::DoSave(bool askName)
{
    // Works on a copy: path_ keeps the old name if the user cancels or the write fails.
    std::string target = path_;
    if (askName || target.empty()) {
        platform::FileChoice fc;
        fc.title = "名前を付けて保存";
        fc.filter = kDocFilter;
        fc.defaultExt = kDocExtension;
        std::string proposal = path_.empty() ? title_ : path_;
        // The title Vantre1 is proposed as Vantre1.vtl; a name that has an extension already keeps
        // it.
        if (fs::path(proposal).extension().empty()) proposal += std::string(".") + kDocExtension;
        fc.initialPath = proposal;
        const auto chosen = platform::Services().ChooseSaveFile(fc);
        // False also reaches SaveModified, so cancelling the file dialog stops the closing of the
        // document.
        if (!chosen || chosen->empty()) return false;
        target = *chosen;
    }
    if (!OnSaveDocument(target)) return false;
    SetPathName(target); // also puts the file at the head of the recent files
    return true;
}

bool CVantrelDoc::SaveModified()
{
    if (!modified_) return true;
    const std::string text = platform::Format("%s への変更を保存しますか?", title_.c_str());
    // True means the document may be closed. Yes depends on the save itself, so a failed write
    // keeps the document open; No gives the changes up; Cancel and any other answer keep it open.
    switch (platform::Services().Message(text, platform::Buttons::YesNoCancel, platform::Icon::Warning)) {
    case platform::Answer::Yes: return DoFileSave();
    case platform::Answer::No: return true;
    default: return false;
    }
}

void CVantrelDoc::SetModifiedFlag(bool on)
{
    // Emits only on a real change, so a series of edits updates the title once.
    if (modified_ == on) return;
    modified_ = on;
    emit TitleChanged();
}

// Called by the view's constructor, as RemoveView is by its destructor; the document does not own
// the view.
void CVantrelDoc::AddView(CVantrelView* v) { views_.push_back(v); }

void CVantrelDoc::RemoveView(CVantrelView* v) { std::erase(views_, v); }

void CVantrelDoc::UpdateAllViews()
{
    for (CVantrelView* v : views_) v->OnUpdate();
}

bool CVantrelDoc::OnCommand(int id)
{
    // The handlers below dereference m_pLocusManeger without a test, so a direct call to one of
    // them needs a case too.
    if (!m_pLocusManeger) return false;
    switch (id) {
    // True means that the command belongs here, not that it succeeded: a cancelled load or save
    // returns true as well.
    case ID_BACK_LOAD: OnLoadBackground(); return true;
    case ID_BACK_SHOW: OnShowBackground(); return true;
    case ID_BACK_HIDE: OnHideBackground(); return true;
    case ID_BACK_CLEAR: OnClearBackground(); return true;
    case ID_DXF_OUTPUT: OnDxfOutput(); return true;
    case ID_SHOW_RESULTS: OnShowResults(); return true;
    case ID_FILE_SAVE: DoFileSave(); return true;
    case ID_FILE_SAVE_AS: DoSave(true); return true;
    // F5, F6: the turning-condition sheets.
    case ID_SIMPLE_TURN: OnConditionSheet(SHEET_SIMPLE_TURN); return true;
    case ID_CONTINUOUS_TURN: OnConditionSheet(SHEET_CONTINUOUS_TURN); return true;
    // F4: the vehicle size wizard; a changed case is marked and recomputed.
    case ID_EASY_SETTINGS:
        if (RunEasySettings(*m_pLocusManeger)) ApplyConditions();
        return true;
    default: return false;
    }
}

void CVantrelDoc::OnUpdateCommand(int id, CmdUI& ui) const
{
    if (!m_pLocusManeger) return;
    const CLocusManeger& m = *m_pLocusManeger;
    switch (id) {
    case ID_BACK_SHOW:
        ui.Enable(casebridge::IsBackLoaded(m));
        // Show and hide are checked as opposites while a background is loaded; without one, both
        // are disabled and their check marks are not set.
        if (casebridge::IsBackLoaded(m)) ui.SetCheck(casebridge::IsBackShown(m));
        break;
    case ID_BACK_HIDE:
        ui.Enable(casebridge::IsBackLoaded(m));
        if (casebridge::IsBackLoaded(m)) ui.SetCheck(!casebridge::IsBackShown(m));
        break;
    case ID_BACK_CLEAR: ui.Enable(casebridge::IsBackLoaded(m)); break;
    // Wants exactly the value 1, whereas the results command asks IsComputed.
    case ID_DXF_OUTPUT: ui.Enable(casebridge::ComputedFlag(m) == 1); break;
    case ID_SHOW_RESULTS: ui.Enable(casebridge::IsComputed(m)); break;
    case ID_BACK_LOAD:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_FILE_CLOSE: ui.Enable(true); break;
    case ID_SIMPLE_TURN:
    case ID_CONTINUOUS_TURN: ui.Enable(true); break;
    case ID_EASY_SETTINGS: ui.Enable(true); break;
    default: break;
    }
}

void CVantrelDoc::ApplyConditions()
{
    // Marked before the rebuild, so the document counts as changed even when RebuildAll returns
    // false and the views are not updated.
    SetModifiedFlag(true);
    // The road picture also records a loaded background again when the drawing origin moved.
    if (casebridge::RebuildAll(*m_pLocusManeger)) UpdateAllViews();
}

void CVantrelDoc::OnConditionSheet(int kind)
{
    bool changed = false;
    // Two separate answers: confirmed tells how the sheet was closed, changed whether its pages
    // altered the case.
    const bool confirmed = RunConditionSheet(*m_pLocusManeger, ConditionSheetKind(kind), &changed);
    // The sheets keep the tracing weight and their last page in the model's settings.
    TheApp().m_iTraceWeight = App().m_iTraceWeight;
    // Copied after a cancel too. ExitInstance takes both values from the model's context, so the
    // two copies must agree.
    TheApp().m_nLastCondPage = App().m_nLastCondPage;
    // Also a cancelled sheet whose pages changed the vehicle or the road in
    // place: the picture must show what is saved and exported.
    if (confirmed || changed) ApplyConditions();
}

void CVantrelDoc::OnLoadBackground()
{
    CLocusManeger& m = *m_pLocusManeger;
    // State before the load, kept as copies to compare with afterwards.
    const std::string oldPath = casebridge::BackPath(m);
    const bool wasLoaded = casebridge::IsBackLoaded(m);
    const bool pictured = casebridge::LoadBackground(m);
    // The document stores the background's path: whenever it changed, also
    // through a cancelled or failed load that forgot the old one, the case changed.
    if (casebridge::BackPath(m) != oldPath) SetModifiedFlag(true);
    // For example, a loaded a.dxf that a cancelled load forgets: the path differs, so the document
    // is marked, pictured is false, and the second branch repaints. When a cancel keeps a.dxf,
    // neither branch runs.
    if (pictured) {
        UpdateAllViews();
    } else if (wasLoaded && !casebridge::IsBackLoaded(m)) {
        // The old background is gone: repaint without touching the zoom.
        for (CVantrelView* v : views_) v->viewport()->update();
    }
}

void CVantrelDoc::OnClearBackground()
{
    casebridge::ClearBackground(*m_pLocusManeger);
    SetModifiedFlag(true);
    UpdateAllViews();
}

void CVantrelDoc::OnHideBackground()
{
    // Unlike clearing, hiding and showing leave the modified flag alone.
    casebridge::SetBackShown(*m_pLocusManeger, false);
    UpdateAllViews();
}

void CVantrelDoc::OnShowBackground()
{
    casebridge::SetBackShown(*m_pLocusManeger, true);
    UpdateAllViews();
}

void CVantrelDoc::OnDxfOutput()
{
    // Gives the case the current name and path right before the export.
    TellCase();
    casebridge::ExportResultDxf(*m_pLocusManeger);
}

void CVantrelDoc::OnShowResults() { ShowReport(ReportFilePath()); }

void CVantrelDoc::ShowReport(const std::string& path)
{
    // The starting value covers an empty path: nothing is written and the message below appears.
    ReportWriteResult r = ReportWriteResult::NotCreated;
    if (!path.empty()) r = WriteReportHtml(path, casebridge::ReportLines(*m_pLocusManeger));
    if (r == ReportWriteResult::NotCreated) {
        platform::ShowMessage(platform::Format(kReportNotCreatedMessage, path.c_str()));
        return;
    }
    if (r != ReportWriteResult::Written) return; // the writer said why
    // The page is already on disk here, so the message can name the file for opening by hand.
    if (!platform::Services().OpenWithAssociatedProgram(path))
        platform::ShowMessage(platform::Format(kReportNotOpenedMessage, path.c_str()));
}
