// The vehicle combination page's chain editing, without a window.
#include "model/car_array_logic.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/car_size_data.h"
#include "model/center_bone.h"
#include "model/out_bone.h"
#include "platform/user_services.h"

namespace {

// The caller owns the head through the unique_ptr and CCarArrayLogic gets the raw pointer, so the
// head has to be declared before the logic and outlive it. CreateMembers(true) gives it the 5.60 m
// by 2.50 m outline that the row test expects.
std::unique_ptr<CCenterBone> NewHead()
{
    auto head = std::make_unique<CCenterBone>();
    head->CreateMembers(true);
    return head;
}

std::vector<std::string> Names(const CCarArrayLogic& logic)
{
    std::vector<std::string> out;
    for (const CarListRow& r : logic.Rows())
        out.push_back(r.name);
    return out;
}

struct UnitShape {
    double wheelbase;
    platform::Color color;
    int dolly;
};

// Starts behind the head, so a vehicle on its own gives an empty list. The head itself must not be
// null, because it is dereferenced before the loop tests anything.
std::vector<UnitShape> Followers(CCenterBone* head)
{
    std::vector<UnitShape> out;
    for (CCenterBone* u = head->GetNext(); u; u = u->GetNext())
        out.push_back({u->m_dWheelbase, u->m_crColor, u->m_bDolly});
    return out;
}

enum Start { kSingle, kSemi, kPole };

// Builds the starting chain straight on the head, before a CCarArrayLogic exists, so Changed()
// reports just the action under test. The old trailer's 12.0 differs from the 10.0 of a newly
// built one, so a trailer wrongly left in place shows up in the wheelbase.
void Prepare(CCenterBone* head, Start start)
{
    if (start == kSemi)
        head->AddTrailer(12.0);
    if (start == kPole)
        head->BuildPoleTrailer(16.0, 3.0);
}

constexpr platform::Color kBlue = platform::MakeRGB(0, 0, 255);
constexpr platform::Color kRed = platform::MakeRGB(255, 0, 0);

struct PatternCase {
    const char* name;
    Start start;
    CarChainPattern pattern;
    // Expected return of ApplyPattern, kept apart from changed: choosing single for a lone vehicle
    // returns true although nothing changed, while choosing the pole trailer again returns false.
    bool refresh;
    bool changed;
    std::vector<std::string> names;
    std::vector<UnitShape> followers; // ignored for the pole trailer (its parts are the model's)
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PatternCase; failures then print the case name instead of raw bytes.
void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

// A dolly is red with wheelbase 1.5 and a trailer is blue, with 10.0 as a semi-trailer and 7.0 in
// the full trailer and doubles. A pole trailer counts as two followers, 16.0 red and 3.0 blue,
// neither marked as a dolly.
const PatternCase kPatterns[] = {
    {"SingleOnSingleChangesNothing", kSingle, PATTERN_SINGLE, true, false, {"単独車両"}, {}},
    {"SingleCutsTheTrailer", kSemi, PATTERN_SINGLE, true, true, {"単独車両"}, {}},
    {"SemiTrailer", kSingle, PATTERN_SEMI_TRAILER, true, true,
     {"トラクタ部", "後続 1台目:トレーラ"}, {{10.0, kBlue, 0}}},
    {"SemiTrailerReplacesTheOldTrailer", kSemi, PATTERN_SEMI_TRAILER, true, true,
     {"トラクタ部", "後続 1台目:トレーラ"}, {{10.0, kBlue, 0}}},
    {"FullTrailer", kSingle, PATTERN_FULL_TRAILER, true, true,
     {"トラクタ部", "後続 1台目:ドーリ", "後続 2台目:トレーラ"}, {{1.5, kRed, 1}, {7.0, kBlue, 0}}},
    {"Doubles", kSemi, PATTERN_DOUBLES, true, true,
     {"トラクタ部", "後続 1台目:トレーラ", "後続 2台目:ドーリ", "後続 3台目:トレーラ"},
     {{7.0, kBlue, 0}, {1.5, kRed, 1}, {7.0, kBlue, 0}}},
    {"DoublesReplaceAPoleTrailer", kPole, PATTERN_DOUBLES, true, true,
     {"トラクタ部", "後続 1台目:トレーラ", "後続 2台目:ドーリ", "後続 3台目:トレーラ"},
     {{7.0, kBlue, 0}, {1.5, kRed, 1}, {7.0, kBlue, 0}}},
    {"PoleTrailer", kSemi, PATTERN_POLE_TRAILER, true, true, {"トラクタ部", "荷台部", "トレーラ部"},
     {{16.0, kRed, 0}, {3.0, kBlue, 0}}},
    {"PoleTrailerAgainDoesNothing", kPole, PATTERN_POLE_TRAILER, false, false,
     {"トラクタ部", "荷台部", "トレーラ部"}, {{16.0, kRed, 0}, {3.0, kBlue, 0}}},
};

class CarPattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(CarPattern, BuildsTheChainBehindTheSameHead)
{
    const PatternCase& c = GetParam();
    auto head = NewHead();
    Prepare(head.get(), c.start);
    // ApplyPattern may replace what follows the head but must keep the head object itself, because
    // the unique_ptr still owns it.
    CCenterBone* const before = head.get();
    CCarArrayLogic logic(head.get());

