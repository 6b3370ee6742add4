// The window animation: its fixed-point arithmetic, the figures of the styles
// and the run's order, all through a recording sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <map>
#include <set>
#include <tuple>
#include <vector>

#include "app/rect_animator.h"
#include "test_label.h"

using namespace rectanim;

namespace {

// Direction counts: the same line drawn from its other end compares unequal. The default ordering
// also lets vectors of segments serve as keys in the multiset below.
struct Segment {
    int x0, y0, x1, y1;
    friend auto operator<=>(const Segment&, const Segment&) = default;
};

// Records lines between flushes as one batch, and the waits.
class RecordingSink : public AnimSink {
public:
    std::vector<std::vector<Segment>> batches; // one per flush
    std::vector<Segment> pending;
    std::vector<int> sleeps;
    std::vector<FixPoint> moves;

    void MoveTo(int x, int y) override
    {
        x_ = x;
        y_ = y;
        moves.push_back({x, y});
    }
    void LineTo(int x, int y) override
    {
        pending.push_back({x_, y_, x, y});
        x_ = x;
        y_ = y;
    }
    // The exchange leaves pending empty for the next batch. A flush with nothing drawn still adds
    // an empty batch, so batches.size() counts flushes, not figures.
    void Flush() override { batches.push_back(std::exchange(pending, {})); }
    void Sleep(int ms) override { sleeps.push_back(ms); }

private:
    int x_ = 0, y_ = 0;
};

} // namespace

// ---- Fixed point ---------------------------------------------------------

struct MulDivCase { int a, b, c, expected; };
class MulDivRounds : public ::testing::TestWithParam<MulDivCase> {};
TEST_P(MulDivRounds, ToNearestHalvesAwayFromZero)
{
    const MulDivCase& m = GetParam();
    EXPECT_EQ(MulDiv(m.a, m.b, m.c), m.expected);
}
// A zero divisor and a result beyond int, such as 65536 * 65536 = 2^32, both give -1. In the last
// case only the quotient has to fit; the product, 10^10, does not.
INSTANTIATE_TEST_SUITE_P(Table, MulDivRounds,
                         ::testing::Values(MulDivCase{1, 1, 2, 1}, MulDivCase{-1, 1, 2, -1}, MulDivCase{1, -1, -2, 1},
                                           MulDivCase{3, 1, 2, 2}, MulDivCase{1, 1, 3, 0}, MulDivCase{2, 1, 3, 1},
                                           MulDivCase{-2, 1, 3, -1}, MulDivCase{5, 1, 0, -1},
                                           MulDivCase{65536, 65536, 1, -1}, MulDivCase{100000, 100000, 100000, 100000}));

// Results are 16.16 fractions: 1 / 2 is 65536 / 2 = 32768. A zero denominator gives 0 here, where
// MulDiv gives -1.
TEST(FixedPoint, DivisionIsZeroForZeroNumeratorOrDenominator)
{
    EXPECT_EQ(FixDiv(0, 5), 0);
    EXPECT_EQ(FixDiv(5, 0), 0);
    EXPECT_EQ(FixDiv(1, 2), 32768);
    EXPECT_EQ(FixDiv(-1, 3), -21845);
    EXPECT_EQ(FixDiv(25, 50), 32768);
    EXPECT_EQ(FixMul(100, 32768), 50);
    EXPECT_EQ(FixMul(-3, 32768), -2); // -1.5 rounds away from zero
}

