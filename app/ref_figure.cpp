/*
 * Computes one turn as a list of points, paints it with labels, and shows it in a small window.
 * Figure builds five joined parts in units of the arc radius, with y up. DrawRefFigure fits them
 * into a pixel rectangle and paints the angles first, then the path, then the labels. The window
 * adds a close button and repaints through DrawRefFigure. ShowRefFigureWnd tests a global
 * QPointer, so it opens no second window while one exists.
 */
#include "app/ref_figure.h"

#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <cmath>
#include <vector>

#include "app/popup_msg.h"

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180.0;

// The one open figure; a QPointer forgets it by itself when the window goes,
// however it goes (its close box, its button or its owner's end).
QPointer<CRefFigureWnd> g_pRefFigureWnd;

struct Pt {
    double x, y;
};

// One simple turn in a frame with y up, radius 1: it starts heading north
// and turns counter-clockwise by 30 + 30 + 30 degrees to head west.
struct Figure {
    std::vector<Pt> before, runIn, arc, runOut, after;
    Pt centre{0, 0};
    double thIn = 30 * kDeg, thArc = 30 * kDeg, thOut = 30 * kDeg;

    Figure()
    {
        const double R = 1.0, straight = 1.5;
        Pt p{0, 0};
        double h = 90 * kDeg;
        before = {p, {p.x, p.y + straight}};
        p = before.back();
        // Clothoid run-in: the curvature grows linearly to 1/R over L = 2 R theta.
        const int n = 200;
        // Appends one spiral of n short steps and leaves p and h at its end, so the next part
        // joins without a gap or kink. The curvature is taken at the middle of each step, which is
        // exact for a linear ramp: the heading gains L / (2 R) = theta. For 30 degrees L is about
        // 1.047 and the run-in turns h from 90 to 120 degrees.
        auto clothoid = [&](double theta, bool growing, std::vector<Pt>& out) {
            const double L = 2.0 * R * theta, ds = L / n;
            out.push_back(p);
            for (int i = 0; i < n; ++i) {
                const double s = (i + 0.5) * ds;
                const double k = growing ? s / (R * L) : (L - s) / (R * L);
                const double hm = h + 0.5 * k * ds;
                p = {p.x + ds * std::cos(hm), p.y + ds * std::sin(hm)};
                h += k * ds;
                out.push_back(p);
            }
        };
        clothoid(thIn, true, runIn);
        // The arc about the centre on the left of the path.
        centre = {p.x - R * std::sin(h), p.y + R * std::cos(h)};
        // The direction from the centre is the heading less 90 degrees, 120 - 90 = 30, so the arc
        // spans 30 to 60 degrees.
        const double a0 = std::atan2(p.y - centre.y, p.x - centre.x);
        for (int i = 0; i <= n; ++i) {
            const double a = a0 + thArc * i / n;
            arc.push_back({centre.x + R * std::cos(a), centre.y + R * std::sin(a)});
        }
        p = arc.back();
        h += thArc;
        clothoid(thOut, false, runOut);
        after = {p, {p.x + straight * std::cos(h), p.y + straight * std::sin(h)}};
    }
};

} // namespace

