// The road page's point editing, imports and leave check, without a window.
#include "model/road_page_logic.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "model/locus_maneger.h"
#include "platform/user_services.h"
#include "road_points.h"

namespace {

// Each triple is x, y, radius. Indexes 1 and 2 are the bends; the two ends carry radius 0, as the
// leave check demands of them.
const std::vector<Pt> kFourPoints = {{0, 0, 0}, {0, 50, 15}, {60, 50, 20.5}, {60, 120, 0}};

// Declaration order matters here. The scripted services exist before the manager and the page and
// outlive both, and the page is built on the address of m, so m comes first. The page is
// constructed before SetUp fills the road, and the tests still expect Changed() to be false until
// the page itself alters something.
class RoadPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetRoad pushes through the m_pRoadPoints pointer, so the members have to exist before it
        // runs.
        m.CreateMembers(true);
        SetRoad(m, kFourPoints);
    }
    platform::ScopedScriptedServices ui;
    CLocusManeger m;
    CRoadPageLogic page{&m};
};

TEST_F(RoadPage, RowsNameEveryPointAndFormatItsValues)
{
    // The end points get radii 3 and 9 to show that the list prints dashes there whatever is
    // stored. Coordinates take five decimals, so 1e-6 shows as 0.00000, and bend radii take three.
    SetRoad(m, {{157.6, -1.835, 3}, {91.095, 71.787, 15}, {1e-6, -2.5, 7.25}, {238.633, 85.408, 9}});
    const std::vector<RoadListRow> expected = {
        {"起点(BP)", "157.60000", "-1.83500", "-------"},
        {"折れ点(IP.1)", "91.09500", "71.78700", "15.000"},
        {"折れ点(IP.2)", "0.00000", "-2.50000", "7.250"},
        {"終点(EP)", "238.63300", "85.40800", "-------"},
    };
    EXPECT_EQ(page.Rows(), expected);
}

TEST(RoadPointRowName, SinglePointIsTheStart)
{
    // With one point, index 0 is both first and last, and the start name wins. A bend's number
    // equals its index, because the start occupies index 0.
    EXPECT_EQ(RoadPointRowName(0, 1), "起点(BP)");
    EXPECT_EQ(RoadPointRowName(1, 2), "終点(EP)");
    EXPECT_EQ(RoadPointRowName(1, 3), "折れ点(IP.1)");
}

// The typed values run x, radius, y, while Pt runs x, y, radius. Typing {3.5, 18.0, -4.0} is
// therefore stored as {3.5, -4.0, 18.0}.
struct EditCase {
    const char* name;
    int index;
    TurnPointValues typed;
    bool applied;
    Pt stored; // the point at index afterwards
};

// GoogleTest finds this overload by argument lookup and prints the case name; without it, a
// parameter would be shown as raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

// Edits of either end are accepted, but the typed radius is dropped: 9.0 at index 0 and 11.0 at
// index 3 both become 0. Index 4 is one past the last of the four points.
const EditCase kEdits[] = {
    {"BendKeepsItsRadius", 1, {3.5, 18.0, -4.0}, true, {3.5, -4.0, 18.0}},
    {"StartRadiusBecomesZero", 0, {1.0, 9.0, 2.0}, true, {1.0, 2.0, 0.0}},
    {"EndRadiusBecomesZero", 3, {70.0, 11.0, 130.0}, true, {70.0, 130.0, 0.0}},
    {"PastTheRoadIsRefused", 4, {1.0, 1.0, 1.0}, false, {}},
    {"NoRowIsRefused", -1, {1.0, 1.0, 1.0}, false, {}},
};

// Every parameter runs in a fresh fixture, so an edit made by one case can't reach the next.
class RoadEdit : public RoadPage, public ::testing::WithParamInterface<EditCase> {};

