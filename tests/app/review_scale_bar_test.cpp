// The scale bar's insets are taken from the profile as stored: insets at the
// ends of the int range place the bar at the far edge instead of overflowing.
#include <gtest/gtest.h>

#include <climits>

#include "app/main_frame.h"
#include "app/vantrel_app.h"
#include "app/vantrel_view.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_services.h"
#include "qt_env.h"

namespace {

struct InsetCase {
    int position;
    int ox, oy;
    platform::IPoint out;
};
void PrintTo(const InsetCase& c, std::ostream* os) { *os << "position" << c.position << " ox" << c.ox; }

class ExtremeInsets : public ::testing::TestWithParam<InsetCase> {
protected:
    platform::TempDir dir;
    // Declared after dir, so the store is destroyed before the folder that holds its file.
    platform::ProfileStore store{dir.File("Vantrel.ini")};
    platform::ScopedScriptedServices ui;
    bool started = false;

    void SetUp() override
    {
        platform::SetProfile(&store);
        TheApp().m_bUseQtServices = false;
    }
    void TearDown() override
    {
        if (started) TheApp().ExitInstance();
        // The global pointer must not outlast store, a member of this fixture; it is cleared only
        // after ExitInstance, so the profile is still there during the exit.
        platform::SetProfile(nullptr);
    }
};

TEST_P(ExtremeInsets, StayInsideTheIntRange)
{
    // Set before the assertion, so that TearDown calls ExitInstance even when InitInstance fails.
    started = true;
    ASSERT_TRUE(TheApp().InitInstance({}));
    CVantrelView* v = TheApp().MainFrame()->ActiveView();
    ASSERT_NE(v, nullptr);
    v->resize(400, 300);
    v->SetZoomExtents(100, 100);
    ASSERT_EQ(v->State().Client().cx, 400);
    ASSERT_EQ(v->State().Client().cy, 300);
    const InsetCase& c = GetParam();
    TheApp().m_iScalePosition = c.position;
    TheApp().m_iScaleOffsetX = c.ox;
    TheApp().m_iScaleOffsetY = c.oy;
    const platform::IPoint p = v->CalcScaleBarPosition({-3, 0}, {105, -20});
    EXPECT_EQ(p.x, c.out.x);
    EXPECT_EQ(p.y, c.out.y);
}
// The last case gives the plain sums for a 400 x 300 view: 400 - 10 - 105 = 285 and 300 - 12 =
// 288. With position 1, x would be INT_MAX + 3 and stops at INT_MAX, while y = 300 - INT_MAX fits
// an int and stays exact.
INSTANTIATE_TEST_SUITE_P(
    Insets, ExtremeInsets,
    ::testing::Values(InsetCase{0, INT_MAX, INT_MAX, {INT_MAX, INT_MAX}},
                      InsetCase{1, INT_MAX, INT_MAX, {INT_MAX, 300 - INT_MAX}},
                      InsetCase{2, INT_MIN, INT_MAX, {INT_MAX, INT_MAX}},
                      InsetCase{3, INT_MIN, INT_MIN, {INT_MAX, INT_MAX}},
                      InsetCase{3, 10, 12, {285, 288}}));

} // namespace
