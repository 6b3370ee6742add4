// Recomputing everything of a case that was read from a document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/center_bone.h"
#include "model/follow.h"
#include "model/locus_maneger.h"
#include "model/out_bone.h"
#include "model/simple_turn.h"
#include "platform/user_services.h"

namespace {

const std::string kBackground = std::string(VANTREL_TEST_DATA) + "/pictures/background_mm.dxf";

// A manager as the document reader leaves it: nothing that is not stored is there.
std::unique_ptr<CLocusManeger> ReadCase()
{
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    CCenterBone* head = m->m_pCar.get();
    *head->m_pOutBone->m_pFrontEdge = CDLine();
    *head->m_pOutBone->m_pRearAxle = CDLine();
    head->m_nFollowMethod = FOLLOW_JASO_B;
    head->m_pfnFollow = nullptr;
    return m;
}

bool NothingComputed(const CLocusManeger& m)
{
    return !m.m_hRoadMetafile && !m.m_hLocusMetafile && !m.m_hBackMetafile && m.m_bComputed == 0;
}

TEST(RecalcAll, RebuildsOutlinesFollowRoutinesPicturesAndResults)
{
    platform::ScopedScriptedServices services;
    auto m = ReadCase();
    m->RecalcAll();
    EXPECT_TRUE(services.messages.empty());
    CCenterBone* head = m->m_pCar.get();
    EXPECT_NE(*head->m_pOutBone->m_pFrontEdge, CDLine()) << "outline lines are built again";
    EXPECT_NE(*head->m_pOutBone->m_pRearAxle, CDLine());
    EXPECT_EQ(head->m_pfnFollow, &FollowJasoB);
    ASSERT_TRUE(m->m_hRoadMetafile);
    ASSERT_TRUE(m->m_hLocusMetafile);
    EXPECT_FALSE(m->m_hRoadMetafile->Empty());
    EXPECT_FALSE(m->m_hLocusMetafile->Empty());
    EXPECT_EQ(m->m_bComputed, 1);
    EXPECT_FALSE(m->m_report.empty());
    EXPECT_FALSE(head->m_pOutBone->m_pTraceLines->empty());
    EXPECT_EQ(m->m_pScaleLines->size(), 26u);
    EXPECT_FALSE(m->m_hBackMetafile) << "no background stored";
}

struct BadCase {
    const char* name;
    void (*spoil)(CLocusManeger&);
    const char* named; // the message names the value
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class RecalcRefuses : public ::testing::TestWithParam<BadCase> {};

// A value the pages never accept gets one message and is not run, while the
// parts that cannot go wrong are still rebuilt, so the case can be corrected.
TEST_P(RecalcRefuses, BadValueGetsItsMessageAndIsNotRun)
{
    platform::ScopedScriptedServices services;
    auto m = ReadCase();
    GetParam().spoil(*m);
    m->m_strBackDxfPath = kBackground;
    m->RecalcAll();
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find(GetParam().named), std::string::npos) << services.messages[0];
    EXPECT_TRUE(NothingComputed(*m));
    EXPECT_EQ(m->m_bBackLoaded, 0);
    EXPECT_NE(*m->m_pCar->m_pOutBone->m_pFrontEdge, CDLine());
    EXPECT_EQ(m->m_pCar->m_pfnFollow, &FollowJasoB);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecalcRefuses,
    ::testing::Values(
        BadCase{"DrawStepZero", [](CLocusManeger& m) {
                    m.m_dDrawStep = 0.0;
                    m.m_pCar->GetRunState()->m_dDrawStep = 0.0;
                }, "描画ステップ=0.000m"},
        BadCase{"RadiusKindOutOfRange", [](CLocusManeger& m) { m.m_nRadiusKind = 7; }, "回転半径の種類の値が正しくありません(7)"},
        BadCase{"UnknownMode", [](CLocusManeger& m) { m.m_nLocusMode = 5; }, "旋回の種類の値が正しくありません(5)"},
        BadCase{"SimpleTurnRadiusZero",
                [](CLocusManeger& m) {
                    m.m_nLocusMode = LOCUS_SIMPLE_TURN;
                    m.m_dRadius = 0.0;
                }, "R=0.000m"},
        BadCase{"RoadWithEqualPoints",
                [](CLocusManeger& m) { (*m.m_pRoadPoints)[1]->m_pt = (*m.m_pRoadPoints)[0]->m_pt; }, "同じ位置"},
        BadCase{"RoadOfTwoPoints", [](CLocusManeger& m) { m.m_pRoadPoints->pop_back(); }, "(2点)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecalcAll, SimpleTurnPathIsRebuiltFromTheStoredConditions)
{
    for (int endMethod : {TRANSITION_CLOTHOID, TRANSITION_STATIONARY}) {
        platform::ScopedScriptedServices services;
        auto m = ReadCase();
        m->m_nLocusMode = LOCUS_SIMPLE_TURN;
        m->m_dRadius = 12.0;
        m->m_dHeading = 30.0;
        m->m_dConvergeAngle = 20.0;
        m->m_dArcAngle = 50.0;
        m->m_dDivergeAngle = 20.0;
        m->m_nEndMethod = endMethod;
        m->m_ptStart = CDPoint(40, -15);
        m->m_pRoadPoints->pop_back(); // the road is not used in this mode
        m->RecalcAll();
        EXPECT_TRUE(services.messages.empty());

        // The path the generator makes from the same conditions.
        auto ref = ReadCase();
        ref->m_dSense = m->m_dSense;
        SimpleTurnParams p;
        p.m_dHeading = 30.0;
        p.m_dConvergeAngle = 20.0;
        p.m_dArcAngle = 50.0;
        p.m_dDivergeAngle = 20.0;
        p.m_dRadius = 12.0;
        p.m_dStraightBefore = m->m_dStraightBefore;
        p.m_dStraightAfter = m->m_dStraightAfter;
        p.m_nStartMethod = TRANSITION_CLOTHOID;
        p.m_nEndMethod = endMethod;
        ASSERT_TRUE(ref->MakeSimpleTurnPath(&p));

        ASSERT_FALSE(m->m_pTurnPath->empty());
        EXPECT_EQ(*m->m_pTurnPath, *ref->m_pTurnPath) << "end method " << endMethod;
        EXPECT_EQ(m->m_dHeading, 30.0) << "degrees, as stored";
        EXPECT_EQ(m->m_pRoadLines->size(), m->m_pTurnPath->size() - 1);
        EXPECT_EQ(m->m_bComputed, 1);
    }
}

TEST(RecalcAll, StoredBackgroundIsLoadedAgainOrSkippedSilently)
{
    struct Case { std::string path; int loaded; bool picture; };
    const Case cases[] = {
        {kBackground, 1, true},
        {kBackground + ".deleted", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        platform::ScopedScriptedServices services;
        auto m = ReadCase();
        m->m_strBackDxfPath = c.path;
        m->RecalcAll();
        EXPECT_TRUE(services.messages.empty()) << c.path;
        EXPECT_EQ(m->m_bComputed, 1);
        EXPECT_EQ(m->m_bBackLoaded, c.loaded) << c.path;
        EXPECT_EQ(bool(m->m_hBackMetafile), c.picture) << c.path;
        EXPECT_EQ(m->m_strBackDxfPath, c.path) << "the stored path is kept";
    }
}

} // namespace
