#pragma once
// A played picture kept as pixels at the view's zoom: the visible area with a
// margin on every side, so that a repaint or a scroll step at the same zoom
// blits the pixels instead of replaying every line of a big background.
//
// The kept pixels are exactly those that rendering the visible area alone
// gives (what the view paints with the cache off): the picture is rendered in
// whole cells of the drawing (QtCanvas::SetPieceMode), into a transparent
// image where lines are opaque hairlines without antialiasing, and the image
// goes back at a whole number of device pixels. Pictures or painters for
// which that cannot be promised (text, fills, wide pens, a fractional device
// pixel ratio) are played in place.
#include <QImage>
#include <QRect>
#include <cstdint>

#include "app/zoom_state.h"
#include "platform/draw.h"

class QPainter;
class QtCanvas;

class PictureCache {
public:
    // Draws the picture, dc prepared with zoom's mapping on painter; leaves
    // dc in the state that playing the picture leaves.
    void Draw(QPainter& painter, QtCanvas& dc, const platform::Picture& pic, const ZoomState& zoom);
    // Forgets the pixels (the next Draw renders anew).
    void Clear();

    // Off: every Draw renders the visible area alone and keeps nothing
    // (tests and benches compare).
    void SetEnabled(bool on);
    bool Enabled() const { return enabled_; }
    // How many times the pixels were rendered (not blitted) so far.
    int Renders() const { return renders_; }
    // The area the kept pixels serve, in the drawing's own pixels (the
    // viewport origin taken away); empty when none are kept.
    QRect Area() const { return valid_; }

    // Part of the visible size added on each side of the rendered area.
    static constexpr int kMarginDivisor = 8;
    // Width of the cells the picture is rendered in, in pixels.
    static constexpr int kGrid = 32;
    // Images above this many bytes are not kept.
    static constexpr std::int64_t kMaxBytes = std::int64_t{96} << 20;

private:
    // What playing the picture leaves in the context, and whether the
    // picture can be kept as pixels at all.
    struct Summary {
        std::uint64_t serial = 0;
        std::size_t records = 0;
        bool cacheable = false;
        bool empty = true;  // nothing drawn
        bool hasPen = false, hasBrush = false, hasFont = false, hasMove = false;
        bool hasTextColor = false, hasBkColor = false, hasBkMode = false, hasAlign = false;
        platform::Pen pen;
        platform::Brush brush;
        platform::Font font;
        platform::Color textColor = 0, bkColor = 0;
        int bkMode = 0;
        unsigned align = 0;
        platform::IPoint cur;
    };
    void Summarise(const platform::Picture& pic);
    void ApplyEndState(QtCanvas& dc) const;
    bool Render(const platform::Picture& pic, const ZoomState& zoom, const QRect& wanted, int dpr,
                QPainter& painter);

    bool enabled_ = true;
    int renders_ = 0;
    Summary summary_;
    // The key of the kept pixels.
    QImage image_;
    QRect area_;   // what the image covers
    QRect valid_;  // the part of it that is exact (whole cells, the outer ring left out)
    std::uint64_t serial_ = 0;
    std::size_t records_ = 0;
    ZSize logical_{}, device_{}, client_{};
    int dpr_ = 0;
};
