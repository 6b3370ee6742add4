/*
 * These tests write settings through a ProfileStore into a temporary folder, then look at the
 * result through a second store on the same path or through the raw file text. A fresh store
 * matters because it can only know what reached the disk. The other tests cover removal by
 * section, a failing flush, the default path taken from the environment, and the process-wide
 * store that SetProfile installs. Environment changes and the installed store are shared by the
 * whole process, so each test that touches them undoes the change.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"

namespace {

using platform::ProfileStore;

// Gives the names in readdir's order, unsorted, without the "." and ".." entries. A folder that
// cannot be opened gives an empty list.
std::vector<std::string> List(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

std::string ReadAll(const std::string& path)
{
    std::string s;
    platform::ReadRegularFile(path, s);
    return s;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable for the scope, which differs from setting it to an empty
    // string.
    ScopedEnv(const char* name, const char* value) : name_(name)
    {
        // Copied into a string because the setenv or unsetenv below may invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
    const char* name_;
    // Empty when the variable was not set before, so the destructor unsets it rather than leaving
    // an empty value.
    std::optional<std::string> old_;
};

struct Entry {
    std::string section, name, value;
};

TEST(ProfileStore, AnyBytesRoundTrip)
{
    // The entries carry characters the file format itself uses: brackets, '=', ';', '#', quotes,
    // '%', line ends and outer spaces. The explicit length 8 keeps the bytes after the embedded
    // nul, which a plain literal would drop.
    const std::vector<Entry> entries = {
        {"Settings", "DXFMinDelata", "0.000000"},
        {"Settings\\Scale", "iScaleOffsetX", "10"},
        {"[odd]section", "a=b", "=[]\"quoted\""},
        {"", "[x", "line1\nline2\r\n"},
        {"Recent File List", ";c", "/home/user/軌跡図 1.vtr"},
        {"Recent File List", "#d", ""},
        {"Tip", " spaced name ", " spaced value "},
        {"percent%41", "%", "%41%"},
        {"ctl\x01", "ctl\x7F", std::string("nul\0and\xFF", 8)},
        {"Tip", "TimeStamp", "\"\""},
    };
    platform::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("Vantrel.ini");
    {
        ProfileStore store(path);
        for (const auto& e : entries) store.SetString(e.section, e.name, e.value);
        ASSERT_TRUE(store.Flush());
    }
    ProfileStore again(path);
    for (const auto& e : entries) {
        EXPECT_TRUE(again.Has(e.section, e.name)) << e.section << "/" << e.name;
        // The fallback "missing" tells a lost entry from one stored with an empty value.
        EXPECT_EQ(again.GetString(e.section, e.name, "missing"), e.value) << e.section << "/" << e.name;
    }
    // One line per entry and per section (plus the heading comment): no value breaks a line.
    std::set<std::string> sections;
    for (const auto& e : entries) sections.insert(e.section);
    const std::string text = ReadAll(path);
    // Ten entries in eight distinct sections give 1 + 8 + 10 = 19 line ends. The two "Tip" entries
    // are set apart from each other, yet must share one heading.
    EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')),
              1 + sections.size() + entries.size());
}

TEST(ProfileStore, IntegersAreDecimalAndStringsParseAsIntegers)
{
    platform::TempDir dir;
    const std::string path = dir.File("p.ini");
    {
        ProfileStore store(path);
        store.SetInt("Settings", "iTraceWeight", -5);
        store.SetInt("Settings", "iMax", 2147483647);
        store.SetString("Settings", "JdnBackColor", "255");
        store.SetString("Settings", "Junk", "  42abc");
        store.SetString("Settings", "Word", "abc");
        ASSERT_TRUE(store.Flush());
    }
    const std::string text = ReadAll(path);
    // The line ends on both sides pin the whole line, so a quoted number or extra digits would not
    // match.
    EXPECT_NE(text.find("\niTraceWeight=-5\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\niMax=2147483647\n"), std::string::npos) << text;

    ProfileStore again(path);
    EXPECT_EQ(again.GetInt("Settings", "iTraceWeight", 127), -5);
    EXPECT_EQ(again.GetInt("Settings", "iMax", 0), 2147483647);
    EXPECT_EQ(again.GetInt("Settings", "JdnBackColor", 0), 255);
    EXPECT_EQ(again.GetString("Settings", "JdnBackColor"), "255");
    // Leading blanks are skipped and parsing stops at the first non-digit, so "  42abc" gives 42.
    // Text without digits gives 0, not the fallback 7, which serves only absent entries.
    EXPECT_EQ(again.GetInt("Settings", "Junk", 7), 42);
    EXPECT_EQ(again.GetInt("Settings", "Word", 7), 0);
    EXPECT_EQ(again.GetString("Settings", "iTraceWeight"), "-5");
    EXPECT_EQ(again.GetInt("Settings", "Missing", 127), 127);
    EXPECT_EQ(again.GetInt("Nowhere", "iTraceWeight", 1), 1);
    EXPECT_EQ(again.GetString("Settings", "Missing", "def"), "def");
    EXPECT_FALSE(again.Has("Settings", "Missing"));
}

TEST(ProfileStore, ReadsAHandEditedFile)
{
    platform::TempDir dir;
    const std::string path = dir.File("p.ini");
    // The text mixes CRLF line ends, both comment marks, a line without '=', a heading lacking its
    // ']' and a last line with no line end.
    ASSERT_TRUE(platform::AtomicWriteFile(
        path, "; comment\r\n# another\r\n\r\nstray line without mark\r\n[Settings]\r\n"
              "iTraceWeight=300\r\nDXFMinDelata=abc\r\nPlain=100%\r\nBig=99999999999\r\n"
              "[Settings\\Scale\r\niScalePosition=3\r\n[Tip]\r\nTimeStamp=\"x=y\"\r\nlast=1"));
    ProfileStore store(path);
    EXPECT_EQ(store.GetInt("Settings", "iTraceWeight", 0), 300);
    EXPECT_EQ(store.GetString("Settings", "DXFMinDelata"), "abc");
    EXPECT_EQ(store.GetString("Settings", "Plain"), "100%");
    // 99999999999 does not fit an int and is held at the largest one instead of wrapping.
    EXPECT_EQ(store.GetInt("Settings", "Big", 0), 2147483647);
    EXPECT_EQ(store.GetInt("Settings\\Scale", "iScalePosition", 0), 3);
    // The surrounding quotes are dropped, and only the first '=' separates name from value.
    EXPECT_EQ(store.GetString("Tip", "TimeStamp"), "x=y");
    EXPECT_EQ(store.GetInt("Tip", "last", 0), 1);
}

TEST(ProfileStore, RemoveSectionTakesItsSubsections)
{
    // Declared before the store so that it outlives it, since the store's destructor may still
    // write here.
    platform::TempDir dir;
    ProfileStore store(dir.File("p.ini"));
    store.SetInt("Settings", "a", 1);
    store.SetInt("Settings\\DovUziruzFormat", "b", 2);
    store.SetInt("Settings\\DovUziruzFormat\\0", "c", 3);
    // Shares the leading text "Settings" but no backslash follows it, so it is not a subsection
    // and must survive both removals.
    store.SetInt("SettingsX", "d", 4);
    store.RemoveSection("Settings\\DovUziruzFormat");
    EXPECT_TRUE(store.Has("Settings", "a"));
    EXPECT_FALSE(store.Has("Settings\\DovUziruzFormat", "b"));
    EXPECT_FALSE(store.Has("Settings\\DovUziruzFormat\\0", "c"));
    store.RemoveSection("Settings");
    EXPECT_FALSE(store.Has("Settings", "a"));
    EXPECT_TRUE(store.Has("SettingsX", "d"));
}

TEST(ProfileStore, FlushReplacesTheFileAndLeavesNoTemporary)
{
    platform::TempDir dir;
    const std::string path = dir.File("Vantrel/Vantrel.ini"); // folder made on demand
    {
        ProfileStore store(path);
        store.SetInt("Tip", "FilePos", 12);
    } // the destructor writes what was changed
    ASSERT_TRUE(platform::IsRegularFile(path));
    {
        ProfileStore store(path);
        EXPECT_EQ(store.GetInt("Tip", "FilePos", 0), 12);
        store.SetInt("Tip", "FilePos", 13);
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_EQ(ProfileStore(path).GetInt("Tip", "FilePos", 0), 13);
    // Comparing the complete listing makes any leftover file fail the test, whatever its name.
    EXPECT_EQ(List(dir.File("Vantrel")), std::vector<std::string>{"Vantrel.ini"});
}

TEST(ProfileStore, FlushReportsAFolderThatCannotBeMade)
{
    platform::TempDir dir;
    // A regular file now holds the name that the store's path needs as a folder.
    ASSERT_TRUE(platform::AtomicWriteFile(dir.File("file"), "x"));
    ProfileStore store(dir.File("file/Vantrel.ini"));
    store.SetInt("Tip", "StartUp", 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(ReadAll(dir.File("file")), "x");
}

TEST(ProfileStore, DefaultPathFollowsTheConfigFolder)
{
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/srv/cfg");
        EXPECT_EQ(ProfileStore::DefaultPath(), "/srv/cfg/Vantrel/Vantrel.ini");
    }
    ScopedEnv home("HOME", "/home/tester");
    // Unset, empty and relative values all fall back to .config under HOME. The cast gives the
    // list one element type, as a bare nullptr would not deduce together with the strings.
    for (const char* xdg : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
        ScopedEnv env("XDG_CONFIG_HOME", xdg);
        EXPECT_EQ(ProfileStore::DefaultPath(), "/home/tester/.config/Vantrel/Vantrel.ini");
    }
}

TEST(ProfileStore, ProfileIsTheInstalledStore)
{
    platform::TempDir dir;
    // Keeps the default store, reached after the reset below, inside the temporary folder.
    ScopedEnv xdg("XDG_CONFIG_HOME", dir.Path().c_str());
    ProfileStore mine(dir.File("mine.ini"));
    platform::SetProfile(&mine);
    platform::Profile().SetInt("Settings", "iCADFileScale", 1000);
    EXPECT_EQ(&platform::Profile(), &mine);
    EXPECT_EQ(mine.GetInt("Settings", "iCADFileScale", 1), 1000);
    // Uninstalls the local store before it goes out of scope; Profile() then falls back to the
    // store at the default path.
    platform::SetProfile(nullptr);
    EXPECT_NE(&platform::Profile(), &mine);
    EXPECT_EQ(platform::Profile().Path(), dir.File("Vantrel/Vantrel.ini"));
}

} // namespace
