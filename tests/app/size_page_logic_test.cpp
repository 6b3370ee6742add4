// The vehicle size page without a window: reading and checking its fields,
// the copy to and from the edit buffer, the enable rules, the stored vehicle
// types and the unit kinds.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/data_exchange.h"
#include "app/size_page_logic.h"
#include "model/car_size_data.h"
#include "model/center_bone.h"
#include "platform/user_services.h"
#include "fake_controls.h"

namespace {

// A buffer as ToSizeData leaves it for a trailer: W 1.9, a 8, overhangs 0.3, stale stored length.
void FillTrailer(CCarSizeData& d)
{
    // Later expectations follow from these numbers: the width is 1.9 + 0.3 + 0.3 = 2.5 and the
    // length is 8.0 + 0.3 + 0.3 = 8.6.
    d.m_dTrack = 1.9;
    d.m_dWheelbase = 8.0;
    d.m_dFrontOverhang = d.m_dRearOverhang = d.m_dLeftOverhang = d.m_dRightOverhang = 0.3;
    d.m_ptCouplingOffset = CDPoint(0.0, 0.5);
    d.m_nIndex = 1;
    d.m_nAxleLineMode = 1;
    d.m_dLength = 999.0; // never shown: pages compute it afresh
}

// Plays the page without widgets: d is the edit buffer, f the page's members and controls the
// window. gtest builds a new fixture for each test, so a text typed in one case does not leak into
// the next.
class SizePageRead : public ::testing::Test {
protected:
    // Records the messages instead of showing them, so a refusal can be checked through
    // ui.messages.
    platform::ScopedScriptedServices ui;
    FakeControls controls;
    CCarSizeData d;
    SizePageFields f;

