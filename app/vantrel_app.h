#pragma once
// The application object: the settings the model, views and pages read, the
// open documents, the recent-file list, start-up and shut-down.
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/extension_bridge.h"
#include "app/qt_services.h"
#include "app/tracing.h"

class CDovUziruzFormat;
class CMainFrame;
class CVantrelDoc;

class CVantrelApp : public QObject, public AppSettings, public tracing::CTraceModes {
    Q_OBJECT
public:
    CVantrelApp();
    ~CVantrelApp() override;

    // Not settings: they start as null, 0 or false.
    // The window system of the tracing-paper modes (state and commands: CTraceModes).
    std::unique_ptr<tracing::WindowSystem> m_pTraceWindowSystem;
    void* m_hExtension = nullptr;                    // the extension library while loaded
    std::unique_ptr<CDovUziruzFormat> m_pLayerFormats;
    int m_nLastCondPage = 0;
    int m_bExtensionUsable = 0;

    // The drawing-conditions page previews a tracing weight (0..255) when its
    // slider is released; the tracing-paper modes install what that does
    // (change the main window's opacity while the own mode is on).
    std::function<void(int)> m_fnPreviewTraceAlpha;
    void PreviewTraceAlpha(int alpha)
    {
        if (m_fnPreviewTraceAlpha) m_fnPreviewTraceAlpha(alpha);
    }

    // Reads the settings from the profile store and hands the model its part.
    void LoadSettings();
    void FillAppContext() const;

    // Start-up: false ends the program before the event loop. args are the
    // command-line arguments after the program name (Qt's own options removed).
    bool InitInstance(const QStringList& args);
    int ExitInstance();

    // The first argument is a document to open, whatever its first character.
    static std::string DocumentArgument(const QStringList& args);

    // Documents.
    CVantrelDoc* OnFileNew();
    void OnFileOpen();
    // Opens (or activates, when already open) a document; null when it cannot be read.
    CVantrelDoc* OpenDocumentFile(const std::string& path);
    // Closes one document after asking about saving; false when the user cancelled.
    bool CloseDocument(CVantrelDoc* doc);
    bool CloseAllDocuments();
    void DestroyDocument(CVantrelDoc* doc);
    const std::vector<std::unique_ptr<CVantrelDoc>>& Documents() const { return docs_; }

    RecentFileList& RecentFiles() { return recent_; }
    void AddToRecentFileList(const std::string& path);

    bool OnCommand(int id);
    void OnUpdateCommand(int id, CmdUI& ui) const;

    CMainFrame* MainFrame() const { return frame_.get(); }
    QtUserServices& Services() { return services_; }

    // The extension library: loaded from the program's folder (or from path,
    // which must be absolute); sets m_hExtension and m_bExtensionUsable.
    bool LoadExtension(const std::string& path = {});
    void UnloadExtension();
    ExtensionBridge& Extension() { return extension_; }
    // The library's vehicle-outline DXF file choice; false when there is none.
    bool GetExtensionDxfFileName(std::string& path);
    void OnExtensionAbout();

    // The About box, its read-me button, and the tip of the day.
    void OnAppAbout();
    void OpenReadme();
    void OnShowTips();
    void ShowTipAtStartup();
    // "動作設定": the three pages of the operation settings, written on OK.
    void OnOperationSettings();
    // Tests keep their scripted services in place of the dialogs.
    bool m_bUseQtServices = true;

private:
    std::vector<std::unique_ptr<CVantrelDoc>> docs_;
    RecentFileList recent_;
    int untitled_ = 0;
    std::unique_ptr<CMainFrame> frame_;
    QtUserServices services_;
    bool servicesInstalled_ = false;
    ExtensionBridge extension_;
};

// The one application object.
CVantrelApp& TheApp();

class QApplication;
// Start-up, the event loop and shut-down; argv as left by QApplication.
int RunVantrel(QApplication& qapp, int argc, char** argv);
