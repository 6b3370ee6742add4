// The view's picture cache: the same pixels as playing the picture in place,
// rendered again only when the zoom, the picture or the view size change.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <random>

#include "app/picture_cache.h"
#include "app/qt_canvas.h"
#include "app/vantrel_doc.h"
#include "app/vantrel_view.h"
#include "dxf/dxf_writer.h"
#include "dxf/layer_format.h"
#include "model/locus_maneger.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_services.h"
#include "qt_env.h"

#include <QScrollBar>

using namespace platform;

namespace {

constexpr int kWidth = 2000, kHeight = 1500;  // logical size of the drawing
constexpr int kClientW = 320, kClientH = 240;

// Hairlines in three colours (or one dashed), overlapping, many of them
// crossing the view's edges or starting far outside it; a few arcs.
Picture MakePicture(unsigned seed, bool withText = false, bool dashed = false)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> x(-600, kWidth + 600), y(-600, kHeight + 600), len(-400, 400);
    Picture p;
    p.SetTextAlign(TA_BOTTOM);
    p.SetBkMode(BK_TRANSPARENT);
    p.SelectBrush(Brush{true});
    const Pen pens[] = {{PS_SOLID, 0, MakeRGB(192, 192, 192)}, {PS_SOLID, 0, MakeRGB(20, 90, 200)},
                        {dashed ? PS_DASHDOT : PS_SOLID, 0, MakeRGB(0, 0, 0)}};
    for (int i = 0; i < 3000; ++i) {
        if (i % 500 == 0)
            p.SelectPen(pens[(i / 500) % 3]);
        const int x0 = x(rng), y0 = y(rng);
        p.MoveTo(x0, y0);
        p.LineTo(x0 + len(rng), y0 + len(rng));
    }
    for (int i = 0; i < 20; ++i) {
        const int cx = x(rng), cy = y(rng), r = 5 + i * 7;
        p.Arc(cx - r, cy + r, cx + r, cy - r, cx + r, cy, cx, cy + r);
    }
    if (withText) {
        p.SelectFont(Font{-40, 0, 400, false, ""});
        p.TextOut(500, 500, "背景");
    }
    p.MoveTo(kWidth / 2, kHeight / 2);
    return p;
}

// Plays the picture (through the cache when given) the way the view does,
// then draws one more line with whatever pen and position it left behind.
QImage Paint(const ZoomState& zoom, const Picture& pic, PictureCache* cache, int dpr)
{
    const ZSize c = zoom.Client();
    QImage img(c.cx * dpr, c.cy * dpr, QImage::Format_RGB32);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    QPainter p(&img);
    QtCanvas dc(p);
    zoom.Prepare(dc);
    if (cache)
        cache->Draw(p, dc, pic, zoom);
    else
        pic.Play(dc);
    dc.LineTo(kWidth / 2 + 300, kHeight / 2 + 170);
    p.end();
    return img;
}

// "" when equal, else how many pixels differ and where the first one is.
std::string Differences(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int n = 0;
    QPoint first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && n++ == 0)
                first = {x, y};
    if (n == 0)
        return "";
    return std::to_string(n) + " pixels differ, the first at " + std::to_string(first.x()) + "," +
           std::to_string(first.y());
}

ZoomState MakeZoom(int zoomSteps)
{
    ZoomState z;
    z.SetClient(kClientW, kClientH);
    z.SetFullClient(kClientW + 16, kClientH + 16);
    z.SetZoomExtents(kWidth, kHeight);
    const IPoint centre{kWidth / 2, kHeight / 2};
    if (zoomSteps == 99)
        z.FitWholeDrawing();
    for (int i = 0; i < zoomSteps && zoomSteps != 99; ++i)
        z.ZoomByFactor(&centre, 1.25f);
    for (int i = 0; i > zoomSteps; --i)
        z.ShrinkByFactor(&centre, 1.25f);
    return z;
}

struct CacheCase {
    const char* name;
    int zoomSteps;  // 1.25 per step, negative shrinks; 99 fits the whole drawing
    int dpr;
};

void PrintTo(const CacheCase& c, std::ostream* os)
{
    *os << c.name;
}

