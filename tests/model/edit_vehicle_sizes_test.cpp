// The vehicle size wizard on the model: the pages it asks for, and what Finish
// and Cancel leave in the case.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/app_context.h"
#include "model/car_size_data.h"
#include "model/center_bone.h"
#include "model/locus_maneger.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "model/vehicle_sheet_hook.h"
#include "platform/user_services.h"

namespace {

// Plays the user: edits the buffers and ends the sheet as scripted.
class FakeSheet : public IVehicleSheetHook {
public:
    // These fields keep what the latest call passed in, so a test can check it after
    // EditVehicleSizes has returned.
    std::string caption;
    std::vector<std::string> titles;
    bool wizard = false;
    int runs = 0;
    // Left empty, the sheet returns a default VehicleSheetOutcome, which the title tests expect to
    // leave EditVehicleSizes returning false.
    std::function<VehicleSheetOutcome(const std::vector<VehicleSizePageSpec>&)> user;

    VehicleSheetOutcome RunVehicleSizeSheet(const std::string& c, const std::vector<VehicleSizePageSpec>& pages,
                                            bool bWizard) override
    {
        ++runs;
        caption = c;
        wizard = bWizard;
        titles.clear();
        for (const VehicleSizePageSpec& p : pages) {
            titles.push_back(p.title);
            // This check does not stop the run, so a script that uses a null data pointer would
            // still crash after the failure is recorded.
            EXPECT_NE(p.data, nullptr);
        }
        return user ? user(pages) : VehicleSheetOutcome{};
    }
};

class EditVehicleSizesTest : public ::testing::Test {
protected:
    platform::ScopedScriptedServices ui;
    // A copy taken before SetUp installs the fake sheet; TearDown puts it back, so no later test
    // sees a pointer to a destroyed sheet.
    AppContext saved = App();
    FakeSheet sheet;
    std::unique_ptr<CLocusManeger> m = std::make_unique<CLocusManeger>();
    // Not owned: it points into the unit chain of m and is used only while m exists.
    CCenterBone* trailer = nullptr;

    void SetUp() override
    {
        App().m_pVehicleSheet = &sheet;
        m->CreateMembers(true);
        // The 8.0 is the wheelbase that the cancel and exception tests expect to find unchanged.
        trailer = m->m_pCar->AddTrailer(8.0);
        ASSERT_NE(trailer, nullptr);
        m->RecalcAll();
        // Results must exist before each test. Otherwise ResultsGone could hold from the start and
        // would prove nothing.
        ASSERT_EQ(m->m_bComputed, 1);
    }
    void TearDown() override { App() = saved; }

