#pragma once
// The MDI conventions of the main window: its title ("title - document", or
// "title - [window]" while the active window is maximised) and the list of
// open windows at the end of the Window menu ("&1 name", the active one
// checked, choosing one activates it).
#include <QObject>
#include <QString>
#include <vector>

class QAction;
class QMdiArea;
class QMenu;

// The main window's title. Without an active window: the application title.
QString MainFrameTitle(const QString& appTitle, const QString& docTitle, const QString& windowTitle,
                       bool activeMaximized, bool haveActive);

struct WindowMenuEntry {
    QString text; // "&1 name", an "&" of the name doubled
    bool checked;
};
// The first nine windows in the order they were opened, as the menu lists them.
inline constexpr int kWindowMenuMax = 9;
std::vector<WindowMenuEntry> WindowMenuEntries(const std::vector<QString>& titles, int active);

// Keeps the list in a Window menu: rebuilt each time the menu opens.
class CWindowMenu : public QObject {
    Q_OBJECT
public:
    CWindowMenu(QMenu* menu, QMdiArea* mdi, QObject* parent);
    void Rebuild();
    const std::vector<QAction*>& Entries() const { return entries_; }

private:
    QMenu* menu_;
    QMdiArea* mdi_;
    QAction* separator_ = nullptr;
    std::vector<QAction*> entries_;
};

class QStatusBar;

// Back to the idle text of the status bar whenever a menu closes; lives as
// long as the status bar.
class CMenuCloseWatch : public QObject {
    Q_OBJECT
public:
    explicit CMenuCloseWatch(QStatusBar* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QStatusBar* bar_;
};
