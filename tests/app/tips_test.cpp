// The tip of the day: which lines of the hints file are hints, how the
// reading wraps and always ends, and what is kept in the profile store.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "app/tips.h"
#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_services.h"

namespace {

// Binary mode keeps line ends as given, which the CRLF and lone CR cases depend on. The temporary
// stream closes at the end of the statement, so the file is complete before it is read.
void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

struct ReadCase {
    const char* name;
    std::string file;                // bytes of the hints file
    std::vector<std::string> hints;  // what successive reads give
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class TipReading : public ::testing::TestWithParam<ReadCase> {};
TEST_P(TipReading, GivesTheHintsInTurn)
{
    platform::TempDir dir;
    const std::string path = dir.File("VTTips.txt");
    WriteBytes(path, GetParam().file);
    CTipReader r;
    ASSERT_TRUE(r.Open(path));
    // The lists run past the end of the file, so the return to the first hint is checked too.
    for (size_t i = 0; i < GetParam().hints.size(); ++i)
        EXPECT_EQ(r.Next(), GetParam().hints[i]) << "read " << i;
}

// 999 bytes is the longest piece one read returns; these strings sit on that limit and one byte
// below it.
const std::string kX999(999, 'x');
const std::string kA998(998, 'a');
const std::string kHiraA = "\x82\xa0"; // "あ" in CP932

// 1500 bytes come as 999 and then 501 with the line end. After 998 bytes of 'a' the two-byte
// character would straddle the limit, so the piece stops at 998. A line of exactly 999 bytes
// leaves a lone line end, which is skipped like an empty line. The rest of a long line is judged
// as a line of its own, so " tail" is dropped for its leading blank. Files without hints give an
// empty string instead of searching for ever.
INSTANTIATE_TEST_SUITE_P(
    Table, TipReading,
    ::testing::Values(
        ReadCase{"comments_blanks_and_empty_lines_skipped", ";note\n\nA\n B\n\tC\nD\n", {"A\n", "D\n", "A\n"}},
        ReadCase{"wraps_to_the_start", "A\nB\n", {"A\n", "B\n", "A\n", "B\n"}},
        ReadCase{"crlf_reads_as_lf", ";c\r\n\r\nA\r\nB\r\n", {"A\n", "B\n", "A\n"}},
        ReadCase{"last_line_without_line_end", "A\nB", {"A\n", "B", "A\n"}},
        ReadCase{"lone_cr_stays", "A\rB\n", {"A\rB\n", "A\rB\n"}},
        ReadCase{"empty_file_gives_no_hint", "", {"", ""}},
        ReadCase{"comments_only_give_no_hint", ";one\n \n\t\n\n\r\n", {"", ""}},
        ReadCase{"long_line_in_pieces", std::string(1500, 'x') + "\n",
                 {kX999, std::string(501, 'x') + "\n", kX999}},
        ReadCase{"piece_never_splits_a_double_byte_character", kA998 + kHiraA + "\n",
                 {kA998, kHiraA + "\n", kA998}},
        ReadCase{"line_of_exactly_999_bytes", kX999 + "\nB\n", {kX999, "B\n", kX999}},
        ReadCase{"piece_starting_with_a_blank_is_skipped", kX999 + " tail\nB\n", {kX999, "B\n", kX999}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TipReading, MissingFileDoesNotOpen)
{
    platform::TempDir dir;
    CTipReader r;
    EXPECT_FALSE(r.Open(dir.File("VTTips.txt")));
    // Some systems let a folder be opened for reading like a file, so this needs a case of its
    // own.
    EXPECT_FALSE(r.Open(dir.Path())); // a folder is not a hints file
    // Reading without an open file gives the same empty string as a file without hints.
    EXPECT_EQ(r.Next(), "");
}

TEST(TipReading, HintsFileIsTheOneBesideTheProgram)
{
    // Never the current folder: a start from elsewhere finds the same hints.
    EXPECT_EQ(CTipOfTheDay::DefaultPath(), platform::ProgramDir() + "/VTTips.txt");
}

class TipOfTheDay : public ::testing::Test {
protected:
    // Runs after the members are built; dir is declared first because store and path take their
    // names from it.
    void SetUp() override { WriteBytes(path, ";hints\n" + platform::Utf8ToCp932("一つ目\n二つ目\n")); }
    platform::TempDir dir;
    platform::ProfileStore store{dir.File("Vantrel.ini")};
    std::string path = dir.File("VTTips.txt");
    platform::ScopedScriptedServices services;
};

TEST_F(TipOfTheDay, PlaceInTheFileSurvivesFromRunToRun)
{
    std::vector<std::string> seen;
    // Each pass destroys its object before the next one is made, so the place can travel only
    // through the store.
    for (int run = 0; run < 3; ++run) {
        CTipOfTheDay t(store, path); // shown or not, a run moves on by one hint
        seen.push_back(t.m_strTip);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"一つ目\n", "二つ目\n", "一つ目\n"}));
    {
        CTipOfTheDay t(store, path);
        EXPECT_EQ(t.m_strTip, "二つ目\n");
        t.OnNextTip();
        EXPECT_EQ(t.m_strTip, "一つ目\n");
    }
    // The comment line takes 7 bytes and the first hint another 7, three two-byte characters and a
    // line end. The place is therefore 14, the start of the second hint.
    EXPECT_EQ(store.GetInt(kSectionTip, "FilePos", -1), int(std::string(";hints\n").size() + 7));
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(TipOfTheDay, ANewFileStartsAtItsFirstHint)
{
    { CTipOfTheDay t(store, path); }
    EXPECT_EQ(store.GetString(kSectionTip, "TimeStamp"), TipFileStamp(path));
    EXPECT_FALSE(TipFileStamp(path).empty());
    // Makes the file look replaced. The stored place already points at the second hint, so getting
    // the first one proves that the place was dropped.
    store.SetString(kSectionTip, "TimeStamp", "Thu Jan  1 00:00:00 1970");
    CTipOfTheDay t(store, path);
    EXPECT_EQ(t.m_strTip, "一つ目\n");
}

TEST_F(TipOfTheDay, MissingFileShowsItsTextAndStoresNoPlace)
{
    {
        CTipOfTheDay t(store, dir.File("none.txt"));
        EXPECT_FALSE(t.HasFile());
        EXPECT_EQ(t.m_strTip, kTipFileMissing);
        t.OnNextTip();
        EXPECT_EQ(t.m_strTip, kTipFileMissing);
    }
    // Storing a place here would make a later run start from a position that belongs to no file.
    EXPECT_FALSE(store.Has(kSectionTip, "FilePos"));
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(TipOfTheDay, UnusablePlaceSaysSoAndNextStillWorks)
{
    { CTipOfTheDay t(store, path); } // the time stamp is stored
    // The stamp has to match for this place to be used at all; with a different stamp the reading
    // would start at the first hint and hide the bad value.
    store.SetInt(kSectionTip, "FilePos", -5);
    CTipOfTheDay t(store, path);
    EXPECT_EQ(t.m_strTip, "");
    EXPECT_EQ(services.messages, std::vector<std::string>{kTipReadFailed});
    // Next does not stay stuck on the bad place but reads from the start of the file.
    t.OnNextTip();
    EXPECT_EQ(t.m_strTip, "一つ目\n");
}

TEST_F(TipOfTheDay, CheckBoxIsStoredOnlyWithClose)
{
    {
        CTipOfTheDay t(store, path);
        EXPECT_TRUE(t.m_bStartup); // nothing stored: shown at start-up
        t.OnOK(false);
    }
    // The stored value is the reverse of the check box: 1 means do not show at start-up, 0 means
    // show. The default of -1 tells a missing entry from both.
    EXPECT_EQ(store.GetInt(kSectionTip, "StartUp", -1), 1);
    {
        CTipOfTheDay t(store, path);
        EXPECT_FALSE(t.m_bStartup);
        // Escape after ticking the box: no OnOK, the setting stays.
    }
    EXPECT_EQ(store.GetInt(kSectionTip, "StartUp", -1), 1);
    {
        CTipOfTheDay t(store, path);
        t.OnOK(true);
    }
    EXPECT_EQ(store.GetInt(kSectionTip, "StartUp", -1), 0);
}

// The hints file we ship: CP932, real hints, and the reading comes round.
TEST(ShippedTips, HoldHintsInCp932)
{
    std::string bytes;
    ASSERT_TRUE(platform::ReadRegularFile(VANTREL_SOURCE_DIR "/res/VTTips.txt", bytes));
    // A byte sequence that CP932 cannot represent would not survive the way to UTF-8 and back.
    EXPECT_EQ(platform::Utf8ToCp932(platform::Cp932ToUtf8(bytes)), bytes);
    EXPECT_EQ(platform::Cp932ToUtf8(bytes).find("\xEF\xBF\xBD"), std::string::npos); // no U+FFFD
    CTipReader r;
    ASSERT_TRUE(r.Open(VANTREL_SOURCE_DIR "/res/VTTips.txt"));
    const std::string first = r.Next();
    // With an empty first hint the loop below would stop at once and count nothing.
    ASSERT_FALSE(first.empty());
    int count = 1;
    while (r.Next() != first && count < 100) ++count;
    // count is the number of reads before the first hint comes back. The cap of 100 ends the loop
    // if it never does, and staying below the cap shows that the reading wrapped.
    EXPECT_GE(count, 5);
    EXPECT_LT(count, 100);
}

} // namespace
