/*
 * Shows a document's case in a zoomable view and answers the zoom commands, the double click and
 * the context menu. The view registers with its document, whose UpdateAllViews calls OnUpdate to
 * take the case's size as the new zoom extents. OnDraw plays the pictures the case has recorded,
 * in layers, and adds the scale bar when the settings ask for it. Colours, tool tips and scale bar
 * settings are read from TheApp.
 */
#include "app/vantrel_view.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "app/case_bridge.h"
#include "app/qt_canvas.h"
#include "app/vantrel_app.h"
#include "app/vantrel_doc.h"

using platform::IPoint;

// One factory for all views, built on first use so that it can be set before any view exists.
static std::function<QMenu*(QWidget*)>& MenuFactory()
{
    static std::function<QMenu*(QWidget*)> f;
    return f;
}

void CVantrelView::SetContextMenuFactory(std::function<QMenu*(QWidget*)> f) { MenuFactory() = std::move(f); }

CVantrelView::CVantrelView(CVantrelDoc* doc, QWidget* parent) : CZoomView(parent), doc_(doc)
{
    if (doc_) doc_->AddView(this);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(true);
}

CVantrelView::~CVantrelView()
{
    // The document must still be alive here, which is why the application closes the views first.
    if (doc_) doc_->RemoveView(this);
}

void CVantrelView::OnInitialUpdate()
{
    OnUpdate();
    // Read here only: a changed setting reaches views opened later.
    if (TheApp().m_iShowViewToolTips) viewport()->setToolTip(QString::fromUtf8(kViewToolTip));
    else viewport()->setToolTip(QString());
}

void CVantrelView::OnUpdate()
{
    // Without a case the extents stay 1 by 1 and not zero.
    int cx = 1, cy = 1;
    if (doc_ && doc_->Manager()) casebridge::LogicalSize(*doc_->Manager(), cx, cy);
    SetZoomExtents(cx, cy);
}

void CVantrelView::OnDraw(QtCanvas& dc, QPainter& painter)
{
    const CVantrelApp& app = TheApp();
    // With 0 nothing is painted here and the viewport keeps its own background.
    if (app.m_nJdnBackColor != 0) {
        // Fill the whole client area, also outside the drawing.
        painter.fillRect(viewport()->rect(), ToQColor(app.m_nJdnBackColor));
    }
    CLocusManeger* m = doc_ ? doc_->Manager() : nullptr;
    if (m) {
        if (const platform::Picture* road = casebridge::RoadPicture(*m)) {
            // Order matters: the background goes over the road and the locus over both. The
            // background needs a road picture to be drawn at all, and its cache is emptied
            // whenever it is absent or hidden.
            road->Play(dc);
            const platform::Picture* back = casebridge::BackPicture(*m);
            if (back && casebridge::IsBackLoaded(*m) && casebridge::IsBackShown(*m)) backCache_.Draw(painter, dc, *back, State());
            else backCache_.Clear();
        } else {
            backCache_.Clear();
        }
        if (const platform::Picture* locus = casebridge::LocusPicture(*m)) {
            locus->Play(dc);
            const int how = app.m_iScaleHow2Show;
            // The bar comes only with a locus picture; under SCALEBAR_TRACE_ONLY a tracing mode
            // must be on as well.
            if (how == SCALEBAR_ALWAYS || (how == SCALEBAR_TRACE_ONLY && app.IsTraceModeOn())) DrawScaleBar(dc);
        }
    }
    emit Painted();
}

void CVantrelView::DrawScaleBar(QtCanvas& dc)
{
    // Needs a document with a case; OnDraw calls it only after testing both.
    CLocusManeger& m = *doc_->Manager();
    const int nSize = LogicalToDevice({0, 1}).y;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    casebridge::LayoutScaleBar(m, x1, y1, x2, y2, nSize);
    const IPoint o = LogicalToDevice({0, 0});
    const IPoint c1 = LogicalToDevice({platform::ToDevice(x1), platform::ToDevice(y1)});
    const IPoint c2 = LogicalToDevice({platform::ToDevice(x2), platform::ToDevice(y2)});
    // Taking away the device origin leaves offsets free of scrolling: with o at (40,30), c1 at
    // (20,25) becomes (-20,-5).
    const IPoint p1{c1.x - o.x, c1.y - o.y}, p2{c2.x - o.x, c2.y - o.y};
    // Placed in device units, so the insets stay the same on screen at any zoom, then converted
    // back for drawing.
    const IPoint anchor = CalcScaleBarPosition(p1, p2);
    casebridge::DrawScaleBar(m, dc, DeviceToLogical(anchor), nSize);
}

