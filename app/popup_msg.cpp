#include "app/popup_msg.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <algorithm>

#include "app/main_frame.h"
#include "app/vantrel_app.h"

std::string g_strPopupMsg;
int g_nPopupMsgTime = 0;

namespace {

// The one notice. Its owner is its parent widget when it has one, otherwise
// itself; either way it is deleted once, after it has been closed.
QPointer<CPopupMsgWnd> g_pPopupMsgWnd;
bool g_quitHooked = false;

QColor PopupBackColor()
{
    return QColor((kPopupBackColor >> 16) & 0xFF, (kPopupBackColor >> 8) & 0xFF, kPopupBackColor & 0xFF);
}

// Takes the notice off the screen. Deletion waits for the event loop, since
// this may run inside one of the notice's own handlers.
void CloseNotice(bool updateMain)
{
    CPopupMsgWnd* w = g_pPopupMsgWnd;
    if (!w) return;
    g_pPopupMsgWnd = nullptr;
    w->hide();
    w->deleteLater();
    if (updateMain) UpdateMainWindowNow();
}

class PopupInputFilter final : public QObject {
public:
    explicit PopupInputFilter(QWidget* page) : QObject(page), page_(page) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (!g_pPopupMsgWnd || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (w != page_ && !page_->isAncestorOf(w)) return false;
        // A key that is someone's shortcut would act before its key press
        // arrives: claim it for the key press, which then closes the notice.
        if (e->type() == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        return ClosePopupOnInput(*e);
    }

private:
    QWidget* page_;
};

} // namespace

QRect PopupGeometry(int textWidth, int textHeight, const QRect& workArea)
{
    const int w = textWidth + kPopupMargin;
    const int h = textHeight + kPopupMargin;
    const int right = workArea.x() + workArea.width();
    const int bottom = workArea.y() + workArea.height();
    int x = (workArea.x() + right) / 2 - w / 2;
    int y = (workArea.y() + bottom) / 2 - h / 2;
    x = std::max(std::min(x, right - w), workArea.x());
    y = std::max(std::min(y, bottom - h), workArea.y());
    return QRect(x, y, w, h);
}

bool IsPopupClosingInput(const QEvent& e)
{
    switch (e.type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress: return true;
    default: return false;
    }
}

CPopupMsgWnd::CPopupMsgWnd(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    const QString text = QString::fromStdString(g_strPopupMsg);
    const QFontMetrics fm(font());
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    setGeometry(PopupGeometry(fm.horizontalAdvance(text), fm.height(), work));
    ms_ = std::max(g_nPopupMsgTime, 0);
    timer_ = startTimer(ms_);
    // The notice goes when the window it belongs to goes.
    if (owner) {
        ownerWindow_ = owner->window();
        ownerWindow_->installEventFilter(this);
    }
}

void CPopupMsgWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black); // the thin frame
    const QRect client = rect().adjusted(1, 1, -1, -1);
    p.fillRect(client, PopupBackColor());
    p.setPen(Qt::black);
    p.setFont(font());
    // The shared text as it is now: a newer request's text shows in the old window.
    p.drawText(client, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(g_strPopupMsg));
}

void CPopupMsgWnd::timerEvent(QTimerEvent*)
{
    killTimer(timer_);
    timer_ = 0;
    if (g_pPopupMsgWnd == this) CloseNotice(true);
}

bool CPopupMsgWnd::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != ownerWindow_ || g_pPopupMsgWnd != this) return false;
    if (e->type() == QEvent::Hide || e->type() == QEvent::Close) CloseNotice(false);
    // Raised while its sheet was still being built: stay above the sheet.
    else if (e->type() == QEvent::Show) raise();
    return false;
}

void ShowPopupMsg(QWidget* parent)
{
    if (g_pPopupMsgWnd) return;
    if (!g_quitHooked && qApp) {
        g_quitHooked = true;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            if (CPopupMsgWnd* w = g_pPopupMsgWnd) {
                g_pPopupMsgWnd = nullptr;
                delete w;
            }
        });
    }
    auto* w = new CPopupMsgWnd(parent); // owned by parent, else by itself: CloseNotice deletes it
    g_pPopupMsgWnd = w;
    w->show();
    w->repaint();
}

void ShowPopupMsg(QWidget* parent, const std::string& text, int ms)
{
    g_strPopupMsg = text;
    g_nPopupMsgTime = ms;
    ShowPopupMsg(parent);
}

void ShowPopupMsg(QWidget* parent, const QString& text, int ms)
{
    ShowPopupMsg(parent, text.toStdString(), ms);
}

CPopupMsgWnd* PopupMsgWnd() { return g_pPopupMsgWnd; }

void ClosePopupMsg() { CloseNotice(true); }

bool ClosePopupOnInput(const QEvent& e)
{
    if (!g_pPopupMsgWnd || !IsPopupClosingInput(e)) return false;
    CloseNotice(true);
    return true;
}

void InstallClosePopupOnInput(QWidget* page)
{
    if (page) new PopupInputFilter(page); // a child of the page: goes with it
}

void UpdateMainWindowNow()
{
    if (CMainFrame* f = TheApp().MainFrame()) f->repaint();
}
