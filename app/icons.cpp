/*
 * Paints the command images and the program icon with QPainter calls, so no image files are
 * loaded. CommandIcon renders each command on a 16 x 16 grid at two pixel densities through Draw,
 * which picks the strokes by command id and shares the Magnifier, Page and Eye shapes. ProgramIcon
 * uses its own 64 x 64 grid, scaled to four sizes. Each image starts from a transparent pixmap and
 * a fresh painter, so pens and brushes never carry over from one icon to the next.
 */
#include "app/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "app/command_ids.h"

namespace {

// The lens is centred on (6, 6), and the bar crosses that centre. Zooming out shows only this bar;
// plus adds the upright stroke.
void Magnifier(QPainter& p, bool plus)
{
    p.setPen(QPen(QColor(30, 30, 30), 1.5));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(QColor(90, 60, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
    p.setPen(QPen(Qt::black, 1.5));
    p.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    if (plus) p.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
}

// Corners lie on half units so that a pen one unit wide covers whole pixels at normal density
// instead of blurring over two. The pen and white brush stay set afterwards, so callers choose
// their own before drawing on the page.
void Page(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(Qt::white);
    QPainterPath path;
    path.moveTo(2.5, 0.5);
    path.lineTo(10.5, 0.5);
    path.lineTo(13.5, 3.5);
    path.lineTo(13.5, 15.5);
    path.lineTo(2.5, 15.5);
    path.closeSubpath();
    p.drawPath(path);
}

// The lids are two quadratic curves sharing their end points. A curve reaches only halfway to its
// control point, so controls at y 1 and 15 give an eye from 4.5 to 11.5.
void Eye(QPainter& p)
{
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    QPainterPath e;
    e.moveTo(1, 8);
    e.quadTo(8, 1, 15, 8);
    e.quadTo(8, 15, 1, 8);
    p.drawPath(e);
    p.setBrush(QColor(40, 90, 200));
    p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
}

void Draw(QPainter& p, int id)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (id) {
    case ID_FILE_NEW:
        Page(p);
        p.setPen(QPen(QColor(230, 180, 0), 1.5));
        p.drawLine(QPointF(11, 9), QPointF(11, 15));
        p.drawLine(QPointF(8, 12), QPointF(14, 12));
        break;
    case ID_FILE_OPEN:
        p.setPen(QPen(QColor(120, 90, 0), 1));
        p.setBrush(QColor(250, 210, 90));
        p.drawRect(QRectF(0.5, 4.5, 13, 10));
        p.setBrush(QColor(255, 235, 150));
        // The front flap is drawn after the back of the folder and covers its lower part.
        p.drawPolygon(QPolygonF({QPointF(2.5, 7.5), QPointF(15.5, 7.5), QPointF(13.5, 14.5), QPointF(0.5, 14.5)}));
        break;
    case ID_FILE_SAVE:
        p.setPen(QPen(QColor(20, 20, 80), 1));
        p.setBrush(QColor(60, 80, 170));
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 1.5, 8, 5));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4, 9.5, 8, 5));
        break;
    case ID_ZOOM_FIT:
        p.setPen(QPen(QColor(0, 100, 0), 1.2));
        p.setBrush(QColor(210, 250, 210));
        p.drawRect(QRectF(3.5, 3.5, 9, 9));
        p.setPen(QPen(Qt::black, 1.2));
        // The two bits of k choose the corner: k = 0 is (1, 1) with strokes running right and
        // down, k = 3 is (15, 15) with strokes running left and up. Each stroke is 3 long and
        // points inwards.
        for (int k = 0; k < 4; ++k) {
            const double sx = (k & 1) ? 15 : 1, sy = (k & 2) ? 15 : 1;
            const double dx = (k & 1) ? -3 : 3, dy = (k & 2) ? -3 : 3;
            p.drawLine(QPointF(sx, sy), QPointF(sx + dx, sy));
            p.drawLine(QPointF(sx, sy), QPointF(sx, sy + dy));
        }
        break;
    case ID_ZOOM_IN_TOOL: Magnifier(p, true); break;
    case ID_ZOOM_OUT_TOOL: Magnifier(p, false); break;
    case ID_SIMPLE_TURN: {
        p.setPen(QPen(QColor(200, 0, 0), 2));
        QPainterPath c;
        c.moveTo(3, 15);
        c.lineTo(3, 9);
        c.quadTo(3, 3, 9, 3);
        c.lineTo(13, 3);
        // The brush is still unset here, so the open path is only stroked. Setting the red brush
        // earlier would fill the area inside the bend.
        p.drawPath(c);
        p.setBrush(QColor(200, 0, 0));
        // Without a pen the arrowhead keeps its exact corners; an outline would push it further
        // over the edge of the image.
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(11, 0), QPointF(16, 3), QPointF(11, 6)}));
        break;
    }
    case ID_CONTINUOUS_TURN: {
        p.setPen(QPen(QColor(0, 0, 200), 2));
        QPainterPath c;
        c.moveTo(2, 15);
        c.cubicTo(2, 8, 13, 9, 13, 3);
        p.drawPath(c);
        // As with the simple turn, the fill is set only after the curve has been stroked.
        p.setBrush(QColor(0, 0, 200));
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(10, 4), QPointF(13, 0), QPointF(16, 4)}));
        break;
    }
    case ID_BACK_LOAD:
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(230, 240, 255));
        p.drawRect(QRectF(0.5, 2.5, 15, 11));
        p.setPen(QPen(QColor(0, 130, 0), 1.2));
        p.drawPolyline(QPolygonF({QPointF(1, 12), QPointF(6, 6), QPointF(9, 9), QPointF(12, 5), QPointF(15, 10)}));
        break;
    case ID_DXF_OUTPUT: {
        Page(p);
        QFont f;
        // A pixel size is measured in grid units, so the letters grow with the drawing on the
        // denser pixmap and do not depend on the screen's DPI.
        f.setPixelSize(6);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(160, 0, 0));
        p.drawText(QRectF(2, 5, 12, 8), Qt::AlignCenter, QStringLiteral("DXF"));
        break;
    }
    case ID_SHOW_RESULTS:
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        // Gives three lines, at y 5, 8 and 11.
        for (int y = 5; y <= 12; y += 3) p.drawLine(QPointF(3, y), QPointF(13, y));
        p.drawLine(QPointF(6, 2), QPointF(6, 14));
        break;
    case ID_TRACE_MODE:
    case ID_REVERSE_TRACE_MODE: {
        // Both modes share one drawing and differ only in colour. Alpha 160 lets the corner of the
        // white square show through the overlapping one.
        const QColor a = id == ID_TRACE_MODE ? QColor(0, 120, 220, 160) : QColor(220, 120, 0, 160);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(QColor(255, 255, 255));
        p.drawRect(QRectF(0.5, 0.5, 9, 9));
        p.setBrush(a);
        p.drawRect(QRectF(5.5, 5.5, 10, 10));
        break;
    }
    case ID_APP_ABOUT: {
        p.setPen(QPen(QColor(0, 60, 160), 1));
        p.setBrush(QColor(220, 235, 255));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        QFont f;
        f.setPixelSize(12);
        f.setBold(true);
        p.setFont(f);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case ID_BACK_SHOW: Eye(p); break;
    case ID_BACK_HIDE:
        Eye(p);
        p.setPen(QPen(QColor(200, 0, 0), 1.8));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
        break;
    case ID_BACK_CLEAR:
        p.setPen(QPen(QColor(200, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3, 3), QPointF(13, 13));
        p.drawLine(QPointF(13, 3), QPointF(3, 13));
        break;
    // An unknown id draws nothing: CommandIcon then returns an icon of fully transparent images,
    // not a null one.
    default: break;
    }
}

} // namespace