IPoint CVantrelView::CalcScaleBarPosition(IPoint p1, IPoint p2) const
{
    const CVantrelApp& app = TheApp();
    // The insets come from the profile as stored: any int must give a point,
    // not an overflow.
    const long long ox = app.m_iScaleOffsetX, oy = app.m_iScaleOffsetY;
    const long long right = State().Client().cx, bottom = State().Client().cy;
    // Widened before the absolute value is taken, since INT_MIN has no positive counterpart in
    // int.
    const long long left1 = std::llabs(p1.x), top2 = std::llabs(p2.y), right2 = std::llabs(p2.x);
    const auto pt = [](long long x, long long y) {
        const auto fit = [](long long v) { return int(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
        return IPoint{fit(x), fit(y)};
    };
    // In a client area of 800 by 600 with both insets 10 and p2.x 150, the bottom right gives
    // 800-10-150 = 640 and 600-10 = 590. On the left, the extent of p1 is added to the inset
    // instead.
    switch (app.m_iScalePosition) {
    case SCALEPOS_TOP_LEFT: return pt(left1 + ox, top2 + oy);
    case SCALEPOS_BOTTOM_LEFT: return pt(left1 + ox, bottom - oy);
    case SCALEPOS_TOP_RIGHT: return pt(right - ox - right2, top2 + oy);
    case SCALEPOS_BOTTOM_RIGHT: return pt(right - ox - right2, bottom - oy);
    // A stored position that is none of the four puts the anchor in the top left corner.
    default: return {0, 0};
    }
}

bool CVantrelView::OnCommand(int id)
{
    switch (id) {
    case ID_ZOOM_IN_TOOL: OnZoomInTool(); return true;
    case ID_ZOOM_OUT_TOOL: OnZoomOutTool(); return true;
    case ID_ZOOM_FIT: OnZoomFit(); return true;
    default: return false;
    }
}

void CVantrelView::OnUpdateCommand(int id, CmdUI& ui) const
{
    switch (id) {
    case ID_ZOOM_IN_TOOL: ui.Enable(true); ui.SetCheck(ZoomToolActive() == ZOOMTOOL_IN); break;
    case ID_ZOOM_OUT_TOOL: ui.Enable(true); ui.SetCheck(ZoomToolActive() == ZOOMTOOL_OUT); break;
    case ID_ZOOM_FIT: ui.Enable(true); break;
    default: break;
    }
}

void CVantrelView::OnZoomInTool()
{
    // Choosing the active tool again puts it down and clears its prompt; choosing it while the
    // other tool is active switches straight over.
    if (ZoomToolActive() == ZOOMTOOL_IN) {
        SetZoomTool(ZOOMTOOL_NONE);
        emit StatusText(QString());
    } else {
        SetZoomTool(ZOOMTOOL_IN);
        emit StatusText(QString::fromUtf8(kZoomInPrompt));
    }
}

void CVantrelView::OnZoomOutTool()
{
    if (ZoomToolActive() == ZOOMTOOL_OUT) {
        SetZoomTool(ZOOMTOOL_NONE);
        emit StatusText(QString());
    } else {
        SetZoomTool(ZOOMTOOL_OUT);
        emit StatusText(QString::fromUtf8(kZoomOutPrompt));
    }
}

void CVantrelView::OnZoomFit() { FitWholeDrawing(); }

// The tool's prompt goes with the tool.
void CVantrelView::OnZoomToolDropped() { emit StatusText(QString()); }

void CVantrelView::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Other buttons do nothing on a double click.
    if (e->button() == Qt::LeftButton) OnZoomFit();
}

QPoint CVantrelView::ContextMenuPoint(const QPoint& globalPos, bool fromKeyboard) const
{
    // A menu key has no useful mouse position, so the menu opens 5 pixels inside the view's top
    // left corner.
    if (fromKeyboard) return viewport()->mapToGlobal(QPoint(5, 5));
    return globalPos;
}

void CVantrelView::contextMenuEvent(QContextMenuEvent* e)
{
    if (!MenuFactory()) return;
    const QPoint at = ContextMenuPoint(e->globalPos(), e->reason() == QContextMenuEvent::Keyboard);
    // The view owns the menu the factory returns and deletes it once exec comes back; a null menu
    // shows nothing.
    std::unique_ptr<QMenu> menu(MenuFactory()(this));
    if (menu) menu->exec(at);
}
