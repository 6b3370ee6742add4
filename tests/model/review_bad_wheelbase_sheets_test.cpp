// A case whose document holds a wheelbase no page accepts still opens: the
// condition sheets and the run over it must stay defined (no crash, no
// undefined conversion) and only refuse.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>

#include "model/app_context.h"
#include "model/center_bone.h"
#include "model/condition_pages.h"
#include "model/condition_sheets.h"
#include "model/locus_maneger.h"
#include "platform/user_services.h"

namespace {

// Stands in for the condition dialog while it is in scope: it accepts whatever data it is given,
// so the bad wheelbase goes on past the sheet.
class OkSheet : public IConditionSheetHook {
public:
    OkSheet() { App().m_pConditionSheets = this; }
    ~OkSheet() override { App().m_pConditionSheets = nullptr; }
    bool RunConditionSheet(ConditionSheetData&) override { return true; }
};

struct BadWheelbase {
    const char* name;
    double a;
};
void PrintTo(const BadWheelbase& c, std::ostream* os) { *os << c.name; }

class ReviewBadWheelbaseSheets : public testing::TestWithParam<BadWheelbase> {};

TEST_P(ReviewBadWheelbaseSheets, SheetsAndRunOnlyRefuse)
{
    const AppContext saved = App();
    platform::ScopedScriptedServices ui;
    auto m = std::make_unique<CLocusManeger>();
    m->CreateMembers(true);
    m->m_pCar->m_dWheelbase = GetParam().a;
    m->m_pCar->RebuildOutlines();

    {
        OkSheet sheet;
        bool changed = false;
        m->SetSimpleTurnConditions(&changed);
        m->SetContinuousTurnConditions(&changed);
    }
    SimpleTurnPageData page;
    // The results of these calls are ignored on purpose; what matters is that they return without
    // a crash or an undefined conversion.
    condsheet::FillSimpleTurnPage(*m, page);
    CSimpleTurnPageLogic logic(page);
    logic.OnInit();
    logic.RebalanceAngles();
    logic.CanLeave();
    m->RecalcAll();
    // The run must not be marked as computed.
    EXPECT_NE(m->m_bComputed, 1);
    App() = saved;
}

// Zero and a negative value fail a plain "a <= 0" check, but NaN and infinity slip past one, so
// they need cases of their own.
INSTANTIATE_TEST_SUITE_P(Values, ReviewBadWheelbaseSheets,
                         testing::Values(BadWheelbase{"Zero", 0.0}, BadWheelbase{"Negative", -5.0},
                                         BadWheelbase{"NaN", std::numeric_limits<double>::quiet_NaN()},
                                         BadWheelbase{"Infinite", std::numeric_limits<double>::infinity()}),
                         [](const testing::TestParamInfo<BadWheelbase>& i) { return std::string(i.param.name); });

} // namespace