TEST_P(RoadEdit, StoresWhatOkTook)
{
    const EditCase& c = GetParam();
    EXPECT_EQ(page.ApplyEdit(c.index, c.typed), c.applied);
    EXPECT_EQ(page.Changed(), c.applied);
    std::vector<Pt> expected = kFourPoints;
    // The refused cases carry index -1 or 4, which would reach outside the vector, so the expected
    // road is touched for accepted edits only.
    if (c.applied)
        expected[c.index] = c.stored;
    EXPECT_EQ(RoadOf(m), expected);
}

// The generator turns the case names into test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, RoadEdit, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoadPage, EditOpensWithThePointAndOkWithoutChangeIsNoChange)
{
    TurnPointValues v;
    ASSERT_TRUE(page.ValuesOf(2, &v));
    EXPECT_EQ(v.m_dX, 60.0);
    EXPECT_EQ(v.m_dY, 50.0);
    EXPECT_EQ(v.m_dRadius, 20.5);
    // The refused read must leave v as it was: the next line writes v back to point 2 and expects
    // no change.
    EXPECT_FALSE(page.ValuesOf(4, &v));
    // Success and change are separate results: storing identical values returns true but does not
    // mark the document.
    EXPECT_TRUE(page.ApplyEdit(2, v));
    EXPECT_FALSE(page.Changed());
}

struct InsertCase {
    const char* name;
    int selected;
    const char* message; // nullptr: the dialog opens
    std::vector<Pt> after;
};

void PrintTo(const InsertCase& c, std::ostream* os) { *os << c.name; }

// Index 0 is refused since a point there would come before the start. The end, index 3, may be
// selected, because the new point then becomes the last bend. Index 4 is treated like no
// selection.
const InsertCase kInserts[] = {
    {"NoRow", -1, kRoadInsertNoRowMessage, kFourPoints},
    {"BeforeStart", 0, kRoadInsertBeforeStartMessage, kFourPoints},
    {"BeforeFirstBend", 1, nullptr, {{0, 0, 0}, {5, 6, 7}, {0, 50, 15}, {60, 50, 20.5}, {60, 120, 0}}},
    {"BeforeEnd", 3, nullptr, {{0, 0, 0}, {0, 50, 15}, {60, 50, 20.5}, {5, 6, 7}, {60, 120, 0}}},
    {"PastTheRoad", 4, kRoadInsertNoRowMessage, kFourPoints},
};

