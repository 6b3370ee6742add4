/*
 * Carries out the tracing modes on X11 over Qt's own xcb connection, and provides the dialog in
 * which the user drags a cross-hair onto another program's window. The own window is changed
 * through its Qt widget, a foreign one through its opacity property. During a drag the dialog asks
 * the server which window lies under the pointer, passes it to the pick rules and shows its title;
 * on release those rules accept or refuse it. Off X11 there is no connection, and the functions
 * fall back to results such as false, 0 or empty text.
 */
#include "app/tracing_x11.h"

#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <unistd.h>
#include <xcb/xcb.h>

namespace tracing {

namespace {

template <class T>
struct FreeDeleter {
    // xcb allocates its replies with malloc and leaves them to the caller, so they need free, not
    // delete.
    void operator()(T* p) const { std::free(p); }
};
template <class T>
using XcbPtr = std::unique_ptr<T, FreeDeleter<T>>;

// Null off X11, which callers must test. The connection belongs to Qt and must not be closed here.
xcb_connection_t* Connection()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The screen named by DISPLAY (":1.2" is screen 2), as Qt's connection uses it.
int ScreenNumber()
{
    const char* d = std::getenv("DISPLAY");
    if (!d) return 0;
    const char* colon = std::strrchr(d, ':');
    // The dot is sought only after the last colon, because a host name before it may contain dots.
    // ":1" has none and gives screen 0.
    const char* dot = colon ? std::strchr(colon, '.') : nullptr;
    return dot ? std::atoi(dot + 1) : 0;
}

xcb_window_t Root(xcb_connection_t* c)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Stops at the last screen when the number is too high: with two screens, number 5 gives the
    // second.
    for (int n = ScreenNumber(); n > 0 && it.rem > 1; --n) xcb_screen_next(&it);
    return it.rem ? it.data->root : XCB_NONE;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // The 0 asks the server to create the atom if it does not exist, so XCB_NONE here means that
    // the request failed, not that the name is unknown.
    XcbPtr<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
    return r ? r->atom : XCB_NONE;
}

bool HasProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop)
{
    xcb_generic_error_t* e = nullptr;
    // A length of 0 fetches no data; the reply's type alone tells whether the property is there.
    // An error, as for a window that has gone, counts as not having it.
    XcbPtr<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_GET_PROPERTY_TYPE_ANY, 0, 0), &e));
    std::free(e);
    return r && r->type != XCB_NONE;
}

// On failure the list is empty and *parent is left untouched, so callers set it beforehand. An
// empty list can thus also mean that the window has gone.
std::vector<xcb_window_t> Children(xcb_connection_t* c, xcb_window_t w, xcb_window_t* parent = nullptr)
{
    std::vector<xcb_window_t> out;
    xcb_generic_error_t* e = nullptr;
    XcbPtr<xcb_query_tree_reply_t> r(xcb_query_tree_reply(c, xcb_query_tree(c, w), &e));
    std::free(e);
    if (!r) return out;
    if (parent) *parent = r->parent;
    const xcb_window_t* ch = xcb_query_tree_children(r.get());
    out.assign(ch, ch + xcb_query_tree_children_length(r.get()));
    return out;
}

// The child of the root that holds w (w itself for a top-level window).
xcb_window_t TopLevelOf(xcb_connection_t* c, xcb_window_t root, xcb_window_t w)
{
    // Each step is a round trip to the server, and the limit keeps the walk finite. If a query
    // fails, parent stays XCB_NONE and the window reached so far is the answer.
    for (int depth = 0; w != XCB_NONE && depth < 64; ++depth) {
        xcb_window_t parent = XCB_NONE;
        Children(c, w, &parent);
        if (parent == root || parent == XCB_NONE) return w;
        w = parent;
    }
    return w;
}