    EXPECT_EQ(logic.ApplyPattern(c.pattern), c.refresh);
    EXPECT_EQ(logic.Changed(), c.changed);
    EXPECT_EQ(logic.Head(), before);
    EXPECT_EQ(Names(logic), c.names);
    const std::vector<UnitShape> got = Followers(head.get());
    // Stops on a size mismatch, since the loop indexes both lists with the same i. Pole trailer
    // rows are compared here as well.
    ASSERT_EQ(got.size(), c.followers.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].wheelbase, c.followers[i].wheelbase) << i;
        EXPECT_EQ(got[i].color, c.followers[i].color) << i;
        EXPECT_EQ(got[i].dolly, c.followers[i].dolly) << i;
    }
    EXPECT_EQ(logic.IsPoleChain(), c.pattern == PATTERN_POLE_TRAILER);
}

INSTANTIATE_TEST_SUITE_P(Table, CarPattern, ::testing::ValuesIn(kPatterns),
                         [](const auto& info) { return std::string(info.param.name); });

struct AddCase {
    const char* name;
    Start start;
    bool dolly;
    std::vector<std::string> names;
};

void PrintTo(const AddCase& c, std::ostream* os) { *os << c.name; }

// Adding behind a pole trailer does not append: both pole parts go and the new unit becomes the
// first follower, so three rows become two.
const AddCase kAdds[] = {
    {"TrailerToSingle", kSingle, false, {"トラクタ部", "後続 1台目:トレーラ"}},
    {"TrailerToSemi", kSemi, false, {"トラクタ部", "後続 1台目:トレーラ", "後続 2台目:トレーラ"}},
    {"TrailerToPoleReplacesIt", kPole, false, {"トラクタ部", "後続 1台目:トレーラ"}},
    {"DollyToSemi", kSemi, true, {"トラクタ部", "後続 1台目:トレーラ", "後続 2台目:ドーリ"}},
    {"DollyToPoleReplacesIt", kPole, true, {"トラクタ部", "後続 1台目:ドーリ"}},
};

class CarAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(CarAdd, AppendsToTheLastUnit)
{
    const AddCase& c = GetParam();
    auto head = NewHead();
    Prepare(head.get(), c.start);
    CCarArrayLogic logic(head.get());
    if (c.dolly)
        logic.AddDolly();
    else
        logic.AddTrailer();
    EXPECT_EQ(Names(logic), c.names);
    EXPECT_TRUE(logic.Changed());
    EXPECT_FALSE(logic.IsPoleChain());
    // Tells the new unit from the old: in TrailerToSemi the last wheelbase must be 10.0, while
    // 12.0 would mean the added trailer was not put at the end.
    const CCenterBone* last = head->GetLastUnit();
    EXPECT_EQ(last->m_crColor, c.dolly ? kRed : kBlue);
    EXPECT_EQ(last->m_dWheelbase, c.dolly ? 1.5 : 10.0);
}

INSTANTIATE_TEST_SUITE_P(Table, CarAdd, ::testing::ValuesIn(kAdds),
                         [](const auto& info) { return std::string(info.param.name); });

struct DeleteCase {
    const char* name;
    bool pole;
    int selected;
    const char* message; // nullptr: deleted
    // Counts the head too, so 3 means nothing was removed and 1 leaves the head alone.
    int unitsAfter;
};

void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

// Deleting a row also takes the units behind it: from three units, row 1 leaves 1 and row 2 leaves
// 2. The parts of a pole trailer go together, so row 2 leaves 1 there.
const DeleteCase kDeletes[] = {
    {"NoRow", false, -1, kCarDeleteNoRowMessage, 3},
    {"Head", false, 0, kCarDeleteHeadMessage, 3},
    {"SecondRowTakesTheRest", false, 1, nullptr, 1},
    {"LastRow", false, 2, nullptr, 2},
    {"PoleHead", true, 0, kCarDeleteHeadMessage, 3},
    {"PoleBedTakesTheWholePoleTrailer", true, 1, nullptr, 1},
    {"PoleTrailerPartTakesTheWholePoleTrailer", true, 2, nullptr, 1},
};