class RoadInsert : public RoadPage, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(RoadInsert, PutsTheNewPointBeforeTheSelectedOne)
{
    const InsertCase& c = GetParam();
    // CanInsert posts the refusal itself, so Insert is called only after it has agreed, in the
    // order the dialog would follow.
    const bool opens = page.CanInsert(c.selected);
    EXPECT_EQ(opens, c.message == nullptr);
    if (opens) {
        // Insert returns the new point's index, which is the selected one; the selected point
        // moves up by one. The values are x 5, radius 7, y 6, stored as {5, 6, 7}.
        EXPECT_EQ(page.Insert(c.selected, {5, 7, 6}), c.selected);
    }
    EXPECT_EQ(RoadOf(m), c.after);
    EXPECT_EQ(page.Changed(), opens);
    if (c.message) {
        // Comparing the whole list also proves that exactly one message was shown.
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
    } else {
        EXPECT_TRUE(ui.messages.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RoadInsert, ::testing::ValuesIn(kInserts),
                         [](const auto& info) { return std::string(info.param.name); });

struct DeleteCase {
    const char* name;
    int selected;
    const char* message; // nullptr: deleted
    std::vector<Pt> after;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

// Both ends share one refusal text, while an index outside the road gets the text for no
// selection. Deleting index 2 joins the first bend directly to the end.
const DeleteCase kDeletes[] = {
    {"NoRow", -1, kRoadDeleteNoRowMessage, kFourPoints},
    {"Start", 0, kRoadDeleteEndMessage, kFourPoints},
    {"End", 3, kRoadDeleteEndMessage, kFourPoints},
    {"PastTheRoad", 4, kRoadDeleteNoRowMessage, kFourPoints},
    {"SecondBend", 2, nullptr, {{0, 0, 0}, {0, 50, 15}, {60, 120, 0}}},
};

class RoadDelete : public RoadPage, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(RoadDelete, RemovesOnlyBendPoints)
{
    const DeleteCase& c = GetParam();
    EXPECT_EQ(page.Delete(c.selected), c.message == nullptr);
    EXPECT_EQ(RoadOf(m), c.after);
    EXPECT_EQ(page.Changed(), c.message == nullptr);
    if (c.message) {
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RoadDelete, ::testing::ValuesIn(kDeletes),
                         [](const auto& info) { return std::string(info.param.name); });

struct LeaveCase {
    const char* name;
    std::vector<Pt> road;
    const char* message; // nullptr: the page may be left
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }

// A road may be left with at least three points, radius 0 at both ends and a radius on its bends.
// The shortage message contains the actual count, hence separate rows for 2, 1 and 0 points.
const LeaveCase kLeaves[] = {
    {"GoodRoad", kFourPoints, nullptr},
    {"StartWithRadius", {{0, 0, 5}, {0, 50, 15}, {60, 50, 0}}, "起終点には数値を置かないで下さい"},
    {"EndWithRadius", {{0, 0, 0}, {0, 50, 15}, {60, 50, 2}}, "起終点には数値を置かないで下さい"},
    {"BendWithoutRadius", {{0, 0, 0}, {0, 50, 0}, {60, 50, 0}}, "起終点以外には回転半径が必要です"},
    {"TwoPoints", {{0, 0, 0}, {60, 50, 0}},
     "走行路の点が足りません(2点)。\n起点、屈曲点、終点の3点以上を指定してください。"},
    {"OnePoint", {{0, 0, 0}}, "走行路の点が足りません(1点)。\n起点、屈曲点、終点の3点以上を指定してください。"},
    {"NoPoint", {}, "走行路の点が足りません(0点)。\n起点、屈曲点、終点の3点以上を指定してください。"},
};

class RoadLeave : public RoadPage, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(RoadLeave, StaysWhileTheRoadCannotBeDriven)
{
    const LeaveCase& c = GetParam();
    SetRoad(m, c.road);
    EXPECT_EQ(page.CanLeave(), c.message == nullptr);
    if (c.message) {
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
    } else {
        EXPECT_TRUE(ui.messages.empty());
    }
    // The check only judges: a refused road keeps its wrong radii or missing points for the user
    // to correct.
    EXPECT_EQ(RoadOf(m), c.road);
}

INSTANTIATE_TEST_SUITE_P(Table, RoadLeave, ::testing::ValuesIn(kLeaves),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoadPage, DeletingTheOnlyBendLeavesARoadThatCannotBeLeft)
{
    SetRoad(m, {{0, 0, 0}, {0, 50, 15}, {60, 50, 0}});
    // Delete guards the ends but not the number of points, so it may leave two; only the leave
    // check catches that.
    ASSERT_TRUE(page.Delete(1));
    EXPECT_EQ(page.Rows().size(), 2u);
    EXPECT_FALSE(page.CanLeave());
    // A bend inserted with the dialog's zeros has no radius.
    ASSERT_TRUE(page.CanInsert(1));
    page.Insert(1, TurnPointValues{});
    EXPECT_FALSE(page.CanLeave());
    // Messages pile up in the services, and the shortage text from the first refusal is still in
    // the list, so only the newest is compared.
    EXPECT_EQ(ui.messages.back(), "起終点以外には回転半径が必要です");
    // The order is x 0, radius 15, y 50, which restores the deleted bend.
    ASSERT_TRUE(page.ApplyEdit(1, {0, 15, 50}));
    EXPECT_TRUE(page.CanLeave());
}

struct ClipboardCase {
    const char* name;
    std::optional<std::string> text;
    bool ok;
    std::vector<Pt> road;
};

void PrintTo(const ClipboardCase& c, std::ostream* os) { *os << c.name; }

// Lines hold x, y and radius separated by tabs, and the S of the start line is read as radius 0. A
// line with a single field rejects the whole text, so even the good line before it leaves no
// trace. Two points are a valid import although the page then can't be left.
const ClipboardCase kClipboards[] = {
    {"Replaces", "1\t2\tS\n3\t40\t12\n50\t60\t0\n", true, {{1, 2, 0}, {3, 40, 12}, {50, 60, 0}}},
    {"TwoPointsReplaceButCannotBeLeft", "1\t2\tS\n50\t60\t0\n", true, {{1, 2, 0}, {50, 60, 0}}},
    {"BadLineKeepsTheRoad", "1\t2\tS\n3\n", false, kFourPoints},
    {"NothingKeepsTheRoad", std::nullopt, false, kFourPoints},
};

class RoadClipboard : public RoadPage, public ::testing::WithParamInterface<ClipboardCase> {};

TEST_P(RoadClipboard, RowsFollowTheRoadAfterEveryAttempt)
{
    const ClipboardCase& c = GetParam();
    if (c.text) {
        ui.clipboard = *c.text;
        ui.hasClipboard = true;
    }
    // The answer is queued before the call, so a question asked during the import is met with Yes.
    ui.answers.push_back(platform::Answer::Yes);
    EXPECT_EQ(page.ImportClipboard(), c.ok);
    EXPECT_EQ(page.Changed(), c.ok);
    EXPECT_EQ(RoadOf(m), c.road);
    // The rows are always those of the road as it now is.
    const std::vector<RoadListRow> rows = page.Rows();
    // A size mismatch ends the test here, which keeps rows.back() from being called on an empty
    // list.
    ASSERT_EQ(rows.size(), c.road.size());
    EXPECT_EQ(rows.back().name, "終点(EP)");
    EXPECT_EQ(page.CanLeave(), c.road.size() >= 3);
}

INSTANTIATE_TEST_SUITE_P(Table, RoadClipboard, ::testing::ValuesIn(kClipboards),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoadPage, DxfImportWithoutAFileKeepsTheRoadButForgetsTheFileName)
{
    m.m_strRoadDxfPath = "/old/road.dxf";
    // A queued nullopt makes the file dialog return without a choice.
    ui.openFiles.push_back(std::nullopt);
    EXPECT_FALSE(page.ImportDxf());
    EXPECT_EQ(RoadOf(m), kFourPoints);
    // The stored file name went with the attempt, so the document differs.
    EXPECT_TRUE(page.Changed());
}

TEST_F(RoadPage, ExportToTheClipboardLeavesTheRoadUnchanged)
{
    page.ExportClipboard();
    // The start's radius column is written as S and the end's as a plain zero, both of which the
    // clipboard import accepts in those places.
    EXPECT_EQ(ui.clipboard, "0.000000\t0.000000\tS\n0.000000\t50.000000\t15.000000\n"
                            "60.000000\t50.000000\t20.500000\n60.000000\t120.000000\t0.000000\n");
    EXPECT_FALSE(page.Changed());
}

TEST(RoadPageLogic, NoManagerNoRows)
{
    platform::ScopedScriptedServices ui;
    // A page built without a manager must survive every call. Edits and imports answer false, but
    // CanLeave answers true, so such a page does not hold the user.
    CRoadPageLogic page;
    EXPECT_TRUE(page.Rows().empty());
    EXPECT_FALSE(page.ApplyEdit(0, {}));
    EXPECT_FALSE(page.CanInsert(0));
    EXPECT_FALSE(page.Delete(0));
    EXPECT_FALSE(page.ImportDxf());
    EXPECT_FALSE(page.ImportClipboard());
    EXPECT_TRUE(page.CanLeave());
}

} // namespace
