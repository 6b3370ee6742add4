/*
 * Checks the HTML report page built from a list of text lines, and the write that puts it on disk.
 * The page tests call BuildReportHtml directly and look at its bytes, line endings and markup. The
 * file tests run WriteReportHtml in a temporary folder and take BuildReportHtml's result as the
 * expected content. Their fixture pairs that folder with scripted user services, so a test can
 * also see whether a message was shown.
 */
#include "model/report_html.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/user_services.h"

namespace {

// Binary mode keeps CR LF as it is on disk. A file that cannot be opened gives an empty string,
// not an error, so a caller that needs the file must check for that.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> SampleLines()
{
    return {"<H3>計算結果</H3>", "最小回転半径 R = 12.000m", "<br>", ""};
}

size_t CountDirEntries(const std::string& dir)
{
    size_t n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir))
        ++n;
    return n;
}

TEST(ReportHtml, PageBytesMatchGolden)
{
    const std::string golden = ReadBytes(std::string(VANTREL_TEST_DATA) + "/report/sample_report.html");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(BuildReportHtml(SampleLines()), golden);
}

TEST(ReportHtml, LineCountsAndEndings)
{
    struct Case { std::vector<std::string> lines; size_t expectedLines; };
    // An empty report already has nine lines of frame. Each entry adds one line, and a line feed
    // inside an entry adds another: "one\ntwo" gives 9 + 1 + 1 = 11.
    const Case cases[] = {
        {{}, 9},
        {{"a"}, 10},
        {{"a", "b<br>", "<TABLE><TR><TD>1</TD></TR></TABLE>"}, 12},
        // A line with a line break of its own adds a line, ended by CR LF too.
        {{"one\ntwo"}, 11},
    };
    for (const Case& c : cases) {
        const std::string page = BuildReportHtml(c.lines);
        size_t lf = 0, crlf = 0;
        for (size_t i = 0; i < page.size(); ++i) {
            if (page[i] == '\n') {
                ++lf;
                if (i > 0 && page[i - 1] == '\r')
                    ++crlf;
            }
        }
        EXPECT_EQ(lf, c.expectedLines);
        EXPECT_EQ(crlf, lf) << "every line ends in CR LF";
        // The tail is 7 + 2 + 7 + 2 = 18 characters. On a page shorter than that the subtraction
        // would wrap and substr would throw.
        EXPECT_EQ(page.substr(page.size() - 18), "</BODY>\r\n</HTML>\r\n");
    }
}

TEST(ReportHtml, MarkupIsWrittenUnchangedWithOneMoreBreak)
{
    const std::string page = BuildReportHtml({"<B>x &amp; y</B><br>"});
    EXPECT_NE(page.find("\r\n<B>x &amp; y</B><br><br>\r\n</BODY>"), std::string::npos);
}

class ReportFileTest : public ::testing::Test {
protected:
    platform::TempDir dir;
    platform::ScopedScriptedServices services;
};

TEST_F(ReportFileTest, SecondReportReplacesTheWholeFile)
{
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File(kReportFileName);
    // Fifty rows make the first page longer than the second, so bytes left over from it would show
    // up in the comparison.
    std::vector<std::string> longReport(50, "<TR><TD>長い行</TD></TR>");
    ASSERT_EQ(WriteReportHtml(path, longReport), ReportWriteResult::Written);
    ASSERT_EQ(WriteReportHtml(path, SampleLines()), ReportWriteResult::Written);
    EXPECT_EQ(ReadBytes(path), BuildReportHtml(SampleLines()));
    EXPECT_EQ(CountDirEntries(dir.Path()), 1u) << "no temporary file stays behind";
    EXPECT_TRUE(services.messages.empty());
}

// No folder to take the page: nothing is written anywhere and nothing is said.
// The empty path is what ReportFilePath gives when the program's folder is
// unknown; it must not put a file into the current folder.
TEST_F(ReportFileTest, FolderThatCannotTakeTheFileIsSilent)
{
    ASSERT_TRUE(dir.Ok());
    const std::string cwd = std::filesystem::current_path();
    // With the temporary folder as current folder, a file wrongly written for the empty path would
    // land where the count below sees it.
    std::filesystem::current_path(dir.Path());
    for (const std::string& path : {dir.File("missing/") + kReportFileName, std::string()}) {
        EXPECT_EQ(WriteReportHtml(path, SampleLines()), ReportWriteResult::NotCreated) << "'" << path << "'";
        EXPECT_EQ(CountDirEntries(dir.Path()), 0u) << "'" << path << "'";
    }
    std::filesystem::current_path(cwd);
    EXPECT_TRUE(services.messages.empty());
}

// A file size limit makes the write fail part way, as a full disk would. It is
// set in a child process so the test runner keeps its own limits.
TEST_F(ReportFileTest, FailedWriteKeepsOldPageAndLeavesNoPartialFile)
{
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File(kReportFileName);
    ASSERT_EQ(WriteReportHtml(path, SampleLines()), ReportWriteResult::Written);
    const std::string before = ReadBytes(path);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with an
        // error that WriteReportHtml can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
        platform::ScriptedServices fake;
        platform::SetServices(&fake);
        // 2000 rows of 28 characters are at least 56000 bytes, far past the limit of 4096.
        std::vector<std::string> big(2000, "<TR><TD>0123456789</TD></TR>");
        ReportWriteResult r = WriteReportHtml(path, big);
        bool told = fake.messages.size() == 1 && fake.messages[0] == kReportWriteFailedMessage;
        platform::SetServices(nullptr);
        // _exit skips destructors and exit handlers, so the child does not tear down the fixture
        // whose folder the parent still examines. The exit status carries the verdict, because the
        // child's memory is lost to the parent.
        _exit(r == ReportWriteResult::WriteFailed && told ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "write failure is reported with its message";
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(CountDirEntries(dir.Path()), 1u);
}

TEST(ReportHtml, PathIsBesideTheProgram)
{
    const std::string p = ReportFilePath();
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p, platform::ProgramDir() + "/Vantrel_Report.html");
}

} // namespace
