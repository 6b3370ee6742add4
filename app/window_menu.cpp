/*
 * Composes the main window's title and keeps the list of open windows at the end of a Window menu.
 * The list takes shape in two stages: CWindowMenu::Rebuild gathers titles and the active index
 * from the MDI area, WindowMenuEntries turns them into plain text and check marks, and Rebuild
 * makes actions of those. The menu's aboutToShow signal starts this, so nothing has to track
 * windows as they open or close. A separate event filter clears the status bar when a menu hides.
 */
#include "app/window_menu.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStatusBar>

QString MainFrameTitle(const QString& appTitle, const QString& docTitle, const QString& windowTitle,
                       bool activeMaximized, bool haveActive)
{
    if (!haveActive) return appTitle;
    // A maximised window has no caption of its own: its name joins the frame's.
    if (activeMaximized) return QStringLiteral("%1 - [%2]").arg(appTitle, windowTitle);
    return QStringLiteral("%1 - %2").arg(appTitle, docTitle);
}

std::vector<WindowMenuEntry> WindowMenuEntries(const std::vector<QString>& titles, int active)
{
    std::vector<WindowMenuEntry> out;
    for (int i = 0; i < int(titles.size()) && i < kWindowMenuMax; ++i) {
        QString name = titles[size_t(i)];
        // A single "&" would mark a shortcut key, so the title "A&B" in third place becomes "&3
        // A&&B": 3 is the key and the name shows one "&".
        name.replace('&', QStringLiteral("&&"));
        out.push_back({QStringLiteral("&%1 %2").arg(i + 1).arg(name), i == active});
    }
    return out;
}

CWindowMenu::CWindowMenu(QMenu* menu, QMdiArea* mdi, QObject* parent) : QObject(parent), menu_(menu), mdi_(mdi)
{
    connect(menu_, &QMenu::aboutToShow, this, [this] { Rebuild(); });
}

void CWindowMenu::Rebuild()
{
    for (QAction* a : entries_) {
        menu_->removeAction(a);
        // removeAction only detaches the action from the menu. Deletion waits for the event loop,
        // so an action still in use further up the call stack stays valid.
        a->deleteLater();
    }
    entries_.clear();
    if (separator_) {
        menu_->removeAction(separator_);
        separator_->deleteLater();
        separator_ = nullptr;
    }
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList(QMdiArea::CreationOrder);
    std::vector<QString> titles;
    // Stays -1 when no window is active; then no entry matches and none is checked.
    int active = -1;
    for (QMdiSubWindow* w : windows) {
        if (w == mdi_->activeSubWindow()) active = int(titles.size());
        titles.push_back(w->windowTitle());
    }
    const auto list = WindowMenuEntries(titles, active);
    if (list.empty()) return;
    separator_ = menu_->addSeparator();
    for (size_t i = 0; i < list.size(); ++i) {
        QAction* a = menu_->addAction(list[i].text);
        // Only the active window carries a mark, as the framework's list has it.
        a->setCheckable(list[i].checked);
        a->setChecked(list[i].checked);
        QMdiSubWindow* w = windows[qsizetype(i)];
        connect(a, &QAction::triggered, this, [this, w] {
            // The captured pointer may dangle by now, so it is only compared with the live windows
            // before it is used.
            if (!mdi_->subWindowList().contains(w)) return; // closed meanwhile
            if (w->isMinimized()) w->showNormal();
            mdi_->setActiveSubWindow(w);
        });
        entries_.push_back(a);
    }
}

CMenuCloseWatch::CMenuCloseWatch(QStatusBar* bar) : QObject(bar), bar_(bar)
{
    // Installed on the application, the filter sees the events of each menu without having to know
    // them.
    qApp->installEventFilter(this);
}

bool CMenuCloseWatch::eventFilter(QObject* watched, QEvent* e)
{
    // A menu hides before its chosen command runs, so a prompt that command
    // shows stays.
    if (e->type() == QEvent::Hide && qobject_cast<QMenu*>(watched)) bar_->clearMessage();
    return false;
}
