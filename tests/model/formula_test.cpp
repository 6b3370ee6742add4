/*
 * Checks the closed-form turning radii that CRadiusFormula derives from one given radius, for a
 * single vehicle and for one with a follower. Each test builds the default unit and runs Compute
 * on its out bone; most then read the result fields and the lines of Report, which describe that
 * last computation. The numbers are followed in both directions, from Ro to the other radii and
 * from each radius back to Ro. Input that leaves no usable circle must end in a failure line, not
 * in a negative radius.
 */
#include "model/radius_formula.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/center_bone.h"
#include "model/out_bone.h"

namespace {

// The default single vehicle: a = 5.0, W = 1.9, every overhang 0.3.
std::unique_ptr<CCenterBone> Vehicle()
{
    auto car = std::make_unique<CCenterBone>();
    car->CreateMembers(true);
    return car;
}

// Ro, X1 and the wheelbase form a right triangle at the turning centre, so X1 = sqrt(10^2 - 5^2) =
// 8.660.
const double kX1 = std::sqrt(75.0);

TEST(Formula, SingleVehicleFromRo)
{
    auto car = Vehicle();
    CRadiusFormula f;
    ASSERT_TRUE(f.Compute(RK_RO, 10.0, car->m_pOutBone.get()));
    EXPECT_NEAR(f.m_dX1, kX1, 1e-12);
    EXPECT_NEAR(f.m_dRo, 10.0, 1e-12);
    // These radii are hypotenuses: the sideways leg starts from X1, the lengthwise leg from the
    // rear axle line. Rs adds half the width (0.95) over the wheelbase 5.0; Rw adds 0.95 + 0.3 =
    // 1.25 over 5.0 + 0.3 = 5.3; Rc adds nothing sideways.
    EXPECT_NEAR(f.m_dRs, std::sqrt(std::pow(kX1 + 0.95, 2) + 25.0), 1e-12);
    EXPECT_NEAR(f.m_dRc, std::sqrt(kX1 * kX1 + 5.3 * 5.3), 1e-12);
    EXPECT_NEAR(f.m_dRw, std::sqrt(std::pow(kX1 + 1.25, 2) + 5.3 * 5.3), 1e-12);
    EXPECT_NEAR(f.m_dX2, kX1, 1e-12);
    EXPECT_EQ(f.m_bRearValid, 1);
    // Without a follower X3 stays 0 and the angle stays -1, a marker and not a result. Ri is then
    // taken from X1 itself: 8.660 - 1.25 = 7.410.
    EXPECT_EQ(f.m_dX3, 0.0);
    EXPECT_NEAR(f.m_dRi, kX1 - 1.25, 1e-12);
    EXPECT_NEAR(f.m_dB, f.m_dRw - f.m_dRi, 1e-12);
    EXPECT_EQ(f.m_dPhi, -1.0);
    EXPECT_NEAR(f.m_dAlpha, std::atan(5.0 / (kX1 + 0.95)), 1e-12);
    EXPECT_EQ(f.GetRadius(4), -1.0);
    EXPECT_EQ(f.GetRadius(-1), -1.0);
    EXPECT_EQ(f.GetRadius(RK_RW), f.m_dRw);

    std::vector<std::string> report;
    f.Report(report);
    // The whole block is compared, so order, padding and line ends count too. The tyre angle is
    // printed in degrees although m_dAlpha holds radians, and no X3 or φ line appears for a single
    // vehicle.
    const std::vector<std::string> expected = {
        "<FONT color=red>",
        "------------演算結果------------",
        "</FONT>",
        " ",
        " ",
        "道路構造令の式による理論値（車両が完全な円運動を行った時の値）",
        "最外車両半径          Rw = 11.238 (m)\n",
        "車両中心半径          Rc = 10.153 (m)\n",
        "最外車軸半径          Rs = 10.833 (m)\n",
        "前車軸中心半径        Ro = 10.000 (m)\n",
        "後車軸中心半径        X1 = 8.660 (m)\n",
        "連結点半径            X2 = 8.660 (m)\n",
        "タイヤの角度          α = 27.487 (度)\n",
        "内側半径              Ri = 7.410 (m)\n",
        "必要幅員              B  = 3.828 (m)\n",
    };
    EXPECT_EQ(report, expected);
}

// Each kind's radius of the first case gives back Ro = 10 and the same X1.
class FormulaInverse : public ::testing::TestWithParam<int> {};

TEST_P(FormulaInverse, BackToRo)
{
    auto car = Vehicle();
    CRadiusFormula ref;
    ASSERT_TRUE(ref.Compute(RK_RO, 10.0, car->m_pOutBone.get()));
    CRadiusFormula f;
    // Going back from Rw = 11.238, for example: sqrt(11.238^2 - 5.3^2) - 1.25 = 8.660 = X1, and
    // sqrt(8.660^2 + 5^2) = 10 = Ro.
    ASSERT_TRUE(f.Compute(GetParam(), ref.GetRadius(GetParam()), car->m_pOutBone.get()));
    EXPECT_NEAR(f.m_dRo, 10.0, 1e-9);
    EXPECT_NEAR(f.m_dX1, kX1, 1e-9);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(f.GetRadius(k), ref.GetRadius(k), 1e-9) << k;
}

INSTANTIATE_TEST_SUITE_P(Kinds, FormulaInverse, ::testing::Values(RK_RW, RK_RS, RK_RC, RK_RO));

TEST(Formula, FailuresAndTheirReport)
{
    auto car = Vehicle();
    struct Case {
        int kind;
        double R;
        bool radiiValid;
        const char* lastLine;
    };
    // Ro = 5 gives X1 = sqrt(25 - 25) = 0 and an inner radius of -1.25, so the radii stand while
    // Compute still fails. Ro = 4 (16 - 25) and Rw = 3 (9 - 28.09) leave a negative square, and 7
    // is no radius kind.
    const Case cases[] = {
        // R equal to the wheelbase: X1 about 0, the inner radius would be negative.
        {RK_RO, 5.0, true, kInnerRadiusFailedLine},
        // Below the front distance: no steady circle at all.
        {RK_RO, 4.0, false, kFormulaFailedLine},
        {RK_RW, 3.0, false, kFormulaFailedLine},
        {7, 10.0, false, kFormulaFailedLine},
    };
    for (const Case& c : cases) {
        CRadiusFormula f;
        EXPECT_FALSE(f.Compute(c.kind, c.R, car->m_pOutBone.get())) << c.R;
        EXPECT_EQ(f.m_bRadiiValid != 0, c.radiiValid) << c.R;
        EXPECT_EQ(f.m_dB, 0.0);
        EXPECT_EQ(f.m_dPhi, -1.0);
        std::vector<std::string> report;
        f.Report(report);
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report.back(), c.lastLine) << c.R;
        // Never a negative radius in the block.
        for (const std::string& line : report)
            EXPECT_EQ(line.find("= -"), std::string::npos) << line;
    }
}

