/*
 * Passes the files of a second start over a local socket to the program that is already running.
 * HandOff encodes the paths and waits for a one-byte answer; on the other side OnNewConnection
 * feeds the arriving bytes to a Decoder, answers, and emits FilesHandedOver. CHandOffReceiver
 * keeps the files given to Take until Ready has been called and no modal window is up, then opens
 * them and raises the main window. An empty socket path makes both HandOff and Listen return
 * false. HandOff belongs before Listen, since a start whose files were taken has no need to
 * listen.
 */
#include "app/single_instance.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/main_frame.h"
#include "app/vantrel_app.h"

namespace handoff {

namespace {

// Lowest byte first, whatever the machine's own order: 258 becomes 02 01 00 00.
void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// False means that the four bytes have not all arrived; v is then left unchanged. Each char goes
// through unsigned char, because a negative one would otherwise spread its sign over the higher
// bytes.
bool GetU32(std::string_view in, size_t at, uint32_t& v)
{
    if (in.size() < at + 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return true;
}

} // namespace

// One path "/a" gives 8 bytes of magic, 01 00 00 00, 02 00 00 00 and the two characters, 18 bytes
// in all. The limits on count and length are applied by Decoder, not here.
std::string Encode(const std::vector<std::string>& paths)
{
    std::string out(kMagic);
    PutU32(out, static_cast<uint32_t>(paths.size()));
    for (const std::string& p : paths) {
        PutU32(out, static_cast<uint32_t>(p.size()));
        out += p;
    }
    return out;
}

Decoder::State Decoder::Feed(std::string_view bytes)
{
    // Done and Bad are final for new data: one more byte after a whole message turns Done into
    // Bad.
    if (state_ != State::NeedMore) {
        // Nothing may follow a whole message.
        if (!bytes.empty()) state_ = State::Bad;
        return state_;
    }
    buf_.append(bytes);
    state_ = Parse();
    return state_;
}

// Starts from the first byte on each call and keeps no position between calls, so it does not
// matter where the stream was cut.
Decoder::State Decoder::Parse()
{
    const std::string_view in(buf_);
    // Compares only as much of the magic as has arrived: "VTL" may still become right, "VTX" is
    // refused at once.
    const size_t magic = std::min(in.size(), kMagic.size());
    if (in.substr(0, magic) != kMagic.substr(0, magic)) return State::Bad;
    uint32_t count = 0;
    if (!GetU32(in, kMagic.size(), count)) return State::NeedMore;
    // The limits are tested before the announced bytes are awaited, so an oversized message is
    // refused without being collected.
    if (count > kMaxFiles) return State::Bad;
    std::vector<std::string> paths;
    size_t at = kMagic.size() + 4;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t len = 0;
        if (!GetU32(in, at, len)) return State::NeedMore;
        if (len > kMaxPathBytes) return State::Bad;
        at += 4;
        if (in.size() < at + len) return State::NeedMore;
        paths.emplace_back(in.substr(at, len));
        at += len;
    }
    // The last path must end exactly at the end of the buffer. A count of 0 is a valid message of
    // 12 bytes.
    if (in.size() != at) return State::Bad;
    // paths_ is filled only here, so Paths() stays empty while a message is incomplete.
    paths_ = std::move(paths);
    return State::Done;
}

bool IsPrivateFolder(const std::string& path, uid_t uid)
{
    // lstat looks at the entry itself, so a link to a folder fails the S_ISDIR test. Mode 0700
    // passes the mask; 0750 does not, since 0750 & 077 leaves 050.
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & 077) == 0;
}

