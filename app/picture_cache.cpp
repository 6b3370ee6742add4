#include "app/picture_cache.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/qt_canvas.h"

using platform::Picture;


void PictureCache::SetEnabled(bool on)
{
    enabled_ = on;
    if (!on)
        Clear();
}

void PictureCache::Clear()
{
    image_ = QImage();
    area_ = QRect();
    valid_ = QRect();
    serial_ = 0;
    records_ = 0;
    dpr_ = 0;
}

void PictureCache::Summarise(const Picture& pic)
{
    Summary s;
    s.serial = pic.Serial();
    s.records = pic.Records().size();
    s.cacheable = true;
    bool curKnown = false;
    for (const Picture::Record& r : pic.Records()) {
        const int* a = r.a;
        switch (r.op) {
        case Picture::Op::Pen:
            s.pen = pic.Pens()[r.index];
            s.hasPen = true;
            // Only solid hairlines are plain pixels drawn cell by cell; wide
            // pens go through the path stroker, and dashes would start again
            // in every cell.
            if (s.pen.width != 0 || (s.pen.style != platform::PS_SOLID && s.pen.style != platform::PS_NULL))
                s.cacheable = false;
            break;
        case Picture::Op::Brush: s.brush = pic.Brushes()[r.index]; s.hasBrush = true; break;
        case Picture::Op::Font: s.font = pic.Fonts()[r.index]; s.hasFont = true; break;
        case Picture::Op::TextColor: s.textColor = r.index; s.hasTextColor = true; break;
        case Picture::Op::BkColor: s.bkColor = r.index; s.hasBkColor = true; break;
        case Picture::Op::BkMode: s.bkMode = a[0]; s.hasBkMode = true; break;
        case Picture::Op::TextAlign: s.align = r.index; s.hasAlign = true; break;
        case Picture::Op::MoveTo:
            s.cur = {a[0], a[1]};
            curKnown = s.hasMove = true;
            break;
        case Picture::Op::LineTo:
            // A line from where the context was, or in its pen, depends on what was played before.
            if (!curKnown || !s.hasPen)
                s.cacheable = false;
            s.empty = false;
            s.cur = {a[0], a[1]};
            s.hasMove = true;
            break;
        case Picture::Op::Polyline:
            if (!s.hasPen)
                s.cacheable = false;
            s.empty = false;
            break;
        case Picture::Op::Arc:
            if (!s.hasPen)
                s.cacheable = false;
            s.empty = false;
            break;
        default:
            // Text and fills are blended, mapping changes move everything after them.
            s.cacheable = false;
            break;
        }
    }
    summary_ = s;
}

void PictureCache::ApplyEndState(QtCanvas& dc) const
{
    const Summary& s = summary_;
    if (s.hasPen) dc.SelectPen(s.pen);
    if (s.hasBrush) dc.SelectBrush(s.brush);
    if (s.hasFont) dc.SelectFont(s.font);
    if (s.hasTextColor) dc.SetTextColor(s.textColor);
    if (s.hasBkColor) dc.SetBkColor(s.bkColor);
    if (s.hasBkMode) dc.SetBkMode(s.bkMode);
    if (s.hasAlign) dc.SetTextAlign(s.align);
    if (s.hasMove) dc.MoveTo(s.cur.x, s.cur.y);
}