// The window manager marks client windows with WM_STATE; below its frame
// the first such window is the program's own top-level window.
xcb_window_t ClientWindow(xcb_connection_t* c, xcb_window_t top)
{
    // Without a frame the top window carries the mark itself and is returned at once. Otherwise
    // the search goes breadth first, so the mark nearest the frame wins. After 256 windows it
    // gives up and returns top.
    const xcb_atom_t wmState = Atom(c, "WM_STATE");
    if (wmState == XCB_NONE || HasProperty(c, top, wmState)) return top;
    std::deque<xcb_window_t> queue;
    for (xcb_window_t ch : Children(c, top)) queue.push_back(ch);
    for (int visited = 0; !queue.empty() && visited < 256; ++visited) {
        const xcb_window_t w = queue.front();
        queue.pop_front();
        if (HasProperty(c, w, wmState)) return w;
        for (xcb_window_t ch : Children(c, w)) queue.push_back(ch);
    }
    return top;
}

std::string PropertyText(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop, xcb_atom_t type)
{
    if (prop == XCB_NONE) return {};
    xcb_generic_error_t* e = nullptr;
    // The length is counted in 4-byte units, so at most 4096 bytes are fetched and a longer text
    // is cut there. Only properties of 8-bit items are taken as text.
    XcbPtr<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, type, 0, 1024), &e));
    std::free(e);
    if (!r || r->format != 8 || r->type == XCB_NONE) return {};
    const char* v = static_cast<const char*>(xcb_get_property_value(r.get()));
    return std::string(v, size_t(xcb_get_property_value_length(r.get())));
}

// The cross-hair that the user drags onto the other window.
QPixmap PickPixmap()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(255, 255, 255, 160));
    p.drawEllipse(QPointF(16, 16), 11, 11);
    p.drawLine(16, 1, 16, 31);
    p.drawLine(1, 16, 31, 16);
    return pm;
}

} // namespace

bool CompositingAvailable()
{
    xcb_connection_t* c = Connection();
    if (!c) return false;
    // A compositing manager announces itself by owning a selection named after its screen, such as
    // "_NET_WM_CM_S0" for the first. No owner means that opacity properties would have no visible
    // effect.
    const std::string name = "_NET_WM_CM_S" + std::to_string(ScreenNumber());
    const xcb_atom_t sel = Atom(c, name.c_str());
    if (sel == XCB_NONE) return false;
    XcbPtr<xcb_get_selection_owner_reply_t> r(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, sel), nullptr));
    return r && r->owner != XCB_NONE;
}

void FlushX11()
{
    if (xcb_connection_t* c = Connection()) xcb_flush(c);
}

void X11WindowSystem::SetOwnAlpha(int alpha)
{
    if (QWidget* w = mainWindow_ ? mainWindow_() : nullptr) w->setWindowOpacity(WidgetOpacityFromAlpha(alpha));
    FlushX11();
}

void X11WindowSystem::ClearOwnAlpha()
{
    QWidget* w = mainWindow_ ? mainWindow_() : nullptr;
    if (!w) return;
    // This has to come before the property is deleted, because setting the widget's opacity may
    // itself write the property.
    w->setWindowOpacity(1.0);
    // Opaque means no property at all, as before the mode.
    if (w->internalWinId()) DeleteOpacity(WindowId(w->internalWinId()));
    w->update();
    FlushX11();
}

WindowSystem::Opacity X11WindowSystem::ReadOpacity(WindowId w)
{
    Opacity o;
    xcb_connection_t* c = Connection();
    if (!c || w == kNoWindow) return o;
    const xcb_atom_t prop = Atom(c, "_NET_WM_WINDOW_OPACITY");
    xcb_generic_error_t* e = nullptr;
    XcbPtr<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, prop, XCB_ATOM_CARDINAL, 0, 1), &e));
    // The error tells a window that has gone from one without the property: the latter gives a
    // normal reply with no type, so exists is true while set stays false. ResetReverseTrace later
    // uses that difference to choose between writing and deleting.
    const bool failed = e != nullptr;
    std::free(e);
    if (failed || !r) return o; // the window has gone
    o.exists = true;
    // The reply's value length is in bytes, so one 32-bit item needs 4.
    if (r->type == XCB_ATOM_CARDINAL && r->format == 32 && xcb_get_property_value_length(r.get()) >= 4) {
        o.set = true;
        std::memcpy(&o.value, xcb_get_property_value(r.get()), 4);
    }
    return o;
}

