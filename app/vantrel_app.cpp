/*
 * Runs the program from start to exit and owns its main window and open documents. RunVantrel
 * first offers the arguments to an instance already running; when that does not take them,
 * InitInstance builds everything, the event loop runs and ExitInstance takes it down in a fixed
 * order. Settings go from the profile into the application object, and FillAppContext copies the
 * model's share; the values the condition sheets change are copied back at exit. Documents live in
 * docs_ while the frame holds their views, so views have to go before the documents they point to.
 */
#include "app/vantrel_app.h"

#include <QApplication>
#include <filesystem>

#include "app/main_frame.h"
#include "app/qt_translation.h"
#include "app/single_instance.h"
#include "app/tracing_x11.h"
#include "app/vantrel_doc.h"
#include "app/vantrel_view.h"
#include "dxf/layer_format.h"
#include "model/app_context.h"
#include "platform/profile.h"
#include "platform/user_services.h"

namespace fs = std::filesystem;

// Built on the first call, not at program load; RunVantrel makes its call with the QApplication
// already there.
CVantrelApp& TheApp()
{
    static CVantrelApp app;
    return app;
}

CVantrelApp::CVantrelApp()
{
    m_fnPreviewTraceAlpha = [this](int alpha) { PreviewOwnAlpha(alpha); };
}

CVantrelApp::~CVantrelApp()
{
    // For an object that goes without ExitInstance: services_ is a member, so the global pointer
    // must not outlive it. After ExitInstance the flag is false and nothing happens here.
    if (servicesInstalled_) platform::SetServices(nullptr);
}

void CVantrelApp::LoadSettings()
{
    Load(platform::Profile());
    FillAppContext();
}

void CVantrelApp::FillAppContext() const
{
    AppContext& c = App();
    c.m_iCADFileScale = m_iCADFileScale;
    c.m_dDXFMinDelata = m_dDXFMinDelata;
    c.m_iTraceWeight = m_iTraceWeight;
    c.m_nLastCondPage = m_nLastCondPage;
    // A borrowed pointer: ExitInstance sets it to null before the formats are destroyed.
    c.m_pLayerFormat = m_pLayerFormats.get();
    // m_pExtension follows the library: set by LoadExtension, cleared by UnloadExtension.
}

std::string CVantrelApp::DocumentArgument(const QStringList& args)
{
    // The first argument that is not empty wins and later ones are ignored. {"", "a.vtl"} gives
    // a.vtl, {"--", "-x.vtl"} gives -x.vtl, and {"--"} alone gives an empty string, which makes
    // InitInstance start a new document.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QStringLiteral("--")) {
            // Everything after it is a file name, whatever it looks like.
            for (qsizetype j = i + 1; j < args.size(); ++j)
                if (!args[j].isEmpty()) return args[j].toStdString();
            return {};
        }
        if (!args[i].isEmpty()) return args[i].toStdString();
    }
    return {};
}

bool CVantrelApp::InitInstance(const QStringList& args)
{
    // The flag remembers that this object did the installing, so services put in place by someone
    // else are not removed at exit.
    if (m_bUseQtServices) {
        platform::SetServices(&services_);
        servicesInstalled_ = true;
    }
    LoadSettings();
    recent_.Load(platform::Profile());

    // Made before the first document: OnFileNew and OpenDocumentFile skip OpenViewFor while frame_
    // is null, which would leave that document without a view.
    frame_ = std::make_unique<CMainFrame>();
    services_.SetParentWidget(frame_.get());
    const QByteArray shot = qgetenv("VANTREL_SCREENSHOT");
    if (!shot.isEmpty()) frame_->ArmScreenshot(QString::fromLocal8Bit(shot));

    const std::string path = DocumentArgument(args);
    if (!path.empty()) {
        if (!OpenDocumentFile(path)) return false;
    } else if (!OnFileNew()) {
        return false;
    }

    frame_->show();
    m_pLayerFormats = std::make_unique<CDovUziruzFormat>();
    // The second call: when LoadSettings made the first one, m_pLayerFormats was still null.
    FillAppContext();
    frame_->HideBackgroundBar();
    LoadExtension();
    ShowTipAtStartup();
    // The lambda asks for frame_ at each call, so it yields null once the frame is gone instead of
    // an old pointer.
    m_pTraceWindowSystem = std::make_unique<tracing::X11WindowSystem>([this]() -> QWidget* { return frame_.get(); });
    SetTraceWindowSystem(m_pTraceWindowSystem.get());
    frame_->UpdateActions();
    return true;
}

