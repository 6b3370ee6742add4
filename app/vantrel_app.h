#pragma once
// The application object: the settings the model, views and pages read, the
// open documents, the recent-file list, start-up and shut-down.
#include <QObject>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "app/app_settings.h"
#include "app/command_ids.h"
#include "app/qt_services.h"

class CDovUziruzFormat;
class CMainFrame;
class CVantrelDoc;

class CVantrelApp : public QObject, public AppSettings {
    Q_OBJECT
public:
    CVantrelApp();
    ~CVantrelApp() override;

    // Not settings: they start as null, 0 or false.
    void* m_pfnSetLayeredWindowAttributes = nullptr; // the tracing-paper modes come later
    void* m_hExtension = nullptr;                    // the extension library comes later
    bool m_bTraceMode = false;
    bool m_bReverseTraceMode = false;
    void* m_hTraceTarget = nullptr;
    std::unique_ptr<CDovUziruzFormat> m_pLayerFormats;
    int m_nLastCondPage = 0;
    int m_bExtensionUsable = 0;

    bool IsTraceModeOn() const { return m_bTraceMode || m_bReverseTraceMode; }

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
    // Tests keep their scripted services in place of the dialogs.
    bool m_bUseQtServices = true;

private:
    std::vector<std::unique_ptr<CVantrelDoc>> docs_;
    RecentFileList recent_;
    int untitled_ = 0;
    std::unique_ptr<CMainFrame> frame_;
    QtUserServices services_;
    bool servicesInstalled_ = false;
};

// The one application object.
CVantrelApp& TheApp();

class QApplication;
// Start-up, the event loop and shut-down; argv as left by QApplication.
int RunVantrel(QApplication& qapp, int argc, char** argv);
