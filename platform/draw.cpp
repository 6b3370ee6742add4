/*
 * Turns drawing calls into a list of small fixed-size records and replays them in order into
 * another drawing context. Pens, brushes, fonts, texts and point runs do not fit into a record, so
 * they are copied to side lists and the record holds their position. Those positions stay valid
 * because the side lists just grow until Clear empties them together with the records.
 */
#include "platform/draw.h"

#include <atomic>
#include <climits>
#include <cmath>
#include <initializer_list>

namespace platform {

// NaN goes first because it fails both range comparisons and would reach the cast. The limits lie
// one past the int range, so 2147483647.9 passes them and truncates to 2147483647.
int ToDevice(double v)
{
    if (std::isnan(v)) return 0;
    // Compare before converting: a double outside the int range has no defined conversion.
    if (v >= 2147483648.0) return INT_MAX;
    if (v <= -2147483649.0) return INT_MIN;
    return static_cast<int>(v); // truncates toward zero
}

namespace {
// Arguments fill a[] from the front and the rest stay zero; there are eight places, which Arc uses
// up. For colours, filled rectangles and text alignment, index carries the 32-bit value itself
// instead of a list position.
Picture::Record Make(Picture::Op op, std::initializer_list<int> args, uint32_t index = 0)
{
    Picture::Record r{op};
    int i = 0;
    for (int a : args) r.a[i++] = a;
    r.index = index;
    return r;
}
uint32_t NextIndex(size_t size) { return static_cast<uint32_t>(size); }
} // namespace

void Picture::SelectPen(const Pen& pen)
{
    // The record comes before the stored pen, so the current size is the position the pen is about
    // to take: 0 for the first. Brush, font, polyline and text calls rely on the same order.
    records_.push_back(Make(Op::Pen, {}, NextIndex(pens_.size())));
    pens_.push_back(pen);
}
void Picture::SelectBrush(const Brush& brush)
{
    records_.push_back(Make(Op::Brush, {}, NextIndex(brushes_.size())));
    brushes_.push_back(brush);
}
void Picture::SelectFont(const Font& font)
{
    records_.push_back(Make(Op::Font, {}, NextIndex(fonts_.size())));
    fonts_.push_back(font);
}
void Picture::SetTextColor(Color c) { records_.push_back(Make(Op::TextColor, {}, c)); }
void Picture::SetBkColor(Color c) { records_.push_back(Make(Op::BkColor, {}, c)); }
void Picture::SetBkMode(int mode) { records_.push_back(Make(Op::BkMode, {mode})); }
void Picture::SetTextAlign(unsigned flags) { records_.push_back(Make(Op::TextAlign, {}, flags)); }
void Picture::MoveTo(int x, int y) { records_.push_back(Make(Op::MoveTo, {x, y})); }
void Picture::LineTo(int x, int y) { records_.push_back(Make(Op::LineTo, {x, y})); }
void Picture::Polyline(const IPoint* pts, size_t n)
{
    records_.push_back(Make(Op::Polyline, {}, NextIndex(runs_.size())));
    runs_.emplace_back(pts, pts + n);
}
void Picture::Rectangle(int l, int t, int r, int b)
{
    records_.push_back(Make(Op::Rectangle, {l, t, r, b}));
}
void Picture::Ellipse(int l, int t, int r, int b)
{
    records_.push_back(Make(Op::Ellipse, {l, t, r, b}));
}
void Picture::Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    records_.push_back(Make(Op::Arc, {l, t, r, b, xs, ys, xe, ye}));
}
void Picture::TextOut(int x, int y, const std::string& utf8)
{
    records_.push_back(Make(Op::Text, {x, y}, NextIndex(texts_.size())));
    texts_.push_back(utf8);
}
void Picture::FillSolidRect(int l, int t, int r, int b, Color c)
{
    records_.push_back(Make(Op::FillRect, {l, t, r, b}, c));
}
void Picture::SetMapMode(int mode) { records_.push_back(Make(Op::MapMode, {mode})); }
void Picture::SetWindowOrg(int x, int y) { records_.push_back(Make(Op::WindowOrg, {x, y})); }
void Picture::SetWindowExt(int cx, int cy) { records_.push_back(Make(Op::WindowExt, {cx, cy})); }
void Picture::SetViewportOrg(int x, int y) { records_.push_back(Make(Op::ViewportOrg, {x, y})); }
void Picture::SetViewportExt(int cx, int cy)
{
    records_.push_back(Make(Op::ViewportExt, {cx, cy}));
}

// Nothing is restored on the target: pens, colours and mapping set by the records stay in force
// afterwards. The target must not be this picture, since recording would grow records_ while the
// loop walks it.
void Picture::Play(DrawContext& dc) const
{
    for (const Record& r : records_) {
        const int* a = r.a;
        switch (r.op) {
        case Op::Pen: dc.SelectPen(pens_[r.index]); break;
        case Op::Brush: dc.SelectBrush(brushes_[r.index]); break;
        case Op::Font: dc.SelectFont(fonts_[r.index]); break;
        case Op::TextColor: dc.SetTextColor(r.index); break;
        case Op::BkColor: dc.SetBkColor(r.index); break;
        case Op::BkMode: dc.SetBkMode(a[0]); break;
        case Op::TextAlign: dc.SetTextAlign(r.index); break;
        case Op::MoveTo: dc.MoveTo(a[0], a[1]); break;
        case Op::LineTo: dc.LineTo(a[0], a[1]); break;
        case Op::Polyline: {
            const auto& run = runs_[r.index];
            dc.Polyline(run.data(), run.size());
            break;
        }
        case Op::Rectangle: dc.Rectangle(a[0], a[1], a[2], a[3]); break;
        case Op::Ellipse: dc.Ellipse(a[0], a[1], a[2], a[3]); break;
        case Op::Arc: dc.Arc(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); break;
        case Op::Text: dc.TextOut(a[0], a[1], texts_[r.index]); break;
        case Op::FillRect: dc.FillSolidRect(a[0], a[1], a[2], a[3], r.index); break;
        case Op::MapMode: dc.SetMapMode(a[0]); break;
        case Op::WindowOrg: dc.SetWindowOrg(a[0], a[1]); break;
        case Op::WindowExt: dc.SetWindowExt(a[0], a[1]); break;
        case Op::ViewportOrg: dc.SetViewportOrg(a[0], a[1]); break;
        case Op::ViewportExt: dc.SetViewportExt(a[0], a[1]); break;
        }
    }
}

uint64_t Picture::NextSerial()
{
    // Atomic, so pictures made on different threads at once still get different numbers.
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}

void Picture::Clear()
{
    // An emptied picture counts as a new one. The recording methods leave the serial alone.
    serial_ = NextSerial();
    records_.clear();
    pens_.clear();
    brushes_.clear();
    fonts_.clear();
    texts_.clear();
    runs_.clear();
}

} // namespace platform