struct TransformCase {
    const char* name;
    FixMatrix m;
    FixPoint in, out;
};
class Transforms : public ::testing::TestWithParam<TransformCase> {};
TEST_P(Transforms, MapPointsAsRowVectors)
{
    const TransformCase& c = GetParam();
    EXPECT_EQ(FixTransformPoint(c.in, c.m), c.out);
}
// Scaling 30 by half about 10 gives 10 + 20 / 2 = 20. Moving 1 by 5 and then doubling gives 12,
// doubling first gives 7. A blend's weight belongs to its first matrix, so weight 0 yields the
// second.
INSTANTIATE_TEST_SUITE_P(
    Table, Transforms,
    ::testing::Values(
        TransformCase{"translate", FixMatTranslate(5, -7), {1, 2}, {6, -5}},
        TransformCase{"scale_about_point", FixMatScaleAbout(kOne / 2, kOne / 2, 10, 10), {30, 10}, {20, 10}},
        // y points down on the screen: a positive angle turns clockwise.
        TransformCase{"rotate_90", FixMatRotateAbout(90 * kOne, 0, 0), {100, 0}, {0, 100}},
        TransformCase{"rotate_90_about_point", FixMatRotateAbout(90 * kOne, 50, 50), {150, 50}, {50, 150}},
        TransformCase{"rotate_minus_180", FixMatRotateAbout(-180 * kOne, 0, 0), {100, -50}, {-100, 50}},
        // The left matrix applies first.
        TransformCase{"translate_then_scale", FixMatMul(FixMatTranslate(5, 0), FixMatScaleAbout(2 * kOne, 2 * kOne, 0, 0)),
                      {1, 0}, {12, 0}},
        TransformCase{"scale_then_translate", FixMatMul(FixMatScaleAbout(2 * kOne, 2 * kOne, 0, 0), FixMatTranslate(5, 0)),
                      {1, 0}, {7, 0}},
        TransformCase{"blend_full_first", FixMatBlend(FixMatrix{}, FixMatTranslate(40, 20), kOne), {3, 4}, {3, 4}},
        TransformCase{"blend_full_second", FixMatBlend(FixMatrix{}, FixMatTranslate(40, 20), 0), {3, 4}, {43, 24}},
        TransformCase{"blend_half", FixMatBlend(FixMatrix{}, FixMatTranslate(40, 20), kOne / 2), {3, 4}, {23, 14}}),
    [](const auto& info) { return Label(info.param.name); });

TEST(FixedPoint, PointBlendGoesFromSecondToFirst)
{
    EXPECT_EQ(FixPointBlend({100, 50}, {0, 0}, 0), (FixPoint{0, 0}));
    EXPECT_EQ(FixPointBlend({100, 50}, {0, 0}, kOne), (FixPoint{100, 50}));
    EXPECT_EQ(FixPointBlend({100, 50}, {0, 0}, kOne / 4), (FixPoint{25, 13}));
}

// ---- Drawing primitives --------------------------------------------------

TEST(Primitives, ClosedPolygonStartsAtTheLastPointAndSkipsDegenerateOnes)
{
    RecordingSink s;
    const FixPoint tri[3] = {{0, 0}, {10, 0}, {0, 10}};
    DrawClosedPolygon(s, tri, 3);
    s.Flush();
    const std::vector<Segment> expected = {{0, 10, 0, 0}, {0, 0, 10, 0}, {10, 0, 0, 10}};
    EXPECT_EQ(s.batches.back(), expected);
    // The last point equals the first, so the whole figure is dropped, though the middle point
    // lies elsewhere.
    const FixPoint closed[3] = {{5, 5}, {10, 0}, {5, 5}};
    DrawClosedPolygon(s, closed, 3);
    s.Flush();
    EXPECT_TRUE(s.batches.back().empty());
}

TEST(Primitives, RectOutlineGoesRoundFromTheFirstCorner)
{
    RecordingSink s;
    DrawRectOutline(s, {100, 50}, {20, -10});
    s.Flush();
    // The second argument holds signed half sizes, and the first corner is centre minus half size:
    // (100 - 20, 50 + 10) = (80, 60). With a negative y half size the path starts at the bottom
    // left and goes up first.
    const std::vector<Segment> expected = {{80, 60, 80, 40}, {80, 40, 120, 40}, {120, 40, 120, 60}, {120, 60, 80, 60}};
    EXPECT_EQ(s.batches.back(), expected);
    DrawRectOutline(s, {100, 50}, {0, 0});
    s.Flush();
    EXPECT_TRUE(s.batches.back().empty());
    EXPECT_EQ(s.moves.size(), 1u);
}

// ---- Figures of the styles -----------------------------------------------

