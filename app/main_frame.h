#pragma once
// The main window: menus 128 (no document) and 129 (a document is open), the
// main and background toolbars, the status bar, the keys, and the MDI area
// with one child frame per view. One QAction per command id, enabled and
// checked by the update rules before a menu shows and after each command.
#include <QMainWindow>
#include <QMdiSubWindow>
#include <map>
#include <vector>

#include "app/command_ids.h"

class CVantrelDoc;
class CVantrelView;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QMimeData;
class QToolBar;

inline constexpr const char* kIdleText = "ﾚﾃﾞｨ";

// The MDI child window around one view.
class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    CChildFrame(CVantrelDoc* doc, QWidget* parent = nullptr);
    CVantrelView* View() const { return view_; }
    CVantrelDoc* Document() const { return doc_; }
    void CloseWithoutAsking();
    void UpdateTitle(int index, int count);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    CVantrelDoc* doc_;
    CVantrelView* view_;
    bool forced_ = false;
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    QAction* Action(int id) const;
    // Routes a command: active view, its document, then the application, then the frame.
    // A command whose update rule disables it does nothing (keys included).
    void OnCommand(int id);
    CmdUI UpdateCommand(int id) const;
    void UpdateActions();
    void UpdateRecentFiles();
    void UpdateTitles();

    void OpenViewFor(CVantrelDoc* doc);
    void CloseViewsOf(CVantrelDoc* doc);
    void ActivateDocument(CVantrelDoc* doc);
    CVantrelView* ActiveView() const;
    CVantrelDoc* ActiveDocument() const;
    std::vector<CChildFrame*> ChildFrames() const;

    void HideBackgroundBar();
    QMenu* BuildContextMenu(QWidget* parent);
    // Which menu bar is shown: 128 without a document, 129 with one.
    int MenuResource() const { return menuResource_; }
    QToolBar* MainToolBar() const { return toolBar_; }
    QToolBar* BackgroundToolBar() const { return backBar_; }
    QMdiArea* MdiArea() const { return mdi_; }
    QString IdleText() const;

    // Test hook: with VANTREL_SCREENSHOT=path in the environment the program
    // grabs its window to that PNG file after the first paint and quits.
    void ArmScreenshot(const QString& path);
    // Opens the case files (.vtl) among dropped files; returns how many there were.
    int OpenDropped(const QMimeData* md);

protected:
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    QAction* MakeAction(int id, const QString& text, const QString& prompt = {},
                        const QString& tip = {}, bool checkable = false);
    void BuildActions();
    void BuildMenus();
    void BuildToolBars();
    void BuildStatusBar();
    void BuildKeys();
    void ShowMenus(int resource);
    void ArrangeIcons();
    void OnSubWindowActivated();
    bool OnFrameCommand(int id);
    void OnUpdateFrameCommand(int id, CmdUI& ui) const;
    void WriteShotGeometry() const;

    std::map<int, QAction*> actions_;
    std::vector<QMenu*> menus128_, menus129_;
    QMenu* recent128_ = nullptr;
    QMenu* recent129_ = nullptr;
    QAction* recentEnd128_ = nullptr; // the separator after the recent files
    QAction* recentEnd129_ = nullptr;
    int menuResource_ = 0;
    QMdiArea* mdi_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QToolBar* backBar_ = nullptr;
    QLabel* idle_ = nullptr;
    QString screenshot_;
    bool shotTaken_ = false;
};
