#pragma once
// The zooming view's mapping as plain arithmetic, so that it can be checked
// without a window: a drawing of a fixed logical size, shown at a zoom factor
// (pixels per logical unit) with Y pointing up, centred while it is smaller
// than the client area and scrolled once it is larger.
#include "platform/draw.h"

struct ZSize { int cx = 0, cy = 0; };
struct ZRect { int left = 0, top = 0, right = 0, bottom = 0; };

enum ZoomTool { ZOOMTOOL_NONE = 0, ZOOMTOOL_IN = 1, ZOOMTOOL_OUT = 2 };

class ZoomState {
public:
    // The zoom never leaves these bounds, and the zoomed drawing never grows
    // beyond kMaxDevice pixels a side, so no operation gives 0, inf or NaN.
    static constexpr float kMinZoom = 1e-4f;
    static constexpr float kMaxZoom = 1000.0f;
    static constexpr int kMaxDevice = 1 << 26;
    static constexpr int kMaxLogical = 100000000;

    // New logical size (non-positive or oversized values are brought into range);
    // page and line sizes in logical units, 0 for the defaults. Zoom back to 1.
    void SetZoomExtents(int cx, int cy, ZSize page = {}, ZSize line = {});

    void SetClient(int w, int h) { client_ = {w < 0 ? 0 : w, h < 0 ? 0 : h}; ClampScroll(); }
    void SetScroll(int x, int y) { scroll_ = {x, y}; ClampScroll(); }
    // The client size the window would have without scroll bars (for the fit).
    void SetFullClient(int w, int h) { full_ = {w < 0 ? 0 : w, h < 0 ? 0 : h}; }

    ZSize Client() const { return client_; }
    ZSize Scroll() const { return scroll_; }
    ZSize TotalLogical() const { return log_; }
    ZSize TotalDevice() const { return dev_; }
    ZSize OrgTotalDevice() const { return org_; }
    ZSize PageDevice() const { return pageDev_; }
    ZSize LineDevice() const { return lineDev_; }
    ZSize ScrollMax() const;
    float Zoom() const { return zoom_; }

    // The mapping the view's device contexts get.
    void Prepare(platform::DrawContext& dc) const;
    platform::IPoint ViewportOrg() const;
    platform::IPoint LogicalToDevice(double x, double y) const;
    platform::IPoint DeviceToLogical(double x, double y) const;
    platform::IPoint ClientCentreLogical() const;

    void ZoomToLogicalRect(ZRect rc);
    void ZoomByFactor(const platform::IPoint* pt, float factor);
    void ShrinkByFactor(const platform::IPoint* pt, float factor);
    void FitWholeDrawing();
    void ScrollToLogicalPoint(platform::IPoint pt);

    static void FitAspect(ZSize logical, ZSize& device);
    static ZRect NormalizeRect(ZRect rc);

private:
    void SetZoom(double z);
    void UpdateScrollSizes();
    void ClampScroll();

    ZSize log_{100, 100}, org_{100, 100}, dev_{100, 100};
    ZSize page_{}, line_{}, pageDev_{10, 10}, lineDev_{1, 1};
    ZSize client_{}, full_{}, scroll_{};
    float zoom_ = 1.0f;
};
