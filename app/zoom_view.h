#pragma once
// A scrolling view that shows a drawing of a fixed logical size at a variable
// zoom, Y up, centred while smaller than the window; zoom to a dragged
// rectangle, in or out by 1.25 about a point, or fit the whole drawing.
#include <QAbstractScrollArea>
#include <QCursor>

#include "app/zoom_state.h"

class QtCanvas;

class CZoomView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CZoomView(QWidget* parent = nullptr);
    ~CZoomView() override;

    void SetZoomExtents(int cx, int cy, ZSize page = {}, ZSize line = {});
    void ZoomToLogicalRect(ZRect rc);
    void ZoomByFactor(const platform::IPoint* pt, float factor);
    void ShrinkByFactor(const platform::IPoint* pt, float factor);
    void FitWholeDrawing();
    void SetZoomTool(int tool);
    int ZoomToolActive() const { return m_nZoomTool; }
    bool IsDragging() const { return m_bDragging != 0; }

    platform::IPoint LogicalToDevice(platform::IPoint p) const;
    platform::IPoint DeviceToLogical(platform::IPoint p) const;
    platform::IPoint GetClientCentreLogical() const;
    void ScrollToLogicalPoint(platform::IPoint pt);

    const ZoomState& State() const { return zoom_; }
    float Zoom() const { return zoom_.Zoom(); }

protected:
    // Draws the drawing into a canvas whose mapping is already prepared.
    virtual void OnDraw(QtCanvas& dc, QPainter& painter) = 0;
    virtual void OnZoomChanged() {}
    // A right click without a drag has just dropped the active tool.
    virtual void OnZoomToolDropped() {}
    void PrepareDC(QtCanvas& dc) const;
    void DrawDragFrame(QPainter& p, const ZRect& rc) const;
    void UpdateScrollSizes();

    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void SyncFromWidget();
    void SyncToScrollBars();
    void RefreshCursor();

    int m_nZoomTool = ZOOMTOOL_NONE;
    int m_bDragging = 0;
    ZRect m_rcDrag{};
    ZoomState zoom_;
    QCursor m_hZoomCursor;
    bool syncing_ = false;
};

// The zoom cursor: a magnifier drawn in code.
QCursor MakeZoomCursor();
