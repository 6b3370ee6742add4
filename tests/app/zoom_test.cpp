// The zooming view's mapping and zoom operations, checked on the arithmetic
// alone, plus the same mapping applied to a painter canvas.
#include <gtest/gtest.h>

#include <ostream>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "app/qt_canvas.h"
#include "app/zoom_state.h"

using platform::IPoint;

namespace {

ZoomState Make(int w, int h, int cw, int ch)
{
    ZoomState z;
    z.SetClient(cw, ch);
    z.SetFullClient(cw, ch);
    z.SetZoomExtents(w, h);
    return z;
}

struct MapCase { int w, h, cw, ch; IPoint logical, device; };
void PrintTo(const MapCase& c, std::ostream* os)
{
    *os << c.w << "x" << c.h << "in" << c.cw << "x" << c.ch << "at(" << c.logical.x << "," << c.logical.y << ")";
}
class Mapping : public ::testing::TestWithParam<MapCase> {};
TEST_P(Mapping, SmallDrawingCentredYUp)
{
    const MapCase& c = GetParam();
    const ZoomState z = Make(c.w, c.h, c.cw, c.ch);
    const IPoint d = z.LogicalToDevice(c.logical.x, c.logical.y);
    EXPECT_EQ(d.x, c.device.x);
    EXPECT_EQ(d.y, c.device.y);
    const IPoint back = z.DeviceToLogical(d.x, d.y);
    EXPECT_EQ(back.x, c.logical.x);
    EXPECT_EQ(back.y, c.logical.y);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Mapping,
    ::testing::Values(
        // 100 x 100 in 400 x 300: origin (150, 100); (0,0) bottom-left, (100,100) top-right.
        MapCase{100, 100, 400, 300, {0, 0}, {150, 200}}, MapCase{100, 100, 400, 300, {100, 100}, {250, 100}},
        MapCase{100, 100, 400, 300, {50, 25}, {200, 175}},
        // Odd differences round toward zero: (301 - 100) / 2 = 100.
        MapCase{100, 100, 301, 301, {0, 100}, {100, 100}},
        // Larger than the window: not centred, scrolled from the top-left.
        MapCase{1000, 800, 400, 300, {0, 800}, {0, 0}}, MapCase{1000, 800, 400, 300, {10, 790}, {10, 10}}));

TEST(Zoom, CanvasMappingEqualsViewArithmetic)
{
    ZoomState z = Make(300, 200, 640, 480);
    z.ZoomByFactor(nullptr, 1.25f);
    z.ZoomByFactor(nullptr, 1.25f);
    z.ZoomByFactor(nullptr, 1.25f); // 585 x 390: still centred horizontally
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    QtCanvas dc(p);
    z.Prepare(dc);
    for (IPoint l : {IPoint{0, 0}, IPoint{300, 200}, IPoint{123, 45}}) {
        const QPointF d = dc.ToDevice(l.x, l.y);
        const IPoint e = z.LogicalToDevice(l.x, l.y);
        EXPECT_NEAR(d.x(), e.x, 0.5);
        EXPECT_NEAR(d.y(), e.y, 0.5);
    }
}

TEST(Zoom, ClickZoomsInAboutThePoint)
{
    ZoomState z = Make(1000, 1000, 400, 400);
    // A click: an empty rectangle at one point.
    z.ZoomToLogicalRect({700, 300, 700, 300});
    EXPECT_FLOAT_EQ(z.Zoom(), 1.25f);
    EXPECT_EQ(z.TotalDevice().cx, 1250);
    const IPoint d = z.LogicalToDevice(700, 300);
    EXPECT_NEAR(d.x, 200, 1);
    EXPECT_NEAR(d.y, 200, 1);
}

struct DragCase { ZRect rc; float zoom; };
void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << "(" << c.rc.left << "," << c.rc.top << ")-(" << c.rc.right << "," << c.rc.bottom << ")";
}
class Drag : public ::testing::TestWithParam<DragCase> {};
TEST_P(Drag, WidthDecidesClickOrRectangle)
{
    ZoomState z = Make(1000, 1000, 400, 300);
    z.ZoomToLogicalRect(GetParam().rc);
    EXPECT_FLOAT_EQ(z.Zoom(), GetParam().zoom);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Drag,
    ::testing::Values(
        DragCase{{100, 900, 109, 100}, 1.25f},               // 9 px wide and very tall: a click
        DragCase{{109, 100, 100, 900}, 1.25f},               // reversed corners are normalised
        DragCase{{100, 600, 300, 500}, 401.0f / 200.0f},     // the width decides
        DragCase{{100, 800, 120, 100}, 301.0f / 700.0f},     // the height decides
        DragCase{{100, 500, 200, 500}, 401.0f / 100.0f}));   // zero height: the width decides

