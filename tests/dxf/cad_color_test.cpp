/*
 * Checks the colour, line type and string-splitting helpers against tables of expected results.
 * Rows are fed to parameterized tests or to loops inside a test, so a new case is normally one
 * more row. Colours are tried in both directions, then the row lookups at and just outside their
 * limits, then SplitString.
 */
#include "dxf/cad_color.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstring>
#include <string>
#include <vector>

namespace {

using platform::MakeRGB;

struct ToCadCase {
    platform::Color colour;
    int number;
};

// gtest picks this overload up by argument-dependent lookup, so a failing row shows its colour in
// hex.
void PrintTo(const ToCadCase& c, std::ostream* os) { *os << std::hex << c.colour; }

class ColourToCadNumberTest : public ::testing::TestWithParam<ToCadCase> {};

// A channel counts as on from 128: (255, 127, 127) is red alone and gives 1, while (255, 128, 0)
// has red and green on and gives 2. With no channel on the answer is 7, the same as with all three
// on.
TEST_P(ColourToCadNumberTest, ChannelsOnFrom128)
{
    EXPECT_EQ(ColourToCadNumber(GetParam().colour), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ColourToCadNumberTest,
    ::testing::Values(ToCadCase{MakeRGB(255, 0, 0), 1}, ToCadCase{MakeRGB(255, 127, 127), 1},
                      ToCadCase{MakeRGB(255, 128, 0), 2}, ToCadCase{MakeRGB(0, 200, 0), 3},
                      ToCadCase{MakeRGB(0, 128, 128), 4}, ToCadCase{MakeRGB(127, 0, 255), 5},
                      ToCadCase{MakeRGB(128, 0, 128), 6}, ToCadCase{MakeRGB(255, 255, 255), 7},
                      ToCadCase{MakeRGB(0, 0, 0), 7}, ToCadCase{MakeRGB(127, 127, 127), 7},
                      // Bits above the blue byte are no colour.
                      ToCadCase{0xFF000000u | MakeRGB(0, 0, 255), 5}));

// Number 7 gives black although white also maps to 7. Numbers outside 1 to 7 give black too.
TEST(CadNumberToColourTest, TableColoursElseBlack)
{
    const struct {
        int number;
        platform::Color colour;
    } table[] = {{1, MakeRGB(255, 0, 0)},   {2, MakeRGB(255, 255, 0)}, {3, MakeRGB(0, 255, 0)},
                 {4, MakeRGB(0, 255, 255)}, {5, MakeRGB(0, 0, 255)},   {6, MakeRGB(255, 0, 255)},
                 {7, MakeRGB(0, 0, 0)},     {0, MakeRGB(0, 0, 0)},     {8, MakeRGB(0, 0, 0)},
                 {-1, MakeRGB(0, 0, 0)}};
    for (const auto& row : table) EXPECT_EQ(CadNumberToColour(row.number), row.colour) << row.number;
    // Every table colour maps back to its number.
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(ColourToCadNumber(CadColourEntryByNumber(n)->colour), n);
}

// Line types are indexed from 0 to 4, colour entries from 1 to 7; one step outside either range
// yields a null pointer.
TEST(TableLookupTest, RowsInRangeElseNone)
{
    EXPECT_EQ(LineTypeEntry(-1), nullptr);
    EXPECT_EQ(LineTypeEntry(5), nullptr);
    const char* names[] = {"CONTINUOUS", "DASHED1", "DASHED2", "CENTER1", "PHANTOM1"};
    const int pens[] = {platform::PS_SOLID, platform::PS_DOT, platform::PS_DASH, platform::PS_DASHDOT,
                        platform::PS_DASHDOTDOT};
    for (int i = 0; i < 5; ++i) {
        const DXFLineTypeRow* row = LineTypeEntry(i);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->dxfName, names[i]);
        EXPECT_EQ(row->penStyle, pens[i]);
        EXPECT_EQ(std::strlen(row->pattern), 32u) << i;
    }
    EXPECT_STREQ(LineTypeEntry(3)->displayName, "一点破線");

    EXPECT_EQ(CadColourEntryByNumber(0), nullptr);
    EXPECT_EQ(CadColourEntryByNumber(8), nullptr);
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(CadColourEntryByNumber(n)->number, n);
    EXPECT_STREQ(CadColourEntryByNumber(7)->displayName, "白(黒)");
}

struct SplitCase {
    std::string source;
    bool result;
    std::vector<std::string> pieces;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.pieces.size() << " pieces"; }

class SplitStringTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitStringTest, PiecesEndAtSeparators)
{
    const SplitCase& c = GetParam();
    // The old content must be gone afterwards, which shows that SplitString replaces the list and
    // does not append to it.
    std::vector<std::string> out = {"stale"};
    EXPECT_EQ(SplitString(c.source, '\n', &out), c.result);
    EXPECT_EQ(out, c.pieces);
}

// Text after the last separator is dropped: "a\nb\n\nc" gives "a", "b" and "" but no "c". Only the
// empty source returns false.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitStringTest,
    ::testing::Values(SplitCase{"a\nb\n\nc", true, {"a", "b", ""}}, SplitCase{"no newline", true, {}},
                      SplitCase{"", false, {}}, SplitCase{"\n", true, {""}},
                      SplitCase{"1.0\t2.0\tS\n3\t4\t12.5\n", true, {"1.0\t2.0\tS", "3\t4\t12.5"}},
                      // Byte by byte: a CP932 trail byte equal to the separator still splits.
                      SplitCase{"x\x81\nY\n", true, {"x\x81", "Y"}}));

} // namespace
