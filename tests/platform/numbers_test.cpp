/*
 * Checks number formatting and parsing mainly against the C library's printf, and by fixed tables
 * where the wanted result differs from strtod. FormatFixed and FormatInt are compared with
 * snprintf, while Atof, Atol and Atoi must take the longest decimal prefix of a text. The last
 * test runs a sample of both groups under a locale with a decimal comma and expects the same
 * output as before.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <ostream>
#include <random>
#include <string>

namespace {

// The longest result is the largest negative double with 330 decimals: a sign, 309 digits, the
// point and 330 more make 641 characters, which fits the buffer.
std::string Printf(double v, int decimals)
{
    char buf[1024];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

TEST(FormatFixed, MatchesPrintfOnChosenValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Among the hard cases, 0.5 and 2.5 lie exactly between two results at 0 decimals, -0.0 has to
    // keep its sign, and 5e-324 shows a nonzero digit only at 330 decimals.
    const double values[] = {0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 2.5, -2.5, 0.0005, 0.0015, 0.125,
                             1.0005, 2.675, 1e-7, -1e-7, 123456.789, 1e15, 1e22, 1e300,
                             -1.7976931348623157e308, 5e-324, 0.1 + 0.2, inf, -inf,
                             std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN()};
    for (double v : values)
        for (int decimals : {0, 1, 3, 6, 8, 17, 330})
            EXPECT_EQ(platform::FormatFixed(v, decimals), Printf(v, decimals))
                << "value " << v << " decimals " << decimals;
}

TEST(FormatFixed, MatchesPrintfOnRandomValues)
{
    // The fixed seed makes a failure repeatable.
    std::mt19937_64 rng(12345);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    for (int i = 0; i < 20000; ++i) {
        const double v = mantissa(rng) * std::pow(10.0, exponent(rng));
        // Cycles through 0 to 8 decimals.
        const int decimals = i % 9;
        ASSERT_EQ(platform::FormatFixed(v, decimals), Printf(v, decimals)) << v;
    }
}

TEST(FormatFixed, AppendKeepsWhatIsThere)
{
    std::string s = "10\r\n";
    platform::AppendFixed(s, -0.0, 3);
    platform::AppendFixed(s, 12.3456, 2);
    // The two numbers run together as -0.000 and 12.35, since AppendFixed adds no separator and
    // leaves the existing text alone.
    EXPECT_EQ(s, "10\r\n-0.00012.35");
}

TEST(FormatInt, MatchesPrintf)
{
    // The smallest long has no positive counterpart, so formatting it by flipping the sign would
    // overflow.
    for (long v : {0L, 7L, -7L, 255L, 2147483647L, -2147483648L,
                   std::numeric_limits<long>::min(), std::numeric_limits<long>::max()}) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%ld", v);
        EXPECT_EQ(platform::FormatInt(v), buf);
    }
}

TEST(Format, FormatsLikePrintf)
{
    EXPECT_EQ(platform::Format("%d|%s|%lf|%.3lf|%x|%c|%ld", -3, "図", 1e-7, 2.0005, 255, 'A', 255L),
              "-3|図|0.000000|2.001|ff|A|255");
    // Long enough to show that the result is not cut at some small fixed buffer size.
    const std::string longText(1000, 'x');
    EXPECT_EQ(platform::Format("<%s>", longText.c_str()), "<" + longText + ">");
}

struct ParseCase {
    const char* text;
    double f;
    long l;
};

// The text with its blanks spelt out, so that the label stays on one line.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    const std::string text = c.text;
    if (text.empty()) {
        *os << "empty text";
        return;
    }
    *os << "text ";
    for (char ch : text) {
        if (ch == ' ') *os << "<SP>";
        else if (ch == '\t') *os << "<TAB>";
        else if (ch == '\n') *os << "<LF>";
        else *os << ch;
    }
}

class OldRuntimeParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(OldRuntimeParse, TakesTheLongestDecimalPrefix)
{
    const auto& c = GetParam();
    EXPECT_EQ(platform::Atof(c.text), c.f) << c.text;
    EXPECT_EQ(platform::Atol(c.text), c.l) << c.text;
    // The table values fit an int, so both integer parsers must agree; beyond that range they
    // clamp differently, which a separate test covers.
    EXPECT_EQ(platform::Atoi(c.text), static_cast<int>(c.l)) << c.text;
}

// The integer parsers stop where the digits end, so "1e5" is 100000 for Atof but 1 for Atol. An
// exponent without digits is dropped, as in "1e+". The words inf and nan and the hex form 0x10
// give 0, although strtod would accept them.
INSTANTIATE_TEST_SUITE_P(
    Texts, OldRuntimeParse,
    ::testing::Values(ParseCase{"", 0, 0}, ParseCase{"abc", 0, 0}, ParseCase{"42", 42, 42},
                      ParseCase{" \t\n-2.5abc", -2.5, -2}, ParseCase{"+7", 7, 7},
                      ParseCase{"1e5", 100000, 1}, ParseCase{"1e", 1, 1}, ParseCase{"1e+", 1, 1},
                      ParseCase{"2.5E-1x", 0.25, 2}, ParseCase{".5", 0.5, 0},
                      ParseCase{"5.", 5, 5}, ParseCase{"-.", 0, 0}, ParseCase{"0x10", 0, 0},
                      ParseCase{"inf", 0, 0}, ParseCase{"-infinity", 0, 0},
                      ParseCase{"nan", 0, 0}, ParseCase{"1,5", 1, 1}, ParseCase{"- 3", 0, 0},
                      ParseCase{"0.000000", 0, 0}, ParseCase{"0.0000001", 1e-7, 0},
                      ParseCase{"-2147483648", -2147483648.0, -2147483648L}));

TEST(OldRuntimeParse, IntegersOutOfRangeClamp)
{
    // One past the limit is clamped, while the exact limits of long further down must come through
    // as they are. Atof goes to infinity instead.
    EXPECT_EQ(platform::Atoi("2147483648"), std::numeric_limits<int>::max());
    EXPECT_EQ(platform::Atoi("-2147483649"), std::numeric_limits<int>::min());
    EXPECT_EQ(platform::Atoi("99999999999999999999999"), std::numeric_limits<int>::max());
    EXPECT_EQ(platform::Atol("-99999999999999999999999"), std::numeric_limits<long>::min());
    EXPECT_EQ(platform::Atol("9223372036854775807"), std::numeric_limits<long>::max());
    EXPECT_EQ(platform::Atol("-9223372036854775808"), std::numeric_limits<long>::min());
    EXPECT_EQ(platform::Atof("1e999"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(platform::Atof("-1e999"), -std::numeric_limits<double>::infinity());
}

// Everything above again, under a locale whose decimal mark is a comma.
TEST(NumbersUnderLocale, DecimalCommaLocaleChangesNothing)
{
    // Kept as a lambda so that the same calls run under both locales. A parser that followed the
    // comma locale would stop at the point in "3.25" and read "-17,5" differently.
    const auto sample = [] {
        std::string s;
        s += platform::FormatFixed(-1234.5678, 3) + "|";
        s += platform::Format("%.3lf|%lf|%g|%d", 2.5, 1e-7, 0.25, 1000) + "|";
        s += platform::Format("%.6f", platform::Atof("3.25")) + "|";
        s += platform::FormatInt(platform::Atol("  -17,5"));
        return s;
    };
    const std::string underC = sample();
    EXPECT_EQ(underC, "-1234.568|2.500|0.000000|0.25|1000|3.250000|-17");

    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh to generate it";
    char probe[16];
    // Plain snprintf follows the locale, so it shows that the switch worked; without this the
    // comparison could pass without testing anything.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    const std::string probeText = probe;
    const std::string underDe = sample();
    // The locale belongs to the whole process, so it is put back before the checks and later tests
    // do not inherit it.
    std::setlocale(LC_ALL, old.c_str());

    EXPECT_EQ(probeText, "1,5") << "the locale did not take effect";
    EXPECT_EQ(underDe, underC);
}

} // namespace