    void SetUp() override
    {
        // The order matters: the buffer is filled, copied to the members, and the members are then
        // written to the controls. A test can therefore change one control and leave the rest at
        // valid values.
        FillTrailer(d);
        LoadSizeFields(d, f);
        // false writes the members to the controls; Store passes true to read them back.
        CDataExchange out(controls, false);
        ExchangeSizeFields(out, f);
    }
    // The page's StoreFields: read, check, copy into the buffer.
    bool Store()
    {
        CDataExchange in(controls, true);
        ExchangeSizeFields(in, f);
        // Leaving before StoreSizeFields is what keeps the buffer unchanged on a refusal, even if
        // some members have already been read.
        if (in.Failed()) return false;
        StoreSizeFields(f, d);
        return true;
    }
};

TEST_F(SizePageRead, WritesTheBufferWithAFreshLengthAndWidth)
{
    // The stale 999.0 in the buffer must not show up here: the length is worked out from wheelbase
    // and overhangs while the page is filled.
    EXPECT_EQ(controls.text[IDC_SIZE_LENGTH], "8.6");
    EXPECT_EQ(controls.text[IDC_SIZE_WIDTH], "2.5");
    EXPECT_EQ(controls.text[IDC_SIZE_WHEELBASE], "8");
    EXPECT_EQ(controls.text[IDC_SIZE_COUPLING_Y], "0.5");
    EXPECT_EQ(controls.index[IDC_SIZE_AXLE_LINES], 1);
    // One text per number field: a field left out of the exchange, or a text written to some
    // further control, changes this count.
    EXPECT_EQ(controls.text.size(), SizeNumberFields().size());
}

struct ReadCase {
    const char* name;
    std::map<int, std::string> typed;
    const char* message; // nullptr: accepted
    // The control that must have the focus after a refusal; 0 and not checked when the input is
    // accepted.
    int focus;
    double length; // accepted: the overall length the page then shows
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

// Must stay above kReads, which keeps its c_str() pointer: objects in one source file are
// initialised from top to bottom.
const std::string kRange = "0.1 から 100 までの数字を入力してください。";

const ReadCase kReads[] = {
    {"Unchanged", {}, nullptr, 0, 8.6},
    {"LongerWheelbase", {{IDC_SIZE_WHEELBASE, " 11.5 "}}, nullptr, 0, 12.1},
    // the shown length is never read: a stale or edited text changes nothing
    {"ShownLengthIgnored", {{IDC_SIZE_LENGTH, "120"}, {IDC_SIZE_WIDTH, "x"}}, nullptr, 0, 8.6},
    {"NotANumber", {{IDC_SIZE_TRACK, "1,9"}}, "数字を入力してください。", IDC_SIZE_TRACK, 0},
    {"NotANumberBeforeLength", {{IDC_SIZE_WHEELBASE, "200"}, {IDC_SIZE_RIGHT, "abc"}}, "数字を入力してください。",
     IDC_SIZE_RIGHT, 0},
    {"TooLong", {{IDC_SIZE_WHEELBASE, "99"}, {IDC_SIZE_FRONT, "1"}}, kRange.c_str(), IDC_SIZE_WHEELBASE, 0},
    {"TooShort", {{IDC_SIZE_WHEELBASE, "0.05"}, {IDC_SIZE_FRONT, "0"}, {IDC_SIZE_REAR, "0.04"}}, kRange.c_str(),
     IDC_SIZE_WHEELBASE, 0},
    {"ExactlyHundred", {{IDC_SIZE_WHEELBASE, "99.4"}}, nullptr, 0, 100.0},
    {"ZeroWheelbase", {{IDC_SIZE_WHEELBASE, "0"}}, kBadWheelbaseMessage, IDC_SIZE_WHEELBASE, 0},
    {"NegativeWheelbase", {{IDC_SIZE_WHEELBASE, "-3"}, {IDC_SIZE_REAR, "10"}}, kBadWheelbaseMessage,
     IDC_SIZE_WHEELBASE, 0},
};

// Takes SetUp and Store from the plain fixture and adds the parameter, so both kinds of test share
// one way of reading the page.
class SizePageReads : public SizePageRead, public ::testing::WithParamInterface<ReadCase> {};
TEST_P(SizePageReads, AcceptOrRefuseWithTheFieldFocused)
{
    const ReadCase& c = GetParam();
    for (const auto& [id, t] : c.typed) controls.text[id] = t;
    const bool stored = Store();
    if (!c.message) {
        // ASSERT ends the case here, because the values below mean nothing after a refusal; the
        // failure output quotes the first message.
        ASSERT_TRUE(stored) << (ui.messages.empty() ? "" : ui.messages.front());
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_DOUBLE_EQ(f.m_dLength, c.length);
        // GetLength works from the buffer's dimensions, not from m_dLength, which still holds
        // 999.0.
        EXPECT_DOUBLE_EQ(d.GetLength(), c.length);
        EXPECT_DOUBLE_EQ(d.m_dLength, 999.0) << "length and width are never copied";
        return;
    }
    EXPECT_FALSE(stored);
    // Comparing the whole list also proves that a refusal gives one message, not one per bad
    // field.
    EXPECT_EQ(ui.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(controls.focused, c.focus);
    EXPECT_DOUBLE_EQ(d.m_dWheelbase, 8.0) << "the buffer keeps its values";
}
INSTANTIATE_TEST_SUITE_P(Fields, SizePageReads, ::testing::ValuesIn(kReads),
                         [](const auto& info) { return std::string(info.param.name); });

// 150 + 0.6 = 150.6 is over the limit and 50 + 0.6 = 50.6 is within it. The second Store must
// judge the new wheelbase, not the length left over from the refused attempt.
TEST_F(SizePageRead, ATooLongVehicleCanBeCorrectedOnThePage)
{
    controls.text[IDC_SIZE_WHEELBASE] = "150";
    ASSERT_FALSE(Store());
    // the page stays with the old length shown; shortening the wheelbase is enough
    controls.text[IDC_SIZE_WHEELBASE] = "50";
    ASSERT_TRUE(Store());
    EXPECT_DOUBLE_EQ(d.m_dWheelbase, 50.0);
    EXPECT_DOUBLE_EQ(f.m_dLength, 50.6);
    // Still the one message from the refused attempt; the correction adds none.
    EXPECT_EQ(ui.messages.size(), 1u);
}

TEST_F(SizePageRead, EveryEditableFieldReachesTheBuffer)
{
    // The eight numbers all differ, so two fields swapped on the way to the buffer would be
    // noticed. The length, 7 + 1.5 + 0.5 = 9, stays within the limits.
    const std::map<int, std::string> typed = {
        {IDC_SIZE_WHEELBASE, "7"}, {IDC_SIZE_TRACK, "2"},   {IDC_SIZE_COUPLING_X, "0.25"}, {IDC_SIZE_COUPLING_Y, "-1"},
        {IDC_SIZE_REAR, "1.5"},    {IDC_SIZE_FRONT, "0.5"}, {IDC_SIZE_LEFT, "0.1"},        {IDC_SIZE_RIGHT, "0.2"}};
    for (const auto& [id, t] : typed) controls.text[id] = t;
    controls.index[IDC_SIZE_AXLE_LINES] = 2;
    ASSERT_TRUE(Store());
    // Exact comparison works because the typed text and the literal give the same double. The
    // width below is a sum, 2 + 0.1 + 0.2, and needs the tolerance.
    EXPECT_EQ(d.m_dWheelbase, 7.0);
    EXPECT_EQ(d.m_dTrack, 2.0);
    EXPECT_EQ(d.m_ptCouplingOffset, CDPoint(0.25, -1.0));
    EXPECT_EQ(d.m_dRearOverhang, 1.5);
    EXPECT_EQ(d.m_dFrontOverhang, 0.5);
    EXPECT_EQ(d.m_dLeftOverhang, 0.1);
    EXPECT_EQ(d.m_dRightOverhang, 0.2);
    EXPECT_EQ(d.m_nAxleLineMode, 2);
    EXPECT_DOUBLE_EQ(f.m_dWidth, 2.3);
}

// ---- enable rules ----

struct EnableCase {
    const char* name;
    // Place of the unit in the vehicle, with 0 for the head.
    int index;
    bool dolly, pole, imported;
    // The complete set: a control disabled but not listed fails the case just as a listed one left
    // enabled does.
    std::set<int> disabled;
};
void PrintTo(const EnableCase& c, std::ostream* os) { *os << c.name; }

// Discard is usable only in the imported case, where it is the one ruled control left. In a pole
// chain the index decides: 0 is treated like an ordinary head, 1 loses the side overhangs and the
// coupling, 2 loses the front overhang and the coupling. A dolly keeps wheelbase, track and
// coupling Y.
const EnableCase kEnable[] = {
    {"Head", 0, false, false, false, {IDC_SIZE_DISCARD}},
    {"Trailer", 1, false, false, false, {IDC_SIZE_DISCARD}},
    {"PoleTractor", 0, false, true, false, {IDC_SIZE_DISCARD}},
    {"PoleBed", 1, false, true, false, {IDC_SIZE_LEFT, IDC_SIZE_RIGHT, IDC_SIZE_COUPLING_X, IDC_SIZE_COUPLING_Y, IDC_SIZE_DISCARD}},
    {"PoleTrailerPart", 2, false, true, false, {IDC_SIZE_FRONT, IDC_SIZE_COUPLING_X, IDC_SIZE_COUPLING_Y, IDC_SIZE_DISCARD}},
    {"Dolly", 1, true, false, false,
     {IDC_SIZE_PRESETS, IDC_SIZE_AXLE_LINES, IDC_SIZE_REAR, IDC_SIZE_FRONT, IDC_SIZE_LEFT, IDC_SIZE_RIGHT,
      IDC_SIZE_COUPLING_X, IDC_SIZE_LOADS, IDC_SIZE_DISCARD}},
    {"Imported", 1, false, false, true,
     {IDC_SIZE_WHEELBASE, IDC_SIZE_TRACK, IDC_SIZE_PRESETS, IDC_SIZE_AXLE_LINES, IDC_SIZE_REAR, IDC_SIZE_FRONT,
      IDC_SIZE_LEFT, IDC_SIZE_RIGHT, IDC_SIZE_COUPLING_X, IDC_SIZE_COUPLING_Y, IDC_SIZE_LOADS}},
};

class SizeEnableRules : public ::testing::TestWithParam<EnableCase> {};
TEST_P(SizeEnableRules, DisableExactlyTheListedControls)
{
    const EnableCase& c = GetParam();
    CCarSizeData d;
    d.m_nIndex = c.index;
    d.m_bDolly = c.dolly;
    d.m_bInPoleChain = c.pole;
    d.m_bImported = c.imported;
    std::set<int> disabled;
    // Controls outside this list are not compared with the table; the colours and the import are
    // checked separately below.
    for (int id : SizeRuledControls())
        if (!SizeControlEnabled(id, d)) disabled.insert(id);
    EXPECT_EQ(disabled, c.disabled);
    // the colours and the import stay usable for every unit
    for (int id : {IDC_SIZE_SCREEN_COLOR, IDC_SIZE_CAD_COLOR, IDC_SIZE_IMPORT}) EXPECT_TRUE(SizeControlEnabled(id, d));
}
INSTANTIATE_TEST_SUITE_P(Units, SizeEnableRules, ::testing::ValuesIn(kEnable),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- unit kinds ----

struct KindCase {
    const char* name;
    int index;
    bool dolly, pole;
    UnitKind kind;
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
class SizeUnitKinds : public ::testing::TestWithParam<KindCase> {};
TEST_P(SizeUnitKinds, PickThePicture)
{
    // Only the index and the two flags are set, so the kind must not depend on the dimensions.
    CCarSizeData d;
    d.m_nIndex = GetParam().index;
    d.m_bDolly = GetParam().dolly;
    d.m_bInPoleChain = GetParam().pole;
    EXPECT_EQ(UnitKindOf(d), GetParam().kind);
}
// Index 0 gives the motor picture with or without a pole chain. Behind it the pole flag turns
// index 1 into the bed and index 2 into the pole trailer, while ordinary followers are trailers at
// either place.
INSTANTIATE_TEST_SUITE_P(
    Units, SizeUnitKinds,
    ::testing::Values(KindCase{"Head", 0, false, false, UNIT_MOTOR}, KindCase{"PoleTractor", 0, false, true, UNIT_MOTOR},
                      KindCase{"Trailer", 1, false, false, UNIT_TRAILER},
                      KindCase{"SecondTrailer", 2, false, false, UNIT_TRAILER},
                      KindCase{"Dolly", 1, true, false, UNIT_DOLLY}, KindCase{"PoleBed", 1, false, true, UNIT_POLE_BED},
                      KindCase{"PoleTrailerPart", 2, false, true, UNIT_POLE_TRAILER}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- stored vehicle types ----

TEST(SizePresets, TheHeadGetsFourTypesAFollowerTheTrailer)
{
    EXPECT_EQ(SizePresetNames(0), (std::vector<std::string>{"普通自動車（大型バス）", "小型自動車（乗用車）", "路線バス",
                                                             "セミトレーラ（トラクタ部）"}));
    EXPECT_EQ(SizePresetNames(1), std::vector<std::string>{"セミトレーラ(トレーラ部)"});
    EXPECT_EQ(SizePresetNames(3), std::vector<std::string>{"セミトレーラ(トレーラ部)"});
    // For the head the selection counts: -1 means nothing chosen and 4 is one past the last of the
    // four types, so neither gives a type.
    EXPECT_FALSE(SizePresetFor(0, -1));
    EXPECT_FALSE(SizePresetFor(0, 4));
    // A follower has a single type and gets it even with nothing selected.
    EXPECT_STREQ(SizePresetFor(2, -1)->name, "セミトレーラ(トレーラ部)");
}

struct PresetCase {
    int unit, selection;
    SizePageFields expect; // axle-line mode 2 kept
};
class SizePresetValues : public ::testing::TestWithParam<PresetCase> {};
TEST_P(SizePresetValues, GoIntoTheMembers)
{
    const auto p = SizePresetFor(GetParam().unit, GetParam().selection);
    ASSERT_TRUE(p);
    SizePageFields f;
    // Values the type must treat differently: the axle-line mode has to survive, while the 5.0 has
    // to be overwritten by the type's coupling X of 0.
    f.m_nAxleLineMode = 2;
    f.m_dCouplingX = 5.0;
    ApplySizePreset(*p, f);
    const SizePageFields& e = GetParam().expect;
    // Goes through the pointers to members in the field table, so a number field added there is
    // compared here without further code.
    for (const SizeNumberField& field : SizeNumberFields()) EXPECT_EQ(f.*field.member, e.*field.member) << field.label;
    EXPECT_EQ(f.m_nAxleLineMode, 2);
    // every type makes a vehicle the page accepts, its shown length its own
    SizePageFields checked = f;
    // The check runs on a copy because it may write the length; the comparison above has to see
    // what the type itself put in. A false result means that there is nothing to refuse.
    EXPECT_FALSE(CheckSizeFields(checked));
    // The stored length has to equal the sum of its parts, for example 6.5 + 4.0 + 1.5 = 12.0 for
    // the first type and 9.0 + 2.2 + 0 = 11.2 for the trailer.
    EXPECT_DOUBLE_EQ(checked.m_dLength, e.m_dLength);
}
// members: a, W, X, Y, length, width, Ub, Uf, UL, UR, mode
INSTANTIATE_TEST_SUITE_P(
    Types, SizePresetValues,
    ::testing::Values(PresetCase{0, 0, {6.5, 1.9, 0, 0, 12.0, 2.5, 4.0, 1.5, 0.3, 0.3, 2}},
                      PresetCase{0, 1, {2.7, 1.3, 0, 0, 4.7, 1.7, 1.2, 0.8, 0.2, 0.2, 2}},
                      PresetCase{0, 2, {4.7, 2.5, 0, 0, 10.0, 2.5, 3.15, 2.15, 0, 0, 2}},
                      PresetCase{0, 3, {4.0, 1.9, 0, 0, 5.3, 2.5, 0, 1.3, 0.3, 0.3, 2}},
                      PresetCase{1, 0, {9.0, 1.9, 0, 0, 11.2, 2.5, 2.2, 0, 0.3, 0.3, 2}}));

} // namespace