std::string SocketFolder(const std::string& runtimeDir, const std::string& tmpBase, uid_t uid)
{
    if (!runtimeDir.empty() && runtimeDir.front() == '/' && IsPrivateFolder(runtimeDir, uid)) return runtimeDir;
    if (tmpBase.empty()) return {};
    const std::string own = tmpBase + "/vantrel-" + std::to_string(uid);
    // An existing entry is expected from earlier starts, so EEXIST goes on to the same check as a
    // folder just made. For uid 1000 the name is /tmp/vantrel-1000 when tmpBase is /tmp.
    if (::mkdir(own.c_str(), 0700) != 0 && errno != EEXIST) return {};
    // Someone else's folder of that name, or a link to one, is never used.
    return IsPrivateFolder(own, uid) ? own : std::string();
}

std::string SocketPathFromEnvironment()
{
    const char* off = std::getenv("VANTREL_NO_SINGLE_INSTANCE");
    // Unset, empty and exactly "0" leave the hand-off on; other values turn it off.
    if (off && *off && std::string_view(off) != "0") return {};
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = SocketFolder(runtime ? runtime : "", "/tmp", ::getuid());
    return folder.empty() ? std::string() : folder + "/vantrel.sock";
}

// The kernel fills in these credentials, so they do not depend on what the peer sends. On failure
// the -1 does not match the own uid in PeerIsMe.
long PeerUid(int fd)
{
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return -1;
    return static_cast<long>(cred.uid);
}

QStringList DocumentArguments(const QStringList& args)
{
    QStringList out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        // Only a leading "--" is dropped. Started in /work, the arguments "--", "a", "--" give
        // /work/a and /work/--.
        if (i == 0 && args[i] == QStringLiteral("--")) continue;
        if (args[i].isEmpty()) continue;
        out << QFileInfo(args[i]).absoluteFilePath();
    }
    return out;
}

} // namespace handoff

namespace {

constexpr int kConnectMs = 1000;
constexpr int kAnswerMs = 5000;
constexpr qint64 kMaxMessage = 4 * 1024 * 1024;

bool PeerIsMe(const QLocalSocket& s)
{
    return handoff::PeerUid(int(s.socketDescriptor())) == static_cast<long>(::getuid());
}

} // namespace

CSingleInstance::CSingleInstance(std::string socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath))
{
}

CSingleInstance::~CSingleInstance() { Close(); }

// Can be called twice: server_ is null after the first call, so the destructor may follow an
// explicit Close.
void CSingleInstance::Close()
{
    if (server_) server_->close(); // removes the socket file
    server_.reset();
}

// Uses the blocking waits of QLocalSocket, so it needs no running event loop.
bool CSingleInstance::HandOff(const QStringList& files) const
{
    if (path_.empty()) return false;
    QLocalSocket s;
    s.connectToServer(QString::fromStdString(path_));
    if (!s.waitForConnected(kConnectMs)) return false;
    // Checked before a single path is written.
    if (!PeerIsMe(s)) return false;
    std::vector<std::string> paths;
    for (const QString& f : files) paths.push_back(f.toStdString());
    const std::string msg = handoff::Encode(paths);
    s.write(msg.data(), qint64(msg.size()));
    while (s.bytesToWrite() > 0)
        if (!s.waitForBytesWritten(kAnswerMs)) return false;
    char answer = 0;
    // Written bytes may only sit in a buffer, so the answer is what shows that the files were
    // taken. The time limit counts for each wait, not for the whole exchange.
    while (s.bytesAvailable() < 1)
        if (!s.waitForReadyRead(kAnswerMs)) return false;
    return s.read(&answer, 1) == 1 && answer == handoff::kTaken;
}

// Drops the server so that IsListening is false after a failed Listen.
bool CSingleInstance::Fail()
{
    server_.reset();
    return false;
}

bool CSingleInstance::IsListening() const { return server_ && server_->isListening(); }