    // Walks the chain from the head unit and reports true at the first one that still has an edit
    // buffer. Every way out of the wizard must leave this false.
    bool BuffersOpen() const
    {
        for (CCenterBone* u = m->m_pCar.get(); u; u = u->GetNext())
            if (u->m_pOutBone->m_pSizeData) return true;
        return false;
    }
    // True only when the flag, report, metafile, snap rectangles and both units' trace lines are
    // all cleared. It looks at the car and trailer only, which is the whole chain built in SetUp.
    bool ResultsGone() const
    {
        return m->m_bComputed == 0 && m->m_report.empty() && !m->m_hLocusMetafile &&
               m->m_pCar->m_pOutBone->m_pTraceLines->empty() && trailer->m_pOutBone->m_pTraceLines->empty() &&
               m->m_pCar->m_snapRects.empty();
    }
};

struct TitleCase {
    const char* name;
    // A plain function pointer, so the lambdas given here cannot capture anything.
    void (*build)(CCenterBone& head);
    std::vector<std::string> titles;
};
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }
class WizardTitles : public ::testing::TestWithParam<TitleCase> {};
TEST_P(WizardTitles, OnePagePerUnitNamedAfterIt)
{
    AppContext saved = App();
    FakeSheet sheet;
    App().m_pVehicleSheet = &sheet;
    CLocusManeger m;
    m.CreateMembers(true);
    GetParam().build(*m.m_pCar);
    EXPECT_FALSE(m.EditVehicleSizes());
    // There is no fixture to restore the context, so it happens here, before the checks. A failed
    // ASSERT in a build lambda leaves only that lambda, so this line is still reached.
    App() = saved;
    EXPECT_EQ(sheet.caption, "車両寸法の編集");
    EXPECT_TRUE(sheet.wizard);
    EXPECT_EQ(sheet.titles, GetParam().titles);
}
// One title per unit, head first. FullTrailer has a head, a dolly and a trailer, so followers are
// numbered 1 and 2; the pole trailer has its own unnumbered names.
INSTANTIATE_TEST_SUITE_P(
    Chains, WizardTitles,
    ::testing::Values(TitleCase{"Single", [](CCenterBone&) {}, {"単独車両"}},
                      TitleCase{"Semitrailer", [](CCenterBone& h) { h.AddTrailer(9.0); },
                                {"トラクタ部", "後続 1台目:トレーラ"}},
                      TitleCase{"FullTrailer",
                                [](CCenterBone& h) { h.AddDolly()->AddTrailer(6.0); },
                                {"トラクタ部", "後続 1台目:ドーリ", "後続 2台目:トレーラ"}},
                      TitleCase{"PoleTrailer", [](CCenterBone& h) { ASSERT_TRUE(h.BuildPoleTrailer(6.0, 7.0)); },
                                {"トラクタ部", "荷台部", "トレーラ部"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditVehicleSizesTest, FinishTakesEveryPageOverAndDropsTheOldPaths)
{
    sheet.user = [](const std::vector<VehicleSizePageSpec>& pages) {
        pages[0].data->m_dFrontOverhang = 1.2;
        pages[1].data->m_dWheelbase = 11.5;
        pages[1].data->m_crColor = platform::MakeRGB(0, 0, 255);
        // The first flag stands for Finish, the second for a change already made to the model
        // while the sheet was open.
        return VehicleSheetOutcome{true, false};
    };
    EXPECT_TRUE(m->EditVehicleSizes());
    EXPECT_FALSE(BuffersOpen());
    EXPECT_DOUBLE_EQ(m->m_pCar->m_pOutBone->m_dFrontOverhang, 1.2);
    EXPECT_DOUBLE_EQ(trailer->m_dWheelbase, 11.5);
    EXPECT_EQ(trailer->m_crColor, platform::MakeRGB(0, 0, 255));
    // the outline is built from the new values
    EXPECT_DOUBLE_EQ(trailer->m_pOutBone->m_pFrontAxle->p1.y, 11.5);
    EXPECT_TRUE(ResultsGone());
    // Calculating again shows that the model is still usable with the new sizes and that the trace
    // lines fill up again.
    ASSERT_TRUE(m->Calculate());
    EXPECT_FALSE(trailer->m_pOutBone->m_pTraceLines->empty());
}

TEST_F(EditVehicleSizesTest, CancelDropsTheEditsAndKeepsTheResults)
{
    sheet.user = [](const std::vector<VehicleSizePageSpec>& pages) {
        // This reaches the buffer only, so the trailer still has 8.0 afterwards.
        pages[1].data->m_dWheelbase = 11.5;
        return VehicleSheetOutcome{false, false};
    };
    EXPECT_FALSE(m->EditVehicleSizes());
    EXPECT_FALSE(BuffersOpen());
    EXPECT_DOUBLE_EQ(trailer->m_dWheelbase, 8.0);
    EXPECT_EQ(m->m_bComputed, 1);
    EXPECT_TRUE(m->m_hLocusMetafile);
}

// The trailer wheelbase goes from 8.0 to 10.0 by the commit, and the later 12.0 is lost. The
// result is true despite Cancel because the model did change.
TEST_F(EditVehicleSizesTest, CancelAfterAnInPlaceChangeKeepsItAndDropsTheOldPaths)
{
    trailer->AddLuggage();
    sheet.user = [this](const std::vector<VehicleSizePageSpec>& pages) {
        // the load button commits what the page shows, then the load sheet edits the loads
        pages[1].data->m_dWheelbase = 10.0;
        CommitSizeDataNow(*pages[1].data);
        trailer->AddLuggage();
        // typed after the commit: dropped by Cancel
        pages[1].data->m_dWheelbase = 12.0;
        pages[0].data->m_dTrack = 2.2;
        return VehicleSheetOutcome{false, true};
    };
    EXPECT_TRUE(m->EditVehicleSizes());
    EXPECT_FALSE(BuffersOpen());
    EXPECT_DOUBLE_EQ(trailer->m_dWheelbase, 10.0);
    EXPECT_DOUBLE_EQ(trailer->m_pOutBone->m_pFrontAxle->p1.y, 10.0);
    // The head page was never committed, so its 2.2 is dropped and the track stays 1.9.
    EXPECT_DOUBLE_EQ(m->m_pCar->m_pOutBone->m_dTrack, 1.9);
    // One load was added before the sheet opened and one while it was open; Cancel removes
    // neither.
    EXPECT_EQ(trailer->m_luggage.size(), 2u);
    EXPECT_TRUE(ResultsGone());
}

TEST_F(EditVehicleSizesTest, WithoutAWindowNothingHappens)
{
    App().m_pVehicleSheet = nullptr;
    EXPECT_FALSE(m->EditVehicleSizes());
    EXPECT_FALSE(BuffersOpen());
    EXPECT_EQ(m->m_bComputed, 1);
}

TEST_F(EditVehicleSizesTest, ASheetThatThrowsLeavesNoBufferOpen)
{
    // The return type must be spelled out: a body that only throws would deduce void, which the
    // callback type does not accept.
    sheet.user = [](const std::vector<VehicleSizePageSpec>& pages) -> VehicleSheetOutcome {
        pages[1].data->m_dWheelbase = 11.5;
        throw std::runtime_error("window gone");
    };
    // The exception must reach the caller, with the buffers closed on its way out.
    EXPECT_THROW(m->EditVehicleSizes(), std::runtime_error);
    EXPECT_FALSE(BuffersOpen());
    EXPECT_DOUBLE_EQ(trailer->m_dWheelbase, 8.0);
}

} // namespace
