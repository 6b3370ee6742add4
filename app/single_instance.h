#pragma once
// One running program per user. The first program listens on a local socket in
// the user's runtime folder; a second start hands its files over that socket
// and exits, and the running program opens them and raises its window.
//
// The socket lies in $XDG_RUNTIME_DIR when that folder is the user's own and
// closed to others, else in /tmp/vantrel-<uid> (made 0700); a folder that is
// not private turns the hand-off off. The socket file is the user's alone and
// both ends check that the peer runs as the same user.
//
// VANTREL_NO_SINGLE_INSTANCE=1 turns the hand-off off; tests that start the
// program set it (or give it a private XDG_RUNTIME_DIR) so that they never
// reach a program the user is running.
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace handoff {

inline constexpr std::string_view kMagic = "VTLHAND1";
inline constexpr size_t kMaxFiles = 1000;
inline constexpr size_t kMaxPathBytes = 65536;
inline constexpr char kTaken = 'K'; // the running program's answer

// The message of a second start: magic, a 32-bit count, then each path as a
// 32-bit length and its UTF-8 bytes (little-endian).
std::string Encode(const std::vector<std::string>& paths);

// Reads a message as its bytes arrive.
class Decoder {
public:
    enum class State { NeedMore, Done, Bad };
    State Feed(std::string_view bytes);
    State Current() const { return state_; }
    const std::vector<std::string>& Paths() const { return paths_; }

private:
    State Parse();
    std::string buf_;
    std::vector<std::string> paths_;
    State state_ = State::NeedMore;
};

// The folder that holds the socket: runtimeDir when it is a folder (not a link)
// owned by uid and closed to group and others; otherwise tmpBase/vantrel-<uid>,
// made 0700 when missing and refused unless private in the same way. Empty
// when neither can be used.
std::string SocketFolder(const std::string& runtimeDir, const std::string& tmpBase, uid_t uid);
// True for a folder (not a link) owned by uid with no access for group and others.
bool IsPrivateFolder(const std::string& path, uid_t uid);
// The socket path for this process's environment, or empty when the hand-off is off.
std::string SocketPathFromEnvironment();
// The user id of the process at the other end of a connected local socket, or -1.
long PeerUid(int fd);

// The documents among the arguments, made absolute against the caller's folder:
// every non-empty argument, a first "--" left out.
QStringList DocumentArguments(const QStringList& args);

} // namespace handoff

class CSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit CSingleInstance(std::string socketPath, QObject* parent = nullptr);
    ~CSingleInstance() override;

    const std::string& SocketPath() const { return path_; }

    // A second start: hands the files to a running program of the same user.
    // True when that program took them (the caller then exits).
    bool HandOff(const QStringList& files) const;
    // The first start: listens for later starts; a socket file left by a
    // program that ended without removing it is replaced. False when it cannot.
    bool Listen();
    bool IsListening() const;
    // Stops listening and removes the socket file.
    void Close();

signals:
    // Files a later start handed over (possibly none: it only asks to be raised).
    void FilesHandedOver(const QStringList& files);

private:
    void OnNewConnection();
    bool Fail();
    std::string path_;
    std::unique_ptr<QLocalServer> server_;
};

class CVantrelApp;

// Opens the handed-over files in the application once no modal window is up,
// and raises the main window.
class CHandOffReceiver : public QObject {
    Q_OBJECT
public:
    explicit CHandOffReceiver(CVantrelApp& app, QObject* parent = nullptr);
    // Until the program has started, files are kept and opened by Ready.
    void Take(const QStringList& files);
    void Ready();

private:
    void Flush();
    CVantrelApp& app_;
    QStringList pending_;
    bool ready_ = false;
    bool raise_ = false;
};