namespace {

// Runs only the prepare phase and returns the state for a later draw. The state keeps a pointer to
// sink, so sink must outlive it. hy is top minus centre, hence negative for a window with height.
AnimFrameState Prepared(int style, ARect rc, RecordingSink& sink)
{
    AnimFrameState st;
    st.rect = rc;
    st.nParam = CRectAnimator::StyleParam(style);
    st.nLag = 6;
    st.nFrames = 50;
    st.cx = (rc.left + rc.right) / 2;
    st.cy = (rc.top + rc.bottom) / 2;
    st.hx = rc.right - st.cx;
    st.hy = rc.top - st.cy;
    st.hdc = &sink;
    st.nPhase = AnimFrameState::kPrepare;
    CRectAnimator::StyleRoutine(style)(st);
    return st;
}

std::vector<Segment> Frame(int style, ARect rc, int k)
{
    RecordingSink sink;
    AnimFrameState st = Prepared(style, rc, sink);
    st.nPhase = AnimFrameState::kDraw;
    st.nFrame = k;
    CRectAnimator::StyleRoutine(style)(st);
    return sink.pending;
}

} // namespace

TEST(Styles, SpinningRectangleIsHalfSizeAndUpsideDownHalfway)
{
    // 200 x 100 at the origin; halfway the figure is the window shrunk to
    // half about its centre, turned through -180 degrees.
    const std::vector<Segment> expected = {{50, 25, 150, 25}, {150, 25, 150, 75}, {150, 75, 50, 75}, {50, 75, 50, 25}};
    // A half turn maps the rectangle onto itself, so only the order of the lines reveals it: the
    // path begins at (50, 25), which is where the turn brings (150, 75).
    EXPECT_EQ(Frame(0, {0, 0, 200, 100}, 25), expected);
}

TEST(Styles, GridHasSixteenCellsSpreadToTwiceTheExtentHalfway)
{
    const ARect rc{0, 0, 400, 200}; // centre (200, 100), hx 200, hy -100
    const std::vector<Segment> f = Frame(2, rc, 25);
    ASSERT_EQ(f.size(), 16u * 4u);
    // Cell (0, 0): centre (-150, 75) doubled about the origin, then moved to
    // the centre; half size (25, -12).
    EXPECT_EQ(f[0], (Segment{-125, 262, -125, 238}));
    // The doubled centre (-300, 150) moves to (-100, 250), so the cell spans x from -125 to -75
    // and y from 238 to 262.
    EXPECT_EQ(f[1], (Segment{-125, 238, -75, 238}));
}

TEST(Styles, FiveRectanglesStartBeyondTheTopRightCorner)
{
    const ARect rc{0, 0, 300, 300}; // centre (150, 150), hx 150, hy -150
    const std::vector<Segment> f = Frame(1, rc, 3);
    ASSERT_EQ(f.size(), 5u * 4u);
    // Frame 3: half size (9, -9); the first centre starts from the top-right
    // corner pushed out to 4/3 of its distance from the centre (less 3/50 of
    // that), turned clockwise by 10.8 degrees.
    const int x = (f[0].x0 + f[2].x0) / 2, y = (f[0].y0 + f[2].y0) / 2;
    EXPECT_EQ(f[2].x0 - f[0].x0, 18);
    EXPECT_EQ(f[0].y0 - f[0].y1, 18);
    const double r = std::hypot(150.0 * 4 * 47 / 150, 150.0 * 4 * 47 / 150);
    EXPECT_NEAR(std::hypot(x - 150.0, y - 150.0), r, 2.0);
    EXPECT_NEAR(std::atan2(y - 150.0, x - 150.0) * 57.29577951308232, -45.0 + 10.8, 0.5);
}

