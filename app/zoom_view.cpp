/*
 * Connects the zoom arithmetic of ZoomState to a Qt scroll area. Each zoom call reads the viewport
 * and scroll bars into zoom_, lets it calculate, writes range and position back to the bars,
 * requests a repaint and then calls OnZoomChanged. Painting prepares the canvas mapping, hands it
 * to the derived class's OnDraw and lays the drag frame on top. The mouse handlers run a small
 * state machine of active tool and drag flag, which ends in a zoom to the dragged rectangle or a
 * shrink about the clicked point.
 */
#include "app/zoom_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include "app/qt_canvas.h"

using platform::IPoint;

QCursor MakeZoomCursor()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A wider white stroke lies beneath each black one, so the magnifier keeps an outline on dark
    // and light drawings alike.
    p.setPen(QPen(Qt::white, 4));
    p.drawEllipse(QRectF(3, 3, 16, 16));
    p.drawLine(QPointF(17, 17), QPointF(28, 28));
    p.setPen(QPen(Qt::black, 2));
    p.drawEllipse(QRectF(3, 3, 16, 16));
    p.setPen(QPen(Qt::black, 3));
    p.drawLine(QPointF(17, 17), QPointF(28, 28));
    p.end();
    // The hot spot is the centre of the lens: the circle starts at 3 and is 16 wide, so 3 + 8 =
    // 11.
    return QCursor(pm, 11, 11);
}

CZoomView::CZoomView(QWidget* parent) : QAbstractScrollArea(parent), m_hZoomCursor(MakeZoomCursor())
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without tracking, moves arrive only while a button is held, and the cursor could not change
    // back on the move after a right click drops the tool.
    viewport()->setMouseTracking(true);
    SyncFromWidget();
}

CZoomView::~CZoomView() = default;

void CZoomView::SyncFromWidget()
{
    const QSize vs = viewport()->size();
    zoom_.SetClient(vs.width(), vs.height());
    // The room without scroll bars is the viewport plus the bars now showing. Fitting to the
    // viewport alone would leave their strip empty once they vanish.
    int fw = vs.width(), fh = vs.height();
    if (verticalScrollBar()->isVisible()) fw += verticalScrollBar()->width();
    if (horizontalScrollBar()->isVisible()) fh += horizontalScrollBar()->height();
    zoom_.SetFullClient(fw, fh);
    zoom_.SetScroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CZoomView::SyncToScrollBars()
{
    // Setting ranges and values makes Qt call scrollContentsBy. The flag keeps that from reading
    // half-updated bars back into zoom_ and losing the new position.
    syncing_ = true;
    const ZSize m = zoom_.ScrollMax();
    const ZSize s = zoom_.Scroll();
    horizontalScrollBar()->setRange(0, m.cx);
    verticalScrollBar()->setRange(0, m.cy);
    // The steps can come out as 0 for a tiny drawing; at least 1 keeps the bars usable.
    horizontalScrollBar()->setPageStep(std::max(1, zoom_.PageDevice().cx));
    verticalScrollBar()->setPageStep(std::max(1, zoom_.PageDevice().cy));
    horizontalScrollBar()->setSingleStep(std::max(1, zoom_.LineDevice().cx));
    verticalScrollBar()->setSingleStep(std::max(1, zoom_.LineDevice().cy));
    horizontalScrollBar()->setValue(s.cx);
    verticalScrollBar()->setValue(s.cy);
    syncing_ = false;
    // The bars may have appeared or gone: the client size follows.
    const QSize vs = viewport()->size();
    zoom_.SetClient(vs.width(), vs.height());
}

void CZoomView::UpdateScrollSizes()
{
    SyncToScrollBars();
    viewport()->update();
}

void CZoomView::SetZoomExtents(int cx, int cy, ZSize page, ZSize line)
{
    SyncFromWidget();
    zoom_.SetZoomExtents(cx, cy, page, line);
    UpdateScrollSizes();
    OnZoomChanged();
}

void CZoomView::ZoomToLogicalRect(ZRect rc)
{
    SyncFromWidget();
    zoom_.ZoomToLogicalRect(rc);
    UpdateScrollSizes();
    OnZoomChanged();
}

void CZoomView::ZoomByFactor(const IPoint* pt, float factor)
{
    // Sizes and scroll position must be current first, because a null pt means the centre of the
    // client area and the new scroll offset is measured from the old one.
    SyncFromWidget();
    zoom_.ZoomByFactor(pt, factor);
    UpdateScrollSizes();
    OnZoomChanged();
}

void CZoomView::ShrinkByFactor(const IPoint* pt, float factor)
{
    SyncFromWidget();
    zoom_.ShrinkByFactor(pt, factor);
    UpdateScrollSizes();
    OnZoomChanged();
}

void CZoomView::FitWholeDrawing()
{
    SyncFromWidget();
    zoom_.FitWholeDrawing();
    UpdateScrollSizes();
    OnZoomChanged();
}

void CZoomView::ScrollToLogicalPoint(IPoint pt)
{
    SyncFromWidget();
    zoom_.ScrollToLogicalPoint(pt);
    UpdateScrollSizes();
}

IPoint CZoomView::LogicalToDevice(IPoint p) const { return zoom_.LogicalToDevice(p.x, p.y); }
IPoint CZoomView::DeviceToLogical(IPoint p) const { return zoom_.DeviceToLogical(p.x, p.y); }
IPoint CZoomView::GetClientCentreLogical() const { return zoom_.ClientCentreLogical(); }

void CZoomView::PrepareDC(QtCanvas& dc) const { zoom_.Prepare(dc); }

void CZoomView::SetZoomTool(int tool)
{
    if (tool == m_nZoomTool) return;
    m_nZoomTool = tool;
    RefreshCursor();
}

void CZoomView::RefreshCursor()
{
    if (m_nZoomTool != ZOOMTOOL_NONE) viewport()->setCursor(m_hZoomCursor);
    else viewport()->setCursor(Qt::ArrowCursor);
}

void CZoomView::DrawDragFrame(QPainter& p, const ZRect& rc) const
{
    // Drawn over the picture on every paint while the drag lasts, so nothing
    // has to be erased by drawing it again.
    const IPoint a = zoom_.LogicalToDevice(rc.left, rc.top);
    // Logical y points up, so the two corners may come in either order, as they may when dragging
    // leftwards; normalized() below sorts them.
    const IPoint b = zoom_.LogicalToDevice(rc.right, rc.bottom);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    // A pen of width 0 stays one pixel wide under any transform. The black dashes over solid white
    // show on any background.
    p.setPen(QPen(Qt::white, 0, Qt::SolidLine));
    p.drawRect(QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)).normalized());
    p.setPen(QPen(Qt::black, 0, Qt::DashLine));
    p.drawRect(QRect(QPoint(a.x, a.y), QPoint(b.x, b.y)).normalized());
    p.restore();
}

