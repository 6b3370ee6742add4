// The settings as the profile store keeps them: defaults, checks on reading,
// the texts written back, and the recent-file list.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

#include "test_label.h"
#include "app/app_settings.h"
#include "platform/files.h"
#include "platform/profile.h"

namespace {

// Gives each test an ini file of its own in a temporary folder. dir has to stay declared before
// store, because the store's path is built from it and members are initialised in order of
// declaration.
struct Store {
    platform::TempDir dir;
    platform::ProfileStore store{dir.File("Vantrel.ini")};
};

TEST(Settings, EmptyStoreGivesTheDefaults)
{
    Store s;
    AppSettings a;
    a.m_iTraceWeight = -5; // every field must come from the store, not from before
    a.m_iCADFileScale = 7;
    a.m_dDXFMinDelata = 3;
    a.m_nJdnBackColor = 99;
    // Nothing has been written to the store, so the values below can only be defaults.
    a.Load(s.store);
    EXPECT_EQ(a.m_iTraceWeight, 127);
    EXPECT_EQ(a.m_iCADFileScale, 1);
    EXPECT_DOUBLE_EQ(a.m_dDXFMinDelata, 1e-07);
    EXPECT_EQ(a.m_iShowViewToolTips, 1);
    EXPECT_EQ(a.m_nJdnBackColor, 0u);
    EXPECT_EQ(a.m_iScaleHow2Show, SCALEBAR_TRACE_ONLY);
    EXPECT_EQ(a.m_iScalePosition, SCALEPOS_BOTTOM_LEFT);
    EXPECT_EQ(a.m_iScaleOffsetX, 10);
    EXPECT_EQ(a.m_iScaleOffsetY, 10);
    RecentFileList r;
    r.Load(s.store);
    EXPECT_TRUE(r.Files().empty());
}

// stored is the number put into the ini file, read the one Load should make of it.
struct WeightCase { int stored; int read; };
void PrintTo(const WeightCase& c, std::ostream* os) { *os << "stored" << c.stored; }
class TraceWeight : public ::testing::TestWithParam<WeightCase> {};
TEST_P(TraceWeight, OutOfRangeBecomes127)
{
    Store s;
    // Writes the key directly, not through AppSettings, so that values outside the range get into
    // the file.
    s.store.SetInt(kSectionSettings, "iTraceWeight", GetParam().stored);
    AppSettings a;
    a.Load(s.store);
    EXPECT_EQ(a.m_iTraceWeight, GetParam().read);
}
// The range is 0 to 255 with both ends included. A value outside is not moved to the nearest end:
// 256 becomes 127, not 255, and -1 becomes 127, not 0.
INSTANTIATE_TEST_SUITE_P(Values, TraceWeight,
                         ::testing::Values(WeightCase{300, 127}, WeightCase{-1, 127}, WeightCase{256, 127},
                                           WeightCase{0, 0}, WeightCase{255, 255}, WeightCase{40, 40}));

// The tolerance is stored as text, so a case can hold something that is no number at all.
struct TolCase { const char* stored; double read; };
void PrintTo(const TolCase& c, std::ostream* os) { *os << Label(c.stored); }
class Tolerance : public ::testing::TestWithParam<TolCase> {};
TEST_P(Tolerance, NonPositiveOrUnreadableBecomesTiny)
{
    Store s;
    s.store.SetString(kSectionSettings, "DXFMinDelata", GetParam().stored);
    AppSettings a;
    a.Load(s.store);
    EXPECT_DOUBLE_EQ(a.m_dDXFMinDelata, GetParam().read);
}
// Reading takes the leading number and ignores what follows, so " 2.5mm" gives 2.5. Text without a
// number, zero, negatives and 1e999, which is too large for a double, fall back to 1e-07.
INSTANTIATE_TEST_SUITE_P(Values, Tolerance,
                         ::testing::Values(TolCase{"abc", 1e-07}, TolCase{"0", 1e-07}, TolCase{"-1", 1e-07},
                                           TolCase{"", 1e-07}, TolCase{"0.000000", 1e-07},
                                           TolCase{"0.010000", 0.01}, TolCase{" 2.5mm", 2.5},
                                           TolCase{"1e999", 1e-07}, TolCase{"1e-07", 1e-07}));

// Whatever tolerance the operation settings confirm comes back bit for bit.
class ToleranceRoundTrip : public ::testing::TestWithParam<double> {};
TEST_P(ToleranceRoundTrip, ReadsBackTheSameValue)
{
    Store s;
    AppSettings a;
    a.m_dDXFMinDelata = GetParam();
    a.WriteOperationSettings(s.store);
    // A second object, so the value can only have come through the store.
    AppSettings b;
    b.Load(s.store);
    // Compares exactly; EXPECT_DOUBLE_EQ would let a difference in the last bits pass.
    EXPECT_EQ(b.m_dDXFMinDelata, GetParam()) << s.store.GetString(kSectionSettings, "DXFMinDelata");
}
// 1.0 / 3.0 needs 17 significant digits to come back unchanged. The last two are the smallest and
// the largest positive double; text with a fixed six decimals would turn the smallest into zero.
INSTANTIATE_TEST_SUITE_P(Values, ToleranceRoundTrip,
                         ::testing::Values(1e-07, 0.1, 1.0 / 3.0, 0.0005, 123456.789, 5e-324, 1.7976931348623157e308));

TEST(Settings, OtherValuesAreTakenAsStored)
{
    Store s;
    s.store.SetInt(kSectionSettings, "iCADFileScale", 1000);
    s.store.SetInt(kSectionSettings, "iShowViewToolTips", 0);
    // The colour is kept as decimal text of the packed value. Red sits in the lowest byte, so 255
    // is pure red.
    s.store.SetString(kSectionSettings, "JdnBackColor", "255");
    // Unlike the trace weight, these scale values pass through Load without a range check, even a
    // negative offset.
    s.store.SetInt(kSectionScale, "iScaleHow2Show", 7);
    s.store.SetInt(kSectionScale, "iScaleOffsetX", -3);
    s.store.SetInt(kSectionScale, "iScaleOffsetY", 40);
    s.store.SetInt(kSectionScale, "iScalePosition", 9);
    AppSettings a;
    a.Load(s.store);
    EXPECT_EQ(a.m_iCADFileScale, 1000);
    EXPECT_EQ(a.m_iShowViewToolTips, 0);
    EXPECT_EQ(a.m_nJdnBackColor, platform::MakeRGB(255, 0, 0));
    EXPECT_EQ(a.m_iScaleHow2Show, 7);
    EXPECT_EQ(a.m_iScaleOffsetX, -3);
    EXPECT_EQ(a.m_iScaleOffsetY, 40);
    EXPECT_EQ(a.m_iScalePosition, 9);
}

TEST(Settings, TextsWrittenAtExitAndByOperationSettings)
{
    Store s;
    AppSettings a;
    a.m_iTraceWeight = 64;
    a.m_nJdnBackColor = platform::MakeRGB(255, 0, 0);
    a.WriteAtExit(s.store);
    EXPECT_EQ(s.store.GetString(kSectionSettings, "JdnBackColor"), "255");
    EXPECT_EQ(s.store.GetInt(kSectionSettings, "iTraceWeight", -1), 64);
    // Only those two are written at exit.
    EXPECT_FALSE(s.store.Has(kSectionSettings, "DXFMinDelata"));
    EXPECT_FALSE(s.store.Has(kSectionScale, "iScalePosition"));

    // As a signed 32-bit number, the value with 32 bits set is -1.
    a.m_nJdnBackColor = 0xFFFFFFFFu; // a value with the top bit: signed decimal text
    a.WriteAtExit(s.store);
    EXPECT_EQ(s.store.GetString(kSectionSettings, "JdnBackColor"), "-1");

    a.m_dDXFMinDelata = 1e-07; // written so that it reads back as itself
    a.m_iCADFileScale = 1000;
    a.WriteOperationSettings(s.store);
    EXPECT_EQ(s.store.GetString(kSectionSettings, "DXFMinDelata"), "1e-07");
    EXPECT_EQ(s.store.GetInt(kSectionSettings, "iCADFileScale", 0), 1000);
    AppSettings b;
    b.Load(s.store);
    EXPECT_DOUBLE_EQ(b.m_dDXFMinDelata, 1e-07);
    // The text -1 written above turns back into the same unsigned value.
    EXPECT_EQ(b.m_nJdnBackColor, 0xFFFFFFFFu);
    // Neither write stored the scale position, so Load still gives its default.
    EXPECT_EQ(b.m_iScalePosition, SCALEPOS_BOTTOM_LEFT);
}

TEST(RecentFiles, NewestFirstNoDuplicatesSixteenAtMost)
{
    Store s;
    RecentFileList r;
    // Twenty additions leave case19 down to case4, sixteen entries. Adding case5 again moves it
    // from index 14 to the front without pushing case4 out.
    for (int i = 0; i < 20; ++i) r.Add("/d/case" + std::to_string(i) + ".vtl");
    r.Add("/d/case5.vtl");
    ASSERT_EQ(r.Files().size(), 16u);
    EXPECT_EQ(r.Files()[0], "/d/case5.vtl");
    EXPECT_EQ(r.Files()[1], "/d/case19.vtl");
    r.Save(s.store);
    // The keys count from 1 while the list counts from 0, so File16 holds Files()[15].
    EXPECT_EQ(s.store.GetString(kSectionRecent, "File1"), "/d/case5.vtl");
    EXPECT_EQ(s.store.GetString(kSectionRecent, "File16"), r.Files()[15]);
    RecentFileList back;
    back.Load(s.store);
    EXPECT_EQ(back.Files(), r.Files());
    back.Remove("/d/case5.vtl");
    // The store still has sixteen entries from the first save. Saving fifteen must also get rid of
    // the old File16, or Load would find it again.
    back.Save(s.store);
    RecentFileList again;
    again.Load(s.store);
    EXPECT_EQ(again.Files().size(), 15u);
}

// index counts from 0; the number in the menu text is one higher.
struct MenuCase { int index; const char* path; const char* text; };
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.index << "_" << Label(c.path); }
class RecentMenuText : public ::testing::TestWithParam<MenuCase> {};
TEST_P(RecentMenuText, CutToThirtyCharacters)
{
    EXPECT_EQ(RecentFileList::MenuText(GetParam().index, GetParam().path), GetParam().text);
}
// A long path keeps its end: three dots and the last 27 characters make 30, not counting the
// number in front. Characters are counted, not bytes, as the Japanese name shows. An & in the path
// is doubled so that the menu shows it instead of taking it as a shortcut mark.
INSTANTIATE_TEST_SUITE_P(
    Values, RecentMenuText,
    ::testing::Values(MenuCase{0, "/home/a/case.vtl", "&1 /home/a/case.vtl"},
                      MenuCase{1, "/home/user/projects/roads/2026/junction.vtl", "&2 ...cts/roads/2026/junction.vtl"},
                      MenuCase{2, "/tmp/R&D.vtl", "&3 /tmp/R&&D.vtl"},
                      MenuCase{3, "/home/user/documents/交差点の軌跡図作成.vtl", "&4 ...ser/documents/交差点の軌跡図作成.vtl"}));

} // namespace