class CacheMatches : public ::testing::TestWithParam<CacheCase> {};

TEST_P(CacheMatches, SamePixelsAsPlayingInPlaceAndRendersOnlyWhenNeeded)
{
    const int dpr = GetParam().dpr;
    const Picture pic = MakePicture(7);
    ZoomState zoom = MakeZoom(GetParam().zoomSteps);
    PictureCache cache, off;
    off.SetEnabled(false);
    const auto expectSame = [&](const char* what, int renders) {
        SCOPED_TRACE(what);
        const QImage direct = Paint(zoom, pic, &off, dpr);
        const QImage cached = Paint(zoom, pic, &cache, dpr);
        EXPECT_EQ(cache.Renders(), renders);
        EXPECT_EQ(Differences(direct, cached), "");
        EXPECT_TRUE(off.Area().isEmpty());
    };
    expectSame("first paint", 1);
    expectSame("repaint", 1);
    // A tenth of the view each way: still inside the margin.
    const ZSize s = zoom.Scroll();
    zoom.SetScroll(s.cx + kClientW / 10, s.cy + kClientH / 10);
    expectSame("scroll step", 1);
    zoom.SetScroll(s.cx - kClientW / 10, s.cy);
    expectSame("scroll step back", 1);
    // Far away (where the drawing scrolls that far): rendered anew there.
    const QRect kept = cache.Area();
    zoom.SetScroll(s.cx + 3 * kClientW, s.cy + 2 * kClientH);
    const IPoint o = zoom.ViewportOrg();
    expectSame("far scroll", kept.contains(QRect(-o.x, -o.y, kClientW, kClientH)) ? 1 : 2);
    const int before = cache.Renders();
    zoom.ZoomByFactor(nullptr, 1.25f);
    expectSame("new zoom", before + 1);
    zoom.SetClient(kClientW + 40, kClientH - 30);
    expectSame("new view size", before + 2);
    const Picture other = MakePicture(8);
    {
        const QImage direct = Paint(zoom, other, &off, dpr);
        const QImage cached = Paint(zoom, other, &cache, dpr);
        EXPECT_EQ(cache.Renders(), before + 3);
        EXPECT_EQ(Differences(direct, cached), "");
    }
}

// Drawn in cells, the lines are where playing them whole puts them: only a
// pixel here and there moves where a line is cut (and nothing is lost).
TEST_P(CacheMatches, CellsDrawWhatPlayingWholeDraws)
{
    const int dpr = GetParam().dpr;
    const Picture pic = MakePicture(9);
    const ZoomState zoom = MakeZoom(GetParam().zoomSteps);
    PictureCache cache;
    const QImage whole = Paint(zoom, pic, nullptr, dpr);
    const QImage cells = Paint(zoom, pic, &cache, dpr);
    int ink = 0, differ = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x) {
            ink += whole.pixel(x, y) != qRgb(255, 255, 255);
            differ += whole.pixel(x, y) != cells.pixel(x, y);
        }
    ASSERT_GT(ink, 1000);
    EXPECT_LT(differ, ink / 20) << differ << " of " << ink << " inked pixels moved";
}