class CarDelete : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(CarDelete, CutsBehindTheSelectedUnit)
{
    const DeleteCase& c = GetParam();
    // Must be in place before DeleteRow, because a refusal reports through the user services and
    // its text is read back from ui.messages.
    platform::ScopedScriptedServices ui;
    auto head = NewHead();
    if (c.pole) {
        head->BuildPoleTrailer(16.0, 3.0);
    } else {
        head->AddTrailer(10.0);
        head->AddDolly();
    }
    CCarArrayLogic logic(head.get());
    EXPECT_EQ(logic.DeleteRow(c.selected), c.message == nullptr);
    EXPECT_EQ(head->CountUnits(), c.unitsAfter);
    EXPECT_EQ(logic.Changed(), c.message == nullptr);
    if (c.message) {
        EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
    } else {
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_FALSE(logic.IsPoleChain());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CarDelete, ::testing::ValuesIn(kDeletes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CarArrayLogic, RowsUseTheImportedExtentsForAnImportedOutline)
{
    auto head = NewHead();
    head->AddTrailer(10.0);
    COutBone* o = head->GetNext()->m_pOutBone.get();
    // The flag makes Rows() measure the rectangle instead of the built outline: 1.25 - (-1.25) =
    // 2.50 and 10.456 - (-2.0) = 12.456, shown as 12.46. The head has no import and keeps its
    // plain labels.
    o->m_bImported = 1;
    *o->m_pImportRect = CDRect(-1.25, -2.0, 1.25, 10.456);
    CCarArrayLogic logic(head.get());
    const std::vector<CarListRow> rows = logic.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (CarListRow{"トラクタ部", "L=5.60(m)", "W=2.50(m)"}));
    EXPECT_EQ(rows[1], (CarListRow{"後続 1台目:トレーラ", "(図形情報)L=12.46(m)", "(図形情報) W=2.50(m)"}));
}

TEST(CarArrayLogic, PoleWatchOnlyForAPoleTrailer)
{
    auto head = NewHead();
    CCarArrayLogic logic(head.get());
    EXPECT_FALSE(logic.PoleWatchAllowed());
    logic.ApplyPattern(PATTERN_POLE_TRAILER);
    EXPECT_TRUE(logic.PoleWatchAllowed());
    logic.AddDolly();
    EXPECT_FALSE(logic.PoleWatchAllowed());
}

struct SizeEditCase {
    const char* name;
    // The first flag takes the buffers over. The second marks the chain changed even when the
    // first is false.
    VehicleSheetOutcome outcome;
    double trackAfter;
    bool changed;
};

void PrintTo(const SizeEditCase& c, std::ostream* os) { *os << c.name; }

const SizeEditCase kSizeEdits[] = {
    {"OkTakesTheEditsOver", {true, false}, 2.2, true},
    {"CancelDropsThem", {false, false}, 1.9, false},
    // The load button's commit stays under Cancel, so the chain did change.
    {"CancelAfterAnInPlaceChange", {false, true}, 1.9, true},
};

class CarSizeEdit : public ::testing::TestWithParam<SizeEditCase> {};

TEST_P(CarSizeEdit, ClosesEveryBufferWithTheOutcome)
{
    const SizeEditCase& c = GetParam();
    auto head = NewHead();
    head->AddTrailer(10.0);
    CCarArrayLogic logic(head.get());
    // Opens one page per unit, head first. The edit below goes to the trailer's buffer alone, yet
    // both units must have dropped their buffers after EndSizeEdit.
    std::vector<VehicleSizePageSpec> pages = logic.BeginSizeEdit();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].title, "トラクタ部");
    EXPECT_EQ(pages[1].title, "後続 1台目:トレーラ");
    ASSERT_NE(pages[1].data, nullptr);
    pages[1].data->m_dTrack = 2.2;
    logic.EndSizeEdit(c.outcome);
    EXPECT_EQ(head->GetNext()->m_pOutBone->m_dTrack, c.trackAfter);
    EXPECT_EQ(head->m_pOutBone->m_pSizeData, nullptr);
    EXPECT_EQ(head->GetNext()->m_pOutBone->m_pSizeData, nullptr);
    EXPECT_EQ(logic.Changed(), c.changed);
}

INSTANTIATE_TEST_SUITE_P(Table, CarSizeEdit, ::testing::ValuesIn(kSizeEdits),
                         [](const auto& info) { return std::string(info.param.name); });

// A default-constructed logic has no chain. Its calls must give empty or false results, and the
// refused edits must leave Changed() false.
TEST(CarArrayLogic, NoChainNoRowsNoEdits)
{
    platform::ScopedScriptedServices ui;
    CCarArrayLogic logic;
    EXPECT_TRUE(logic.Rows().empty());
    EXPECT_FALSE(logic.ApplyPattern(PATTERN_SEMI_TRAILER));
    logic.AddTrailer();
    logic.AddDolly();
    EXPECT_FALSE(logic.DeleteRow(0));
    EXPECT_TRUE(logic.BeginSizeEdit().empty());
    EXPECT_FALSE(logic.Changed());
}

} // namespace