// Also runs after a failed InitInstance, when the layer formats and the trace window system may
// still be null. Values are copied back from the model first, because the writes below store the
// members of this object.
int CVantrelApp::ExitInstance()
{
    platform::ProfileStore& store = platform::Profile();
    // The condition sheets keep their transparency and last page in the model's copy.
    m_iTraceWeight = App().m_iTraceWeight;
    m_nLastCondPage = App().m_nLastCondPage;
    // The other program's window gets its opacity back; our own goes anyway.
    ResetReverseTrace();
    m_bTraceMode = false;
    m_bReverseTraceMode = false;
    // Detached before it is destroyed, and after ResetReverseTrace.
    SetTraceWindowSystem(nullptr);
    m_pTraceWindowSystem.reset();
    WriteTraceWeight(store);
    App().m_pLayerFormat = nullptr;
    m_pLayerFormats.reset(); // saves the layer formats
    UnloadExtension();
    WriteBackColor(store);
    recent_.Save(store);
    // Stands after the writes to the store above, so that one flush covers them.
    store.Flush();
    frame_.reset(); // the views first: they tell their documents they go
    docs_.clear();
    if (servicesInstalled_) {
        platform::SetServices(nullptr);
        servicesInstalled_ = false;
    }
    return 0;
}

void CVantrelApp::AddToRecentFileList(const std::string& path)
{
    recent_.Add(path);
    recent_.Save(platform::Profile());
    if (frame_) frame_->UpdateRecentFiles();
}

CVantrelDoc* CVantrelApp::OnFileNew()
{
    auto doc = std::make_unique<CVantrelDoc>();
    // The counter rises even when the document cannot be made, so a number is not used twice in a
    // run: Vantre1, Vantre2 and so on.
    if (!doc->OnNewDocument(kDocBaseName + std::to_string(++untitled_))) return nullptr;
    CVantrelDoc* d = doc.get();
    // The vector holds pointers, so d stays valid when it grows.
    docs_.push_back(std::move(doc));
    if (frame_) frame_->OpenViewFor(d);
    return d;
}

void CVantrelApp::OnFileOpen()
{
    platform::FileChoice fc;
    fc.title = "開く";
    fc.filter = kDocFilter;
    fc.defaultExt = kDocExtension;
    const auto chosen = platform::Services().ChooseOpenFile(fc);
    if (chosen && !chosen->empty()) OpenDocumentFile(*chosen);
}

CVantrelDoc* CVantrelApp::OpenDocumentFile(const std::string& path)
{
    std::error_code ec;
    // SetPathName normalizes its names the same way, so a failed load asks recent_ to remove the
    // spelling that was added: /a/../b.vtl becomes /b.vtl.
    const fs::path abs = fs::absolute(fs::path(path), ec).lexically_normal();
    for (auto& d : docs_) {
        // Compares the files themselves, so a link or another spelling of an open document finds
        // it too. Untitled documents have no path and are passed over.
        if (!d->PathName().empty() && fs::equivalent(fs::path(d->PathName()), abs, ec)) {
            if (frame_) frame_->ActivateDocument(d.get());
            return d.get();
        }
    }
    // Joins docs_ only after a successful load; on failure the unique_ptr deletes it and no view
    // was opened.
    auto doc = std::make_unique<CVantrelDoc>();
    if (!doc->OnOpenDocument(ec ? path : abs.string())) {
        recent_.Remove(abs.string());
        if (frame_) frame_->UpdateRecentFiles();
        return nullptr;
    }
    CVantrelDoc* d = doc.get();
    docs_.push_back(std::move(doc));
    if (frame_) frame_->OpenViewFor(d);
    return d;
}

bool CVantrelApp::CloseDocument(CVantrelDoc* doc)
{
    if (!doc->SaveModified()) return false;
    // After this doc is a dangling pointer; callers must not use it when true is returned.
    DestroyDocument(doc);
    return true;
}

bool CVantrelApp::CloseAllDocuments()
{
    // Asks about every document before closing one: a cancel at the third leaves all of them open,
    // though those already answered with yes stay saved.
    for (auto& d : docs_)
        if (!d->SaveModified()) return false;
    while (!docs_.empty()) DestroyDocument(docs_.back().get());
    return true;
}

void CVantrelApp::DestroyDocument(CVantrelDoc* doc)
{
    // The views go first, since the destructor of CVantrelView still calls RemoveView on its
    // document.
    if (frame_) frame_->CloseViewsOf(doc);
    std::erase_if(docs_, [doc](const std::unique_ptr<CVantrelDoc>& d) { return d.get() == doc; });
    if (frame_) frame_->UpdateActions();
}

