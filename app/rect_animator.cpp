/*
 * Animates outline figures that grow into a rectangle on opening and shrink away from it on
 * closing. Run turns the rectangle into an AnimFrameState, ChooseStyle picks one of five drawing
 * routines, and RunFrames calls that routine first to prepare, then to draw and erase frames, and
 * last to finish. Erasing repeats the drawing of the same frame, so the sink has to invert pixels
 * and a routine must give identical lines for identical frame numbers. Geometry is integer fixed
 * point with kOne standing for 1, while coordinates and translations are whole pixels. Lines go to
 * the caller's sink or to a transparent overlay window.
 */
#include "app/rect_animator.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "app/tracing_x11.h"

namespace rectanim {

// Computes a * b / c with a 64-bit product, rounded to nearest with halves away from zero: 7 * 1 /
// 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4. A zero divisor or a quotient beyond INT_MAX in
// size gives -1.
int MulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    const std::int64_t p = std::int64_t(a) * b;
    const bool negative = (p < 0) != (c < 0);
    const std::int64_t ap = p < 0 ? -p : p;
    // Widened before the negation, because INT_MIN has no positive counterpart in int.
    const std::int64_t ac = c < 0 ? -std::int64_t(c) : c;
    const std::int64_t q = (ap + ac / 2) / ac;
    if (q > INT_MAX) return -1;
    return int(negative ? -q : q);
}

int FixMul(int a, int b) { return MulDiv(a, b, kOne); }

// Returns n / d as a fixed-point factor, so FixDiv(1, 4) is a quarter of kOne. A zero divisor
// gives 0 here, not the -1 of MulDiv.
int FixDiv(int n, int d)
{
    if (n == 0 || d == 0) return 0;
    return MulDiv(kOne, n, d);
}

// Points are row vectors: a and b weigh x, c and d weigh y. Each product is rounded to a whole
// pixel before the sum.
FixPoint FixTransformPoint(FixPoint p, const FixMatrix& m)
{
    return {FixMul(p.x, m.a) + FixMul(p.y, m.c) + m.tx, FixMul(p.x, m.b) + FixMul(p.y, m.d) + m.ty};
}

// The result applies x first and y second; swapping the arguments changes the figure whenever a
// rotation or scaling meets a translation.
FixMatrix FixMatMul(const FixMatrix& x, const FixMatrix& y)
{
    FixMatrix r;
    r.a = FixMul(x.a, y.a) + FixMul(x.b, y.c);
    r.b = FixMul(x.a, y.b) + FixMul(x.b, y.d);
    r.c = FixMul(x.c, y.a) + FixMul(x.d, y.c);
    r.d = FixMul(x.c, y.b) + FixMul(x.d, y.d);
    r.tx = FixMul(x.tx, y.a) + FixMul(x.ty, y.c) + FixMul(kOne, y.tx);
    r.ty = FixMul(x.tx, y.b) + FixMul(x.ty, y.d) + FixMul(kOne, y.ty);
    return r;
}

// t is the weight of x: kOne gives x, 0 gives y. FixPointBlend weighs its points in the same way.
FixMatrix FixMatBlend(const FixMatrix& x, const FixMatrix& y, int t)
{
    const int s = kOne - t;
    auto mix = [&](int p, int q) { return FixMul(p, t) + FixMul(q, s); };
    return {mix(x.a, y.a), mix(x.b, y.b), mix(x.c, y.c), mix(x.d, y.d), mix(x.tx, y.tx), mix(x.ty, y.ty)};
}

FixPoint FixPointBlend(FixPoint p, FixPoint q, int t)
{
    const int s = kOne - t;
    return {FixMul(p.x, t) + FixMul(q.x, s), FixMul(p.y, t) + FixMul(q.y, s)};
}

FixMatrix FixMatTranslate(int tx, int ty)
{
    // Relies on a default-constructed FixMatrix being the identity, as do the scaling below and
    // the blend in DrawStyle3.
    FixMatrix m;
    m.tx = tx;
    m.ty = ty;
    return m;
}