void CZoomView::paintEvent(QPaintEvent*)
{
    // Layout may have changed the viewport since the last zoom or scroll, and the mapping centres
    // by its size.
    SyncFromWidget();
    QPainter p(viewport());
    QtCanvas dc(p);
    PrepareDC(dc);
    OnDraw(dc, p);
    if (m_bDragging && m_nZoomTool == ZOOMTOOL_IN) DrawDragFrame(p, m_rcDrag);
}

void CZoomView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // The base class has handled the resize by now. The new size is read first, since the bar
    // ranges written next depend on it.
    SyncFromWidget();
    SyncToScrollBars();
}

void CZoomView::scrollContentsBy(int, int)
{
    if (syncing_) return;
    zoom_.SetScroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    viewport()->update();
}

void CZoomView::mousePressEvent(QMouseEvent* e)
{
    QAbstractScrollArea::mousePressEvent(e);
    SyncFromWidget();
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::LeftButton) {
        if (m_nZoomTool == ZOOMTOOL_IN) {
            m_bDragging = 1;
            // The grab keeps moves and the release coming when the pointer leaves the viewport.
            // Both ways out of a drag, the left release and the right press, must undo it.
            viewport()->grabMouse();
            const IPoint l = DeviceToLogical({pos.x(), pos.y()});
            // Kept in logical units, so the frame stays on the drawing if the view scrolls during
            // the drag. With no move it keeps zero width, which the zoom treats as a click.
            m_rcDrag = {l.x, l.y, l.x, l.y};
            viewport()->setCursor(Qt::CrossCursor);
        }
    } else if (e->button() == Qt::RightButton) {
        // During a drag the right button cancels only the drag and leaves the tool active; without
        // one it drops the tool.
        if (m_bDragging) {
            m_bDragging = 0;
            viewport()->releaseMouse();
            RefreshCursor();
            viewport()->update(); // removes the frame
        } else {
            // The cursor follows with the next move, as it always did.
            const bool hadTool = m_nZoomTool != ZOOMTOOL_NONE;
            m_nZoomTool = ZOOMTOOL_NONE;
            if (hadTool) OnZoomToolDropped();
        }
    }
}

void CZoomView::mouseMoveEvent(QMouseEvent* e)
{
    QAbstractScrollArea::mouseMoveEvent(e);
    if (!m_bDragging) {
        // A bitmap shape means the magnifier is still showing although its tool is gone.
        if (m_nZoomTool == ZOOMTOOL_NONE && viewport()->cursor().shape() == Qt::BitmapCursor) RefreshCursor();
        return;
    }
    if (m_nZoomTool == ZOOMTOOL_IN) {
        const QPoint pos = e->position().toPoint();
        const IPoint l = DeviceToLogical({pos.x(), pos.y()});
        m_rcDrag.right = l.x;
        m_rcDrag.bottom = l.y;
        viewport()->update();
    }
}

void CZoomView::mouseReleaseEvent(QMouseEvent* e)
{
    QAbstractScrollArea::mouseReleaseEvent(e);
    if (e->button() != Qt::LeftButton) return;
    SyncFromWidget();
    if (m_nZoomTool == ZOOMTOOL_IN && m_bDragging) {
        // The drag ends before the zoom, so repaints from here on draw no frame. m_rcDrag itself
        // stays as it was and is still good for the call below.
        m_bDragging = 0;
        viewport()->releaseMouse();
        RefreshCursor();
        viewport()->update();
        ZoomToLogicalRect(m_rcDrag);
    } else if (m_nZoomTool == ZOOMTOOL_OUT) {
        const QPoint pos = e->position().toPoint();
        const IPoint l = DeviceToLogical({pos.x(), pos.y()});
        // The point is converted before the zoom changes, so it names the spot that was under the
        // pointer.
        ShrinkByFactor(&l, 1.25f);
    }
}