TEST(Styles, ShardsCutTheBorderIntoSixteenEqualParts)
{
    RecordingSink sink;
    const AnimFrameState st = Prepared(3, {0, 0, 400, 200}, sink);
    const FixPoint z{200, 100};
    // The border is walked from the bottom-left corner along the bottom, up, back along the top
    // and down, four parts a side: 100 long on the wide sides, 50 on the others.
    const FixPoint expected[16][2] = {
        {{0, 200}, {100, 200}}, {{100, 200}, {200, 200}}, {{200, 200}, {300, 200}}, {{300, 200}, {400, 200}},
        {{400, 200}, {400, 150}}, {{400, 150}, {400, 100}}, {{400, 100}, {400, 50}}, {{400, 50}, {400, 0}},
        {{400, 0}, {300, 0}}, {{300, 0}, {200, 0}}, {{200, 0}, {100, 0}}, {{100, 0}, {0, 0}},
        {{0, 0}, {0, 50}}, {{0, 50}, {0, 100}}, {{0, 100}, {0, 150}}, {{0, 150}, {0, 200}}};
    for (int n = 0; n < 16; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(st.shards[n][0], z);
        EXPECT_EQ(st.shards[n][1], expected[n][0]);
        EXPECT_EQ(st.shards[n][2], expected[n][1]);
        EXPECT_EQ(st.centroids[n].x, (z.x + expected[n][0].x + expected[n][1].x) / 3);
    }
    // Q lies 4/5 of (hx + hy) below the centre; shard 0 goes to Q turned by 33 degrees.
    const FixPoint q0 = FixTransformPoint({200, 180}, FixMatRotateAbout(33 * kOne, 200, 100));
    EXPECT_EQ(st.shardTargets[0], q0);
    // A shard travels by the step from its centroid to its target, so the centroid lands exactly
    // on the target.
    EXPECT_EQ(st.shardMoves[0], FixMatTranslate(q0.x - st.centroids[0].x, q0.y - st.centroids[0].y));
}

TEST(Styles, ConvergingRectanglesStartOnACircleAroundTheCentre)
{
    RecordingSink sink;
    const AnimFrameState st = Prepared(4, {0, 0, 400, 200}, sink);
    // The radius is 5/3 of hx + hy = 100, cut to 166, so the first start is (200, 266), straight
    // below the centre; the others lie on the same circle within rounding.
    EXPECT_EQ(st.starts[0], (FixPoint{200, 100 + 5 * 100 / 3}));
    for (int m = 0; m < 10; ++m) {
        const double dx = st.starts[m].x - 200.0, dy = st.starts[m].y - 100.0;
        EXPECT_NEAR(std::hypot(dx, dy), 166.0, 1.5) << m;
    }
}

TEST(Styles, SquareWindowPutsEveryStartOnTheCentre)
{
    RecordingSink sink;
    const ARect square{10, 10, 210, 210};
    // In a square hx + hy is 100 - 100 = 0, so both the distance of Q and the radius of the start
    // circle vanish.
    const FixPoint z{110, 110};
    const AnimFrameState s3 = Prepared(3, square, sink);
    for (const FixPoint& t : s3.shardTargets) EXPECT_EQ(t, z);
    const AnimFrameState s4 = Prepared(4, square, sink);
    for (const FixPoint& p : s4.starts) EXPECT_EQ(p, z);
}

// ---- Whole runs ------------------------------------------------------------

struct RunCase { int style; bool opening; ARect rect; };
// Serves gtest's failure output and, through Label, the test names, as in style0_open_640x480. The
// position is left out: two cases differing only in it would get the same name, which gtest
// refuses.
void PrintTo(const RunCase& c, std::ostream* os)
{
    *os << "style" << c.style << (c.opening ? "_open_" : "_close_") << c.rect.right - c.rect.left << "x"
        << c.rect.bottom - c.rect.top;
}

class Runs : public ::testing::TestWithParam<RunCase> {};

// Every figure is drawn twice, so nothing is left; at most L + 1 frames are
// on the screen at once; 56 waits of 5 ms; the opening grows, the closing shrinks.
TEST_P(Runs, LeaveNothingAndKeepAtMostSevenFramesOnScreen)
{
    const RunCase& c = GetParam();
    RecordingSink sink;
    CRectAnimator anim(sink);
    anim.m_nStyle = c.style;
    if (c.opening) anim.AnimateOpen(c.rect);
    else anim.AnimateClose(c.rect);

    EXPECT_EQ(anim.m_nStyle, c.style);
    EXPECT_EQ(anim.m_nStyleParam, CRectAnimator::StyleParam(c.style));
    // 50 frames and a lag of 6 make 56 steps; each frame is drawn once to show it and once more to
    // remove it, which makes 100 flushes.
    EXPECT_EQ(sink.sleeps, std::vector<int>(56, 5));
    ASSERT_EQ(sink.batches.size(), 100u);
    EXPECT_TRUE(sink.pending.empty());

    std::multiset<std::vector<Segment>> onScreen;
    size_t most = 0;
    std::vector<size_t> sizes; // lines of each figure as it appears
    for (const auto& b : sink.batches) {
        if (b.empty()) continue;
        // Models drawing that inverts: a batch equal to one on the screen removes it, otherwise it
        // appears. Erasing must therefore repeat the lines in the same order and direction.
        auto it = onScreen.find(b);
        if (it != onScreen.end()) {
            onScreen.erase(it);
        } else {
            onScreen.insert(b);
            sizes.push_back(b.size());
        }
        most = std::max(most, onScreen.size());
    }
    EXPECT_TRUE(onScreen.empty());
    EXPECT_LE(most, 7u);
    const bool empty = c.rect.right == c.rect.left && c.rect.bottom == c.rect.top;
    if (empty) {
        EXPECT_TRUE(sizes.empty());
    } else {
        // The lower bound proves that a trail builds up; a run that erased each frame before the
        // next would pass the upper bound too.
        EXPECT_GE(most, 6u);
    }
}

