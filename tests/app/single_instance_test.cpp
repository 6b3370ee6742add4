// One running program: the hand-off message, the choice of the socket's
// folder, and a hand-off over a real socket between two ends in one process.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <atomic>
#include <ostream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "app/single_instance.h"
#include "platform/files.h"
#include "qt_env.h"
#include "test_label.h"

namespace {

using handoff::Decoder;

TEST(HandOffMessage, ReadsBackWhateverTheChunks)
{
    // An empty list is a valid message too. The byte 0xff is not valid UTF-8 and a file name may
    // hold a line break, so paths have to travel as raw bytes with no separator between them.
    const std::vector<std::vector<std::string>> lists = {
        {}, {"/home/a/交差点.vtl"}, {"/tmp/a b.vtl", "/tmp/line\nfeed.vtl", std::string("/tmp/\xff.vtl")},
    };
    for (const auto& paths : lists) {
        const std::string msg = handoff::Encode(paths);
        // A socket may deliver a message in pieces of whatever size, so it is fed byte by byte, in
        // threes and whole.
        for (size_t chunk : {size_t(1), size_t(3), msg.size()}) {
            Decoder d;
            Decoder::State s = Decoder::State::NeedMore;
            for (size_t at = 0; at < msg.size(); at += chunk) {
                // Checked before each piece: the decoder must not report Done while bytes are
                // still to come.
                EXPECT_EQ(s, Decoder::State::NeedMore) << at;
                // substr shortens the last piece by itself when fewer than chunk bytes are left.
                s = d.Feed(std::string_view(msg).substr(at, chunk));
            }
            ASSERT_EQ(s, Decoder::State::Done) << chunk;
            EXPECT_EQ(d.Paths(), paths);
        }
    }
}

// Four bytes with the lowest first, as the message stores its numbers: 1001 is 0x3E9 and gives E9
// 03 00 00.
std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

// bytes is a std::string and not a char pointer, because the numbers in a message contain zero
// bytes.
struct BadCase { const char* name; std::string bytes; };
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
class HandOffRefused : public ::testing::TestWithParam<BadCase> {};
TEST_P(HandOffRefused, IsBad)
{
    Decoder d;
    EXPECT_EQ(d.Feed(GetParam().bytes), Decoder::State::Bad);
    // A refused message gives no paths, not even those read before the fault was found.
    EXPECT_TRUE(d.Paths().empty());
}
// A single wrong byte is refused at once, without waiting for the rest of the mark. Likewise a
// count or length that is too large is refused on the number alone, before the data it announces.
// The names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Messages, HandOffRefused,
    ::testing::Values(BadCase{"OtherMagic", "HTTP/1.1 200"}, BadCase{"WrongFirstByte", "X"},
                      BadCase{"TooManyFiles", "VTLHAND1" + U32(1001)},
                      BadCase{"PathTooLong", "VTLHAND1" + U32(1) + U32(65537)},
                      BadCase{"BytesAfterTheMessage", handoff::Encode({"/a.vtl"}) + "x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandOffMessage, NothingMayFollowAWholeMessage)
{
    Decoder d;
    ASSERT_EQ(d.Feed(handoff::Encode({"/a.vtl"})), Decoder::State::Done);
    // Done is not final: a further byte turns a message that was complete into a bad one.
    EXPECT_EQ(d.Feed("more"), Decoder::State::Bad);
}

// ---- the folder of the socket ----

struct FolderCase {
    // Becomes part of the test name, so it has to be letters and digits.
    const char* name;
    int runtimeMode;   // 0: no runtime folder given
    int ownMode;       // mode of an existing tmp/vantrel-<uid>, 0: none yet, -1: a link
    const char* where; // "runtime", "own" or "" (none)
};
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
class SocketFolder : public ::testing::TestWithParam<FolderCase> {};
TEST_P(SocketFolder, IsTheUsersAlone)
{
    const FolderCase& c = GetParam();
    platform::TempDir dir;
    const uid_t uid = ::getuid();
    std::string runtime;
    if (c.runtimeMode) {
        runtime = dir.File("run");
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
        // mkdir cuts its mode by the umask, so the exact mode of the case is set with chmod. The
        // same holds for the user's own folder below.
        ASSERT_EQ(::chmod(runtime.c_str(), mode_t(c.runtimeMode)), 0);
    }
    const std::string base = dir.File("tmp");
    ASSERT_EQ(::mkdir(base.c_str(), 0777), 0);
    const std::string own = base + "/vantrel-" + std::to_string(uid);
    if (c.ownMode > 0) {
        ASSERT_EQ(::mkdir(own.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(own.c_str(), mode_t(c.ownMode)), 0);
    } else if (c.ownMode < 0) {
        // The target belongs to the user and is private, so being a link is the only reason left
        // to refuse it.
        ASSERT_EQ(::mkdir(dir.File("elsewhere").c_str(), 0700), 0);
        ASSERT_EQ(::symlink(dir.File("elsewhere").c_str(), own.c_str()), 0);
    }
    const std::string got = handoff::SocketFolder(runtime, base, uid);
    // own is also expected when the folder was not there before; SocketFolder then has to create
    // it.
    const std::string want = std::string(c.where) == "runtime" ? runtime : std::string(c.where) == "own" ? own : "";
    EXPECT_EQ(got, want);
    if (!got.empty()) {
        // Holds for a folder that was found as well as for one just created.
        EXPECT_TRUE(handoff::IsPrivateFolder(got, uid));
    }
    EXPECT_FALSE(handoff::IsPrivateFolder(dir.Path(), uid + 1)); // someone else's
}
// A runtime folder open to others is passed over for the user's own one. If that one is open to
// others or a link, there is no folder at all: its mode is not tightened and no third place is
// tried.
INSTANTIATE_TEST_SUITE_P(
    Cases, SocketFolder,
    ::testing::Values(FolderCase{"PrivateRuntimeFolder", 0700, 0, "runtime"},
                      FolderCase{"RuntimeFolderOpenToOthers", 0755, 0, "own"},
                      FolderCase{"NoRuntimeFolder", 0, 0, "own"},
                      FolderCase{"OwnFolderAlreadyThere", 0, 0700, "own"},
                      FolderCase{"OwnFolderOpenToOthers", 0, 0777, ""},
                      FolderCase{"OwnFolderIsALink", 0, -1, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SocketFolderChoice, RelativeRuntimeFolderIsNotTaken)
{
    platform::TempDir dir;
    // A relative folder would depend on where the program was started, so two starts could miss
    // each other. The choice falls to the user's own folder instead.
    EXPECT_EQ(handoff::SocketFolder("run", dir.Path(), ::getuid()), dir.File("vantrel-" + std::to_string(::getuid())));
}

TEST(SocketPath, TurnedOffForTests)
{
    platform::TempDir dir;
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.Path()));
    ::chmod(dir.Path().c_str(), 0700);
    // An empty path is what makes CSingleInstance run on its own, see NoSocketPathMeansOnItsOwn.
    qputenv("VANTREL_NO_SINGLE_INSTANCE", "1");
    EXPECT_EQ(handoff::SocketPathFromEnvironment(), "");
    // The value counts, not just the presence of the variable: 0 acts like unset.
    qputenv("VANTREL_NO_SINGLE_INSTANCE", "0");
    EXPECT_EQ(handoff::SocketPathFromEnvironment(), dir.File("vantrel.sock"));
    qunsetenv("VANTREL_NO_SINGLE_INSTANCE");
    EXPECT_EQ(handoff::SocketPathFromEnvironment(), dir.File("vantrel.sock"));
    // The environment belongs to the whole process, so a later test would otherwise find a folder
    // that is already deleted.
    qunsetenv("XDG_RUNTIME_DIR");
}

TEST(DocumentArguments, MadeAbsolute)
{
    const QString cwd = QDir::currentPath();
    // The separator -- and the empty argument are dropped. A relative name is joined to the
    // current folder, and an absolute one stays as it is.
    EXPECT_EQ(handoff::DocumentArguments({"--", "a.vtl", "", "/b/c.vtl"}),
              (QStringList{cwd + "/a.vtl", "/b/c.vtl"}));
    EXPECT_TRUE(handoff::DocumentArguments({}).isEmpty());
}

// ---- over a socket ----

// Runs a second start's hand-off on its own thread while this thread serves.
bool HandOffFromAnotherThread(const CSingleInstance& client, const QStringList& files, QStringList* received,
                              CSingleInstance& server)
{
    // -1 while the hand-off runs, then 1 for taken over or 0 for refused.
    std::atomic<int> result{-1};
    // HandOff blocks until it has its result, while the server needs this thread's event loop to
    // answer. On a single thread the two would wait for each other.
    std::thread t([&] { result = client.HandOff(files) ? 1 : 0; });
    QObject context; // the connection ends with this call
    QObject::connect(&server, &CSingleInstance::FilesHandedOver, &context,
                     [received](const QStringList& f) { *received = f; });
    QElapsedTimer guard; // only against a hang, never a measure
    guard.start();
    while (result < 0 && guard.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Needed even after the guard has run out, because destroying a joinable thread ends the
    // program.
    t.join();
    // The client may finish before this thread has handled its last events, so one more round lets
    // the signal arrive before received is read.
    QCoreApplication::processEvents();
    return result == 1;
}

TEST(SingleInstance, SecondStartHandsItsFilesOver)
{
    platform::TempDir dir;
    ::chmod(dir.Path().c_str(), 0700);
    const std::string path = dir.File("vantrel.sock");
    CSingleInstance first(path);
    EXPECT_FALSE(first.HandOff({"/x.vtl"})); // nobody runs yet
    ASSERT_TRUE(first.Listen());
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The mask 077 covers the rights of group and others; none of them may be set.
    EXPECT_EQ(st.st_mode & 077, 0u) << std::oct << st.st_mode; // the user's alone

    CSingleInstance second(path);
    QStringList got;
    const QStringList files{"/home/a/交差点.vtl", "/home/a/two.vtl"};
    EXPECT_TRUE(HandOffFromAnotherThread(second, files, &got, first));
    EXPECT_EQ(got, files);
    // Without files it only asks to be raised.
    got = QStringList{"unchanged"};
    // The old content of got makes the difference visible: the signal must have come, with an
    // empty list, for got to be empty afterwards.
    EXPECT_TRUE(HandOffFromAnotherThread(second, {}, &got, first));
    EXPECT_TRUE(got.isEmpty());

    // A third program does not take the place of the first.
    CSingleInstance third(path);
    // The first one still listens on this path, so its socket must not be replaced as a stale one
    // would be.
    EXPECT_FALSE(third.Listen());
    first.Close();
    EXPECT_NE(::access(path.c_str(), F_OK), 0); // the socket file goes with the program
}

TEST(SingleInstance, SocketLeftByACrashIsReplaced)
{
    platform::TempDir dir;
    ::chmod(dir.Path().c_str(), 0700);
    const std::string path = dir.File("vantrel.sock");
    // A bound socket nobody listens on, as a program that crashed leaves it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Writes at most the size of sun_path and always ends the text with a zero.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    // bind creates the socket file, and closing the descriptor does not remove it. That leaves a
    // file on which no connection succeeds.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    CSingleInstance stale(path);
    EXPECT_FALSE(stale.HandOff({"/x.vtl"}));
    CSingleInstance next(path);
    // Listen has to tell this dead file from the live socket of the test above and take its place.
    ASSERT_TRUE(next.Listen());
    CSingleInstance later(path);
    QStringList got;
    // Shows that the new socket really serves, not just that Listen returned true.
    EXPECT_TRUE(HandOffFromAnotherThread(later, {"/y.vtl"}, &got, next));
    EXPECT_EQ(got, QStringList{"/y.vtl"});
}

TEST(SingleInstance, NoSocketPathMeansOnItsOwn)
{
    CSingleInstance none("");
    // Both calls answer false without a path, so a caller goes on as if no other program were
    // running.
    EXPECT_FALSE(none.HandOff({"/x.vtl"}));
    EXPECT_FALSE(none.Listen());
}

} // namespace
