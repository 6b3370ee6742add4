// Road path as clipboard text.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/locus_maneger.h"
#include "platform/user_services.h"
#include "road_points.h"

namespace {

// Differs from every road a paste can produce here, so a kept road cannot be mistaken for a
// replaced one.
const std::vector<Pt> kOldRoad = {{1, 1, 0}, {2, 50, 30}, {80, 60, 0}};
const char* const kQuestion =
    "現在の走行路データを破棄し、クリップボードから新たに走行路データを取り込みます\nよろしいですか？";

struct PasteCase {
    const char* name;
    // nullopt means the clipboard has no text at all, while an empty string is text of length
    // zero. Both must be refused.
    std::optional<std::string> clipboard;
    bool ok;
    std::vector<Pt> road; // the road afterwards
};

// A row is x, y and radius split by tabs, and "S" as radius reads as 0: "12.5\t-3\tS" gives {12.5,
// -3, 0}. A row closed by a line feed must be complete, so "5\t5\n" refuses the whole paste even
// though a good row follows.
const PasteCase kPastes[] = {
    {"ThreeLines", "12.5\t-3\tS\n20\t0\t15\n40\t10\t0\n", true, {{12.5, -3, 0}, {20, 0, 15}, {40, 10, 0}}},
    {"CarriageReturnsIgnored", "0\t0\tS\r\n5\t5\t12.5\r\n", true, {{0, 0, 0}, {5, 5, 12.5}}},
    {"LastLineWithoutLineFeed", "0\t0\tS\n5\t5\t12.5", true, {{0, 0, 0}, {5, 5, 12.5}}},
    {"LastLineWithoutLineFeedEndsInCR", "0\t0\tS\r\n5\t5\t12.5\r", true, {{0, 0, 0}, {5, 5, 12.5}}},
    // What follows the last line feed is ignored unless it is a whole row.
    {"FragmentWithOneTab", "0\t0\tS\n5\t5\t12.5\n9\t", true, {{0, 0, 0}, {5, 5, 12.5}}},
    {"FragmentWithoutRadius", "0\t0\tS\n5\t5\t12.5\n9\t9\t", true, {{0, 0, 0}, {5, 5, 12.5}}},
    {"FragmentWithoutTab", "0\t0\tS\n5\t5\t12.5\n9.25", true, {{0, 0, 0}, {5, 5, 12.5}}},
    {"BlankTail", "0\t0\tS\n5\t5\t12.5\n \r", true, {{0, 0, 0}, {5, 5, 12.5}}},
    {"OneRowWithoutLineFeed", "0\t0\tS", true, {{0, 0, 0}}},
    {"SecondLineWithOneTab", "0\t0\tS\n5\t5\n9\t9\t0\n", false, kOldRoad},
    {"EmptyLineInside", "0\t0\tS\n\n9\t9\t0\n", false, kOldRoad},
    {"OnlyAFragment", "road", false, kOldRoad},
    {"EmptyText", std::string(), false, kOldRoad},
    {"NoText", std::nullopt, false, kOldRoad},
};

void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }

class ClipboardPaste : public ::testing::TestWithParam<PasteCase> {};

TEST_P(ClipboardPaste, ReplacesTheRoadOnlyWhenEveryLineReads)
{
    const PasteCase& c = GetParam();
    platform::ScopedScriptedServices ui;
    CLocusManeger m;
    m.CreateMembers(true);
    SetRoad(m, kOldRoad);
    ui.hasClipboard = c.clipboard.has_value();
    ui.clipboard = c.clipboard.value_or("");
    // Queued for every case, so only the clipboard content decides between success and refusal.
    ui.answers.push_back(platform::Answer::Yes);
    EXPECT_EQ(m.ImportRoadFromClipboard(), c.ok);
    EXPECT_EQ(RoadOf(m), c.road);
    ASSERT_FALSE(ui.messages.empty());
    // Only the first message is compared. The question comes first even when there is no text, and
    // a refused paste may add messages after it.
    EXPECT_EQ(ui.messages.front(), kQuestion);
}

INSTANTIATE_TEST_SUITE_P(Texts, ClipboardPaste, ::testing::ValuesIn(kPastes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipboardPasteQuestion, NoLeavesEverything)
{
    platform::ScopedScriptedServices ui;
    CLocusManeger m;
    m.CreateMembers(true);
    SetRoad(m, kOldRoad);
    ui.hasClipboard = true;
    // A valid text, so nothing but the answer No can stop the import.
    ui.clipboard = "0\t0\tS\n5\t5\t0\n";
    ui.answers.push_back(platform::Answer::No);
    EXPECT_FALSE(m.ImportRoadFromClipboard());
    EXPECT_EQ(RoadOf(m), kOldRoad);
    // The question is the only message; declining adds no other.
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST(ClipboardCopy, WritesTheFixedFormat)
{
    platform::ScopedScriptedServices ui;
    CLocusManeger m;
    m.CreateMembers(true);
    // The 7 on the first point must not show up in the output. Other values get six decimals, so
    // 15.25 becomes 15.250000, and the last row ends in a line feed too.
    SetRoad(m, {{12.5, -3, 7}, {20, 0, 15.25}, {40, 10, 0}});
    ASSERT_TRUE(m.ExportRoadToClipboard());
    // The first point's radius is never written: "S" stands in its place.
    EXPECT_EQ(ui.clipboard, "12.500000\t-3.000000\tS\n20.000000\t0.000000\t15.250000\n40.000000\t10.000000\t0.000000\n");
    EXPECT_EQ(ui.messages.size(), 1u); // the confirmation
}

// Exact comparison works because these values have at most three decimals and the text keeps six.
// The first radii are 0 because "S" reads back as 0.
TEST(ClipboardCopy, ReadsBackToTheSameRoad)
{
    const std::vector<std::vector<Pt>> roads = {
        {{157.6, -1.835, 0}, {91.095, 71.787, 15}, {238.633, 85.408, 0}},
        {{-0.5, 0.25, 0}, {0, 60, 25.5}, {60, 100, 25}, {60, 170, 0}},
    };
    for (const auto& road : roads) {
        // Fresh services for each road, so no text or answer carries over, while both models in
        // one pass share the same clipboard.
        platform::ScopedScriptedServices ui;
        CLocusManeger from, to;
        from.CreateMembers(true);
        to.CreateMembers(true);
        SetRoad(from, road);
        ASSERT_TRUE(from.ExportRoadToClipboard());
        ui.answers.push_back(platform::Answer::Yes);
        ASSERT_TRUE(to.ImportRoadFromClipboard());
        EXPECT_EQ(RoadOf(to), road);
    }
}

} // namespace