bool PictureCache::Render(const Picture& pic, const ZoomState& zoom, const QRect& wanted, int dpr, QPainter& painter)
{
    // Whole cells around what is wanted, and one more ring of cells whose
    // pieces can reach a pixel into it.
    const auto down = [](int v) { return static_cast<int>(std::floor(double(v) / kGrid)) * kGrid; };
    const int left = down(wanted.left()), top = down(wanted.top());
    const int right = down(wanted.right()) + kGrid, bottom = down(wanted.bottom()) + kGrid;
    const QRect valid(QPoint(left, top), QPoint(right - 1, bottom - 1));
    const QRect area = valid.adjusted(-kGrid, -kGrid, kGrid, kGrid);
    const std::int64_t w = std::int64_t{area.width()} * dpr, h = std::int64_t{area.height()} * dpr;
    if (w <= 0 || h <= 0 || w * h * 4 > kMaxBytes)
        return false;
    QImage img(static_cast<int>(w), static_cast<int>(h), QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return false;
    img.fill(Qt::transparent);
    {
        QPainter ip(&img);
        ip.setRenderHints(painter.renderHints());
        ip.setWorldTransform(QTransform::fromScale(dpr, dpr));
        QtCanvas c(ip);
        zoom.Prepare(c);
        // The image's corner is the area's corner: whole pixels from the view's origin.
        c.SetViewportOrg(-area.x(), -area.y());
        c.SetPieceMode(kGrid, area);
        pic.Play(c);
    }
    image_ = std::move(img);
    area_ = area;
    valid_ = valid;
    serial_ = pic.Serial();
    records_ = pic.Records().size();
    logical_ = zoom.TotalLogical();
    device_ = zoom.TotalDevice();
    client_ = zoom.Client();
    dpr_ = dpr;
    ++renders_;
    return true;
}

void PictureCache::Draw(QPainter& painter, QtCanvas& dc, const Picture& pic, const ZoomState& zoom)
{
    if (summary_.serial != pic.Serial() || summary_.records != pic.Records().size())
        Summarise(pic);
    if (!summary_.cacheable) {
        Clear();
        pic.Play(dc);
        return;
    }
    if (summary_.empty) {
        ApplyEndState(dc);
        return;
    }
    // Only a painter whose device pixels are whole multiples of its own,
    // at a whole-pixel offset, can take the image back pixel for pixel.
    const QTransform dt = painter.deviceTransform();
    const double scale = dt.m11();
    const bool plain = painter.worldTransform().isIdentity() && dt.type() <= QTransform::TxScale &&
                       scale == dt.m22() && scale >= 1 && scale <= 8 && scale == std::floor(scale) &&
                       dt.dx() == std::floor(dt.dx()) && dt.dy() == std::floor(dt.dy());
    const ZSize client = zoom.Client();
    if (!plain || client.cx <= 0 || client.cy <= 0) {
        Clear();
        pic.Play(dc);
        return;
    }
    const int dpr = static_cast<int>(scale);
    const platform::IPoint o = zoom.ViewportOrg();
    const QRect visible(-o.x, -o.y, client.cx, client.cy);

    const bool same = enabled_ && !image_.isNull() && serial_ == pic.Serial() && records_ == pic.Records().size() &&
                      logical_.cx == zoom.TotalLogical().cx && logical_.cy == zoom.TotalLogical().cy &&
                      device_.cx == zoom.TotalDevice().cx && device_.cy == zoom.TotalDevice().cy &&
                      client_.cx == client.cx && client_.cy == client.cy && dpr_ == dpr;
    if (!same || !valid_.contains(visible)) {
        // Off, the visible area alone is rendered the same way and not kept.
        const int mx = enabled_ ? client.cx / kMarginDivisor : 0, my = enabled_ ? client.cy / kMarginDivisor : 0;
        if (!Render(pic, zoom, visible.adjusted(-mx, -my, mx, my), dpr, painter)) {
            Clear();
            pic.Play(dc);
            return;
        }
    }
    painter.save();
    // With the world scaled by 1 / dpr the image's pixels are the device's pixels.
    painter.setWorldTransform(QTransform::fromScale(1.0 / dpr, 1.0 / dpr));
    const QRect source((visible.x() - area_.x()) * dpr, (visible.y() - area_.y()) * dpr, client.cx * dpr,
                       client.cy * dpr);
    painter.drawImage(QPoint(0, 0), image_, source);
    painter.restore();
    ApplyEndState(dc);
    if (!enabled_)
        Clear();
}