bool X11WindowSystem::WriteOpacity(WindowId w, std::uint32_t value)
{
    xcb_connection_t* c = Connection();
    if (!c || w == kNoWindow) return false;
    const xcb_atom_t prop = Atom(c, "_NET_WM_WINDOW_OPACITY");
    // The checked form waits for the server's verdict. A window that has gone then shows up as
    // false here, which lets TryTarget refuse it.
    xcb_generic_error_t* e = xcb_request_check(
        c, xcb_change_property_checked(c, XCB_PROP_MODE_REPLACE, w, prop, XCB_ATOM_CARDINAL, 32, 1, &value));
    const bool ok = e == nullptr;
    std::free(e);
    xcb_flush(c);
    return ok;
}

bool X11WindowSystem::DeleteOpacity(WindowId w)
{
    xcb_connection_t* c = Connection();
    if (!c || w == kNoWindow) return false;
    const xcb_atom_t prop = Atom(c, "_NET_WM_WINDOW_OPACITY");
    // Deleting a property that is not there is no error in X11, so the result is true for any
    // window that still exists.
    xcb_generic_error_t* e = xcb_request_check(c, xcb_delete_property_checked(c, w, prop));
    const bool ok = e == nullptr;
    std::free(e);
    xcb_flush(c);
    return ok;
}

// Goes from cheap to costly tests: the known window ids, then a shared top-level window, then the
// process id. The first needs no connection.
bool X11WindowSystem::IsOwnWindow(WindowId w)
{
    if (w == kNoWindow) return false;
    xcb_connection_t* c = Connection();
    std::vector<xcb_window_t> own;
    // Only windows that already have a native handle are asked, since winId() would create one for
    // the rest.
    for (QWindow* win : QGuiApplication::allWindows())
        if (win->handle()) own.push_back(xcb_window_t(win->winId()));
    for (QWidget* tl : QApplication::topLevelWidgets())
        if (tl->internalWinId()) own.push_back(xcb_window_t(tl->internalWinId()));
    for (xcb_window_t o : own)
        if (o == w) return true;
    if (!c) return false;
    // Behind a window manager's frame, or a child window of ours.
    const xcb_window_t root = Root(c);
    // Both sides are raised to the root's child, so that our window, its children and the window
    // manager's frame around them all compare equal.
    const xcb_window_t top = TopLevelOf(c, root, w);
    for (xcb_window_t o : own)
        if (TopLevelOf(c, root, o) == top) return true;
    // Windows that the toolkit made for us without a QWindow carry our process id.
    const xcb_atom_t pidAtom = Atom(c, "_NET_WM_PID");
    xcb_generic_error_t* e = nullptr;
    XcbPtr<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), &e));
    std::free(e);
    if (r && r->format == 32 && xcb_get_property_value_length(r.get()) >= 4) {
        std::uint32_t pid = 0;
        std::memcpy(&pid, xcb_get_property_value(r.get()), 4);
        // A process id is unique only on its own machine, and a remote client may show the same
        // number; the host name has to match as well. The last byte of the zeroed buffer is kept
        // out of the call, so the name is always terminated.
        char host[256] = {};
        gethostname(host, sizeof host - 1);
        if (pid == std::uint32_t(getpid()) &&
            PropertyText(c, w, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING) == host)
            return true;
    }
    return false;
}

WindowId X11WindowSystem::WindowUnderPointer()
{
    xcb_connection_t* c = Connection();
    if (!c) return kNoWindow;
    const xcb_window_t root = Root(c);
    XcbPtr<xcb_query_pointer_reply_t> r(xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr));
    // The pointer query names only the root's direct child, which under many window managers is
    // the frame, so ClientWindow searches below it. XCB_NONE means the pointer is over the bare
    // root or on another screen.
    if (!r || r->child == XCB_NONE) return kNoWindow;
    return WindowId(ClientWindow(c, r->child));
}