// Each style opens and closes at an ordinary size and runs once on an empty window. Styles 3 and 4
// also get a square, where their start points collapse onto the centre.
INSTANTIATE_TEST_SUITE_P(
    Table, Runs,
    ::testing::Values(RunCase{0, true, {100, 80, 740, 560}}, RunCase{1, true, {100, 80, 740, 560}},
                      RunCase{2, true, {100, 80, 740, 560}}, RunCase{3, true, {100, 80, 740, 560}},
                      RunCase{4, true, {100, 80, 740, 560}}, RunCase{0, false, {300, 200, 620, 440}},
                      RunCase{1, false, {300, 200, 620, 440}}, RunCase{2, false, {300, 200, 620, 440}},
                      RunCase{3, false, {300, 200, 620, 440}}, RunCase{4, false, {300, 200, 620, 440}},
                      RunCase{3, true, {50, 50, 250, 250}}, RunCase{4, false, {50, 50, 250, 250}},
                      RunCase{0, true, {400, 300, 400, 300}}, RunCase{1, true, {400, 300, 400, 300}},
                      RunCase{2, false, {400, 300, 400, 300}}, RunCase{3, true, {400, 300, 400, 300}},
                      RunCase{4, false, {400, 300, 400, 300}}),
    [](const auto& info) {
        std::ostringstream os;
        PrintTo(info.param, &os);
        return Label(os.str());
    });

// The opening runs the frames forwards, the closing backwards: the spinning
// rectangle first appears small when opening and large when closing.
TEST(Runs, OpeningGrowsAndClosingShrinks)
{
    auto firstWidth = [](bool opening) {
        RecordingSink sink;
        CRectAnimator anim(sink);
        anim.m_nStyle = 0;
        const ARect rc{0, 0, 500, 300};
        if (opening) anim.AnimateOpen(rc);
        else anim.AnimateClose(rc);
        for (const auto& b : sink.batches) {
            if (b.empty()) continue;
            // The figure is turned, so its width is the span over both ends of its lines, not the
            // length of one side.
            int lo = b[0].x0, hi = b[0].x0;
            for (const Segment& s : b) {
                lo = std::min({lo, s.x0, s.x1});
                hi = std::max({hi, s.x0, s.x1});
            }
            return hi - lo;
        }
        return -1;
    };
    // At 1/50 of its size the 500 wide window measures about 10, near full size about 500; the
    // limits leave room for the turn.
    EXPECT_LT(firstWidth(true), 50);
    EXPECT_GT(firstWidth(false), 400);
}

TEST(Runs, RandomStyleIsPickedForEachRunAndStaysRandom)
{
    RecordingSink sink;
    CRectAnimator anim(sink);
    // The five styles share three parameters. If the styles are picked evenly, a given one is
    // missing from 40 runs with a chance of 0.8^40, about 1 in 7500, so the set is practically
    // sure to be complete.
    std::set<int> params;
    for (int i = 0; i < 40; ++i) {
        anim.AnimateOpen(ARect{0, 0, 100, 60});
        params.insert(anim.m_nStyleParam);
        // The choice shows only in m_nStyleParam; were it written back to m_nStyle, later runs
        // would repeat the first pick.
        EXPECT_EQ(anim.m_nStyle, -1);
    }
    EXPECT_EQ(params, (std::set<int>{4, 180, 360}));
}
