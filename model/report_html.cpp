#include "model/report_html.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/user_services.h"

namespace {

void AddLine(std::string& page, std::string_view text)
{
    page += text;
    page += "\r\n";
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

} // namespace

std::string BuildReportHtml(const std::vector<std::string>& lines, std::string_view title)
{
    std::string page;
    AddLine(page, "<HTML>");
    AddLine(page, "<HEAD>");
    AddLine(page, "<META HTTP-EQUIV=Content-Type CONTENT=text/html; charset=x-sjis>");
    AddLine(page, "<META NAME=GENERATOR Content=Vantrel ReportMaker>");
    AddLine(page, "<TITLE>Vantrel " + std::string(title) + "</TITLE>");
    AddLine(page, "</HEAD>");
    AddLine(page, "<BODY>");
    for (const std::string& line : lines) {
        // A line's own line feeds become CR LF as well: the page is a text file.
        std::string text;
        text.reserve(line.size() + 8);
        for (char c : line) {
            if (c == '\n')
                text += "\r\n";
            else
                text += c;
        }
        AddLine(page, text + "<br>");
    }
    AddLine(page, "</BODY>");
    AddLine(page, "</HTML>");
    return platform::Utf8ToCp932(page);
}

ReportWriteResult WriteReportHtml(const std::string& path, const std::vector<std::string>& lines,
                                  std::string_view title)
{
    // No path: the program's folder is unknown, so there is nowhere to put the page
    // (the temporary would otherwise land in the current folder).
    if (path.empty())
        return ReportWriteResult::NotCreated;
    const std::string bytes = BuildReportHtml(lines, title);

    std::string temp = path + ".XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return ReportWriteResult::NotCreated;
    // mkstemp makes the file private; the page is meant to be opened by a browser.
    ::fchmod(fd, 0644);

    bool ok = WriteAll(fd, bytes);
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        platform::ShowMessage(kReportWriteFailedMessage, platform::Icon::Error);
        return ReportWriteResult::WriteFailed;
    }
    return ReportWriteResult::Written;
}

std::string ReportFilePath()
{
    std::string dir = platform::ProgramDir();
    if (dir.empty())
        return {};
    return dir + "/" + kReportFileName;
}
