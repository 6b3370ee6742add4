#pragma once
// The calculation report as a web page: the manager's report lines wrapped in
// a fixed head and foot, written in CP932 with CR LF line ends.
#include <string>
#include <string_view>
#include <vector>

// Name of the report page in the program's folder.
inline constexpr const char* kReportFileName = "Vantrel_Report.html";
// Title of the page after the word "Vantrel".
inline constexpr const char* kReportTitle = "演算結果";
// Shown when the page could be created but not written out in full.
inline constexpr const char* kReportWriteFailedMessage = "演算結果ファイルの書き込みに失敗しました";

// The page's bytes: CP932, every line ended by CR LF, the report lines
// unescaped (they carry their own markup), each followed by "<br>".
std::string BuildReportHtml(const std::vector<std::string>& lines,
                            std::string_view title = kReportTitle);

enum class ReportWriteResult {
    Written,    // the whole page is under the target name
    NotCreated, // no file could be made beside the target (read-only folder, empty path ...)
    WriteFailed // the data could not be written out (full disk ...)
};

// Writes the page to path through a temporary file beside it that is renamed
// over the target only once everything is on disk, so a failure never leaves a
// partial page under the target name and an earlier page stays as it was.
// NotCreated is silent; WriteFailed shows kReportWriteFailedMessage.
ReportWriteResult WriteReportHtml(const std::string& path,
                                  const std::vector<std::string>& lines,
                                  std::string_view title = kReportTitle);

// The page's full path in the program's own folder; empty when that folder
// cannot be found.
std::string ReportFilePath();
