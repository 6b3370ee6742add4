/*
 * Checks the conversions between UTF-8, CP932 and UTF-16LE by comparing whole byte strings. Valid
 * text must survive CP932 and back unchanged, while bad input must be replaced by a mark and
 * conversion must go on behind it. The tables feed parameterized tests that make one call per
 * case, and two plain tests add concurrent use and long text.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

// A pair belongs here only if it maps one to one, since the same two strings are compared in both
// directions.
struct RoundTripCase {
    const char* name;
    const char* utf8;
    std::string cp932;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }

class CodepageRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CodepageRoundTrip, ConvertsBothWaysByteExact)
{
    const auto& c = GetParam();
    EXPECT_EQ(platform::Utf8ToCp932(c.utf8), c.cp932);
    EXPECT_EQ(platform::Cp932ToUtf8(c.cp932), c.utf8);
}

// The half-width katakana take one CP932 byte each, 9 in all, and their voicing marks stay
// separate characters. The second byte of a kanji can look like ASCII: 0x7D is also a closing
// brace.
INSTANTIATE_TEST_SUITE_P(
    Texts, CodepageRoundTrip,
    ::testing::Values(
        RoundTripCase{"empty", "", ""},
        RoundTripCase{"ASCII with CR LF", "plain ASCII 1.5\r\n", "plain ASCII 1.5\r\n"},
        RoundTripCase{"kanji", "軌跡図", "\x8B\x4F\x90\xD5\x90\x7D"},
        RoundTripCase{"half-width katakana", "ｵｰﾊﾞｰﾊﾝｸﾞ", "\xB5\xB0\xCA\xDE\xB0\xCA\xDD\xB8\xDE"},
        RoundTripCase{"kanji with brackets", "白(黒)", "\x94\x92(\x8D\x95)"},
        // Backslash and tilde stay themselves next to double-byte text.
        RoundTripCase{"backslash and tilde", "C:\\図~", "C:\\\x90\x7D~"},
        // Vendor extensions that a plain Shift_JIS table lacks.
        RoundTripCase{"vendor extensions", "①ⅰ髙", "\x87\x40\xFA\x40\xFB\xFC"}));

// Shared by three suites. Input is a std::string because UTF-16 data contains zero bytes. The name
// becomes part of the test name, where GoogleTest accepts just letters, digits and underscores.
struct BadInputCase {
    const char* name;
    std::string in;
    std::string out;
};

void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }

class Cp932ToUtf8Invalid : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(Cp932ToUtf8Invalid, ReplacesAndContinues)
{
    EXPECT_EQ(platform::Cp932ToUtf8(GetParam().in), GetParam().out);
}

// EF BF BD is U+FFFD in UTF-8. A lead byte followed by a blank costs one mark and the blank
// survives, so damage does not spread to the next character.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Cp932ToUtf8Invalid,
    ::testing::Values(
        BadInputCase{"UndefinedSingleByte", "a\x80" "b", "a\xEF\xBF\xBD" "b"},
        BadInputCase{"LeadByteAtEnd", "\x90\x7D\x81", "図\xEF\xBF\xBD"},
        BadInputCase{"LeadByteBeforeBlank", "\x81 x", "\xEF\xBF\xBD x"},
        BadInputCase{"TwoBadBytesInARow", "\xFD\xFD\x94\x92", "\xEF\xBF\xBD\xEF\xBF\xBD白"}),
    [](const auto& info) { return std::string(info.param.name); });

class Utf8ToCp932Invalid : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(Utf8ToCp932Invalid, ReplacesAndContinues)
{
    EXPECT_EQ(platform::Utf8ToCp932(GetParam().in), GetParam().out);
}

// Malformed UTF-8 gives one question mark per byte: the cut sequence E8 BB gives two, the encoded
// surrogate three. A well-formed character that CP932 lacks gives one, even if it is four bytes
// long.
INSTANTIATE_TEST_SUITE_P(
    Bytes, Utf8ToCp932Invalid,
    ::testing::Values(
        BadInputCase{"StrayByte", "a\xFF" "b", "a?b"},
        BadInputCase{"CharacterMissingFromCodePage", "€図", "?\x90\x7D"},
        BadInputCase{"FourByteCharacterIsOneMark", "x😀y", "x?y"},
        BadInputCase{"CutSequenceAtEnd", "図\xE8\xBB", "\x90\x7D??"},
        BadInputCase{"EncodedSurrogate", "\xED\xA0\x80z", "???z"}),
    [](const auto& info) { return std::string(info.param.name); });

class Utf16Le : public ::testing::TestWithParam<BadInputCase> {};

TEST_P(Utf16Le, ConvertsToUtf8)
{
    EXPECT_EQ(platform::Utf16LeToUtf8(GetParam().in), GetParam().out);
}

// The pair D83D DE00 joins to U+1F600. A high surrogate without its partner gives one mark, and
// the unit after it is still read as A.
INSTANTIATE_TEST_SUITE_P(
    Units, Utf16Le,
    ::testing::Values(
        BadInputCase{"Ascii", std::string("A\0b\0", 4), "Ab"},
        BadInputCase{"Kanji", std::string("\xCC\x8E\xE1\x8D\xF3\x56", 6), "軌跡図"},
        BadInputCase{"SurrogatePair", std::string("\x3D\xD8\x00\xDE", 4), "😀"},
        BadInputCase{"LoneHighSurrogate", std::string("\x3D\xD8" "A\0", 4), "\xEF\xBF\xBD" "A"},
        BadInputCase{"LoneLowSurrogate", std::string("\x00\xDE", 2), "\xEF\xBF\xBD"},
        BadInputCase{"OddLastByte", std::string("A\0B", 3), "A\xEF\xBF\xBD"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Codepage, ConvertsOnSeveralThreadsAtOnce)
{
    const std::string utf8 = "軌跡図 ｵｰﾊﾞｰﾊﾝｸﾞ 白(黒)";
    const std::string cp932 = platform::Utf8ToCp932(utf8);
    std::vector<std::thread> threads;
    std::vector<int> failures(8, 0);
    for (int t = 0; t < 8; ++t) {
        // Each thread counts in its own element, so no lock is needed, and t is captured by value
        // because the loop goes on changing it. The counts are read after the join.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if (platform::Utf8ToCp932(utf8) != cp932) ++failures[t];
                if (platform::Cp932ToUtf8(cp932) != utf8) ++failures[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int f : failures) EXPECT_EQ(f, 0);
}

TEST(Codepage, LongTextGrowsTheBuffer)
{
    // Each round is 6 bytes in UTF-8 and 3 in CP932, so the way back must turn 15000 bytes into
    // 30000, twice the size of its input.
    std::string utf8, cp932;
    for (int i = 0; i < 5000; ++i) {
        utf8 += "ｵ図";
        cp932 += "\xB5\x90\x7D";
    }
    EXPECT_EQ(platform::Utf8ToCp932(utf8), cp932);
    EXPECT_EQ(platform::Cp932ToUtf8(cp932), utf8);
}

} // namespace
