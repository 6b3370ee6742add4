/*
 * Draws through a QPainter with the device-context model of Windows: mapping mode, window and
 * viewport, selected pen, brush and font, and a current position. Coordinates arrive in logical
 * units and are mapped to device units here. Lines go straight to the painter or, when a grid is
 * set, are cut at the grid lines into pieces that wait in a queue. Queued pieces have no pen of
 * their own, so the code flushes them before the pen changes and before shapes, text or fills are
 * painted, which also keeps the drawing order.
 */
#include "app/qt_canvas.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace platform;

QColor ToQColor(Color c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

QtCanvas::QtCanvas(QPainter& painter) : p_(painter)
{
    p_.setRenderHint(QPainter::Antialiasing, false);
    ApplyPen();
    p_.setBrush(ToQColor(brush_.color));
}

// Draws what is still queued, so the painter must still be active when the canvas goes.
QtCanvas::~QtCanvas() { Flush(); }

void QtCanvas::Flush()
{
    if (pieces_.empty()) return;
    p_.drawLines(pieces_.data(), int(pieces_.size()));
    pieces_.clear();
}

// Device units per logical unit: a window extent of 1000 over a viewport extent of 500 gives 0.5.
// Extents of opposite sign give a negative scale, which flips the axis.
double QtCanvas::ScaleX() const
{
    if (mapMode_ == MM_TEXT || wex_ == 0) return 1.0;
    return double(vex_) / double(wex_);
}
double QtCanvas::ScaleY() const
{
    if (mapMode_ == MM_TEXT || wey_ == 0) return 1.0;
    return double(vey_) / double(wey_);
}

QPointF QtCanvas::ToDevice(double x, double y) const
{
    // With window origin 100, scale 0.5 and viewport origin 10, x = 300 maps to 110.
    return {(x - wox_) * ScaleX() + vox_, (y - woy_) * ScaleY() + voy_};
}

// Device units without the viewport origin, rounded down to 1/64: 10.51 becomes 10.5. Leaving the
// origin out means that moving the viewport does not change where a line is cut. Values that are
// not finite pass through for StrokePieces to reject.
QPointF QtCanvas::FrameOf(double x, double y) const
{
    const auto snap = [](double v) { return std::isfinite(v) ? std::floor(v * 64.0) / 64.0 : v; };
    return {snap((x - wox_) * ScaleX()), snap((y - woy_) * ScaleY())};
}

// The keep rectangle is in the coordinates of FrameOf, before the viewport origin is added. A grid
// of 0 or less returns to direct drawing; the flush puts earlier pieces beneath the lines that
// follow.
void QtCanvas::SetPieceMode(int grid, const QRect& keep)
{
    Flush();
    grid_ = grid > 0 ? grid : 0;
    keep_ = keep;
}

void QtCanvas::Stroke(QPointF a, QPointF b)
{
    if (grid_ == 0) {
        p_.drawLine(ToDevice(a.x(), a.y()), ToDevice(b.x(), b.y()));
        return;
    }
    StrokePieces(FrameOf(a.x(), a.y()), FrameOf(b.x(), b.y()));
}

void QtCanvas::StrokePieces(QPointF a, QPointF b)
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) return;
    // QRect::right() is inclusive, hence the + 1 below. With g = 64 and a keep rectangle covering
    // x from 0 to 255, kx0 is 0 and kx1 is 256 / 64 - 1 = 3.
    const double g = grid_;
    // Cells kept, and the grid lines that bound them.
    const double kx0 = std::floor(keep_.left() / g), kx1 = std::floor((keep_.right() + 1) / g) - 1;
    const double ky0 = std::floor(keep_.top() / g), ky1 = std::floor((keep_.bottom() + 1) / g) - 1;
    const QPointF vo(vox_, voy_);
    // A point on a grid line belongs to the cell on its right or below it.
    const auto kept = [&](QPointF p) {
        const double cx = std::floor(p.x() / g), cy = std::floor(p.y() / g);
        return cx >= kx0 && cx <= kx1 && cy >= ky0 && cy <= ky1;
    };
    // The loop at the end skips empty pieces, so a line without length must be queued here to show
    // as a dot.
    if (a == b) {
        if (kept(a)) pieces_.emplace_back(a + vo, b + vo);
        return;
    }
    // The whole line's box misses the kept cells: nothing to draw.
    if (std::max(a.x(), b.x()) < kx0 * g || std::min(a.x(), b.x()) >= (kx1 + 1) * g ||
        std::max(a.y(), b.y()) < ky0 * g || std::min(a.y(), b.y()) >= (ky1 + 1) * g)
        return;
    // Cut points: where the line crosses a grid line that bounds a kept cell,
    // taken from the whole line (never from a clipped part of it).
    struct Cut { double t; QPointF p; };
    // Kept between calls so that its storage is reused.
    thread_local std::vector<Cut> cuts;
    cuts.clear();
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const auto snap = [](double v) { return std::floor(v * 64.0) / 64.0; };
    const auto add = [&](double t, QPointF p) {
        // The end points are left out, as the final loop supplies them itself.
        if (t > 0 && t < 1) cuts.push_back({t, p});
    };
    // Only grid lines that bound kept cells cut: as many as the kept box has cells across.
    for (int axis = 0; axis < 2; ++axis) {
        const double from = axis == 0 ? a.x() : a.y(), d = axis == 0 ? dx : dy;
        // A line parallel to these grid lines crosses none of them, and t would divide by zero.
        if (d == 0) continue;
        // For x from 10 to 200 with g = 64, k runs from ceil(0.16) = 1 to floor(3.13) = 3, which
        // cuts at 64, 128 and 192, before the limit to the kept cells.
        const double lo = std::max(std::ceil(std::min(from, from + d) / g), axis == 0 ? kx0 : ky0);
        const double hi = std::min(std::floor(std::max(from, from + d) / g), (axis == 0 ? kx1 : ky1) + 1);
        for (double k = lo; k <= hi; ++k) {
            const double t = (k * g - from) / d;
            // The coordinate on the grid line is taken exactly as k * g; only the other one is
            // computed and snapped.
            if (axis == 0) add(t, QPointF(k * g, snap(a.y() + t * dy)));
            else add(t, QPointF(snap(a.x() + t * dx), k * g));
        }
    }
    // The two axes were gathered one after the other, so their cuts have to be merged into order
    // along the line.
    std::sort(cuts.begin(), cuts.end(), [](const Cut& l, const Cut& r) { return l.t < r.t; });
    QPointF from = a;
    const size_t n = cuts.size();
    for (size_t i = 0; i <= n; ++i) {
        const QPointF to = i < n ? cuts[i].p : b;
        // The ends lie on borders shared by two cells, so the middle tells which cell a piece is
        // in. A line through a grid corner gets the same point from both axes, and the empty piece
        // between them is skipped.
        if (to != from && kept(QPointF((from.x() + to.x()) / 2, (from.y() + to.y()) / 2)))
            pieces_.emplace_back(from + vo, to + vo);
        from = to;
    }
    // Keeps the queue from growing without limit during a long drawing.
    if (pieces_.size() >= 4096) Flush();
}

