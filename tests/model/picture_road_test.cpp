// Drawing extents and the recorded road picture.
#include <gtest/gtest.h>

#include <cfloat>
#include <string>
#include <vector>

#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/out_bone.h"
#include "picture_call_log.h"

namespace {

struct RoadPt { double x, y, r; };

std::unique_ptr<CLocusManeger> MakeManager(const std::vector<RoadPt>& road)
{
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    m->ClearRoadPoints();
    for (const RoadPt& p : road)
        m->m_pRoadPoints->push_back(std::make_unique<CRoadPoint>(p.x, p.y, p.r));
    return m;
}

// A 5.5 m vehicle (0.25 + 5.0 + 0.25) keeps every picture coordinate exact.
void UseExactVehicle(CLocusManeger& m)
{
    m.m_pCar->m_pOutBone->m_dFrontOverhang = 0.25;
    m.m_pCar->m_pOutBone->m_dRearOverhang = 0.25;
}

const std::vector<std::string> kPictureStart = {"TextAlign 8", "BkMode 1", "Brush hollow",
                                                "Pen 3 0 000000"};

std::vector<std::string> Calls(std::vector<std::string> body)
{
    std::vector<std::string> all = kPictureStart;
    all.insert(all.end(), body.begin(), body.end());
    all.push_back("Pen 0 0 000000");
    return all;
}

struct ExtentsCase {
    const char* name;
    int mode;
    std::vector<RoadPt> road;
    std::vector<CDPoint> path;
    CDPoint start;
    CDRect expected; // 0.1 m units
};

void PrintTo(const ExtentsCase& c, std::ostream* os) { *os << c.name; }

class ExtentsTest : public ::testing::TestWithParam<ExtentsCase> {};

TEST_P(ExtentsTest, CornersAndOrigin)
{
    const ExtentsCase& c = GetParam();
    auto m = MakeManager(c.road); // default single vehicle: 0.3 + 5.0 + 0.3 = 5.6 m
    m->m_nLocusMode = c.mode;
    *m->m_pTurnPath = c.path;
    m->m_ptStart = c.start;
    m->CalcExtents();
    EXPECT_NEAR(m->m_rcExtents.pt1.x, c.expected.pt1.x, 1e-9);
    EXPECT_NEAR(m->m_rcExtents.pt1.y, c.expected.pt1.y, 1e-9);
    EXPECT_NEAR(m->m_rcExtents.pt2.x, c.expected.pt2.x, 1e-9);
    EXPECT_NEAR(m->m_rcExtents.pt2.y, c.expected.pt2.y, 1e-9);
    EXPECT_EQ(m->m_ptOrigin, m->m_rcExtents.pt1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExtentsTest,
    ::testing::Values(
        ExtentsCase{"DefaultRoad", LOCUS_ROAD,
                    {{157.6, -1.835, 0}, {91.095, 71.787, 15}, {238.633, 85.408, 0}}, {}, {},
                    CDRect(10 * (91.095 - 5.6), 10 * (-1.835 - 5.6), 10 * (238.633 + 5.6),
                           10 * (85.408 + 5.6))},
        // All negative: the extents end at the largest coordinates plus the margin, not at 0.
        ExtentsCase{"AllNegative", LOCUS_ROAD, {{-50, -30, 0}, {-20, -10, 10}, {-5, -40, 0}}, {}, {},
                    CDRect(-556, -456, 6, -44)},
        // The reference path is in its own frame and moved to the start point.
        ExtentsCase{"SimpleTurn", LOCUS_SIMPLE_TURN, {{500, 500, 0}}, {{0, 0}, {-10, 20}, {-30, 25}},
                    CDPoint(100, 50), CDRect(10 * (70 - 5.6), 10 * (50 - 5.6), 10 * (100 + 5.6),
                                             10 * (75 + 5.6))},
        // Nothing to take in: the margin about the origin, never infinite corners.
        ExtentsCase{"EmptyRoad", LOCUS_ROAD, {}, {}, {}, CDRect(-56, -56, 56, 56)},
        ExtentsCase{"EmptyPath", LOCUS_SIMPLE_TURN, {{1, 1, 0}}, {}, CDPoint(7, 7),
                    CDRect(-56, -56, 56, 56)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Extents, MarginIsTheSumOfAllUnitLengths)
{
    auto m = MakeManager({{0, 0, 0}, {0, 100, 20}, {100, 100, 0}});
    ASSERT_NE(m->m_pCar->AddTrailer(4.0), nullptr);
    const double total = m->m_pCar->GetTotalUnitLength();
    EXPECT_GT(total, 5.6 + 4.0);
    m->CalcExtents();
    EXPECT_NEAR(m->m_rcExtents.pt1.x, -10 * total, 1e-9);
    EXPECT_NEAR(m->m_rcExtents.pt2.y, 10 * (100 + total), 1e-9);
}

struct RoadPictureCase {
    const char* name;
    std::vector<RoadPt> road;
    std::vector<std::string> body;
    size_t lines, arcs;
};

void PrintTo(const RoadPictureCase& c, std::ostream* os) { *os << c.name; }

class RoadPictureTest : public ::testing::TestWithParam<RoadPictureCase> {};

TEST_P(RoadPictureTest, Records)
{
    const RoadPictureCase& c = GetParam();
    auto m = MakeManager(c.road);
    UseExactVehicle(*m);
    m->m_pArrowLines->AddLine(CDPoint(1, 1), CDPoint(2, 2)); // a stale result
    ASSERT_TRUE(m->MakeRoadMetafile());
    ASSERT_TRUE(m->m_hRoadMetafile);
    EXPECT_EQ(m->m_bRoadMetafile, 1);
    EXPECT_EQ(PictureCallLog::Of(*m->m_hRoadMetafile), Calls(c.body));
    EXPECT_EQ(m->m_pRoadLines->size(), c.lines);
    EXPECT_EQ(m->m_pRoadArcs->size(), c.arcs);
    EXPECT_TRUE(m->m_pArrowLines->empty()) << "results are cleared";
    EXPECT_EQ(m->m_bBendSeen, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoadPictureTest,
    ::testing::Values(
        // Right turn: the arc is stored from the end heading + pi to the start heading + pi.
        RoadPictureCase{"RightBend", {{0, 0, 0}, {0, 100, 20}, {100, 100, 0}},
                        {"MoveTo 55 55", "LineTo 55 1055", "MoveTo 1055 1055", "LineTo 55 1055",
                         "Arc 55 1055 455 655 255 1055 55 855"},
                        2, 1},
        RoadPictureCase{"LeftBend", {{0, 0, 0}, {0, 100, 20}, {-100, 100, 0}},
                        {"MoveTo 1055 55", "LineTo 1055 1055", "MoveTo 55 1055", "LineTo 1055 1055",
                         "Arc 655 1055 1055 655 1055 855 855 1055"},
                        2, 1},
        // Two bends in a row: the first bend's second leg starts at the second
        // bend's BC, and the second arc starts at the first arc's end heading.
        RoadPictureCase{"TwoBendsInARow", {{0, 0, 0}, {0, 100, 20}, {100, 100, 20}, {100, 200, 0}},
                        {"MoveTo 55 55", "LineTo 55 1055", "MoveTo 855 1055", "LineTo 55 1055",
                         "MoveTo 55 1055", "LineTo 1055 1055", "MoveTo 1055 2055", "LineTo 1055 1055",
                         "Arc 55 1055 455 655 255 1055 55 855",
                         "Arc 655 1455 1055 1055 855 1055 1055 1255"},
                        4, 2},
        RoadPictureCase{"RadiusZeroHasLegsOnly", {{0, 0, 0}, {0, 100, 0}, {100, 100, 0}},
                        {"MoveTo 55 55", "LineTo 55 1055", "MoveTo 1055 1055", "LineTo 55 1055"},
                        2, 0},
        RoadPictureCase{"CollinearBendAddsNothing", {{0, 0, 0}, {0, 50, 20}, {0, 100, 0}}, {}, 0, 0},
        RoadPictureCase{"TwoPointsAddNothing", {{0, 0, 0}, {0, 100, 0}}, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoadPicture, ArcAngles)
{
    struct Case { std::vector<RoadPt> road; CDArc arc; };
    const Case cases[] = {
        {{{0, 0, 0}, {0, 100, 20}, {100, 100, 0}}, CDArc(CDPoint(20, 80), CDPoint(90, 180), 20)},
        {{{0, 0, 0}, {0, 100, 20}, {-100, 100, 0}}, CDArc(CDPoint(-20, 80), CDPoint(0, 90), 20)},
    };
    for (const Case& c : cases) {
        auto m = MakeManager(c.road);
        ASSERT_TRUE(m->MakeRoadMetafile());
        ASSERT_EQ(m->m_pRoadArcs->size(), 1u);
        const CDArc& a = m->m_pRoadArcs->GetHead();
        EXPECT_NEAR(a.ptCenter.x, c.arc.ptCenter.x, 1e-9);
        EXPECT_NEAR(a.ptCenter.y, c.arc.ptCenter.y, 1e-9);
        EXPECT_NEAR(a.ptAngles.x, c.arc.ptAngles.x, 1e-9);
        EXPECT_NEAR(a.ptAngles.y, c.arc.ptAngles.y, 1e-9);
        EXPECT_EQ(a.dRadius, c.arc.dRadius);
    }
}

TEST(RoadPicture, SimpleTurnPathIsMovedToTheStartPoint)
{
    struct Case { std::vector<CDPoint> path; std::vector<std::string> body; };
    const Case cases[] = {
        {{{0, 0}, {0, 1}, {1, 2}}, {"MoveTo 55 55", "LineTo 55 65", "MoveTo 55 65", "LineTo 65 75"}},
        {{{0, 0}}, {}}, // one point draws no line
    };
    for (const Case& c : cases) {
        auto m = MakeManager({{0, 0, 0}, {0, 100, 20}, {100, 100, 0}});
        UseExactVehicle(*m);
        m->m_nLocusMode = LOCUS_SIMPLE_TURN;
        *m->m_pTurnPath = c.path;
        m->m_ptStart = CDPoint(10, 20);
        ASSERT_TRUE(m->MakeRoadMetafile());
        EXPECT_EQ(PictureCallLog::Of(*m->m_hRoadMetafile), Calls(c.body));
        ASSERT_EQ(m->m_pRoadLines->size(), c.path.size() - 1);
        if (c.path.size() > 1) {
            EXPECT_EQ(m->m_pRoadLines->GetHead().p1, CDPoint(10, 20)) << "lines in the road frame";
        }
        EXPECT_EQ(*m->m_pTurnPath, c.path) << "the path stays in its own frame";
    }
}

TEST(RoadPicture, NewRecordingReplacesTheOldPicture)
{
    auto m = MakeManager({{0, 0, 0}, {0, 100, 20}, {100, 100, 0}});
    UseExactVehicle(*m);
    ASSERT_TRUE(m->MakeRoadMetafile());
    (*m->m_pRoadPoints)[2]->m_pt = CDPoint(-100, 100);
    ASSERT_TRUE(m->MakeRoadMetafile());
    const auto calls = PictureCallLog::Of(*m->m_hRoadMetafile);
    EXPECT_EQ(calls, Calls({"MoveTo 1055 55", "LineTo 1055 1055", "MoveTo 55 1055", "LineTo 1055 1055",
                            "Arc 655 1055 1055 655 1055 855 855 1055"}));
    EXPECT_EQ(m->m_pRoadLines->size(), 2u) << "lines are rebuilt, not appended";
}

} // namespace
