#pragma once
// The drawing context on a QPainter with the old device-context semantics:
// logical coordinates go through the mapping mode (window and viewport origin
// and extent), pens of width 0 are one pixel wide, text stays upright and is
// placed by its alignment flags, arcs run counter-clockwise in logical space.
#include <QPainter>
#include <QPointF>

#include "platform/draw.h"

class QtCanvas final : public platform::DrawContext {
public:
    explicit QtCanvas(QPainter& painter);

    void SelectPen(const platform::Pen& pen) override;
    void SelectBrush(const platform::Brush& brush) override;
    void SelectFont(const platform::Font& font) override;
    void SetTextColor(platform::Color c) override;
    void SetBkColor(platform::Color c) override;
    void SetBkMode(int mode) override;
    void SetTextAlign(unsigned flags) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(const platform::IPoint* pts, size_t n) override;
    void Rectangle(int l, int t, int r, int b) override;
    void Ellipse(int l, int t, int r, int b) override;
    void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override;
    void TextOut(int x, int y, const std::string& utf8) override;
    void FillSolidRect(int l, int t, int r, int b, platform::Color c) override;
    void SetMapMode(int mode) override;
    void SetWindowOrg(int x, int y) override;
    void SetWindowExt(int cx, int cy) override;
    void SetViewportOrg(int x, int y) override;
    void SetViewportExt(int cx, int cy) override;

    // Logical to device with the current mapping, and back.
    QPointF ToDevice(double x, double y) const;
    QPointF ToLogical(double x, double y) const;
    double ScaleX() const; // device pixels per logical unit, signed
    double ScaleY() const;

    platform::Color BkColor() const { return bkColor_; }

private:
    void ApplyPen();
    QPainter& p_;
    int mapMode_ = platform::MM_TEXT;
    int wox_ = 0, woy_ = 0, wex_ = 1, wey_ = 1;
    int vox_ = 0, voy_ = 0, vex_ = 1, vey_ = 1;
    platform::Pen pen_{};
    platform::Brush brush_{};
    platform::Font font_{};
    platform::Color textColor_ = 0;
    platform::Color bkColor_ = 0xFFFFFF;
    int bkMode_ = platform::BK_OPAQUE;
    unsigned align_ = 0;
    QPointF cur_{0, 0}; // current position, logical
};

QColor ToQColor(platform::Color c);