QPointF QtCanvas::ToLogical(double x, double y) const
{
    const double sx = ScaleX(), sy = ScaleY();
    // Inverse of ToDevice, left unrounded; a scale of 0 is replaced by 1 to avoid the division.
    return {(x - vox_) / (sx == 0 ? 1 : sx) + wox_, (y - voy_) / (sy == 0 ? 1 : sy) + woy_};
}

void QtCanvas::ApplyPen()
{
    // Queued pieces belong to the old pen. The extent and map mode setters come here too, because
    // the pen width follows ScaleX.
    Flush();
    if (pen_.style == PS_NULL) {
        p_.setPen(Qt::NoPen);
        return;
    }
    QPen q(ToQColor(pen_.color));
    const double w = std::abs(pen_.width * ScaleX());
    // Width 0 is one pixel at any zoom; styled pens are only styled while thin.
    q.setCosmetic(pen_.width == 0);
    // A pen of width 3 at scale 0.1 would be 0.3 pixels wide and is raised to 1.
    q.setWidthF(pen_.width == 0 ? 0.0 : std::max(1.0, w));
    Qt::PenStyle st = Qt::SolidLine;
    // A dashed pen of width 4 keeps its dashes at scale 0.25, where it is 1 pixel wide, and turns
    // solid at 0.5.
    if (pen_.width == 0 || w <= 1.0) {
        switch (pen_.style) {
        case PS_DASH: st = Qt::DashLine; break;
        case PS_DOT: st = Qt::DotLine; break;
        case PS_DASHDOT: st = Qt::DashDotLine; break;
        case PS_DASHDOTDOT: st = Qt::DashDotDotLine; break;
        default: break;
        }
    }
    q.setStyle(st);
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    p_.setPen(q);
}

void QtCanvas::SelectPen(const Pen& pen)
{
    pen_ = pen;
    ApplyPen();
}

void QtCanvas::SelectBrush(const Brush& brush)
{
    Flush();
    brush_ = brush;
    if (brush.hollow) p_.setBrush(Qt::NoBrush);
    else p_.setBrush(ToQColor(brush.color));
}