TEST(Formula, WithFollower)
{
    struct Case {
        double a2;
        uint8_t rearValid;
        std::vector<std::string> tail;
    };
    // X3 = sqrt(X2^2 - a2^2) with X2^2 = 75. For 4.0 that is sqrt(59) = 7.681, so Ri = 6.431. For
    // 8.6 it is 1.020, less than the 1.25 to the inner side. For 10.0 the square is negative.
    const Case cases[] = {
        {4.0, 1,
         {"内側半径              Ri = 6.431 (m)\n", "必要幅員              B  = 4.807 (m)\n",
          "後輪車軸半径          X3 = 7.681 (m)\n", "車両の折角度          φ = 27.509 (度)\n"}},
        // The follower's inner side passes the turning centre: no Ri and no B,
        // never a negative value, while X3 and the angle still stand.
        {8.6, 1,
         {kInnerRadiusFailedLine, "後輪車軸半径          X3 = 1.020 (m)\n",
          "車両の折角度          φ = 83.237 (度)\n"}},
        // The follower's wheelbase reaches beyond the coupling radius.
        {10.0, 0,
         {"タイヤの角度          α = 27.487 (度)\n",
          "トレーラ回転原点がその車軸内に入るため、この式では「内側半径(Ri)」、「必要幅員(B)」を算出できません"}},
    };
    for (const Case& c : cases) {
        // AddTrailer changes the unit, so each case needs a new one.
        auto car = Vehicle();
        ASSERT_NE(car->AddTrailer(c.a2), nullptr);
        CRadiusFormula f;
        // With a follower Compute succeeds even when Ri and B cannot be given, so its result alone
        // does not tell whether they exist.
        EXPECT_TRUE(f.Compute(RK_RO, 10.0, car->m_pOutBone.get()));
        EXPECT_EQ(f.m_bRearValid, c.rearValid);
        std::vector<std::string> report;
        f.Report(report);
        ASSERT_GE(report.size(), c.tail.size());
        // The size check above keeps this iterator from running before the start of a short
        // report.
        const std::vector<std::string> tail(report.end() - c.tail.size(), report.end());
        EXPECT_EQ(tail, c.tail) << c.a2;
        for (const std::string& line : report)
            EXPECT_EQ(line.find("= -"), std::string::npos) << line;
        // With a2 = 10 the expected value would take the root of 75 - 100 and be NaN.
        if (c.rearValid) {
            EXPECT_NEAR(f.m_dPhi, std::atan(c.a2 / std::sqrt(75.0 - c.a2 * c.a2)), 1e-12);
        }
    }
}

TEST(Formula, FrontAxleRadiusOfTheUnit)
{
    auto car = Vehicle();
    CRadiusFormula ref;
    ASSERT_TRUE(ref.Compute(RK_RO, 10.0, car->m_pOutBone.get()));
    double ro = -1.0;
    car->m_dTurnRadius = ref.m_dRw;
    EXPECT_TRUE(car->CalcFrontAxleRadius(RK_RW, &ro));
    EXPECT_NEAR(ro, 10.0, 1e-9);
    // A radius of 2 taken as Ro is shorter than the wheelbase. The output must be reset to 0, not
    // keep the 10 from the call before.
    car->m_dTurnRadius = 2.0;
    EXPECT_FALSE(car->CalcFrontAxleRadius(RK_RO, &ro));
    EXPECT_EQ(ro, 0.0);
}

} // namespace