TEST(Zoom, ShrinkFallsAndNewExtentsResetToOne)
{
    ZoomState z = Make(500, 500, 400, 400);
    z.ShrinkByFactor(nullptr, 1.25f);
    z.ShrinkByFactor(nullptr, 1.25f);
    EXPECT_FLOAT_EQ(z.Zoom(), 1.0f / 1.25f / 1.25f);
    z.SetZoomExtents(800, 600);
    EXPECT_FLOAT_EQ(z.Zoom(), 1.0f);
    z.ZoomByFactor(nullptr, 1.25f);
    EXPECT_FLOAT_EQ(z.Zoom(), 1.25f);
}

TEST(Zoom, FitTwiceAsWideIntoSquare)
{
    ZoomState z = Make(1000, 500, 400, 400);
    z.FitWholeDrawing();
    EXPECT_EQ(z.TotalDevice().cx, 400);
    EXPECT_EQ(z.TotalDevice().cy, 200);
    EXPECT_FLOAT_EQ(z.Zoom(), 0.4f);
    // Centred vertically: the drawing's bottom at 300, top at 100.
    EXPECT_EQ(z.LogicalToDevice(0, 0).y, 300);
    EXPECT_EQ(z.LogicalToDevice(0, 500).y, 100);
}

TEST(Zoom, FitNeedsNoScrollBars)
{
    // The window currently shows scroll bars (client 385 x 385 of 400 x 400).
    ZoomState z;
    z.SetClient(385, 385);
    z.SetFullClient(400, 400);
    z.SetZoomExtents(1000, 500);
    EXPECT_GT(z.ScrollMax().cx, 0);
    z.FitWholeDrawing();
    EXPECT_EQ(z.TotalDevice().cx, 400);
    EXPECT_EQ(z.ScrollMax().cx, 0); // the bars go, and the client grows back to 400
    EXPECT_EQ(z.ScrollMax().cy, 0);
}

TEST(Zoom, ScrollPagesAreATenthAndLinesAHundredth)
{
    ZoomState z = Make(2000, 1000, 400, 400);
    EXPECT_EQ(z.PageDevice().cx, 200);
    EXPECT_EQ(z.PageDevice().cy, 100);
    EXPECT_EQ(z.LineDevice().cx, 20);
    EXPECT_EQ(z.LineDevice().cy, 10);
    EXPECT_EQ(z.ScrollMax().cx, 1600);
    EXPECT_EQ(z.ScrollMax().cy, 600);
}

bool Sane(const ZoomState& z)
{
    return std::isfinite(z.Zoom()) && z.Zoom() >= ZoomState::kMinZoom && z.Zoom() <= ZoomState::kMaxZoom &&
           z.TotalDevice().cx >= 1 && z.TotalDevice().cy >= 1 &&
           z.TotalDevice().cx <= ZoomState::kMaxDevice && z.TotalDevice().cy <= ZoomState::kMaxDevice;
}

TEST(ZoomBounds, NeverZeroInfiniteOrNaN)
{
    {   // zoom in and out without end
        ZoomState z = Make(1000, 1000, 400, 400);
        for (int i = 0; i < 200; ++i) z.ZoomByFactor(nullptr, 1.25f);
        EXPECT_TRUE(Sane(z));
        EXPECT_LE(z.TotalDevice().cx, ZoomState::kMaxDevice);
        for (int i = 0; i < 400; ++i) z.ShrinkByFactor(nullptr, 1.25f);
        EXPECT_TRUE(Sane(z));
        EXPECT_FLOAT_EQ(z.Zoom(), ZoomState::kMinZoom);
    }
    {   // zero-size client area: fit and rectangle zoom
        ZoomState z = Make(1000, 1000, 0, 0);
        z.FitWholeDrawing();
        EXPECT_TRUE(Sane(z));
        EXPECT_FLOAT_EQ(z.Zoom(), 1.0f);
        z.ZoomToLogicalRect({0, 1000, 1000, 0});
        EXPECT_TRUE(Sane(z));
    }
    {   // empty drawing (no road): sizes of 0 or less
        ZoomState z = Make(0, -5, 400, 400);
        EXPECT_EQ(z.TotalLogical().cx, 1);
        EXPECT_EQ(z.TotalLogical().cy, 1);
        z.FitWholeDrawing();
        EXPECT_TRUE(Sane(z));
        z.ZoomToLogicalRect({0, 0, 0, 0});
        EXPECT_TRUE(Sane(z));
    }
    {   // a huge drawing and bad factors
        ZoomState z = Make(ZoomState::kMaxLogical, ZoomState::kMaxLogical, 400, 400);
        EXPECT_TRUE(Sane(z));
        z.ZoomByFactor(nullptr, NAN);
        z.ZoomByFactor(nullptr, INFINITY);
        z.ShrinkByFactor(nullptr, 0.0f);
        EXPECT_TRUE(Sane(z));
        z.FitWholeDrawing();
        EXPECT_TRUE(Sane(z));
    }
}

} // namespace
