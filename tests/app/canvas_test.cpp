// The painter canvas keeps the old drawing semantics under a Y-up mapping.
#include <gtest/gtest.h>

#include <ostream>

#include <QImage>
#include <QPainter>

#include "app/qt_canvas.h"
#include "qt_env.h"

using namespace platform;

namespace {

constexpr Color kRed = MakeRGB(255, 0, 0);

// 200 x 200 pixels showing logical 0..100 in both directions, Y up.
struct Surface {
    QImage img{200, 200, QImage::Format_RGB32};
    QPainter p;
    std::unique_ptr<QtCanvas> dc;
    Surface()
    {
        img.fill(Qt::white);
        p.begin(&img);
        dc = std::make_unique<QtCanvas>(p);
        dc->SetMapMode(MM_ANISOTROPIC);
        dc->SetWindowExt(100, 100);
        dc->SetWindowOrg(0, 100);
        dc->SetViewportExt(200, -200);
        dc->SetViewportOrg(0, 0);
    }
    QImage& Done() { p.end(); return img; }
};

bool IsInk(const QImage& img, int x, int y) { return img.pixel(x, y) != qRgb(255, 255, 255); }

int InkIn(const QImage& img, QRect r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += IsInk(img, x, y);
    return n;
}

TEST(Canvas, YUpMappingAndHairlinePen)
{
    Surface s;
    s.dc->SelectPen({PS_SOLID, 0, kRed});
    s.dc->MoveTo(0, 75);
    s.dc->LineTo(100, 75); // a quarter from the top
    const QImage& img = s.Done();
    EXPECT_EQ(img.pixel(100, 50), qRgb(255, 0, 0));
    EXPECT_FALSE(IsInk(img, 100, 48));
    EXPECT_FALSE(IsInk(img, 100, 52)); // one pixel wide at any zoom
}

TEST(Canvas, GeometricPenScalesWithTheMapping)
{
    Surface s;
    s.dc->SelectPen({PS_SOLID, 10, kRed}); // 10 logical units = 20 pixels here
    s.dc->MoveTo(0, 50);
    s.dc->LineTo(100, 50);
    const QImage& img = s.Done();
    EXPECT_TRUE(IsInk(img, 100, 100 - 9));
    EXPECT_TRUE(IsInk(img, 100, 100 + 9));
    EXPECT_FALSE(IsInk(img, 100, 100 - 12));
}

struct ArcCase { int xs, ys, xe, ye; QRect inked, clear; };
void PrintTo(const ArcCase& c, std::ostream* os)
{
    *os << "from(" << c.xs << "," << c.ys << ")to(" << c.xe << "," << c.ye << ")";
}
class ArcDirection : public ::testing::TestWithParam<ArcCase> {};
TEST_P(ArcDirection, CounterClockwiseInLogicalSpace)
{
    Surface s;
    s.dc->SelectPen({PS_SOLID, 0, kRed});
    const ArcCase& c = GetParam();
    s.dc->Arc(0, 0, 100, 100, c.xs, c.ys, c.xe, c.ye);
    const QImage& img = s.Done();
    EXPECT_GT(InkIn(img, c.inked), 0);
    EXPECT_EQ(InkIn(img, c.clear), 0);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, ArcDirection,
    ::testing::Values(
        // east to north: the upper-right quarter on screen, nothing lower right
        ArcCase{100, 50, 50, 100, QRect(150, 20, 40, 40), QRect(110, 110, 89, 89)},
        // north to east goes the long way round: lower right is drawn, upper right is not
        ArcCase{50, 100, 100, 50, QRect(150, 140, 40, 40), QRect(130, 5, 40, 40)},
        // west to east through the south: the lower half only
        ArcCase{0, 50, 100, 50, QRect(80, 180, 40, 20), QRect(20, 0, 160, 60)}));

TEST(Canvas, FillSolidRectAndHollowEllipse)
{
    Surface s;
    s.dc->FillSolidRect(0, 0, 50, 50, kRed); // lower-left quarter
    s.dc->SelectBrush({true, 0});
    s.dc->SelectPen({PS_SOLID, 0, MakeRGB(0, 0, 255)});
    s.dc->Ellipse(50, 50, 100, 100); // upper-right quarter, not filled
    const QImage& img = s.Done();
    EXPECT_EQ(img.pixel(50, 150), qRgb(255, 0, 0));
    EXPECT_FALSE(IsInk(img, 50, 50));
    EXPECT_FALSE(IsInk(img, 150, 50)); // the ellipse's inside stays clear
    EXPECT_TRUE(IsInk(img, 100, 50) || IsInk(img, 101, 50));
    EXPECT_EQ(s.dc->BkColor(), kRed);
}

struct TextCase { unsigned align; QRect inked, clear; };
void PrintTo(const TextCase& c, std::ostream* os) { *os << "align" << c.align; }
class TextPlacement : public ::testing::TestWithParam<TextCase> {};
TEST_P(TextPlacement, UprightAndPlacedByAlignment)
{
    Surface s;
    Font f;
    f.height = 10; // 20 pixels
    s.dc->SelectFont(f);
    s.dc->SetBkMode(BK_TRANSPARENT);
    s.dc->SetTextColor(0);
    s.dc->SetTextAlign(GetParam().align);
    s.dc->TextOut(50, 50, "軌跡WW");
    const QImage& img = s.Done();
    EXPECT_GT(InkIn(img, GetParam().inked), 20);
    EXPECT_EQ(InkIn(img, GetParam().clear), 0);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, TextPlacement,
    ::testing::Values(
        // reference point at pixel (100, 100)
        TextCase{TA_LEFT | TA_BOTTOM, QRect(100, 78, 60, 22), QRect(0, 102, 200, 98)},   // above, to the right
        TextCase{TA_LEFT | TA_TOP, QRect(100, 100, 60, 22), QRect(0, 0, 200, 98)},      // below
        TextCase{TA_RIGHT | TA_BOTTOM, QRect(40, 78, 60, 22), QRect(102, 0, 98, 200)})); // to the left

TEST(Canvas, TextWithEscapementRunsUpwards)
{
    Surface s;
    Font f;
    f.height = 8;
    f.escapement = 900; // counter-clockwise: the text reads bottom to top
    s.dc->SelectFont(f);
    s.dc->SetBkMode(BK_TRANSPARENT);
    s.dc->SetTextAlign(TA_LEFT | TA_BOTTOM);
    s.dc->TextOut(50, 20, "WWWW");
    const QImage& img = s.Done();
    EXPECT_GT(InkIn(img, QRect(80, 60, 21, 100)), 20); // up from (100, 160), to its left
    EXPECT_EQ(InkIn(img, QRect(0, 162, 200, 38)), 0);
}

TEST(Canvas, PlaysARecordedPicture)
{
    Picture pic;
    pic.SelectPen({PS_SOLID, 0, kRed});
    IPoint pts[] = {{0, 0}, {100, 100}};
    pic.Polyline(pts, 2);
    Surface s;
    pic.Play(*s.dc);
    const QImage& img = s.Done();
    EXPECT_TRUE(IsInk(img, 100, 100) || IsInk(img, 100, 99) || IsInk(img, 99, 100));
    EXPECT_TRUE(IsInk(img, 2, 197) || IsInk(img, 1, 198) || IsInk(img, 2, 198));
}

} // namespace