std::string X11WindowSystem::WindowTitle(WindowId w)
{
    xcb_connection_t* c = Connection();
    if (!c || w == kNoWindow) return {};
    std::string t = PropertyText(c, w, Atom(c, "_NET_WM_NAME"), Atom(c, "UTF8_STRING"));
    if (!t.empty()) return t;
    // The older property is the fallback when the UTF-8 name is missing or empty. Its bytes are
    // read as Latin-1 whatever type it has, so the result is again valid UTF-8.
    t = PropertyText(c, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY);
    return QString::fromLatin1(t.data(), qsizetype(t.size())).toStdString();
}

WindowId X11WindowSystem::PickTarget(const std::function<bool(WindowId)>& tryTarget)
{
    // The callback runs inside the dialog, so by the time exec() returns Accepted the window is
    // already translucent.
    CTraceTargetDlg dlg(*this, tryTarget);
    if (dlg.exec() != QDialog::Accepted) return kNoWindow;
    return dlg.Pick().m_hTarget;
}

void X11WindowSystem::RedrawViews()
{
    QWidget* w = mainWindow_ ? mainWindow_() : nullptr;
    if (!w) return;
    w->update();
    for (QWidget* child : w->findChildren<QWidget*>()) child->update();
}

// The window system is kept by reference here and by pointer in pick_, so it must outlive the
// dialog.
CTraceTargetDlg::CTraceTargetDlg(X11WindowSystem& ws, std::function<bool(WindowId)> tryTarget, QWidget* parent)
    : QDialog(parent), ws_(ws), pick_(&ws, std::move(tryTarget))
{
    setWindowTitle(QString::fromUtf8("透過させるプログラムの指定"));
    auto* icon = new QLabel(this);
    icon->setPixmap(PickPixmap());
    icon->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    auto* text =
        new QLabel(QString::fromUtf8("透過させたい対象プログラムのタイトルバーに左のアイコンをドロップして下さい"), this);
    text->setWordWrap(true);
    auto* group = new QGroupBox(QString::fromUtf8("タイトルバーの内容"), this);
    m_stcTitle = new QLabel(QString::fromUtf8(CTraceTargetPick::kNoSelection), group);
    auto* gl = new QVBoxLayout(group);
    gl->addWidget(m_stcTitle);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text, 1);
    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addWidget(group);
    resize(300, 160);
}

void CTraceTargetDlg::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) return QDialog::mousePressEvent(e);
    pick_.OnLButtonDown();
    const QPixmap pm = PickPixmap();
    // The grab brings moves and the release to this dialog even while the pointer is over other
    // programs' windows. The hot spot is the pixmap's centre, 16, 16, where the lines cross.
    grabMouse(QCursor(pm, pm.width() / 2, pm.height() / 2));
    e->accept();
}

void CTraceTargetDlg::mouseMoveEvent(QMouseEvent* e)
{
    if (pick_.m_bPicking) {
        const WindowId w = ws_.WindowUnderPointer();
        pick_.OnMouseMove(w, w != kNoWindow ? ws_.WindowTitle(w) : std::string());
        m_stcTitle->setText(QString::fromStdString(pick_.m_stcTitle));
    }
    QDialog::mouseMoveEvent(e);
}

void CTraceTargetDlg::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton || !pick_.m_bPicking) return QDialog::mouseReleaseEvent(e);
    // The grab must end on every release that follows a pick, whether or not a window is taken.
    releaseMouse();
    // The pointer may not have moved since the press.
    const WindowId w = ws_.WindowUnderPointer();
    pick_.OnMouseMove(w, w != kNoWindow ? ws_.WindowTitle(w) : std::string());
    m_stcTitle->setText(QString::fromStdString(pick_.m_stcTitle));
    // A refused window leaves the dialog open with its title showing, and the user can drag again.
    if (pick_.OnLButtonUp()) accept();
    e->accept();
}

} // namespace tracing