// The text settings are only recorded here and read by TextOut, so the painter is not touched and
// nothing needs flushing.
void QtCanvas::SelectFont(const Font& font) { font_ = font; }
void QtCanvas::SetTextColor(Color c) { textColor_ = c; }
void QtCanvas::SetBkColor(Color c) { bkColor_ = c; }
void QtCanvas::SetBkMode(int mode) { bkMode_ = mode; }
void QtCanvas::SetTextAlign(unsigned flags) { align_ = flags; }

// The position is kept in logical units, so a mapping change before LineTo moves both ends of the
// line.
void QtCanvas::MoveTo(int x, int y) { cur_ = QPointF(x, y); }

void QtCanvas::LineTo(int x, int y)
{
    Stroke(cur_, QPointF(x, y));
    cur_ = QPointF(x, y);
}

void QtCanvas::Polyline(const IPoint* pts, size_t n)
{
    if (!pts || n < 2) return;
    if (grid_ != 0) {
        for (size_t i = 1; i < n; ++i) Stroke(QPointF(pts[i - 1].x, pts[i - 1].y), QPointF(pts[i].x, pts[i].y));
        return;
    }
    // Drawn as one polyline, so that joins and dashes carry on across the points.
    QPolygonF poly;
    poly.reserve(qsizetype(n));
    for (size_t i = 0; i < n; ++i) poly << ToDevice(pts[i].x, pts[i].y);
    p_.drawPolyline(poly);
}

static QRectF DeviceBox(const QtCanvas& c, int l, int t, int r, int b)
{
    // A flipped axis swaps the mapped corners; normalizing restores a positive width and height.
    return QRectF(c.ToDevice(l, t), c.ToDevice(r, b)).normalized();
}

void QtCanvas::Rectangle(int l, int t, int r, int b) { Flush(); p_.drawRect(DeviceBox(*this, l, t, r, b)); }
void QtCanvas::Ellipse(int l, int t, int r, int b) { Flush(); p_.drawEllipse(DeviceBox(*this, l, t, r, b)); }

void QtCanvas::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    // Walk the ellipse in logical space, counter-clockwise from the start
    // radial to the end radial, and map every point: this stays right under
    // any anisotropic mapping, with or without a flipped axis.
    const double cx = (double(l) + r) / 2, cy = (double(t) + b) / 2;
    const double rx = std::abs(double(r) - l) / 2, ry = std::abs(double(b) - t) / 2;
    if (rx <= 0 || ry <= 0) return;
    // Dividing by the radii turns the ellipse into a unit circle, so the angle fits the cos and
    // sin used for the points below.
    double a0 = std::atan2((ys - cy) / ry, (xs - cx) / rx);
    double a1 = std::atan2((ye - cy) / ry, (xe - cx) / rx);
    const double twoPi = 2 * std::numbers::pi;
    // From a start of pi/2 to an end of 0 the difference is -pi/2, which the loop turns into
    // 3pi/2.
    double sweep = a1 - a0;
    while (sweep <= 0) sweep += twoPi; // equal radials: the whole ellipse
    const double devR = std::max(std::abs(rx * ScaleX()), std::abs(ry * ScaleY()));
    // About one step for every 2 device pixels of arc: a full circle of radius 100 gets 314 steps.
    int steps = int(std::clamp(devR * sweep / 2.0, 8.0, 2000.0));
    if (grid_ != 0) {
        QPointF prev(cx + rx * std::cos(a0), cy + ry * std::sin(a0));
        for (int i = 1; i <= steps; ++i) {
            const double a = a0 + sweep * i / steps;
            const QPointF next(cx + rx * std::cos(a), cy + ry * std::sin(a));
            Stroke(prev, next);
            prev = next;
        }
        return;
    }
    QPolygonF poly;
    poly.reserve(steps + 1);
    for (int i = 0; i <= steps; ++i) {
        const double a = a0 + sweep * i / steps;
        poly << ToDevice(cx + rx * std::cos(a), cy + ry * std::sin(a));
    }
    p_.drawPolyline(poly);
}

