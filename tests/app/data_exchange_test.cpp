// The data exchange of the pages: numbers shown and read without the locale,
// the framework's messages for texts that are no number or out of range, and
// the offending control focused.
#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "test_label.h"
#include "app/data_exchange.h"
#include "fake_controls.h"
#include "platform/user_services.h"

namespace {

struct FormatCase { double v; const char* text; };
// GoogleTest finds this overload by argument-dependent lookup and prints a failing case through it
// instead of dumping the struct's bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << Label(c.text); }
class DoubleFormat : public ::testing::TestWithParam<FormatCase> {};
TEST_P(DoubleFormat, FifteenSignificantDigits)
{
    EXPECT_EQ(DdxFormatDouble(GetParam().v), GetParam().text);
}
// Trailing zeros and a bare point are dropped, so 100.0 gives "100". One third keeps fifteen 3s,
// 1234567.125 needs ten digits and stays in full, and 1e20 is too large for fifteen digits and
// turns to an exponent.
INSTANTIATE_TEST_SUITE_P(Cases, DoubleFormat,
                         ::testing::Values(FormatCase{0.1, "0.1"}, FormatCase{100.0, "100"},
                                           FormatCase{12.0, "12"}, FormatCase{3.15, "3.15"},
                                           FormatCase{-0.25, "-0.25"}, FormatCase{1.0 / 3.0, "0.333333333333333"},
                                           FormatCase{1e20, "1e+20"}, FormatCase{1234567.125, "1234567.125"},
                                           FormatCase{0.0, "0"}));

// An empty optional means the text must be refused, which keeps a refusal apart from a parsed 0.
struct ParseCase { const char* text; std::optional<double> v; };
void PrintTo(const ParseCase& c, std::ostream* os) { *os << Label(c.text); }
class DoubleParse : public ::testing::TestWithParam<ParseCase> {};
TEST_P(DoubleParse, WholeTextOrNothing)
{
    EXPECT_EQ(DdxParseDouble(GetParam().text), GetParam().v);
}
// Blanks and tabs around a number are accepted, a leading newline is not. A number followed by
// anything else is refused as a whole: "1.5abc" must not come back as 1.5. "inf", "nan" and "0x10"
// are refused too, although strtod would take them, and so is "1e999", which overflows a double.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleParse,
    ::testing::Values(ParseCase{"1.5", 1.5}, ParseCase{"  -2.25\t", -2.25}, ParseCase{"+3", 3.0},
                      ParseCase{".5", 0.5}, ParseCase{"5.", 5.0}, ParseCase{"1e3", 1000.0},
                      ParseCase{"2.5E-1", 0.25}, ParseCase{"0", 0.0}, ParseCase{"-0", -0.0},
                      ParseCase{"", std::nullopt}, ParseCase{"   ", std::nullopt},
                      ParseCase{"abc", std::nullopt}, ParseCase{"1.5abc", std::nullopt},
                      ParseCase{"1,5", std::nullopt}, ParseCase{"1 5", std::nullopt},
                      ParseCase{"1e", std::nullopt}, ParseCase{"1e+", std::nullopt},
                      ParseCase{".", std::nullopt}, ParseCase{"-", std::nullopt},
                      ParseCase{"inf", std::nullopt}, ParseCase{"nan", std::nullopt},
                      ParseCase{"0x10", std::nullopt}, ParseCase{"1e999", std::nullopt},
                      ParseCase{"\n1", std::nullopt}));

