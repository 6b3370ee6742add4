// The drawing size the view takes from a case's extents stays usable whatever
// the extents hold (an empty road leaves them at their starting corners).
#include <gtest/gtest.h>

#include <ostream>

#include <cfloat>
#include <cmath>

#include "app/case_bridge.h"
#include "model/locus_maneger.h"

namespace {

struct SizeCase { double x1, y1, x2, y2; int cx, cy; };
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")";
}
class LogicalSizeOf : public ::testing::TestWithParam<SizeCase> {};
TEST_P(LogicalSizeOf, TruncatedAndBounded)
{
    CLocusManeger m;
    const SizeCase& c = GetParam();
    m.m_rcExtents = CDRect(c.x1, c.y1, c.x2, c.y2);
    int cx = 0, cy = 0;
    casebridge::LogicalSize(m, cx, cy);
    EXPECT_EQ(cx, c.cx);
    EXPECT_EQ(cy, c.cy);
}
INSTANTIATE_TEST_SUITE_P(
    Extents, LogicalSizeOf,
    ::testing::Values(SizeCase{0, 0, 100, 100, 100, 100},            // a new case
                      SizeCase{-50.5, 10, 1536.9, 994.7, 1587, 984},  // truncated toward zero
                      SizeCase{0, 0, 0, 0, 1, 1},                     // nothing in it
                      SizeCase{DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX, 1, 1}, // empty road: reversed corners
                      SizeCase{-DBL_MAX, 0, DBL_MAX, 5, 1, 5},              // overflows to infinity
                      SizeCase{0, 0, 1e12, 5, 100000000, 5},                // huge but finite
                      SizeCase{NAN, 0, 10, NAN, 1, 1}));

} // namespace