QIcon CommandIcon(int id)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        QPixmap pm(16 * scale, 16 * scale);
        // With the ratio set, the painter still works in 16 x 16 units while the second pixmap
        // holds 32 x 32 pixels, so Draw needs no knowledge of the scale.
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        Draw(p, id);
        // Painting must be finished before the pixmap is handed to the icon.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Maps the 64-unit grid to the pixmap: at size 16 the factor is 0.25, so the 6-unit grey
        // stroke becomes 1.5 pixels.
        p.scale(size / 64.0, size / 64.0);
        p.setPen(QPen(QColor(40, 40, 40), 2));
        p.setBrush(QColor(250, 250, 240));
        p.drawRoundedRect(QRectF(3, 3, 58, 58), 8, 8);
        // Clears the background's brush, otherwise the three open paths below would be filled as
        // well as stroked.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(120, 120, 120), 6));
        QPainterPath road;
        road.moveTo(14, 60);
        road.lineTo(14, 34);
        road.quadTo(14, 14, 34, 14);
        road.lineTo(60, 14);
        p.drawPath(road);
        p.setPen(QPen(QColor(210, 30, 30), 3));
        QPainterPath a;
        a.moveTo(24, 60);
        a.lineTo(24, 38);
        a.quadTo(24, 24, 38, 24);
        a.lineTo(60, 24);
        p.drawPath(a);
        p.setPen(QPen(QColor(30, 80, 210), 3));
        QPainterPath b;
        b.moveTo(6, 60);
        b.lineTo(6, 32);
        b.quadTo(6, 6, 32, 6);
        b.lineTo(60, 6);
        p.drawPath(b);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}
