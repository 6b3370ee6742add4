#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "model/follow.h"
#include "platform/user_services.h"

namespace {

struct QuadCase {
    double a, b, c;
    int code;
    double x1, x2;
};

void PrintTo(const QuadCase& q, std::ostream* os) { *os << q.a << "x2+" << q.b << "x+" << q.c; }

class SolveQuadraticTest : public ::testing::TestWithParam<QuadCase> {};

TEST_P(SolveQuadraticTest, CodeAndRoots)
{
    const QuadCase& q = GetParam();
    double x1 = 123.0, x2 = 456.0;
    EXPECT_EQ(SolveQuadratic(q.a, q.b, q.c, &x1, &x2), q.code);
    EXPECT_DOUBLE_EQ(x1, q.x1);
    EXPECT_DOUBLE_EQ(x2, q.x2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolveQuadraticTest,
    ::testing::Values(QuadCase{1, -3, 2, 10, 2, 1}, QuadCase{1, 3, 2, 10, -2, -1},
                      QuadCase{1, 0, -4, 10, 2, -2}, // h = 0: the positive root first
                      QuadCase{1, 2, 1, 1, -1, -1}, QuadCase{1, 0, 1, 11, 1, -1},
                      QuadCase{2, 4, 0, 12, 0, -2}, QuadCase{0, 2, -4, 3, 0, 2},
                      QuadCase{0, 0, 0, -1, DBL_MIN, DBL_MIN}, QuadCase{0, 0, 1, 0, DBL_MIN, DBL_MIN}));

TEST(SolveQuadratic, SmallRootKeepsItsPrecision)
{
    // x^2 - 1e8 x + 1 = 0: the small root 1e-8 would lose every digit as a difference.
    double x1 = 0, x2 = 0;
    ASSERT_EQ(SolveQuadratic(1.0, -1e8, 1.0, &x1, &x2), 10);
    EXPECT_DOUBLE_EQ(x1, 1e8);
    EXPECT_NEAR(x2, 1e-8, 1e-22);
}

struct RuleCase {
    const char* name;
    FollowRoutine rule;
    CDPoint F;
    CDPoint expected;
    double tol;
};

void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }

class FollowRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FollowRuleTest, NewRearFromTheWorkedSteps)
{
    platform::ScopedScriptedServices services;
    BeginFollowMessages();
    const RuleCase& c = GetParam();
    const CDPoint P(0, 5);
    CDPoint R(0, 0);
    c.rule(c.F, P, 5.0, R);
    EXPECT_NEAR(R.x, c.expected.x, c.tol) << c.name;
    EXPECT_NEAR(R.y, c.expected.y, c.tol) << c.name;
    EXPECT_NEAR((R - c.F).Length(), 5.0, 1e-9) << c.name;
    EXPECT_TRUE(services.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FollowRuleTest,
    ::testing::Values(
        // The front moves 0.1 along the axle line: every rule moves the rear the same.
        RuleCase{"A along", FollowJasoA, {0, 5.1}, {0, 0.1}, 1e-12},
        RuleCase{"B along", FollowJasoB, {0, 5.1}, {0, 0.1}, 1e-12},
        RuleCase{"C along", FollowJasoC, {0, 5.1}, {0, 0.1}, 1e-12},
        RuleCase{"own along", FollowOriginal, {0, 5.1}, {0, 0.1}, 1e-12},
        // A sideways step of the front.
        RuleCase{"A sideways", FollowJasoA, {0.1, 5.0}, {0.0000200, 0.0009997}, 5e-8},
        RuleCase{"B sideways", FollowJasoB, {0.1, 5.0}, {0.0, 0.0010001}, 5e-8},
        RuleCase{"C sideways", FollowJasoC, {0.1, 5.0}, {0.0000100, 0.0009999}, 5e-8},
        RuleCase{"own sideways", FollowOriginal, {0.1, 5.0}, {0.0000100, 0.0009999}, 5e-8}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n) if (ch == ' ') ch = '_';
        return n;
    });