INSTANTIATE_TEST_SUITE_P(Cases, CacheMatches,
                         ::testing::Values(CacheCase{"ZoomOne", 0, 1}, CacheCase{"ZoomedIn", 3, 1},
                                           CacheCase{"ZoomedOut", -2, 1}, CacheCase{"Fitted", 99, 1},
                                           CacheCase{"SmallerThanTheWindow", -12, 1},
                                           CacheCase{"DevicePixelRatio2", 1, 2},
                                           CacheCase{"DevicePixelRatio2Fitted", 99, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureCache, TextDashesAndUnevenPixelRatiosArePlayedInPlace)
{
    const ZoomState zoom = MakeZoom(0);
    PictureCache cache;
    for (const Picture& pic : {MakePicture(3, true), MakePicture(3, false, true)}) {
        EXPECT_EQ(Differences(Paint(zoom, pic, nullptr, 1), Paint(zoom, pic, &cache, 1)), "");
        EXPECT_EQ(cache.Renders(), 0);
    }

    // A painter at 1.5 device pixels per pixel cannot take the image back whole.
    const Picture pic = MakePicture(3);
    QImage img(480, 360, QImage::Format_RGB32);
    img.setDevicePixelRatio(1.5);
    img.fill(Qt::white);
    QPainter p(&img);
    QtCanvas dc(p);
    zoom.Prepare(dc);
    cache.Draw(p, dc, pic, zoom);
    p.end();
    EXPECT_EQ(cache.Renders(), 0);
}

TEST(PictureCache, OffKeepsNothing)
{
    const ZoomState zoom = MakeZoom(0);
    const Picture pic = MakePicture(5);
    PictureCache cache;
    Paint(zoom, pic, &cache, 1);
    EXPECT_FALSE(cache.Area().isEmpty());
    cache.SetEnabled(false);
    EXPECT_TRUE(cache.Area().isEmpty());
    Paint(zoom, pic, &cache, 1);
    Paint(zoom, pic, &cache, 1);
    EXPECT_EQ(cache.Renders(), 3);
    EXPECT_TRUE(cache.Area().isEmpty());
}

// The view itself, offscreen, on the example case with a background of lines
// over its drawing: what it shows with the cache is what it shows without,
// after a repaint and after a scroll step.
TEST(PictureCache, TheViewShowsTheSameWithAndWithoutIt)
{
    platform::TempDir dir;
    platform::ProfileStore store{dir.File("Vantrel.ini")};
    platform::SetProfile(&store);
    platform::ScopedScriptedServices ui;
    {
        CVantrelDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(VANTREL_SOURCE_DIR "/tests/data/document/default.vtl"));
        CLocusManeger& m = *doc.Manager();
        CDLineList lines;
        std::mt19937 rng(4);
        const double x0 = m.m_rcExtents.pt1.x / 10, y0 = m.m_rcExtents.pt1.y / 10;
        std::uniform_real_distribution<double> ux(x0, m.m_rcExtents.pt2.x / 10), uy(y0, m.m_rcExtents.pt2.y / 10),
            ud(-8, 8);
        for (int i = 0; i < 4000; ++i) {
            const double x = ux(rng), y = uy(rng);
            lines.AddLine({x, y}, {x + ud(rng), y + ud(rng)});
        }
        CDXFLayerFormat format;
        format.Set("背景", "BACK", 7, 0);
        CDXFLayerFormatList formats;
        formats.AddTail(format);
        const std::string path = dir.File("back.dxf");
        {
            CDXFWriter w;
            ASSERT_TRUE(w.Open(path));
            w.WriteHead({x0, y0}, {x0 + 1, y0 + 1}, formats.MakeLayerNameList());
            w.WriteLines(lines, format);
            ASSERT_TRUE(w.WriteEnd());
        }
        m.m_strBackDxfPath = path;
        ASSERT_TRUE(m.LoadBackgroundDxf(false) && m.MakeBackgroundMetafile());
        m.m_bBackShown = 1;

        CVantrelView view(&doc);
        view.resize(420, 300);
        view.show();
        view.OnInitialUpdate();
        view.ZoomByFactor(nullptr, 1.25f);
        view.ZoomByFactor(nullptr, 1.25f);
        QApplication::processEvents();
        PictureCache& cache = view.BackgroundCache();
        const auto without = [&] {
            cache.SetEnabled(false);
            QImage img = view.viewport()->grab().toImage();
            cache.SetEnabled(true);
            return img;
        };
        const QImage direct = without();  // turning it off forgets the kept pixels
        const QImage first = view.viewport()->grab().toImage();
        const QImage again = view.viewport()->grab().toImage();
        EXPECT_EQ(Differences(direct, first), "");
        EXPECT_EQ(Differences(direct, again), "");
        const int renders = cache.Renders();
        QScrollBar* bar = view.horizontalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        bar->setValue(bar->value() + view.viewport()->width() / 10);
        const QImage scrolled = view.viewport()->grab().toImage();
        EXPECT_EQ(cache.Renders(), renders);  // blitted, not rendered
        EXPECT_EQ(Differences(without(), scrolled), "");
        EXPECT_NE(Differences(first, scrolled), "");
    }
    platform::SetProfile(nullptr);
}

} // namespace