struct IntCase { const char* text; std::optional<int> v; };
void PrintTo(const IntCase& c, std::ostream* os) { *os << Label(c.text); }
class IntParse : public ::testing::TestWithParam<IntCase> {};
TEST_P(IntParse, DigitsThatFit)
{
    EXPECT_EQ(DdxParseInt(GetParam().text), GetParam().v);
}
// Both ends of a 32-bit int are accepted and 2147483648, one past the top, is refused instead of
// wrapping. The lowest value is written as -2147483647 - 1 because the literal 2147483648 doesn't
// fit an int. "1.5" is refused, not cut to 1.
INSTANTIATE_TEST_SUITE_P(Cases, IntParse,
                         ::testing::Values(IntCase{"5000", 5000}, IntCase{" -12 ", -12}, IntCase{"+7", 7},
                                           IntCase{"0", 0}, IntCase{"2147483647", 2147483647},
                                           IntCase{"-2147483648", -2147483647 - 1},
                                           IntCase{"2147483648", std::nullopt},
                                           IntCase{"99999999999999999999", std::nullopt},
                                           IntCase{"1.5", std::nullopt}, IntCase{"", std::nullopt},
                                           IntCase{"-", std::nullopt}, IntCase{"12a", std::nullopt}));

// A field table as the pages have them: a double with a range, a double
// without one, an int with a range. Each case types one text.
struct ExchangeCase {
    // Also becomes the suffix of the generated test's name, so it must be unique and hold just
    // letters, digits and underscores.
    const char* name;
    int id;            // control typed into
    const char* text;  // what was typed
    const char* message; // "" when the exchange passes
};
void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }
class Validation : public ::testing::TestWithParam<ExchangeCase> {};
TEST_P(Validation, MessageAndFocus)
{
    const ExchangeCase& c = GetParam();
    platform::ScopedScriptedServices ui;
    FakeControls controls;
    controls.text = {{1001, "12"}, {1025, "1"}, {1093, "10"}};
    // Replaces one of the three valid texts; the other two stay good, so a message can come from
    // the typed control alone.
    controls.text[c.id] = c.text;
    // The starting -1 lies outside the ranges of length and inset, so a read that stored nothing
    // would show up as a range message in the passing cases.
    double length = -1, radius = -1;
    int inset = -1;
    CDataExchange dx(controls, true);
    // MinMax is given no control id. It must directly follow the Text call of its own field,
    // because a range failure focuses the control exchanged last.
    dx.Text(1001, length);
    dx.MinMax(length, 0.1, 100.0);
    dx.Text(1025, radius);
    dx.Text(1093, inset);
    dx.MinMax(inset, 0, 5000);
    if (*c.message == 0) {
        EXPECT_FALSE(dx.Failed());
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(controls.focused, 0);
        return;
    }
    EXPECT_TRUE(dx.Failed());
    // Stops here on a wrong count, since the next line indexes the first message.
    ASSERT_EQ(ui.messages.size(), 1u); // later fields of the same exchange stay quiet
    EXPECT_EQ(ui.messages[0], c.message);
    EXPECT_EQ(controls.focused, c.id);
    EXPECT_EQ(dx.FailedControl(), c.id);
}
// Bounds are inclusive: 100 and 0.1 pass, 100.5 and 0.05 do not. For "x" the parse message is the
// single one, though length is still -1 when MinMax runs. A double field asks for 数字, an int field
// for 整数.
INSTANTIATE_TEST_SUITE_P(
    Cases, Validation,
    ::testing::Values(ExchangeCase{"all_good", 1001, "100", ""},
                      ExchangeCase{"lower_bound_inclusive", 1001, "0.1", ""},
                      ExchangeCase{"length_too_long", 1001, "100.5", "0.1 から 100 までの数字を入力してください。"},
                      ExchangeCase{"length_too_short", 1001, "0.05", "0.1 から 100 までの数字を入力してください。"},
                      ExchangeCase{"length_no_number", 1001, "x", "数字を入力してください。"},
                      ExchangeCase{"length_empty", 1001, "", "数字を入力してください。"},
                      ExchangeCase{"unranged_takes_any_number", 1025, "-12345.5", ""},
                      ExchangeCase{"unranged_no_number", 1025, "1.2.3", "数字を入力してください。"},
                      ExchangeCase{"inset_too_big", 1093, "5001", "0 から 5000 までの整数を入力してください。"},
                      ExchangeCase{"inset_negative", 1093, "-1", "0 から 5000 までの整数を入力してください。"},
                      ExchangeCase{"inset_not_integer", 1093, "2.5", "整数を入力してください。"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Validation, RangeMessagesFormatTheirBounds)
{
    EXPECT_EQ(DdxNumberRangeMessage(-180, 180), "-180 から 180 までの数字を入力してください。");
    EXPECT_EQ(DdxNumberRangeMessage(0.1, 10000), "0.1 から 10000 までの数字を入力してください。");
    EXPECT_EQ(DdxIntegerRangeMessage(0, 5000), "0 から 5000 までの整数を入力してください。");
}

TEST(Exchange, FailedReadLeavesTheMemberAndLaterFieldsAlone)
{
    platform::ScopedScriptedServices ui;
    FakeControls controls;
    controls.text = {{1, "7"}, {2, "bad"}, {3, "9"}};
    double a = 0, b = 42, c = 0;
    CDataExchange dx(controls, true);
    dx.Text(1, a);
    // "bad" fails here, so b keeps its 42, and the following call leaves c at 0 although control 3
    // holds a valid "9".
    dx.Text(2, b);
    dx.Text(3, c);
    EXPECT_EQ(a, 7.0);
    EXPECT_EQ(b, 42.0);
    EXPECT_EQ(c, 0.0);
}

TEST(Exchange, WritingShowsMembersAndSkipsRangeChecks)
{
    platform::ScopedScriptedServices ui;
    FakeControls controls;
    double len = 250.0; // out of range: only reading checks
    int inset = 12, kind = 3, flag = 1;
    std::string name = "単独車両";
    // With false the members are written to the controls; the texts start out empty and are filled
    // by the calls below.
    CDataExchange dx(controls, false);
    dx.Text(1001, len);
    dx.MinMax(len, 0.1, 100.0);
    dx.Text(1093, inset);
    dx.Index(1083, kind);
    dx.Check(1096, flag);
    dx.Text(1, name);
    EXPECT_FALSE(dx.Failed());
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(controls.text[1001], "250");
    EXPECT_EQ(controls.text[1093], "12");
    EXPECT_EQ(controls.index[1083], 3);
    EXPECT_EQ(controls.check[1096], 1);
    EXPECT_EQ(controls.text[1], "単独車両");
}

TEST(Exchange, OwnFailureFocusesTheLastEdit)
{
    platform::ScopedScriptedServices ui;
    FakeControls controls;
    controls.text = {{1005, "0"}};
    double a = 1;
    CDataExchange dx(controls, true);
    // "0" is a valid number, so this read passes and a becomes 0. The refusal comes from the
    // page's own rule below, and Fail, which takes no id, focuses 1005 as the last control
    // exchanged.
    dx.Text(1005, a);
    if (a <= 0) dx.Fail("own message");
    EXPECT_TRUE(dx.Failed());
    EXPECT_EQ(controls.focused, 1005);
    EXPECT_EQ(ui.messages, std::vector<std::string>{"own message"});
}

// The user's locale may write numbers with a decimal comma; pages never do.
TEST(Exchange, DecimalCommaLocaleChangesNothing)
{
    // A null locale only queries. The result is copied because the next setlocale call may
    // overwrite the storage it points to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // A failed setlocale returns null and changes nothing, so the second name is tried after the
    // first fails, and skipping needs no restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no decimal-comma locale installed";
    EXPECT_EQ(DdxFormatDouble(2.5), "2.5");
    EXPECT_EQ(DdxParseDouble("2.5"), 2.5);
    EXPECT_EQ(DdxParseDouble("2,5"), std::nullopt);
    EXPECT_EQ(DdxNumberRangeMessage(0.1, 100), "0.1 から 100 までの数字を入力してください。");
    // The locale belongs to the whole process; left changed, it would reach the tests that run
    // afterwards.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
