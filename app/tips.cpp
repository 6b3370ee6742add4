/*
 * Steps through a CP932 hints file and keeps the byte position reached in the profile store, so
 * the next run goes on where the last one stopped. Constructing the tip object opens the file,
 * compares its time stamp with the stored one, seeks and reads the hint to show; destroying it
 * stores the new position. Text stays CP932 inside the reader and becomes UTF-8 only when the tip
 * object takes it over.
 */
#include "app/tips.h"

#include <cstring>
#include <ctime>
#include <sys/stat.h>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/user_services.h"

namespace {

// Expects the byte as getc gives it, 0 to 255; a signed char with the high bit set would be
// negative and match neither range.
bool IsLeadByte(int c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The piece must not be empty, which a true result from ReadPiece guarantees. An empty line
// arrives as its "\n" alone and is turned down by that character.
bool IsHint(const std::string& piece)
{
    const char c = piece.front();
    return c != ' ' && c != '\t' && c != '\n' && c != ';';
}

} // namespace

CTipReader::~CTipReader()
{
    Close();
}

bool CTipReader::Open(const std::string& path)
{
    // Closing comes before the checks, so a failed Open leaves the reader closed, not on the
    // earlier file.
    Close();
    if (path.empty() || !platform::IsRegularFile(path)) return false;
    // Binary: line ends are ours to read, CR LF and LF alike.
    file_ = std::fopen(path.c_str(), "rb");
    return file_ != nullptr;
}

void CTipReader::Close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool CTipReader::Seek(long pos)
{
    if (!file_ || pos < 0) return false;
    std::clearerr(file_);
    return std::fseek(file_, pos, SEEK_SET) == 0;
}

long CTipReader::Tell() const
{
    return file_ ? std::ftell(file_) : -1;
}

bool CTipReader::ReadPiece(std::string& piece)
{
    piece.clear();
    bool trail = false; // the next byte is the second half of a double-byte character
    for (;;) {
        int c = std::getc(file_);
        if (c == EOF) break;
        // Room is needed for the whole character: with 998 bytes held, a single byte still fits,
        // but a lead byte would need 1000 and starts the next piece. A second byte is not tested,
        // as its room was counted with its lead byte.
        if (!trail && piece.size() + (IsLeadByte(c) ? 2 : 1) > kMaxPiece) {
            // Full: the rest of the line is the next piece.
            std::ungetc(c, file_);
            break;
        }
        if (c == '\r') {
            const int n = std::getc(file_);
            if (n == '\n') c = '\n';
            else if (n != EOF) std::ungetc(n, file_);
        }
        piece.push_back(char(c));
        if (c == '\n') break; // even after a broken character: a line ends here
        trail = !trail && IsLeadByte(c);
    }
    return !piece.empty();
}

std::string CTipReader::Next()
{
    if (!file_) return {};
    // The search may begin in mid-file, so the first end of file proves nothing; only an end
    // reached after the return to the start means that no hint exists.
    bool fromStart = false;
    std::string piece;
    for (;;) {
        if (ReadPiece(piece)) {
            if (IsHint(piece)) return piece;
            continue;
        }
        // A whole pass from the start found nothing: there is no hint to give.
        if (fromStart) return {};
        if (!Seek(0)) {
            platform::ShowMessage(kTipReadFailed);
            return {};
        }
        fromStart = true;
    }
}

std::string TipFileStamp(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return {};
    char buf[64];
    const time_t t = st.st_mtime;
    if (!ctime_r(&t, buf)) return {};
    std::string s(buf);
    while (!s.empty() && std::strchr(" \t\r\n", s.back())) s.pop_back();
    return s;
}

CTipOfTheDay::CTipOfTheDay(platform::ProfileStore& store, const std::string& path) : store_(store)
{
    // The stored value is inverted: 0 shows the tips at start-up and 1 does not, as OnOK writes
    // it.
    m_bStartup = store_.GetInt(kSectionTip, "StartUp", 0) == 0;
    long pos = store_.GetInt(kSectionTip, "FilePos", 0);
    if (!reader_.Open(path)) {
        m_strTip = kTipFileMissing;
        return;
    }
    // Another file (a new time stamp) starts again at its first hint.
    const std::string stamp = TipFileStamp(path);
    if (!store_.Has(kSectionTip, "TimeStamp") || store_.GetString(kSectionTip, "TimeStamp") != stamp) {
        store_.SetString(kSectionTip, "TimeStamp", stamp);
        pos = 0;
    }
    // A negative stored position fails here too. The text then stays empty but the file stays
    // open, so OnNextTip can still read.
    if (!reader_.Seek(pos)) {
        platform::ShowMessage(kTipReadFailed);
        return;
    }
    ReadTip();
}

CTipOfTheDay::~CTipOfTheDay()
{
    if (!reader_.IsOpen()) return;
    const long pos = reader_.Tell();
    // Tell gives -1 on failure; that, or a position beyond the store's int, leaves the earlier
    // entry in place.
    if (pos >= 0 && pos <= 0x7FFFFFFF) store_.SetInt(kSectionTip, "FilePos", int(pos));
}

std::string CTipOfTheDay::DefaultPath()
{
    const std::string dir = platform::ProgramDir();
    if (dir.empty()) return {};
    return dir + "/" + kTipsFileName;
}

void CTipOfTheDay::ReadTip()
{
    m_strTip = platform::Cp932ToUtf8(reader_.Next());
}

void CTipOfTheDay::OnNextTip()
{
    if (reader_.IsOpen()) ReadTip();
}

void CTipOfTheDay::OnOK(bool startup)
{
    m_bStartup = startup;
    store_.SetInt(kSectionTip, "StartUp", startup ? 0 : 1);
}
