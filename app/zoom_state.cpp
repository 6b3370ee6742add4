/*
 * Works out where a drawing of fixed logical size lands in the client area, and how zooming and
 * scrolling change that. SetZoom bounds the factor and derives the device size from it; the scroll
 * steps and the scroll range then follow from that size. The zoom operations therefore keep one
 * order: fix the logical centre under the old mapping, set the zoom, update the scroll sizes, then
 * scroll to the centre. Prepare and the two conversion functions use the same origin and extents,
 * so painting and mouse positions agree.
 */
#include "app/zoom_state.h"

#include <algorithm>
#include <cmath>

using platform::IPoint;

static int ClampInt(double v, int lo, int hi)
{
    // NaN passes through std::clamp unchanged, and converting it to int is undefined.
    if (!(v == v)) return lo; // NaN
    return int(std::clamp(v, double(lo), double(hi)));
}

void ZoomState::SetZoomExtents(int cx, int cy, ZSize page, ZSize line)
{
    log_ = {std::clamp(cx, 1, kMaxLogical), std::clamp(cy, 1, kMaxLogical)};
    org_ = log_;
    page_ = page;
    line_ = line;
    zoom_ = 1.0f;
    dev_ = org_;
    // A logical side of 100000000 exceeds kMaxDevice (67108864), so the zoom drops to about 0.67
    // instead of staying at 1.
    if (dev_.cx > kMaxDevice || dev_.cy > kMaxDevice) SetZoom(1.0); // brings a huge drawing into range
    UpdateScrollSizes();
}

void ZoomState::SetZoom(double z)
{
    double lim = kMaxZoom;
    lim = std::min(lim, double(kMaxDevice) / org_.cx);
    lim = std::min(lim, double(kMaxDevice) / org_.cy);
    if (!(z == z)) z = 1.0;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    z = std::clamp(z, double(kMinZoom), std::max(double(kMinZoom), lim));
    zoom_ = float(z);
    dev_ = {std::max(1, ClampInt(org_.cx * double(zoom_), 1, kMaxDevice)),
            std::max(1, ClampInt(org_.cy * double(zoom_), 1, kMaxDevice))};
}

void ZoomState::UpdateScrollSizes()
{
    // The logical page and line sizes map at unit extents to the same numbers.
    pageDev_ = {std::abs(page_.cx), std::abs(page_.cy)};
    lineDev_ = {std::abs(line_.cx), std::abs(line_.cy)};
    // Without given sizes a page is a tenth of the zoomed drawing and a line a tenth of a page:
    // 1000 pixels give 100 and 10. Given sizes stay the same at each zoom.
    if (pageDev_.cx == 0) pageDev_.cx = dev_.cx / 10;
    if (pageDev_.cy == 0) pageDev_.cy = dev_.cy / 10;
    if (lineDev_.cx == 0) lineDev_.cx = pageDev_.cx / 10;
    if (lineDev_.cy == 0) lineDev_.cy = pageDev_.cy / 10;
    ClampScroll();
}

ZSize ZoomState::ScrollMax() const
{
    // A drawing that fits the window without scroll bars needs none.
    if (dev_.cx <= full_.cx && dev_.cy <= full_.cy) return {0, 0};
    // Each side is taken by itself, so a drawing that is too wide but low scrolls only sideways.
    return {std::max(0, dev_.cx - client_.cx), std::max(0, dev_.cy - client_.cy)};
}

void ZoomState::ClampScroll()
{
    const ZSize m = ScrollMax();
    scroll_.cx = std::clamp(scroll_.cx, 0, m.cx);
    scroll_.cy = std::clamp(scroll_.cy, 0, m.cy);
}

IPoint ZoomState::ViewportOrg() const
{
    IPoint o{-scroll_.cx, -scroll_.cy};
    // Centres a side that is smaller than the client area: 300 pixels in 500 start at 100. The
    // scroll range of such a side is 0, so no offset is lost.
    if (dev_.cx < client_.cx) o.x = (client_.cx - dev_.cx) / 2;
    if (dev_.cy < client_.cy) o.y = (client_.cy - dev_.cy) / 2;
    return o;
}

void ZoomState::Prepare(platform::DrawContext& dc) const
{
    dc.SetMapMode(platform::MM_ANISOTROPIC);
    dc.SetWindowExt(log_.cx, log_.cy);
    // The window origin is the top of the drawing in logical units. With the negative viewport
    // height, y = log_.cy falls on the viewport origin and y = 0 on dev_.cy pixels below it.
    dc.SetWindowOrg(0, log_.cy);
    dc.SetViewportExt(dev_.cx, -dev_.cy);
    const IPoint o = ViewportOrg();
    dc.SetViewportOrg(o.x, o.y);
}

