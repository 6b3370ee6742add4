#pragma once
// The tracing-paper modes on X11: the own main window through the widget
// opacity, another program's top-level window through the standard window
// opacity property. Translucency needs a compositing manager.
#include <QDialog>
#include <functional>
#include <string>

#include "app/tracing.h"

class QLabel;

namespace tracing {

// Running on X11 with a compositing manager that owns its screen's selection.
bool CompositingAvailable();
// Sends what is queued on Qt's X11 connection (nothing off X11).
void FlushX11();

class X11WindowSystem : public WindowSystem {
public:
    // mainWindow gives the application's main window (null before it exists).
    explicit X11WindowSystem(std::function<QWidget*()> mainWindow) : mainWindow_(std::move(mainWindow)) {}

    bool TranslucencyAvailable() override { return CompositingAvailable(); }
    void SetOwnAlpha(int alpha) override;
    void ClearOwnAlpha() override;
    Opacity ReadOpacity(WindowId w) override;
    bool WriteOpacity(WindowId w, std::uint32_t value) override;
    bool DeleteOpacity(WindowId w) override;
    bool IsOwnWindow(WindowId w) override;
    WindowId PickTarget(const std::function<bool(WindowId)>& tryTarget) override;
    void RedrawViews() override;

    // The other program's top-level window under the pointer: the client
    // window below the window manager's frame. 0 where there is none.
    WindowId WindowUnderPointer();
    std::string WindowTitle(WindowId w);

private:
    std::function<QWidget*()> mainWindow_;
};

// "透過させるプログラムの指定": drag the icon onto the other program's title bar.
class CTraceTargetDlg : public QDialog {
public:
    CTraceTargetDlg(X11WindowSystem& ws, std::function<bool(WindowId)> tryTarget, QWidget* parent = nullptr);
    CTraceTargetPick& Pick() { return pick_; }

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    X11WindowSystem& ws_;
    CTraceTargetPick pick_;
    QLabel* m_stcTitle = nullptr;
};

} // namespace tracing
