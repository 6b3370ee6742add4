#pragma once
// The drawing context on a QPainter with the old device-context semantics:
// logical coordinates go through the mapping mode (window and viewport origin
// and extent), pens of width 0 are one pixel wide, text stays upright and is
// placed by its alignment flags, arcs run counter-clockwise in logical space.
#include <QLineF>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <vector>

#include "platform/draw.h"

class QtCanvas final : public platform::DrawContext {
public:
    explicit QtCanvas(QPainter& painter);
    ~QtCanvas() override;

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

    // Piece mode, for pictures kept as pixels (PictureCache). Qt's raster
    // engine rasterises a hairline that it has to clip from the clip point,
    // so the same line drawn into targets of other sizes can differ by
    // single-pixel jogs. In piece mode every line is cut where it crosses a
    // grid of cells `grid` pixels wide, laid on the drawing itself (the
    // viewport origin taken away) with the cut points on the rasteriser's
    // 1/64-pixel grid, and only the pieces in the cells inside `keep` (the
    // same frame, whole cells) are drawn. Pieces never reach the target's
    // edge when it holds those cells, so the pixels of a cell are the same
    // whatever the target and wherever the viewport origin lies.
    void SetPieceMode(int grid, const QRect& keep);

private:
    void ApplyPen();
    // A line from a to b in logical units: drawn whole, or in pieces.
    void Stroke(QPointF a, QPointF b);
    void StrokePieces(QPointF a, QPointF b);
    QPointF FrameOf(double x, double y) const; // piece mode: snapped, without the viewport origin
    void Flush(); // draws the pieces gathered so far
    int grid_ = 0;
    QRect keep_;
    std::vector<QLineF> pieces_; // drawn in one call: far less work per line in the painter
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
