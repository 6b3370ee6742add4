// The required-width search over recorded snapshot rectangles and its report line.
#include <gtest/gtest.h>

#include <ostream>

#include <cfloat>
#include <cmath>

#include "model/center_bone.h"
#include "model/locus_maneger.h"

namespace {

// Outer front corners A(i) = (0, i) going north; inner rear points B(i) = (side, i + shift).
std::vector<CDRect> Trace(int n, double side, double shift)
{
    std::vector<CDRect> rects;
    for (int i = 0; i < n; ++i)
        rects.emplace_back(CDPoint(side, i + shift), CDPoint(0.0, i));
    return rects;
}

std::unique_ptr<CCenterBone> Unit(double sign)
{
    auto car = std::make_unique<CCenterBone>();
    car->CreateMembers(true);
    car->GetRunState()->m_dSign = sign;
    return car;
}

struct WidthCase {
    const char* name;
    double sign;
    int n;
    double side, shift, rangeDeg;
    CDPoint centre;
    double radius;
};

void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

class WidthSearch : public ::testing::TestWithParam<WidthCase> {};

TEST_P(WidthSearch, WidestGapInTheCone)
{
    const WidthCase& c = GetParam();
    auto car = Unit(c.sign);
    car->m_snapRects = Trace(c.n, c.side, c.shift);
    CDArc result(CDPoint(9, 9), CDPoint(1, 2), 7.0);
    car->CalcMaxWidth(result, c.rangeDeg);
    EXPECT_NEAR(result.ptCenter.x, c.centre.x, 1e-12);
    EXPECT_NEAR(result.ptCenter.y, c.centre.y, 1e-12);
    EXPECT_NEAR(result.dRadius, c.radius, 1e-12);
    EXPECT_EQ(result.ptAngles, CDPoint(0.0, 359.0));
}

INSTANTIATE_TEST_SUITE_P(
    Traces, WidthSearch,
    ::testing::Values(
        WidthCase{"no_snapshot", 1.0, 0, -3, 0, 20, {0, 0}, 0.0},
        WidthCase{"one_snapshot", 1.0, 1, -3, 0, 20, {0, 0}, 0.0},
        // Equally wide everywhere: the last outer point defines the circle.
        WidthCase{"equal_widths_ccw", 1.0, 6, -3, 0, 20, {-1.5, 4}, 1.5},
        WidthCase{"equal_widths_cw", -1.0, 6, 3, 0, 20, {1.5, 4}, 1.5},
        // The inside is on the left for a counter-clockwise turn only.
        WidthCase{"wrong_side", 1.0, 6, 3, 0, 20, {0, 0}, 0.0},
        WidthCase{"cone_too_narrow", 1.0, 6, -3, 0.5, 5, {0, 0}, 0.0},
        // Inner points lag two snapshots: the nearest one in the cone, and the
        // last outer point pairs with a slanting segment that is the longest.
        WidthCase{"lagging_inner_trace", 1.0, 6, -3, -2, 20, {-1.5, 3.5}, std::sqrt(10.0) / 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WidthSearchCombination, PairsHeadFrontWithLastUnitRear)
{
    auto car = Unit(1.0);
    CCenterBone* trailer = car->AddTrailer(8.0);
    ASSERT_NE(trailer, nullptr);
    // The head's inner points are far off; only the last unit's count.
    car->m_snapRects = Trace(6, -30, 0);
    trailer->m_snapRects = Trace(5, -3, 0);
    CDArc untouched(CDPoint(9, 9), CDPoint(1, 2), 7.0);
    car->CalcMaxWidth(untouched, 20);
    EXPECT_EQ(untouched, CDArc(CDPoint(9, 9), CDPoint(1, 2), 7.0));

    trailer->m_snapRects = Trace(6, -3, 0);
    CDArc result;
    car->CalcMaxWidth(result, 20);
    EXPECT_NEAR(result.dRadius, 1.5, 1e-12);
    EXPECT_NEAR(result.ptCenter.x, -1.5, 1e-12);
    EXPECT_EQ(car->m_snapRects[2].pt1, CDPoint(-3, 2));
    EXPECT_EQ(car->m_snapRects[2].pt2, CDPoint(0, 2));
    CDArc again;
    car->CalcMaxWidth(again, 20);
    EXPECT_EQ(again, result);
}

TEST(WidthReport, Lines)
{
    CLocusManeger m;
    const struct {
        double radius;
        const char* line;
    } cases[] = {
        {0.0, "描画ピッチが粗いため作図結果から必要幅員(B')を求める事が出来ませんでした"},
        {DBL_MAX, "描画ピッチが粗いため作図結果から必要幅員(B')を求める事が出来ませんでした"},
        {1.6905, "作図結果から求めた　必要幅員(B')　=3.381(m)"},
    };
    for (const auto& c : cases) {
        m.ReportRequiredWidth(CDArc(CDPoint(), CDPoint(0, 359), c.radius));
        EXPECT_EQ(m.m_report.back(), c.line);
    }
}

} // namespace
