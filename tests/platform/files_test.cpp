/*
 * Runs the file helpers against a real file system: temporary folders, the program's own folder,
 * reading of regular files and atomic writing. Tests that write do so inside a TempDir, whose
 * destructor removes the folder afterwards. System calls such as mkdir, symlink and mkfifo build
 * the situations, and the helpers' results are checked through stat and directory listings.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace platform;

// Uses lstat so that a link counts as existing even if its target is gone; stat would overlook it.
bool Exists(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A folder that cannot be opened gives an empty list. The order is whatever readdir delivers, so
// comparisons with more than one name would need sorting.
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

TEST(TempDir, IsPrivateAndRemovedWithItsContents)
{
    // Declared outside the inner block so that it outlives dir and can show what the removal left
    // alone.
    TempDir outside;
    ASSERT_TRUE(AtomicWriteFile(outside.File("keep"), "k"));
    std::string path;
    {
        TempDir dir;
        ASSERT_TRUE(dir.Ok());
        path = dir.Path();
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0700), 0);
        // Puts a file inside a subfolder, so removing the TempDir has to work down the tree; rmdir
        // alone fails on a folder with contents.
        ASSERT_TRUE(AtomicWriteFile(dir.File("sub/a.txt"), "a"));
        // A link out of the folder goes, what it points at stays.
        ASSERT_EQ(::symlink(outside.Path().c_str(), dir.File("link").c_str()), 0);
    }
    EXPECT_FALSE(Exists(path));
    EXPECT_TRUE(IsRegularFile(outside.File("keep")));
}

TEST(ProgramDir, HoldsTheRunningProgram)
{
    const std::string dir = ProgramDir();
    ASSERT_FALSE(dir.empty());
    EXPECT_NE(dir.back(), '/');
    // Depends on the name of the test binary, so renaming the build target means changing it here
    // too.
    EXPECT_TRUE(IsRegularFile(dir + "/test_platform_files_test"));
}

class FileKinds : public ::testing::Test {
protected:
    TempDir dir;
    void SetUp() override
    {
        ASSERT_TRUE(AtomicWriteFile(dir.File("file"), std::string("a\0b", 3)));
        ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
        ASSERT_EQ(::symlink(dir.File("file").c_str(), dir.File("link").c_str()), 0);
        // The target is not created, so this link leads nowhere.
        ASSERT_EQ(::symlink(dir.File("gone").c_str(), dir.File("dangling").c_str()), 0);
        ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
    }
};

TEST_F(FileKinds, OnlyRegularFilesCountAndAreRead)
{
    const struct {
        const char* name;
        bool regular;
    } cases[] = {{"file", true},      {"link", true},  {"folder", false},
                 {"dangling", false}, {"fifo", false}, {"missing", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsRegularFile(dir.File(c.name)), c.regular) << c.name;
        // Old content shows that a refused read also empties the output string.
        std::string out = "old";
        // A FIFO must be refused at once, not wait for a writer.
        EXPECT_EQ(ReadRegularFile(dir.File(c.name), out), c.regular) << c.name;
        EXPECT_EQ(out, c.regular ? std::string("a\0b", 3) : std::string()) << c.name;
    }
    std::string out;
    // The device could be opened and would read as empty, so it takes a check of the file type to
    // refuse it.
    EXPECT_FALSE(ReadRegularFile("/dev/null", out));
    EXPECT_FALSE(IsRegularFile("/dev/null"));
}

TEST(AtomicWriteFile, CreatesAndReplaces)
{
    TempDir dir;
    const std::string path = dir.File("doc.vtr");
    ASSERT_TRUE(AtomicWriteFile(path, "first"));
    // Gives the file a chosen mode, so the later check can tell that replacing it carried the mode
    // over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    const std::string big(1 << 20, '\x90');
    ASSERT_TRUE(AtomicWriteFile(path, big));
    std::string out;
    ASSERT_TRUE(ReadRegularFile(path, out));
    EXPECT_EQ(out, big);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its mode";
    // Empty data is a valid write: the file stays and has length zero.
    ASSERT_TRUE(AtomicWriteFile(path, ""));
    ASSERT_TRUE(ReadRegularFile(path, out));
    EXPECT_EQ(out, "");
    // The single name also proves that no temporary file stayed behind after three writes.
    EXPECT_EQ(List(dir.Path()), std::vector<std::string>{"doc.vtr"});
}

TEST(AtomicWriteFile, FailureLeavesTheOldStateAndNoTemporary)
{
    TempDir dir;
    // The folder gets a file of its own, so the test can see that the failed write did not touch
    // its contents.
    ASSERT_EQ(::mkdir(dir.File("folder").c_str(), 0700), 0);
    ASSERT_TRUE(AtomicWriteFile(dir.File("folder/inner"), "inner"));
    // A folder in the way cannot be replaced by a file.
    EXPECT_FALSE(AtomicWriteFile(dir.File("folder"), "data"));
    EXPECT_EQ(List(dir.Path()), std::vector<std::string>{"folder"});
    std::string out;
    ASSERT_TRUE(ReadRegularFile(dir.File("folder/inner"), out));
    EXPECT_EQ(out, "inner");
    // No folder to write into, or no file name at all.
    EXPECT_FALSE(AtomicWriteFile(dir.File("missing/doc.vtr"), "data"));
    // With the trailing slash the folder exists but no file name is left.
    EXPECT_FALSE(AtomicWriteFile(dir.Path() + "/", "data"));
    EXPECT_FALSE(AtomicWriteFile("", "data"));
    EXPECT_EQ(List(dir.Path()), std::vector<std::string>{"folder"});
}

} // namespace