void DrawRefFigure(QPainter& p, const QRect& area)
{
    static const Figure f;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(area, Qt::white);

    // Fit the figure, y up, with room for the labels.
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const auto* part : {&f.before, &f.runIn, &f.arc, &f.runOut, &f.after})
        for (const Pt& q : *part) {
            x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
        }
    x0 = std::min(x0, f.centre.x);
    // The right margin is the widest because labels beside the first straight reach up to 160
    // pixels to its right. At 616 x 439 the box is 356 x 349 and the figure about 3.06 units each
    // way, so the height decides: about 114 pixels per unit.
    const QRectF box = QRectF(area).adjusted(70, 60, -190, -30);
    const double scale = std::min(box.width() / (x1 - x0), box.height() / (y1 - y0));
    const double ox = box.center().x() - scale * (x0 + x1) / 2.0;
    const double oy = box.center().y() + scale * (y0 + y1) / 2.0;
    auto map = [&](Pt q) { return QPointF(ox + scale * q.x, oy - scale * q.y); };
    auto polyline = [&](const std::vector<Pt>& pts, const QColor& colour, double width) {
        QPainterPath path(map(pts.front()));
        for (size_t i = 1; i < pts.size(); ++i) path.lineTo(map(pts[i]));
        p.setPen(QPen(colour, width));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    };

    const QColor black(0, 0, 0), blue(0, 0, 255), green(0, 160, 0), magenta(224, 0, 224), red(255, 0, 0);

    // Radial lines from the centre to where each part begins and ends.
    const QPointF c = map(f.centre);
    const double radial = 1.25 * scale;
    p.setPen(QPen(QColor(110, 110, 110), 1, Qt::DashLine));
    // Each line is perpendicular to the heading at a joint: headings of 90, 120, 150 and 180
    // degrees give 0, 30, 60 and 90. Only the arc lies on a circle about the centre, so the run-in
    // starts below the 0 degree line.
    for (double a : {0.0, f.thIn, f.thIn + f.thArc, f.thIn + f.thArc + f.thOut})
        p.drawLine(c, c + QPointF(radial * std::cos(a), -radial * std::sin(a)));

    // The angle of each part, dimensioned from the centre.
    // An arc of the angle with its text beside it at angle at (radians).
    auto dimension = [&](double from, double sweep, double r, double at, const QColor& colour, const QString& text) {
        const QRectF arcBox(c.x() - r, c.y() - r, 2 * r, 2 * r);
        p.setPen(QPen(colour, 1.5));
        // drawArc takes sixteenths of a degree, counter-clockwise from three o'clock, so the
        // angles need no flip: 30 degrees become about 480.
        p.drawArc(arcBox, int(from / kDeg * 16), int(sweep / kDeg * 16));
        const QPointF t = c + QPointF((r + 6) * std::cos(at), -(r + 6) * std::sin(at));
        const double w = p.fontMetrics().horizontalAdvance(text) + 4;
        // Text to the right of the point in the lower half, centred above it near the top.
        QRectF tb(t.x(), t.y() - 9, w, 18);
        // The labels at 45 and 78 degrees take this branch, since sin 45 is about 0.707; the two
        // at 15 degrees stay beside their point.
        if (std::sin(at) > 0.7) tb.moveCenter(QPointF(t.x() + w / 2 - 6, t.y() - 8));
        p.drawText(tb, Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    QFont small = p.font();
    small.setPixelSize(12);
    p.setFont(small);
    // The part arcs step outwards by a fixed 22 pixels, to about 18, 40 and 62 in the window,
    // which keeps their texts apart. The total arc, at about 75, stays outside them only while
    // scale is above 88.
    const double inner = 0.16 * scale, outer = 0.66 * scale;
    dimension(0.0, f.thIn, inner, f.thIn / 2, blue, U("収束部角"));
    dimension(f.thIn, f.thArc, inner + 22, f.thIn + f.thArc / 2, green, U("単純旋回部角"));
    dimension(f.thIn + f.thArc, f.thOut, inner + 44, f.thIn + f.thArc + f.thOut * 0.6, magenta, U("発散部角"));
    dimension(0.0, f.thIn + f.thArc + f.thOut, outer, 15 * kDeg, black, U("合計旋回角"));
    p.setPen(black);
    p.setBrush(black);
    p.drawEllipse(c, 3, 3);
    p.drawText(QRectF(c.x() - 70, c.y() + 4, 66, 18), Qt::AlignRight | Qt::AlignVCenter, U("旋回中心"));

    // The path, part by part.
    polyline(f.before, black, 3);
    polyline(f.runIn, blue, 3);
    polyline(f.arc, green, 3);
    polyline(f.runOut, magenta, 3);
    polyline(f.after, red, 3);
    p.setBrush(Qt::white);
    // Drawn after the lines so that the white discs cover the joints; each front is also the last
    // point of the part before.
    for (const auto* part : {&f.runIn, &f.arc, &f.runOut, &f.after}) {
        p.setPen(QPen(black, 1));
        p.drawEllipse(map(part->front()), 3.5, 3.5);
    }

    QFont label = p.font();
    label.setPixelSize(14);
    p.setFont(label);
    auto text = [&](Pt q, double dx, double dy, const QColor& colour, const QString& t, int align) {
        const QPointF at = map(q) + QPointF(dx, dy);
        QRectF tb(at.x(), at.y() - 10, 150, 20);
        if (align & Qt::AlignRight) tb.moveRight(at.x());
        p.setPen(colour);
        p.drawText(tb, align | Qt::AlignVCenter, t);
    };
    const Pt midBefore{f.before[0].x, (f.before[0].y + f.before[1].y) / 2};
    text(midBefore, 10, 0, black, U("旋回前の直線"), Qt::AlignLeft);
    text(f.runIn[f.runIn.size() / 2], 10, 0, blue, U("クロソイド収束部"), Qt::AlignLeft);
    text(f.arc[f.arc.size() / 2], 10, -10, green, U("単純旋回部"), Qt::AlignLeft);
    text(f.runOut[f.runOut.size() / 2], 0, -16, magenta, U("クロソイド発散部"), Qt::AlignLeft);
    // One y is enough because the three turns add up to 90 degrees and this straight runs due
    // west; with another sum both coordinates would need averaging.
    const Pt midAfter{(f.after[0].x + f.after[1].x) / 2, f.after[0].y};
    text(midAfter, 0, -16, red, U("旋回後の直線"), Qt::AlignLeft);
    text(f.before[0], 10, 8, black, U("起点（初期座標）"), Qt::AlignLeft);

    // The driving direction at the start, and north.
    const QPointF s = map(f.before[0]);
    p.setPen(QPen(black, 1.5));
    p.drawLine(s + QPointF(-22, -30), s + QPointF(-22, -60));
    p.drawLine(s + QPointF(-22, -60), s + QPointF(-27, -50));
    p.drawLine(s + QPointF(-22, -60), s + QPointF(-17, -50));
    text(f.before[0], -28, -45, black, U("車両方向"), Qt::AlignRight);
    const QPointF north(area.right() - 40, area.top() + 50);
    p.drawLine(north + QPointF(0, 20), north + QPointF(0, -20));
    p.drawLine(north + QPointF(0, -20), north + QPointF(-6, -8));
    p.drawLine(north + QPointF(0, -20), north + QPointF(6, -8));
    p.drawText(QRectF(north.x() - 20, north.y() - 42, 40, 18), Qt::AlignCenter, U("真北"));
    p.restore();
}

CRefFigureWnd::CRefFigureWnd(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(U("参考図"));
    setFixedSize(kRefFigureWidth, kRefFigureHeight);
    move(0, 0);
    const int w = kRefFigureWidth, h = kRefFigureHeight;
    const int bottom = int(0.8 * h);
    const int top = int(bottom - 0.1 * h);
    m_btnClose = new QPushButton(U("閉じる"), this);
    m_btnClose->setProperty("commandId", kRefFigureCloseId);
    m_btnClose->setGeometry(0, top, w / 9, bottom - top);
    m_btnClose->setDefault(true);
    connect(m_btnClose, &QPushButton::clicked, this, [this] { OnCloseButton(); });
}

// The QPointer would clear itself only once the base destructor runs; this makes RefFigureWnd()
// answer null earlier. The comparison spares a pointer that tracks another window.
CRefFigureWnd::~CRefFigureWnd()
{
    if (g_pRefFigureWnd == this) g_pRefFigureWnd = nullptr;
}

// close() hides the window first, so the update can repaint what it covered. Deletion on close is
// queued to the event loop, so this object outlives the handler.
void CRefFigureWnd::OnCloseButton()
{
    close();
    UpdateMainWindowNow();
}

void CRefFigureWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    DrawRefFigure(p, rect());
}

void CRefFigureWnd::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    m_btnClose->setFocus(Qt::OtherFocusReason);
}

void ShowRefFigureWnd(QWidget* owner)
{
    if (g_pRefFigureWnd) return;
    g_pRefFigureWnd = new CRefFigureWnd(owner); // owned by owner (Qt parent)
    g_pRefFigureWnd->show();
}

CRefFigureWnd* RefFigureWnd() { return g_pRefFigureWnd.data(); }
