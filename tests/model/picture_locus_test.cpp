// The recorded paths picture: groups, pens and coordinates in 0.1 m units.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "picture_call_log.h"

namespace {

// A head with a trailer and a load, one traced item of every kind, the
// drawing origin at (-10 m, -20 m): picture = 10 * metres + (100, 200).
std::unique_ptr<CLocusManeger> MakeTracedCase()
{
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    CCenterBone* head = m->m_pCar.get();
    CCenterBone* trailer = head->AddTrailer(4.0);
    head->m_crColor = 0x112233;
    trailer->m_crColor = 0x445566;
    CLuggage* load = head->AddLuggage();
    load->m_crColor = 0x778899;

    head->m_pAxleTrace->AddLine(CDPoint(0, 0), CDPoint(0, 5));
    head->m_pOutBone->m_pTraceLines->AddLine(CDPoint(1, 1), CDPoint(2, 1));
    head->m_pOutBone->m_pTraceArcs->AddArc(CDPoint(3, 3), 1.0, 0.0, 360.0);
    trailer->m_pAxleTrace->AddLine(CDPoint(0, -5), CDPoint(0, -9));
    trailer->m_pOutBone->m_pTraceLines->AddLine(CDPoint(1, -6), CDPoint(2, -6));
    load->m_pTraceLines->AddLine(CDPoint(0, 2), CDPoint(1, 2));
    m->m_pSteerArcs->AddArc(CDPoint(5, 5), 2.0, 0.0, 359.0);
    m->m_pWidthArcs->AddArc(CDPoint(4, 4), 1.5, 0.0, 359.0);
    m->m_pArrowLines->AddLine(CDPoint(6, 6), CDPoint(7, 7));
    m->m_ptOrigin = CDPoint(-100, -200);
    return m;
}

using Calls = std::vector<std::string>;

Calls Join(std::initializer_list<Calls> parts)
{
    Calls all;
    for (const Calls& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

const Calls kStart = {"TextAlign 8", "BkMode 1", "Brush hollow"};
const Calls kHeadAxle = {"MoveTo 100 200", "LineTo 100 250"};
const Calls kHeadOutline = {"MoveTo 110 210", "LineTo 120 210", "Ellipse 120 240 140 220"};
const Calls kTrailerAxle = {"MoveTo 100 150", "LineTo 100 110"};
const Calls kTrailerOutline = {"MoveTo 110 140", "LineTo 120 140"};
const Calls kLoad = {"Pen 0 1 778899", "MoveTo 100 220", "LineTo 110 220", "Pen 0 0 000000"};
const Calls kSteer = {"Pen 0 1 FF0000", "Arc 130 270 170 230 170 250 169 249", "Pen 0 0 000000"};
const Calls kWidth = {"Pen 0 1 0000FF", "Ellipse 125 255 155 225", "Pen 0 0 000000"};
const Calls kArrows = {"Pen 0 1 0000FF", "MoveTo 160 260", "LineTo 170 270", "Pen 0 0 000000"};
const Calls kHeadPen = {"Pen 0 1 112233"};
const Calls kTrailerPen = {"Pen 0 1 445566"};
const Calls kRestore = {"Pen 0 0 000000"};

struct FlagsCase {
    const char* name;
    int axles, steer, width, arrows;
    Calls expected;
};

void PrintTo(const FlagsCase& c, std::ostream* os) { *os << c.name; }

class LocusPictureTest : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(LocusPictureTest, GroupsFollowTheDrawingConditions)
{
    const FlagsCase& c = GetParam();
    auto m = MakeTracedCase();
    m->m_bDrawAxleLines = c.axles;
    m->m_bShowSteerIncrements = c.steer;
    m->m_bCalcRequiredWidth = c.width;
    m->m_bShowArrows = c.arrows;
    ASSERT_TRUE(m->MakeLocusMetafile());
    ASSERT_TRUE(m->m_hLocusMetafile);
    EXPECT_EQ(m->m_bLocusMetafile, 1);
    EXPECT_EQ(PictureCallLog::Of(*m->m_hLocusMetafile), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocusPictureTest,
    ::testing::Values(
        FlagsCase{"Everything", 1, 1, 1, 1,
                  Join({kStart, kHeadPen, kHeadAxle, kHeadOutline, kRestore, kTrailerPen, kTrailerAxle,
                        kTrailerOutline, kRestore, kLoad, kSteer, kWidth, kArrows})},
        FlagsCase{"OutlinesAndLoadsOnly", 0, 0, 0, 0,
                  Join({kStart, kHeadPen, kHeadOutline, kRestore, kTrailerPen, kTrailerOutline, kRestore,
                        kLoad})},
        FlagsCase{"AnyNonZeroFlagCounts", 2, 0, 7, 0,
                  Join({kStart, kHeadPen, kHeadAxle, kHeadOutline, kRestore, kTrailerPen, kTrailerAxle,
                        kTrailerOutline, kRestore, kLoad, kWidth})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocusPicture, PoleTrailerPartKeepsItsAxleLineWhenAxleLinesAreOff)
{
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    ASSERT_TRUE(m->m_pCar->BuildPoleTrailer(6.0, 5.0));
    std::vector<CCenterBone*> units;
    m->m_pCar->CollectUnits(units);
    ASSERT_EQ(units.size(), 3u);
    for (size_t i = 0; i < units.size(); ++i)
        units[i]->m_pAxleTrace->AddLine(CDPoint(double(i), 0), CDPoint(double(i), 1));
    m->m_ptOrigin = CDPoint(0, 0);

    struct Case { int axles; std::vector<bool> shown; };
    const Case cases[] = {{0, {false, false, true}}, {1, {true, true, true}}};
    for (const Case& c : cases) {
        m->m_bDrawAxleLines = c.axles;
        ASSERT_TRUE(m->MakeLocusMetafile());
        const Calls calls = PictureCallLog::Of(*m->m_hLocusMetafile);
        for (size_t i = 0; i < units.size(); ++i) {
            const std::string move = "MoveTo " + std::to_string(10 * i) + " 0";
            const bool found = std::find(calls.begin(), calls.end(), move) != calls.end();
            EXPECT_EQ(found, c.shown[i]) << "axle lines " << c.axles << ", unit " << i;
        }
    }
}

TEST(LocusPicture, RecordingRebuildsTheScaleBar)
{
    auto m = MakeTracedCase();
    ASSERT_TRUE(m->MakeLocusMetafile());
    CDRect rc;
    m->LayoutScaleBar(rc, 90);
    ASSERT_EQ(m->m_pScaleTexts->GetHead().ptSize.x, 9.0);
    ASSERT_TRUE(m->MakeLocusMetafile());
    EXPECT_EQ(m->m_pScaleLines->size(), 26u);
    EXPECT_EQ(m->m_pScaleTexts->GetHead().ptSize.x, 1.0) << "a new paths picture puts the height back";
}

} // namespace