FixMatrix FixMatScaleAbout(int sx, int sy, int px, int py)
{
    FixMatrix s;
    s.a = sx;
    s.d = sy;
    // Moves the pivot to the origin, scales, and moves it back, so (px, py) itself stays where it
    // is.
    return FixMatMul(FixMatMul(FixMatTranslate(-px, -py), s), FixMatTranslate(px, py));
}

// theta is in degrees times kOne. A positive angle takes the x axis towards the y axis, which is
// clockwise on a screen whose y grows downwards.
FixMatrix FixMatRotateAbout(int theta, int px, int py)
{
    const double rad = double(theta) / kOne * 0.017453292522222223;
    const int c = int(std::trunc(std::cos(rad) * kOne));
    const int s = int(std::trunc(std::sin(rad) * kOne));
    FixMatrix r;
    r.a = c;
    r.b = s;
    r.c = -s;
    r.d = c;
    return FixMatMul(FixMatMul(FixMatTranslate(-px, -py), r), FixMatTranslate(px, py));
}

void DrawClosedPolygon(AnimSink& dc, const FixPoint* points, int n)
{
    // Figures collapsed to a point, as in frame 0, are skipped. So is a list whose last point
    // repeats the first: pass each corner once.
    if (n <= 0 || points[n - 1] == points[0]) return;
    // Starting at the last corner closes the outline with n lines. As the overlay's lines leave
    // out their end point, each corner is toggled by one line and does not cancel itself.
    dc.MoveTo(points[n - 1].x, points[n - 1].y);
    for (int i = 0; i < n; ++i) dc.LineTo(points[i].x, points[i].y);
}

void DrawRectOutline(AnimSink& dc, FixPoint centre, FixPoint half)
{
    if (half.x == 0 && half.y == 0) return;
    const int x = centre.x, y = centre.y, a = half.x, b = half.y;
    dc.MoveTo(x - a, y - b);
    dc.LineTo(x - a, y + b);
    dc.LineTo(x + a, y + b);
    dc.LineTo(x + a, y - b);
    dc.LineTo(x - a, y - b);
}

} // namespace rectanim

using namespace rectanim;

