#pragma once
// A short outline animation before a window opens or after it closes: line
// figures that fly, spin and grow towards the window's rectangle, or away from
// it. Every figure is drawn twice with an inverting pen, so nothing is left.
//
// The arithmetic and the figures are plain code that draws into an AnimSink;
// the program's sink is a transparent overlay over the whole screen (X11 has
// no drawing on the screen itself), tests use a recording sink.
#include <memory>

class QRect;

// Where a run draws. Lines are drawn with an inverting pen: drawing the same
// line twice removes it.
class AnimSink {
public:
    virtual ~AnimSink() = default;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    // Shows what was drawn since the last flush.
    virtual void Flush() = 0;
    virtual void Sleep(int ms) = 0;
};

namespace rectanim {

// Fixed point with 16 fraction bits: 65536 = 1.0. Angles are degrees in it.
constexpr int kOne = 65536;

struct FixPoint {
    int x = 0;
    int y = 0;
    friend bool operator==(const FixPoint&, const FixPoint&) = default;
};

// Screen pixels: left, top, right, bottom.
struct ARect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Rows (a, b, 0), (c, d, 0), (tx, ty, 1); a point is the row vector (x, y, 1)
// times the matrix. tx and ty are pixels.
struct FixMatrix {
    int a = kOne, b = 0;
    int c = 0, d = kOne;
    int tx = 0, ty = 0;
    friend bool operator==(const FixMatrix&, const FixMatrix&) = default;
};

// a * b / c rounded to the nearest, halves away from zero; -1 when c is 0 or
// the result does not fit an int.
int MulDiv(int a, int b, int c);
int FixMul(int a, int b);
int FixDiv(int n, int d); // n / d in fixed point, 0 when n or d is 0
FixPoint FixTransformPoint(FixPoint p, const FixMatrix& m);
FixMatrix FixMatMul(const FixMatrix& a, const FixMatrix& b); // a first, then b
FixMatrix FixMatBlend(const FixMatrix& a, const FixMatrix& b, int t);
FixPoint FixPointBlend(FixPoint p, FixPoint q, int t);
FixMatrix FixMatTranslate(int tx, int ty);
FixMatrix FixMatScaleAbout(int sx, int sy, int px, int py);
FixMatrix FixMatRotateAbout(int theta, int px, int py);

void DrawClosedPolygon(AnimSink& dc, const FixPoint* points, int n);
void DrawRectOutline(AnimSink& dc, FixPoint centre, FixPoint half);

} // namespace rectanim

// What one run hands to its style routine.
struct AnimFrameState {
    enum Phase { kPrepare = 0, kDraw = 1, kErase = 2, kFinished = 3 };
    bool bOpening = true;
    rectanim::ARect rect;
    int nParam = 0;  // P
    int nLag = 0;    // L
    int nFrames = 0; // N
    int nFrame = 0;  // k
    int hx = 0, hy = 0;
    int cx = 0, cy = 0;
    AnimSink* hdc = nullptr;
    int nPhase = kPrepare;
    // What a style keeps between its calls during one run.
    rectanim::FixMatrix rotate72;            // style 1
    rectanim::FixPoint shards[16][3];        // style 3
    rectanim::FixPoint centroids[16];        // style 3
    rectanim::FixPoint shardTargets[16];     // style 3
    rectanim::FixMatrix shardMoves[16];      // style 3
    rectanim::FixPoint starts[10];           // style 4
};

class CRectAnimator {
public:
    using DrawFrameFn = void (*)(AnimFrameState&);
    static constexpr int kStyles = 5;

    // Draws on a transparent overlay over the screen; draws nothing and does
    // not wait where no compositing manager can show the overlay.
    CRectAnimator();
    // Draws into the given sink (kept by reference).
    explicit CRectAnimator(AnimSink& sink);
    virtual ~CRectAnimator();
    CRectAnimator(const CRectAnimator&) = delete;
    CRectAnimator& operator=(const CRectAnimator&) = delete;

    void AnimateOpen(const rectanim::ARect& rc);
    void AnimateClose(const rectanim::ARect& rc);
    // Global screen coordinates, as QWidget::frameGeometry gives them.
    void AnimateOpen(const QRect& rc);
    void AnimateClose(const QRect& rc);

    int m_nStyleParam = 0;
    int m_nEraseLag = 6;
    int m_nFrames = 50;
    int m_nDelay = 5;
    int m_nStyle = -1; // -1: a style picked at random for each run, else that style
    DrawFrameFn m_pfnDrawFrame = nullptr;

    // The parameter P of a style.
    static int StyleParam(int style);
    static DrawFrameFn StyleRoutine(int style);

private:
    void Run(const rectanim::ARect& rc, bool opening);
    void ChooseStyle();
    void RunFrames(AnimFrameState& st);

    std::unique_ptr<AnimSink> ownSink_;
    AnimSink* sink_ = nullptr;
};