void QtCanvas::TextOut(int x, int y, const std::string& utf8)
{
    Flush();
    if (utf8.empty()) return;
    const double devH = std::abs(font_.height * ScaleY());
    if (!std::isfinite(devH) || devH < 1.0 || devH > 4000.0) return; // too small or absurd to show
    QFont f;
    if (!font_.face.empty()) f.setFamily(QString::fromStdString(font_.face));
    // With no face given, the default family stays in front and the two named ones serve as
    // fallbacks.
    f.setFamilies({f.family(), QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")});
    f.setPixelSize(std::max(1, int(std::lround(devH))));
    f.setWeight(font_.weight >= 600 ? QFont::Bold : QFont::Normal);
    f.setItalic(font_.italic);
    if (font_.height > 0) {
        // A positive height is the cell height: shrink the em to fit it.
        QFontMetricsF m(f);
        // If 20 pixels were asked for and the font measures 25, the size becomes 20 * 20 / 25 =
        // 16.
        if (m.height() > 0) f.setPixelSize(std::max(1, int(std::lround(devH * devH / m.height()))));
    }
    const QString s = QString::fromStdString(utf8);
    QFontMetricsF m(f);
    const double w = m.horizontalAdvance(s);
    double dx = 0;
    // In the Windows values TA_CENTER (6) contains the TA_RIGHT bit (2), so the whole mask is
    // compared, and first. TA_BASELINE (24) and TA_BOTTOM (8) are related in the same way.
    if ((align_ & TA_CENTER) == TA_CENTER) dx = -w / 2;
    else if (align_ & TA_RIGHT) dx = -w;
    // drawText places the baseline, so dy is the distance from the given point down to it.
    double dy = m.ascent(); // top
    if ((align_ & TA_BASELINE) == TA_BASELINE) dy = 0;
    else if (align_ & TA_BOTTOM) dy = -m.descent();

    // Save and restore keep the text's transform, font and pen away from later drawing, so the
    // painter's pen still matches pen_.
    p_.save();
    // The origin moves to the reference point, so the rotation turns the text around it.
    // Escapement is in tenths of a degree, and the minus sign is there because Qt rotates
    // clockwise.
    p_.translate(ToDevice(x, y));
    // Escapement is counter-clockwise as seen on screen.
    p_.rotate(-font_.escapement / 10.0);
    p_.setFont(f);
    if (bkMode_ == BK_OPAQUE)
        p_.fillRect(QRectF(dx, dy - m.ascent(), w, m.height()), ToQColor(bkColor_));
    p_.setPen(ToQColor(textColor_));
    p_.drawText(QPointF(dx, dy), s);
    p_.restore();
}

// The colour stays set as the background for later opaque text.
void QtCanvas::FillSolidRect(int l, int t, int r, int b, Color c)
{
    Flush();
    bkColor_ = c; // as the old call, which fills through the background colour
    p_.fillRect(DeviceBox(*this, l, t, r, b), ToQColor(c));
}

// One scale for both axes: the axis that would be the larger shrinks its
// viewport extent (rounded, never to 0), as the old device context did.
static void FixIsotropic(int wex, int wey, int& vex, int& vey)
{
    if (wex == 0 || wey == 0) return;
    const double xdim = std::abs(double(vex) / wex);
    const double ydim = std::abs(double(vey) / wey);
    if (xdim == ydim || xdim == 0.0 || ydim == 0.0) return;
    // With both window extents 1000 and a viewport of 800 by 600, the scales are 0.8 and 0.6, so
    // vex becomes 800 * 0.6 / 0.8 = 600.
    if (xdim > ydim) {
        const int keep = vex >= 0 ? 1 : -1;
        vex = int(std::floor(vex * ydim / xdim + 0.5));
        if (vex == 0) vex = keep;
    } else {
        const int keep = vey >= 0 ? 1 : -1;
        vey = int(std::floor(vey * xdim / ydim + 0.5));
        if (vey == 0) vey = keep;
    }
}

void QtCanvas::SetMapMode(int mode)
{
    mapMode_ = mode;
    // The extents are reset but the origins stay, so MM_TEXT can still be shifted.
    if (mode == MM_TEXT) { wex_ = wey_ = vex_ = vey_ = 1; }
    ApplyPen();
}
// Origins do not affect the pen width, and queued pieces are already in device units, so nothing
// is flushed or reapplied.
void QtCanvas::SetWindowOrg(int x, int y) { wox_ = x; woy_ = y; }
// Ignored in MM_TEXT, and a zero keeps the old extent. In isotropic mode the stored viewport
// itself shrinks, so order matters: starting from extents of 1, window 1000 by 500 and then
// viewport 800 by 600 ends at 800 by 400, while the reverse order ends at 600 by 300.
void QtCanvas::SetWindowExt(int cx, int cy)
{
    if (mapMode_ == MM_TEXT) return;
    if (cx != 0) wex_ = cx;
    if (cy != 0) wey_ = cy;
    if (mapMode_ == MM_ISOTROPIC) FixIsotropic(wex_, wey_, vex_, vey_);
    ApplyPen();
}
void QtCanvas::SetViewportOrg(int x, int y) { vox_ = x; voy_ = y; }
void QtCanvas::SetViewportExt(int cx, int cy)
{
    if (mapMode_ == MM_TEXT) return;
    if (cx != 0) vex_ = cx;
    if (cy != 0) vey_ = cy;
    // Starts from the extents just given, so earlier shrinking is forgotten on each axis that was
    // passed a nonzero value.
    if (mapMode_ == MM_ISOTROPIC) FixIsotropic(wex_, wey_, vex_, vey_);
    ApplyPen();
}