struct NoSolutionCase {
    const char* name;
    FollowRoutine rule;
    CDPoint F, P, R;
};

void PrintTo(const NoSolutionCase& c, std::ostream* os) { *os << c.name; }

class FollowNoSolutionTest : public ::testing::TestWithParam<NoSolutionCase> {};

TEST_P(FollowNoSolutionTest, MessageAndRearUnchanged)
{
    platform::ScopedScriptedServices services;
    BeginFollowMessages();
    const NoSolutionCase& c = GetParam();
    CDPoint R = c.R;
    c.rule(c.F, c.P, 5.0, R);
    EXPECT_EQ(R, c.R) << c.name;
    ASSERT_EQ(services.messages.size(), 1u) << c.name;
    EXPECT_EQ(services.messages[0], "有効解なし");
    EXPECT_EQ(NoSolutionCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FollowNoSolutionTest,
    ::testing::Values(
        // Rules B and C with P = R: leading and linear coefficients vanish.
        NoSolutionCase{"B", FollowJasoB, {0.1, 5}, {0, 0}, {0, 0}},
        NoSolutionCase{"C", FollowJasoC, {0.1, 5}, {0, 0}, {0, 0}},
        // The own rule with the midpoint of P and F on R.
        NoSolutionCase{"own", FollowOriginal, {1, 1}, {-1, -1}, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FollowJasoB, MissedCircleStillGivesAPoint)
{
    // The line x = 0 misses the circle about F: a negative discriminant is not a failure.
    platform::ScopedScriptedServices services;
    BeginFollowMessages();
    CDPoint R(0, 0);
    FollowJasoB({6, 5}, {0, 5}, 5.0, R);
    EXPECT_DOUBLE_EQ(R.x, 0.0);
    EXPECT_NEAR(R.y, 5.0 * (1.0 - std::sqrt(11.0) / 5.0), 1e-12); // 1.6834...
    EXPECT_NEAR((R - CDPoint(6, 5)).Length(), 6.856, 1e-3);
    EXPECT_TRUE(services.messages.empty());
}

double Dot(const CDPoint& u, const CDPoint& v) { return u.x * v.x + u.y * v.y; }

// Rules B and the own rule as their steps read, with the solver's roots and
// both candidates measured: the routines must give the same rear to rounding.
void PlainJasoB(const CDPoint& F, const CDPoint& P, const double& a, CDPoint& R)
{
    const CDPoint U = P - R, V = F - P;
    double x1 = 0, x2 = 0;
    const int code = SolveQuadratic(Dot(U, U), 2.0 * Dot(U, V), Dot(V, V) - a * a, &x1, &x2);
    if (code < 1) return;
    const double t = (code >= 10 && !(0.0 <= x1 && x1 <= 1.0)) ? x2 : x1;
    R = R + (1.0 - t) * U;
}

void PlainOriginal(const CDPoint& F, const CDPoint& P, const double& a, CDPoint& R)
{
    const CDPoint M = 0.5 * ((P - R) + (F - R)), V = F - R;
    double x1 = 0, x2 = 0;
    const int code = SolveQuadratic(Dot(M, M), -2.0 * Dot(V, M), Dot(V, V) - a * a, &x1, &x2);
    if (code < 1) return;
    const CDPoint c1 = R + x1 * M, c2 = R + x2 * M;
    R = (code < 10 || Dot(c1 - R, c1 - R) < Dot(c2 - R, c2 - R)) ? c1 : c2;
}

struct StepCase {
    const char* name;
    CDPoint origin; // where the step happens
    double turnDeg; // direction of the front's step against the axle line
    double step;    // length of the front's step
    double a;       // wheelbase
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class RuleAgreesWithItsStepsTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(RuleAgreesWithItsStepsTest, SameRearAsTheSolverAndBothCandidates)
{
    platform::ScopedScriptedServices services;
    const StepCase& c = GetParam();
    struct Pair {
        FollowRoutine rule, plain;
    };
    for (const Pair& r : {Pair{FollowJasoB, PlainJasoB}, Pair{FollowOriginal, PlainOriginal}}) {
        // The old axle line at several bearings, the front stepping off it by turnDeg.
        for (int k = 0; k < 12; ++k) {
            const double h = k * 0.5235987755982988 + 0.1;
            const CDPoint fwd(-std::sin(h), std::cos(h));
            const CDPoint R0 = c.origin;
            const CDPoint P = R0 + c.a * fwd;
            const double g = h + c.turnDeg * 0.017453292519943295;
            const CDPoint F = P + c.step * CDPoint(-std::sin(g), std::cos(g));
            CDPoint got = R0, want = R0;
            r.rule(F, P, c.a, got);
            r.plain(F, P, c.a, want);
            const double scale = std::max(1.0, want.Length());
            EXPECT_NEAR(got.x, want.x, 1e-12 * scale) << k;
            EXPECT_NEAR(got.y, want.y, 1e-12 * scale) << k;
        }
    }
    EXPECT_TRUE(services.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RuleAgreesWithItsStepsTest,
    ::testing::Values(StepCase{"along", {0, 0}, 0.0, 0.1, 5.0}, StepCase{"slight_left", {0, 0}, 3.0, 0.1, 5.0},
                      StepCase{"slight_right", {0, 0}, -3.0, 0.15, 9.0},
                      StepCase{"sharp", {0, 0}, 60.0, 0.1, 1.5}, StepCase{"sideways", {0, 0}, 90.0, 0.1, 5.0},
                      StepCase{"backwards", {0, 0}, 180.0, 0.1, 5.0}, StepCase{"oblique_back", {0, 0}, 135.0, 1.0, 5.0},
                      StepCase{"long_step", {0, 0}, 20.0, 4.0, 5.0},
                      StepCase{"far_from_origin", {12345.6, -9876.5}, 5.0, 0.1, 7.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FollowOriginal, CandidatesAboutEquallyFarAreMeasuredAsTheyAre)
{
    // M = (0, 1) and V = (1, 0) are square: the roots are +-sqrt(24) and the
    // candidates (0, +-4.899) lie (up to the last bit) equally far from R; the
    // choice is the one the measured distances make.
    platform::ScopedScriptedServices services;
    CDPoint R(0, 0), want(0, 0);
    FollowOriginal({1, 0}, {-1, 2}, 5.0, R);
    PlainOriginal({1, 0}, {-1, 2}, 5.0, want);
    EXPECT_EQ(R, want);
    EXPECT_NEAR(std::fabs(R.y), std::sqrt(24.0), 1e-12);
    EXPECT_NEAR(R.x, 0.0, 1e-15);
}

TEST(FollowMessages, ShownOncePerRunHoweverOftenARuleFails)
{
    platform::ScopedScriptedServices services;
    BeginFollowMessages();
    for (int i = 0; i < 500; ++i) {
        CDPoint R(0, 0);
        FollowJasoB({0.1, 5}, {0, 0}, 5.0, R);
    }
    EXPECT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(NoSolutionCount(), 500);
    BeginFollowMessages(); // the next run may show it again
    CDPoint R(0, 0);
    FollowJasoC({0.1, 5}, {0, 0}, 5.0, R);
    EXPECT_EQ(services.messages.size(), 2u);
}

TEST(FollowMethods, NumbersAndTexts)
{
    EXPECT_EQ(FollowRoutineFor(FOLLOW_JASO_A), &FollowJasoA);
    EXPECT_EQ(FollowRoutineFor(FOLLOW_JASO_B), &FollowJasoB);
    EXPECT_EQ(FollowRoutineFor(FOLLOW_JASO_C), &FollowJasoC);
    EXPECT_EQ(FollowRoutineFor(FOLLOW_ORIGINAL), &FollowOriginal);
    EXPECT_EQ(FollowRoutineFor(7), nullptr);
    EXPECT_STREQ(FollowMethodText(2), "自動車規格 JASO Z 006 C法（プロッタ法）");
    EXPECT_STREQ(FollowMethodText(3), "作者オリジナル");
}

} // namespace
