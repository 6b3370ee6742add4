// The 10 m scale bar: its lines and labels, its layout and its drawing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/locus_maneger.h"
#include "picture_call_log.h"

namespace {

std::unique_ptr<CLocusManeger> MakeManagerWithBar()
{
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    m->MakeScaleBar();
    return m;
}

TEST(ScaleBar, LinesAndLabelsInTheirOrder)
{
    auto m = MakeManagerWithBar();
    std::vector<CDLine> expected;
    expected.emplace_back(CDPoint(0, 0), CDPoint(10, 0));
    for (double x : {0.0, 5.0, 10.0})
        expected.emplace_back(CDPoint(x, 0), CDPoint(x, 1.5));
    for (int i = 0; i <= 10; ++i)
        expected.emplace_back(CDPoint(i, 0), CDPoint(i, 1.0));
    for (int i = 0; i <= 10; ++i)
        expected.emplace_back(CDPoint(i * 0.5, 0), CDPoint(i * 0.5, 0.5));
    ASSERT_EQ(m->m_pScaleLines->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const CDLine& got = (*m->m_pScaleLines)[i];
        EXPECT_EQ(got.p1, expected[i].p1) << "line " << i;
        EXPECT_EQ(got.p2, expected[i].p2) << "line " << i;
    }

    const struct { double x; const char* text; } labels[] = {{0, "0"}, {5, "5"}, {10, "10"}};
    ASSERT_EQ(m->m_pScaleTexts->size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const CDText& t = (*m->m_pScaleTexts)[i];
        EXPECT_EQ(t.ptPos, CDPoint(labels[i].x, 1.5));
        EXPECT_EQ(t.ptSize, CDPoint(1.0, 0.0));
        EXPECT_EQ(t.strText, labels[i].text);
        EXPECT_EQ(t.nAlign, 0);
    }

    m->MakeScaleBar();
    EXPECT_EQ(m->m_pScaleLines->size(), expected.size()) << "rebuilt, not appended";
    EXPECT_EQ(m->m_pScaleTexts->size(), 3u);
}

struct LayoutCase {
    int nSize;
    int height;
    CDRect rc; // picture units, from a rectangle starting at (0, 0)
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << "nSize " << c.nSize; }

class ScaleBarLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ScaleBarLayout, HeightAndExtent)
{
    const LayoutCase& c = GetParam();
    auto m = MakeManagerWithBar();
    CDRect rc;
    m->LayoutScaleBar(rc, c.nSize);
    EXPECT_EQ(rc.pt1, c.rc.pt1);
    EXPECT_EQ(rc.pt2, c.rc.pt2);
    for (const CDText& t : *m->m_pScaleTexts)
        EXPECT_EQ(t.ptSize.x, c.height);
}

// Bar 0..100 wide, ticks up to 15; labels at x 0, 50, 100 from y 15, h high
// and 2 * (h / 2) wide.
INSTANTIATE_TEST_SUITE_P(Cases, ScaleBarLayout,
                         ::testing::Values(LayoutCase{0, 5, CDRect(-2, 0, 102, 20)},
                                           LayoutCase{59, 5, CDRect(-2, 0, 102, 20)},
                                           LayoutCase{-40, 5, CDRect(-2, 0, 102, 20)},
                                           LayoutCase{60, 6, CDRect(-3, 0, 103, 21)},
                                           LayoutCase{75, 7, CDRect(-3, 0, 103, 22)},
                                           LayoutCase{99, 9, CDRect(-4, 0, 104, 24)},
                                           LayoutCase{100, 10, CDRect(-5, 0, 105, 25)},
                                           LayoutCase{5000, 10, CDRect(-5, 0, 105, 25)}));

TEST(ScaleBarLayout, WidensAGivenRectangleOnly)
{
    auto m = MakeManagerWithBar();
    CDRect rc(-50, -50, 200, 200);
    m->LayoutScaleBar(rc, 75);
    EXPECT_EQ(rc.pt1, CDPoint(-50, -50));
    EXPECT_EQ(rc.pt2, CDPoint(200, 200));
}

TEST(ScaleBar, DrawAtAnAnchor)
{
    struct Case { int layoutSize; int fontHeight; };
    // Without a layout the labels are 1 high; after one, the layout's height.
    const Case cases[] = {{-1, 1}, {75, 7}, {120, 10}};
    for (const Case& c : cases) {
        auto m = MakeManagerWithBar();
        if (c.layoutSize >= 0) {
            CDRect rc;
            m->LayoutScaleBar(rc, c.layoutSize);
        }
        PictureCallLog log;
        m->DrawScaleBar(&log, platform::IPoint{7, -3}, 12345);
        ASSERT_EQ(log.calls.size(), 26u * 2 + 5);
        EXPECT_EQ(log.calls[0], "MoveTo 7 -3");
        EXPECT_EQ(log.calls[1], "LineTo 107 -3");
        EXPECT_EQ(log.calls[4], "MoveTo 57 -3") << "second large tick";
        EXPECT_EQ(log.calls[5], "LineTo 57 12");
        EXPECT_EQ(log.calls[51], "LineTo 57 2") << "last half-metre tick";
        const std::vector<std::string> tail(log.calls.begin() + 52, log.calls.end());
        EXPECT_EQ(tail, (std::vector<std::string>{
                            "Font " + std::to_string(c.fontHeight) + " 0 400 ＭＳ ゴシック",
                            "Text 7 12 0", "Text 57 12 5", "Text 107 12 10", "Font 0 0 400 "}));
    }
}

} // namespace
