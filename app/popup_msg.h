#pragma once
// The notice: a small light-yellow bordered window in the middle of the
// screen that shows one line for a while and goes away by itself, without
// taking the focus from the dialog that raised it. At most one exists.
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <string>

class QEvent;

// Shared by every caller: what to show and for how long (milliseconds).
// ShowPopupMsg(parent) shows what they hold; a notice already on screen paints
// the newest text but keeps its size and its time.
extern std::string g_strPopupMsg;
extern int g_nPopupMsgTime;

inline constexpr unsigned kPopupBackColor = 0xFFFF80; // RGB 255, 255, 128
inline constexpr int kPopupMargin = 20;               // added to the text's extent

// Where the notice stands: the text extent plus the margin, centred on the
// work area (integer halves) and kept inside it.
QRect PopupGeometry(int textWidth, int textHeight, const QRect& workArea);
// The inputs that close a shown notice on a page and are swallowed there:
// key presses (with or without Alt) and presses of any mouse button, in the
// client area or the frame. Double clicks and releases are not among them.
bool IsPopupClosingInput(const QEvent& e);

class CPopupMsgWnd final : public QWidget {
public:
    // Use ShowPopupMsg; the window deletes itself once closed.
    explicit CPopupMsgWnd(QWidget* owner);
    int TimerId() const { return timer_; }
    int TimerMs() const { return ms_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void timerEvent(QTimerEvent*) override; // any timer event closes
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<QWidget> ownerWindow_;
    int timer_ = 0;
    int ms_ = 0;
};

// Shows g_strPopupMsg for g_nPopupMsgTime ms, owned by parent (may be null):
// nothing when a notice is on screen. It goes with its owner's window.
void ShowPopupMsg(QWidget* parent);
// The same, storing text and time first.
void ShowPopupMsg(QWidget* parent, const std::string& text, int ms);
void ShowPopupMsg(QWidget* parent, const QString& text, int ms);
// The notice on screen, null when none.
CPopupMsgWnd* PopupMsgWnd();
// Closes the notice on screen (if any), then repaints the main window at once.
void ClosePopupMsg();
// For a page's input hook: closes a shown notice on a closing input and
// returns true, so that the caller swallows that input; false otherwise.
bool ClosePopupOnInput(const QEvent& e);
// Installs ClosePopupOnInput for every event aimed at page or its children
// (the page's "before dispatch" hook); removed with the page.
void InstallClosePopupOnInput(QWidget* page);
// Has the application's main window repaint at once what a closed window covered.
void UpdateMainWindowNow();
