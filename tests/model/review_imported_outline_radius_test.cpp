// A head unit whose outline was imported turns on Ro alone: the simple-turn
// page opens on Ro and its field holds the stored Ro, whatever kind the case
// had stored, so OK does not take another kind's radius for Ro.
#include <gtest/gtest.h>

#include "model/app_context.h"
#include "model/center_bone.h"
#include "model/condition_sheets.h"
#include "model/locus_maneger.h"
#include "model/out_bone.h"
#include "model/radius_formula.h"
#include "platform/user_services.h"

namespace {

class OkSheet : public IConditionSheetHook {
public:
    OkSheet() { App().m_pConditionSheets = this; }
    ~OkSheet() override { App().m_pConditionSheets = nullptr; }
    // The page forces the kind Ro for an imported outline and keeps the field.
    bool RunConditionSheet(ConditionSheetData& s) override
    {
        s.m_turn.m_nRadiusKind = RK_RO;
        return true;
    }
};

class ReviewImportedOutline : public testing::TestWithParam<int> {};

TEST_P(ReviewImportedOutline, PageHoldsTheStoredRoAndOkKeepsIt)
{
    const AppContext saved = App();
    platform::ScopedScriptedServices ui;
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    m->m_nRadiusKind = GetParam();
    m->m_dRadius = 15.0;
    m->m_pCar->m_pOutBone->m_bImported = 1;
    // The stored Ro converts for this vehicle: only the import forces Ro.
    CRadiusFormula f;
    ASSERT_TRUE(f.Compute(RK_RO, 15.0, m->m_pCar->m_pOutBone.get()));
    if (GetParam() != RK_RO) ASSERT_NE(f.GetRadius(GetParam()), 15.0);

    SimpleTurnPageData page;
    std::string message;
    condsheet::FillSimpleTurnPage(*m, page, &message);
    EXPECT_EQ(page.m_nRadiusKind, RK_RO);
    EXPECT_DOUBLE_EQ(page.m_dRadius, 15.0);
    EXPECT_TRUE(message.empty()) << message;

    {
        OkSheet sheet;
        bool changed = false;
        m->SetSimpleTurnConditions(&changed);
    }
    EXPECT_EQ(m->m_nRadiusKind, RK_RO);
    EXPECT_DOUBLE_EQ(m->m_dRadius, 15.0);
    App() = saved;
}

INSTANTIATE_TEST_SUITE_P(StoredKinds, ReviewImportedOutline, testing::Values(RK_RW, RK_RO));

} // namespace
