/*
 * Fits rectangular loads to a unit, traces them and checks their colours and page texts. Fitting
 * turns two reference point codes and an offset into corners and sides in the unit's frame, whose
 * origin is the rear axle. RecordSnapshot then carries those sides to the unit's position and
 * heading and appends them to the load's trace, so a load has to be fitted first. Messages and
 * colour choices go through ScopedScriptedServices, which must exist before the call under test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "model/center_bone.h"
#include "model/luggage.h"
#include "model/out_bone.h"
#include "platform/user_services.h"

namespace {

constexpr double kPi = 3.141592653589793;

std::unique_ptr<CCenterBone> NewUnit()
{
    auto u = std::make_unique<CCenterBone>();
    u->CreateMembers(true);
    u->RebuildOutlines(); // body (-1.25, -0.3) to (1.25, 5.3)
    return u;
}

// The load's reference point is laid on the vehicle's and then shifted by the offset. For 8 on 8
// the rear-right corner goes to (1.25 + 0.1, -0.3 - 0.2) = (1.35, -0.5), and the width of 0.5 puts
// the rear-left corner at (0.85, -0.5).
struct FitCase {
    int loadPoint, vehiclePoint;
    CDPoint offset;
    CDPoint rearLeft; // the load is 0.5 x 5.0, so this fixes all four corners
};

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << "load " << c.loadPoint << " on " << c.vehiclePoint << " offset " << c.offset.x << "," << c.offset.y;
}

class LoadFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(LoadFitTest, ReferencePointsMeet)
{
    auto u = NewUnit();
    CLuggage* load = u->AddLuggage();
    load->m_nLoadPoint = GetParam().loadPoint;
    load->m_nVehiclePoint = GetParam().vehiclePoint;
    load->m_ptOffset = GetParam().offset;
    u->RefreshAllLuggage();
    const CDPoint rl = GetParam().rearLeft;
    EXPECT_NEAR(load->m_ptRearLeft.x, rl.x, 1e-12);
    EXPECT_NEAR(load->m_ptRearLeft.y, rl.y, 1e-12);
    EXPECT_NEAR(load->m_ptFrontRight.x, rl.x + 0.5, 1e-12);
    EXPECT_NEAR(load->m_ptFrontRight.y, rl.y + 5.0, 1e-12);
    // The sides form a closed loop from the rear-left corner, up the left side and round by the
    // front. The trace keeps this order, so its indices rest on it.
    EXPECT_EQ(load->m_sides[0], CDLine(load->m_ptRearLeft, load->m_ptFrontLeft));
    EXPECT_EQ(load->m_sides[1], CDLine(load->m_ptFrontLeft, load->m_ptFrontRight));
    EXPECT_EQ(load->m_sides[2], CDLine(load->m_ptFrontRight, load->m_ptRearRight));
    EXPECT_EQ(load->m_sides[3], CDLine(load->m_ptRearRight, load->m_ptRearLeft));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFitTest,
    ::testing::Values(FitCase{4, 4, {0, 0}, {-0.25, -2.5}},    // centred on the rear axle
                      FitCase{2, 0, {0, 0}, {-1.25, 5.3}},     // ahead of the body on the left
                      FitCase{4, 1, {0, 0}, {-0.25, -2.5}},    // vehicle codes 1 and 7 are the origin
                      FitCase{4, 7, {0, 0}, {-0.25, -2.5}},
                      FitCase{8, 8, {0.1, -0.2}, {1.25 - 0.5 + 0.1, -0.3 - 0.2}},
                      FitCase{6, 3, {0, 0}, {-0.5, 0.3}},      // front-right on the front edge's middle
                      FitCase{1, 5, {0, 0}, {0, -0.3 - 2.5}}));

TEST(Load, BadLoadPointSaysSoAndSitsOnTheOrigin)
{
    platform::ScopedScriptedServices services;
    auto u = NewUnit();
    CLuggage* load = u->AddLuggage();
    // Codes end at 8. An unknown one gives a single message and still leaves a usable rectangle,
    // with its rear-left corner on the origin.
    load->m_nLoadPoint = 9;
    load->RefreshSize(u.get());
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0], "エラーだよんRefreshSize");
    EXPECT_EQ(load->m_ptRearLeft, CDPoint(0, 0));
    EXPECT_EQ(load->m_ptFrontRight, CDPoint(0.5, 5.0));
}

TEST(Load, NewLoadHasZeroCornersUntilFitted)
{
    CLuggage load;
    EXPECT_EQ(load.m_ptFrontLeft, CDPoint(0, 0));
    EXPECT_EQ(load.m_ptSize, CDPoint(0.5, 5.0));
    EXPECT_EQ(load.m_nLoadPoint, 4);
    EXPECT_EQ(load.m_nVehiclePoint, 4);
    EXPECT_EQ(load.m_nCadColor, 7);
    EXPECT_EQ(load.m_pTraceLines, nullptr);
}

TEST(Load, TracedAtTheUnitsHeading)
{
    auto u = NewUnit();
    CLuggage* load = u->AddLuggage();
    u->RefreshAllLuggage();
    // PlaceChain takes the front point; the rear axle follows from the wheelbase of 5.
    u->PlaceChain({10, 10}, kPi / 2, 0.0); // facing -X, rear axle at (15, 10)
    u->RecordSnapshot();
    u->RecordSnapshot();
    const CDLineList& lines = *load->m_pTraceLines;
    ASSERT_EQ(lines.GetCount(), 8);
    // The left side runs from rear-left (-0.25, -2.5) to front-left (-0.25, 2.5).
    EXPECT_NEAR(lines[0].p1.x, 15 + 2.5, 1e-12);
    EXPECT_NEAR(lines[0].p1.y, 10 - 0.25, 1e-12);
    EXPECT_NEAR(lines[0].p2.x, 15 - 2.5, 1e-12);
    EXPECT_NEAR(lines[0].p2.y, 10 - 0.25, 1e-12);
    EXPECT_EQ(lines[4], lines[0]);
}

struct ColourCase {
    platform::Color chosen;
    int cad;
};

void PrintTo(const ColourCase& c, std::ostream* os) { *os << "colour " << c.chosen; }

class LoadColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(LoadColourTest, ChosenColourAndItsCadNumber)
{
    platform::ScopedScriptedServices services;
    // One queued answer serves one colour request.
    services.colors.push_back(GetParam().chosen);
    CLuggage load;
    EXPECT_TRUE(load.PickColor());
    EXPECT_EQ(load.m_crColor, GetParam().chosen);
    EXPECT_EQ(load.m_nCadColor, GetParam().cad);
}

INSTANTIATE_TEST_SUITE_P(Colours, LoadColourTest,
                         ::testing::Values(ColourCase{platform::MakeRGB(255, 0, 0), 1},
                                           ColourCase{platform::MakeRGB(40, 40, 40), 7},
                                           ColourCase{platform::MakeRGB(128, 128, 128), 7}));

TEST(Load, CancelledColourChangesNothing)
{
    platform::ScopedScriptedServices services;
    // An empty optional plays the user's cancel; the colour and its CAD number must then both stay
    // as they were.
    services.colors.push_back(std::nullopt);
    CLuggage load;
    load.m_crColor = 0x123456;
    EXPECT_FALSE(load.PickColor());
    EXPECT_EQ(load.m_crColor, 0x123456u);
    EXPECT_EQ(load.m_nCadColor, 7);
}

TEST(Load, PageTexts)
{
    EXPECT_STREQ(RefPointText(0), "左上");
    EXPECT_STREQ(RefPointText(4), "中心");
    // The flag selects the vehicle's wording, where code 4 is the axle centre and not the middle
    // of the body.
    EXPECT_STREQ(RefPointText(4, true), "車軸中心");
    EXPECT_STREQ(RefPointText(8), "右下");
    // A code out of range yields an empty string, not a null pointer, so callers can show the
    // result directly.
    EXPECT_STREQ(RefPointText(9), "");
}

} // namespace