bool CVantrelApp::OnCommand(int id)
{
    switch (id) {
    case ID_FILE_NEW: OnFileNew(); return true;
    case ID_FILE_OPEN: OnFileOpen(); return true;
    case ID_HELP_TIPS: OnShowTips(); return true;
    case ID_APP_ABOUT: OnAppAbout(); return true;
    case ID_OPERATION_SETTINGS: OnOperationSettings(); return true;
    case ID_TRACE_MODE: OnTraceMode(App().m_iTraceWeight); return true;
    case ID_REVERSE_TRACE_MODE: OnReverseTraceMode(App().m_iTraceWeight); return true;
    case ID_EXTENSION_ABOUT: OnExtensionAbout(); return true;
    default: break;
    }
    if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
        const size_t k = size_t(id - ID_FILE_MRU_FIRST);
        if (k < recent_.Files().size()) {
            // A copy, not a reference: opening the file adds to or removes from recent_, which can
            // move or destroy the string in the list.
            const std::string path = recent_.Files()[k];
            OpenDocumentFile(path);
        }
        // An id in this range counts as handled even when its slot is empty.
        return true;
    }
    return false;
}

void CVantrelApp::OnUpdateCommand(int id, CmdUI& ui) const
{
    switch (id) {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_APP_EXIT:
    case ID_HELP_TIPS:
    case ID_APP_ABOUT:
    case ID_OPERATION_SETTINGS: ui.Enable(true); break;
    case ID_EXTENSION_ABOUT: ui.Enable(m_bExtensionUsable != 0); break;
    case ID_TRACE_MODE: ui.Enable(true); ui.SetCheck(m_bTraceMode); break;
    case ID_REVERSE_TRACE_MODE: ui.Enable(true); ui.SetCheck(m_bReverseTraceMode); break;
    default:
        // The range test comes before the subtraction. With two recent files, slots 0 and 1 are
        // enabled and the others disabled.
        if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST)
            ui.Enable(size_t(id - ID_FILE_MRU_FIRST) < recent_.Files().size());
        break;
    }
}

bool CVantrelApp::LoadExtension(const std::string& path)
{
    extension_.Load(path.empty() ? ExtensionBridge::DefaultPath() : path);
    m_hExtension = extension_.Handle();
    m_bExtensionUsable = extension_.IsUsable() ? 1 : 0;
    // Loaded and usable are separate: the model gets the bridge once the library is loaded, while
    // the About command is enabled only when it is usable.
    App().m_pExtension = extension_.IsLoaded() ? &extension_ : nullptr;
    return extension_.IsLoaded();
}

void CVantrelApp::UnloadExtension()
{
    // The model loses its pointer before the library is unloaded, so it cannot reach the bridge in
    // between.
    App().m_pExtension = nullptr;
    extension_.Unload();
    m_hExtension = nullptr;
    m_bExtensionUsable = 0;
}

bool CVantrelApp::GetExtensionDxfFileName(std::string& path)
{
    return extension_.GetExtensionDxfFileName(path);
}

void CVantrelApp::OnExtensionAbout()
{
    if (m_hExtension) extension_.ShowAbout();
}

int RunVantrel(QApplication& qapp, int argc, char** argv)
{
    InstallQtTranslation(qapp);
    QStringList args;
    for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    // A program of the user's already running takes the files and raises its window.
    CSingleInstance instance(handoff::SocketPathFromEnvironment());
    // Returns before TheApp is first called here, so this process reads no settings and makes no
    // window.
    if (instance.HandOff(handoff::DocumentArguments(args))) return 0;
    CVantrelApp& app = TheApp();
    CHandOffReceiver receiver(app);
    QObject::connect(&instance, &CSingleInstance::FilesHandedOver, &receiver, &CHandOffReceiver::Take,
                     Qt::QueuedConnection); // opened after the socket handler returns: a message box there would nest its loop
    instance.Listen(); // when it cannot, this program simply runs on its own
    if (!app.InitInstance(args)) {
        // Closed before ExitInstance, so that no files are handed over while the documents are
        // being destroyed.
        instance.Close();
        app.ExitInstance();
        return 1;
    }
    // Listening began before InitInstance, so files can arrive during start-up; only from here do
    // the frame and the first document surely exist.
    receiver.Ready();
    const int rc = qapp.exec();
    instance.Close(); // later starts run on their own from here
    app.ExitInstance();
    return rc;
}