IPoint ZoomState::LogicalToDevice(double x, double y) const
{
    const IPoint o = ViewportOrg();
    const double dx = x * dev_.cx / log_.cx + o.x;
    const double dy = (y - log_.cy) * -double(dev_.cy) / log_.cy + o.y;
    return {platform::ToDevice(std::round(dx)), platform::ToDevice(std::round(dy))};
}

IPoint ZoomState::DeviceToLogical(double x, double y) const
{
    const IPoint o = ViewportOrg();
    const double lx = (x - o.x) * log_.cx / dev_.cx;
    const double ly = (y - o.y) * log_.cy / -double(dev_.cy) + log_.cy;
    return {platform::ToDevice(std::round(lx)), platform::ToDevice(std::round(ly))};
}

IPoint ZoomState::ClientCentreLogical() const
{
    return DeviceToLogical(client_.cx / 2, client_.cy / 2);
}

ZRect ZoomState::NormalizeRect(ZRect rc)
{
    if (rc.left > rc.right) std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom) std::swap(rc.top, rc.bottom);
    return rc;
}

void ZoomState::ZoomToLogicalRect(ZRect in)
{
    const ZRect rc = NormalizeRect(in);
    const IPoint centre{int((int64_t(rc.left) + rc.right) / 2), int((int64_t(rc.top) + rc.bottom) / 2)};
    const IPoint a = LogicalToDevice(rc.left, rc.top), b = LogicalToDevice(rc.right, rc.bottom);
    if (int64_t(b.x) - a.x < 10) { // only the width tells a click from a drag
        // A click gives a rectangle of no width, so it zooms in by 1.25 about that point.
        ZoomByFactor(&centre, 1.25f);
        return;
    }
    const double w = double(rc.right) - rc.left, h = double(rc.bottom) - rc.top;
    // The result is an absolute zoom, not a change to the present one: a client 799 pixels wide
    // and a rectangle of 200 units give 800 / 200 = 4.
    const double fx = (client_.cx + 1) / w;
    // A flat rectangle has no height to fit; infinity leaves the choice to the width.
    const double fy = h > 0 ? double(float((client_.cy + 1) / h)) : INFINITY;
    SetZoom(std::min(fx, fy));
    UpdateScrollSizes();
    ScrollToLogicalPoint(centre);
}

void ZoomState::ZoomByFactor(const IPoint* pt, float factor)
{
    const IPoint p = pt ? *pt : ClientCentreLogical();
    if (!(factor > 0) || !std::isfinite(factor)) return;
    SetZoom(double(zoom_ * factor));
    // The scroll range must match the new device size before scrolling, or the target would be
    // clamped to the old range.
    UpdateScrollSizes();
    ScrollToLogicalPoint(p);
}

void ZoomState::ShrinkByFactor(const IPoint* pt, float factor)
{
    const IPoint p = pt ? *pt : ClientCentreLogical();
    if (!(factor > 0) || !std::isfinite(factor)) return;
    SetZoom(double(zoom_ / factor));
    UpdateScrollSizes();
    ScrollToLogicalPoint(p);
}

void ZoomState::FitAspect(ZSize logical, ZSize& device)
{
    if (logical.cx <= 0 || logical.cy <= 0 || device.cx <= 0 || device.cy <= 0) return;
    const float r = float(logical.cx) / float(logical.cy);
    const float e = float(device.cx) / float(device.cy);
    // Shrinks the side that has room to spare: logical 200 x 100 in 400 x 400 gives r = 2 over e =
    // 1, so the height becomes 200.
    if (r > e) device.cy = int(float(device.cx) / r);
    else if (r < e) device.cx = int(r * float(device.cy));
}

void ZoomState::FitWholeDrawing()
{
    ZSize d = full_;
    if (d.cx <= 0 || d.cy <= 0) return; // nothing to fit into: keep the zoom
    FitAspect(log_, d);
    const double z = float(d.cx) / float(org_.cx);
    SetZoom(z);
    // Keep the fitted size itself where the bounds allowed the factor.
    if (zoom_ == float(z)) dev_ = {std::max(1, d.cx), std::max(1, d.cy)};
    ClampScroll();
}

void ZoomState::ScrollToLogicalPoint(IPoint pt)
{
    const IPoint d = LogicalToDevice(pt.x, pt.y);
    // Adding the scroll offset turns the client position into one counted from the drawing's left
    // or top edge. On a centred side the sum includes the margin, but the final clamp brings that
    // side to 0 anyway.
    const int64_t px = int64_t(d.x) + scroll_.cx, py = int64_t(d.y) + scroll_.cy;
    // Centre on that device position, as far as the scroll range allows.
    scroll_.cx = ClampInt(double(px - client_.cx / 2), 0, kMaxDevice);
    scroll_.cy = ClampInt(double(py - client_.cy / 2), 0, kMaxDevice);
    ClampScroll();
}