namespace {

// Draw and erase share one path, since inverting the same pixels again restores them.
bool Drawing(const AnimFrameState& st)
{
    return st.nPhase == AnimFrameState::kDraw || st.nPhase == AnimFrameState::kErase;
}

// One spinning rectangle.
void DrawStyle0(AnimFrameState& st)
{
    if (!Drawing(st)) return;
    const int N = st.nFrames, k = st.nFrame, P = st.nParam;
    const int u = FixDiv(k, N);
    // The turn runs from -P degrees up towards 0 while the size grows: with N = 20, k = 10 and P =
    // 360 the rectangle has half its size and is turned by -180 degrees.
    const FixMatrix m = FixMatMul(FixMatScaleAbout(u, u, 0, 0), FixMatRotateAbout(FixDiv((k - N) * P, N), 0, 0));
    const FixPoint a = FixTransformPoint({st.hx, st.hy}, m);
    const FixPoint b = FixTransformPoint({st.hx, -st.hy}, m);
    // The rectangle is symmetric about its centre, so two transformed corners and their negatives
    // give all four, listed in order round the outline.
    const FixPoint q[4] = {{st.cx - a.x, st.cy - a.y}, {st.cx - b.x, st.cy - b.y},
                           {st.cx + a.x, st.cy + a.y}, {st.cx + b.x, st.cy + b.y}};
    DrawClosedPolygon(*st.hdc, q, 4);
}

// Five rectangles on a shrinking circle.
void DrawStyle1(AnimFrameState& st)
{
    if (st.nPhase == AnimFrameState::kPrepare) {
        // The 72 degree step depends on the centre alone, so it is computed once here and reused
        // by every frame.
        st.rotate72 = FixMatRotateAbout(72 * kOne, st.cx, st.cy);
        return;
    }
    if (!Drawing(st)) return;
    const int N = st.nFrames, k = st.nFrame, P = st.nParam;
    const FixPoint half{k * st.hx / N, k * st.hy / N};
    // The distance factor falls from 4/3 at k = 0 towards 0 at k = N while the rectangles grow, so
    // the five merge into the target. At N = 20, k = 10 it is 2/3.
    const int d = FixDiv(4 * (N - k), 3 * N);
    const FixMatrix m =
        FixMatMul(FixMatMul(FixMatTranslate(st.hx, st.hy), FixMatScaleAbout(d, d, st.cx, st.cy)),
                  FixMatRotateAbout(FixDiv(P * k, N), st.cx, st.cy));
    // The centre is first shifted to a corner of the target, then drawn in by d and turned; this
    // gives the first of the five centres.
    FixPoint p = FixTransformPoint({st.cx, st.cy}, m);
    for (int i = 0; i < 5; ++i) {
        DrawRectOutline(*st.hdc, p, half);
        p = FixTransformPoint(p, st.rotate72);
    }
}

// A grid of rectangles closing in.
void DrawStyle2(AnimFrameState& st)
{
    if (!Drawing(st)) return;
    const int N = st.nFrames, k = st.nFrame, P = st.nParam;
    // P divides below, so a grid without rows has to stop here.
    if (P <= 0) return;
    const FixPoint half{k * st.hx / (N * P), k * st.hy / (N * P)};
    // The spread falls from 3 to 1 as k goes from 0 to N, closing the gaps between the cells.
    const int g = FixDiv(3 * N - 2 * k, N);
    const FixMatrix m = FixMatMul(FixMatScaleAbout(g, g, 0, 0), FixMatTranslate(st.cx, st.cy));
    for (int i = 0; i < P; ++i)
        for (int j = 0; j < P; ++j) {
            // With P = 4 the centres lie at -3, -1, 1 and 3 quarters of hx. Cells with a half
            // width of hx / 4 would therefore tile the target exactly at k = N.
            const FixPoint c{(2 * i - P + 1) * st.hx / P, (2 * j - P + 1) * st.hy / P};
            DrawRectOutline(*st.hdc, FixTransformPoint(c, m), half);
        }
}

// Cuts the rectangle into sixteen triangles that share the centre, four on each side. Bottom,
// right, top and left follow one another, so the index runs round the outline without a jump; for
// the bottom, j = 0 spans l to (3l + r) / 4.
void PrepareShards(AnimFrameState& st)
{
    const int l = st.rect.left, t = st.rect.top, r = st.rect.right, b = st.rect.bottom;
    const FixPoint z{st.cx, st.cy};
    for (int j = 0; j < 4; ++j) {
        FixPoint(&bottom)[3] = st.shards[j];
        bottom[0] = z;
        bottom[1] = {((4 - j) * l + j * r) / 4, b};
        bottom[2] = {((3 - j) * l + (j + 1) * r) / 4, b};
        FixPoint(&right)[3] = st.shards[4 + j];
        right[0] = z;
        right[1] = {r, ((4 - j) * b + j * t) / 4};
        right[2] = {r, ((3 - j) * b + (j + 1) * t) / 4};
        FixPoint(&top)[3] = st.shards[8 + j];
        top[0] = z;
        top[1] = {(j * l + (4 - j) * r) / 4, t};
        top[2] = {((j + 1) * l + (3 - j) * r) / 4, t};
        FixPoint(&left)[3] = st.shards[12 + j];
        left[0] = z;
        left[1] = {l, ((4 - j) * t + j * b) / 4};
        left[2] = {l, ((3 - j) * t + (j + 1) * b) / 4};
    }
    const FixPoint q{st.cx, st.cy + 4 * (st.hx + st.hy) / 5};
    for (int n = 0; n < 16; ++n) {
        const FixPoint* s = st.shards[n];
        st.centroids[n] = {(s[0].x + s[1].x + s[2].x) / 3, (s[0].y + s[1].y + s[2].y) / 3};
        // The angles run from 33 degrees for n = 0 to -297 for n = 15, in steps of 22, spreading
        // the targets round the centre.
        st.shardTargets[n] = FixTransformPoint(q, FixMatRotateAbout((33 - 22 * n) * kOne, st.cx, st.cy));
        // Carries a shard's centroid to its target. DrawStyle3 scales and turns about that
        // centroid, so the move still fits afterwards.
        st.shardMoves[n] = FixMatTranslate(st.shardTargets[n].x - st.centroids[n].x,
                                           st.shardTargets[n].y - st.centroids[n].y);
    }
}

// Sixteen triangular shards.
void DrawStyle3(AnimFrameState& st)
{
    if (st.nPhase == AnimFrameState::kPrepare) {
        PrepareShards(st);
        return;
    }
    if (!Drawing(st)) return;
    const int N = st.nFrames, k = st.nFrame, P = st.nParam;
    const int u = FixDiv(k, N);
    for (int n = 0; n < 16; ++n) {
        const FixPoint c = st.centroids[n];
        FixMatrix m;
        if (k < N / 2) {
            // In the first half the shards stay at their targets, growing, while the turn falls
            // from P degrees towards 0. With N = 20 and P = 180, k = 5 gives 90 degrees.
            const int theta = (kOne - FixDiv(2 * k, N)) * P;
            m = FixMatMul(FixMatMul(FixMatScaleAbout(u, u, c.x, c.y), FixMatRotateAbout(theta, c.x, c.y)),
                          st.shardMoves[n]);
        } else {
            // In the second half t rises from 0 towards kOne and blends the move into the
            // identity, bringing the shards home. With N = 20, k = 10 gives t = 0, the full move,
            // which joins the first half smoothly.
            const int t = FixDiv(2 * k - N, N);
            m = FixMatMul(FixMatScaleAbout(u, u, c.x, c.y), FixMatBlend(FixMatrix{}, st.shardMoves[n], t));
        }
        FixPoint tri[3];
        for (int i = 0; i < 3; ++i) tri[i] = FixTransformPoint(st.shards[n][i], m);
        DrawClosedPolygon(*st.hdc, tri, 3);
    }
}

// Ten rectangles converging.
void DrawStyle4(AnimFrameState& st)
{
    const FixPoint z{st.cx, st.cy};
    if (st.nPhase == AnimFrameState::kPrepare) {
        const FixPoint b{st.cx, st.cy + 5 * (st.hx + st.hy) / 3};
        for (int m = 0; m < 10; ++m)
            st.starts[m] = FixTransformPoint(b, FixMatRotateAbout(36 * m * kOne, st.cx, st.cy));
        return;
    }
    if (!Drawing(st)) return;
    const int N = st.nFrames, k = st.nFrame, P = st.nParam;
    const int u = FixDiv(k, N);
    // All ten rectangles share size and angle, so this part is built once about the origin and
    // only the translation differs.
    const FixMatrix m1 = FixMatMul(FixMatScaleAbout(u, u, 0, 0), FixMatRotateAbout((kOne - u) * P, 0, 0));
    for (int m = 0; m < 10; ++m) {
        // u weighs the centre: frame 0 sits on the start point, and later frames move towards the
        // centre.
        const FixPoint zm = FixPointBlend(z, st.starts[m], u);
        const FixMatrix mm = FixMatMul(m1, FixMatTranslate(zm.x, zm.y));
        const FixPoint q[4] = {FixTransformPoint({-st.hx, st.hy}, mm), FixTransformPoint({st.hx, st.hy}, mm),
                               FixTransformPoint({st.hx, -st.hy}, mm), FixTransformPoint({-st.hx, -st.hy}, mm)};
        DrawClosedPolygon(*st.hdc, q, 4);
    }
}

// ---- The screen overlay -------------------------------------------------

// A frameless, translucent window over the whole screen that passes every
// input through. Its picture starts fully transparent; each line toggles its
// pixels between transparent and black, as an inverting pen would.
class OverlayWidget : public QWidget {
public:
    explicit OverlayWidget(const QRect& geometry)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
                               Qt::WindowTransparentForInput | Qt::ToolTip | Qt::WindowDoesNotAcceptFocus),
          image_(geometry.size(), QImage::Format_ARGB32_Premultiplied)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(geometry);
        image_.fill(Qt::transparent);
    }

    void Toggle(int x, int y)
    {
        // Lines may run partly off the screen; their outside pixels are dropped here, before
        // scanLine is given a row it does not have.
        if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
        auto* line = reinterpret_cast<quint32*>(image_.scanLine(y));
        // Flips the alpha byte and leaves the colour at zero, so both states, 0x00000000 and
        // 0xff000000, are valid premultiplied pixels.
        line[x] ^= 0xff000000u;
        dirty_ |= QRect(x, y, 1, 1);
    }

    // Lines as the inverting pen draws them: the last point is left out.
    void Line(int x0, int y0, int x1, int y1)
    {
        // An integer error walk with dy kept negative. The pixels can depend on the direction, so
        // an erasing line must have the same end points in the same order.
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        // Far off-screen figures only cost time: clip the walk to a margin.
        const long long steps = std::max<long long>(dx, -static_cast<long long>(dy));
        // A longer line is dropped whole, not shortened: at 1920 by 1080 the limit is 12000 steps.
        // Only the extent decides, so drawing and erasing agree.
        if (steps > 4LL * (image_.width() + image_.height())) return;
        while (x0 != x1 || y0 != y1) {
            Toggle(x0, y0);
            const int e2 = 2 * err;
            // Both tests may hold in one step, which makes a diagonal move.
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    void Present()
    {
        if (dirty_.isEmpty()) return;
        // repaint paints at once; update would wait for an event loop that does not run between
        // frames.
        repaint(dirty_);
        dirty_ = QRect();
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QPainter p(this);
        // Source mode copies transparent pixels too. Blending them over the window would leave
        // erased lines standing.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(e->rect(), image_, e->rect());
    }

private:
    QImage image_;
    // Bounding box of the pixels toggled since the last Present.
    QRect dirty_;
};

// Keeps the overlay window for its own lifetime and turns pen moves into toggled lines. Without a
// window the drawing calls and Sleep have no visible effect and cost no delay.
class OverlaySink : public AnimSink {
public:
    OverlaySink()
    {
        if (!tracing::CompositingAvailable()) return;
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (!screen) return;
        // The virtual desktop covers all screens and may start at a non-zero or negative point, so
        // pen coordinates are taken relative to its corner.
        origin_ = screen->virtualGeometry().topLeft();
        overlay_ = std::make_unique<OverlayWidget>(screen->virtualGeometry());
        overlay_->show();
        // Nothing reaches the screen before the window is exposed.
        QElapsedTimer wait;
        wait.start();
        // Waits at most about half a second. User input is held back so that no click or key is
        // handled while the constructor is still running.
        while (!(overlay_->windowHandle() && overlay_->windowHandle()->isExposed()) && wait.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    }
    ~OverlaySink() override
    {
        if (!overlay_) return;
        overlay_->hide();
        overlay_.reset();
        tracing::FlushX11();
    }

    bool Active() const { return overlay_ != nullptr; }

    void MoveTo(int x, int y) override
    {
        x_ = x - origin_.x();
        y_ = y - origin_.y();
    }
    void LineTo(int x, int y) override
    {
        x -= origin_.x();
        y -= origin_.y();
        if (overlay_) overlay_->Line(x_, y_, x, y);
        x_ = x;
        y_ = y;
    }
    void Flush() override
    {
        if (!overlay_) return;
        overlay_->Present();
        tracing::FlushX11();
    }
    void Sleep(int ms) override
    {
        // Blocks the calling thread without handling events.
        if (overlay_ && ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

private:
    std::unique_ptr<OverlayWidget> overlay_;
    QPoint origin_;
    int x_ = 0, y_ = 0;
};

} // namespace

// Builds and shows the overlay straight away. sink_ reads ownSink_, so ownSink_ must be declared
// before it in the class.
CRectAnimator::CRectAnimator() : ownSink_(std::make_unique<OverlaySink>()), sink_(ownSink_.get()) {}

// The sink is borrowed and has to outlive the animator.
CRectAnimator::CRectAnimator(AnimSink& sink) : sink_(&sink) {}

CRectAnimator::~CRectAnimator() = default;

// The parameter is a turn in degrees for styles 0, 1, 3 and 4, and the number of rows and columns
// for style 2.
int CRectAnimator::StyleParam(int style)
{
    switch (style) {
    case 0:
    case 4: return 360;
    case 1:
    case 3: return 180;
    case 2: return 4;
    default: return 0;
    }
}

CRectAnimator::DrawFrameFn CRectAnimator::StyleRoutine(int style)
{
    static constexpr DrawFrameFn kRoutines[kStyles] = {DrawStyle0, DrawStyle1, DrawStyle2, DrawStyle3, DrawStyle4};
    return style >= 0 && style < kStyles ? kRoutines[style] : nullptr;
}

void CRectAnimator::ChooseStyle()
{
    // A style outside the range means a random one. m_nStyle is left unchanged, so each run draws
    // again, and the routine looked up below is not null.
    const int style = m_nStyle >= 0 && m_nStyle < kStyles ? m_nStyle : std::rand() % kStyles;
    m_nStyleParam = StyleParam(style);
    m_pfnDrawFrame = StyleRoutine(style);
}

void CRectAnimator::AnimateOpen(const ARect& rc) { Run(rc, true); }
void CRectAnimator::AnimateClose(const ARect& rc) { Run(rc, false); }

// QRect::right() is left + width - 1, whereas ARect takes the edge past the last pixel: left 10
// and width 5 give 15, not 14.
static ARect ToARect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

void CRectAnimator::AnimateOpen(const QRect& rc) { Run(ToARect(rc), true); }
void CRectAnimator::AnimateClose(const QRect& rc) { Run(ToARect(rc), false); }

void CRectAnimator::Run(const ARect& rc, bool opening)
{
    // An overlay that could not be created skips the whole run; a caller's sink is used as it is.
    if (auto* overlay = dynamic_cast<OverlaySink*>(sink_); overlay && !overlay->Active()) return;
    // The styles divide by the frame count.
    if (m_nFrames <= 0) return;
    ChooseStyle();
    AnimFrameState st;
    st.bOpening = opening;
    st.rect = rc;
    st.nParam = m_nStyleParam;
    st.nLag = m_nEraseLag;
    st.nFrames = m_nFrames;
    st.cx = (rc.left + rc.right) / 2;
    st.cy = (rc.top + rc.bottom) / 2;
    // The half extents lead from the centre to the right top corner, so hy is negative when top is
    // less than bottom. Taking them from the rounded centre keeps that corner exact: left 0 and
    // right 5 give cx = 2 and hx = 3.
    st.hx = rc.right - st.cx;
    st.hy = rc.top - st.cy;
    st.hdc = sink_;
    RunFrames(st);
}

// Shows frames with a trail: a frame is erased L steps after it was drawn, and the L extra steps
// clear what remains. With N = 3 and L = 1 opening runs draw 0, draw 1, erase 0, draw 2, erase 1,
// erase 2. L must not be negative, or draws and erases no longer pair up.
void CRectAnimator::RunFrames(AnimFrameState& st)
{
    const int N = st.nFrames, L = st.nLag;
    auto call = [&](int phase, int frame) {
        st.nPhase = phase;
        st.nFrame = frame;
        m_pfnDrawFrame(st);
        if (phase == AnimFrameState::kDraw || phase == AnimFrameState::kErase) sink_->Flush();
    };
    // Has to precede the first frame: styles 1, 3 and 4 read what they store in the state here.
    call(AnimFrameState::kPrepare, 0);
    if (st.bOpening) {
        for (int i = 0; i < N + L; ++i) {
            if (i < N) call(AnimFrameState::kDraw, i);
            sink_->Sleep(m_nDelay);
            if (i >= L) call(AnimFrameState::kErase, i - L);
        }
    } else {
        // Closing runs the same steps backwards, from the largest frame to frame 0, and again
        // erases each frame it drew.
        for (int i = N + L - 1; i >= 0; --i) {
            if (i >= L) call(AnimFrameState::kDraw, i - L);
            sink_->Sleep(m_nDelay);
            if (i < N) call(AnimFrameState::kErase, i);
        }
    }
    call(AnimFrameState::kFinished, 0);
}