bool CSingleInstance::Listen()
{
    if (path_.empty()) return false;
    server_ = std::make_unique<QLocalServer>();
    // No socket options: with them Qt renames its socket over an existing one,
    // which would take the place of a program that runs. A plain bind refuses
    // an existing file; the folder already keeps everyone else out.
    server_->setSocketOptions(QLocalServer::NoOptions);
    const QString name = QString::fromStdString(path_);
    if (!server_->listen(name)) {
        // Only an address in use can come from a leftover file; other errors end the attempt.
        if (server_->serverError() != QAbstractSocket::AddressInUseError) return Fail();
        // A socket file nobody answers on is what a program that crashed left.
        QLocalSocket probe;
        probe.connectToServer(name);
        if (probe.waitForConnected(kConnectMs)) return Fail(); // another program runs
        QLocalServer::removeServer(name);
        // If another start has taken the name since the removal, this second listen fails and that
        // program keeps it.
        if (!server_->listen(name)) return Fail();
    }
    ::chmod(path_.c_str(), S_IRWXU); // the socket file: the user alone
    connect(server_.get(), &QLocalServer::newConnection, this, [this] { OnNewConnection(); });
    return true;
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        // The socket comes as a child of server_, and resetting the server would delete it along
        // with a connection still in use.
        s->setParent(this); // freed with this object or when the connection ends
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        if (!PeerIsMe(*s)) {
            s->abort();
            // abort may already have scheduled the deletion through disconnected; Qt allows
            // deleteLater to be called more than once.
            s->deleteLater();
            continue;
        }
        // Shared because the handler below is copied into two connections, which must feed the
        // same decoder.
        auto decoder = std::make_shared<handoff::Decoder>();
        // A start that never finishes its message is dropped.
        QTimer::singleShot(10000, s, [s] { s->abort(); });
        const auto handle = [this, s, decoder] {
            if (s->bytesAvailable() > kMaxMessage) {
                s->abort();
                return;
            }
            const QByteArray bytes = s->readAll();
            const auto state = decoder->Feed(std::string_view(bytes.constData(), size_t(bytes.size())));
            if (state == handoff::Decoder::State::Bad) {
                s->abort();
                return;
            }
            if (state != handoff::Decoder::State::Done) return;
            // Answered before the files are opened, since opening may take longer than the other
            // side waits.
            s->write(&handoff::kTaken, 1);
            s->flush();
            s->disconnectFromServer();
            QStringList files;
            // Only whole absolute paths: a relative one would be read against
            // this program's folder, and a NUL would cut the name short.
            for (const std::string& p : decoder->Paths())
                if (!p.empty() && p.front() == '/' && p.find('\0') == std::string::npos)
                    files << QString::fromStdString(p);
            emit FilesHandedOver(files);
        };
        connect(s, &QLocalSocket::readyRead, this, handle);
        // Bytes that came before readyRead was connected bring no further signal, so the handler
        // is started once by hand.
        if (s->bytesAvailable() > 0) QTimer::singleShot(0, s, handle);
    }
}

CHandOffReceiver::CHandOffReceiver(CVantrelApp& app, QObject* parent) : QObject(parent), app_(app) {}

void CHandOffReceiver::Take(const QStringList& files)
{
    pending_ << files;
    // Set even for an empty list, which still raises the window.
    raise_ = true;
    Flush();
}

void CHandOffReceiver::Ready()
{
    ready_ = true;
    Flush();
}

void CHandOffReceiver::Flush()
{
    // Several retry timers may be waiting; the first to get through clears raise_ and the others
    // end here.
    if (!ready_ || !raise_) return;
    // A sheet or message box is up: the files wait until it closes.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(300, this, [this] { Flush(); });
        return;
    }
    raise_ = false;
    // Emptied before the files are opened. If Take is called during the opening, its files gather
    // in the fresh list and wait for their own Flush.
    const QStringList files = std::exchange(pending_, {});
    for (const QString& f : files) app_.OpenDocumentFile(f.toStdString());
    if (CMainFrame* frame = app_.MainFrame()) {
        // Only a minimized window is restored, because showNormal would also undo a maximized one.
        if (frame->isMinimized()) frame->showNormal();
        frame->show();
        frame->raise();
        frame->activateWindow();
        frame->UpdateActions();
    }
}
