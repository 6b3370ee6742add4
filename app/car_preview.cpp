/*
 * Paints a vehicle preview on a white ground, filling the whole rectangle itself because the
 * opaque-paint attribute tells Qt not to erase it first.
 */
#include "app/car_preview.h"

#include <QPainter>

#include "app/qt_canvas.h"
#include "model/car_size_data.h"

CCarPreviewStatic::CCarPreviewStatic(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CCarPreviewStatic::Redraw() { repaint(); }

void CCarPreviewStatic::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    if (!m_pSizeData) return;
    p.setRenderHint(QPainter::Antialiasing, false);
    QtCanvas canvas(p);
    m_pSizeData->DrawPreview(canvas, width(), height(), m_bTilted);
}
