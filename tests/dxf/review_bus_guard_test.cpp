#include "dxf/dxf_reader.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

// The reader's SIGBUS guard takes over only faults on its own mappings:
// every other SIGBUS, a fault on somebody else's mapping or a signal sent to
// the process, still gets what the process had arranged before.

namespace {

sigjmp_buf g_jump;
volatile sig_atomic_t g_seen = 0;
volatile sig_atomic_t g_code = 0;

void Catch(int, siginfo_t* info, void*)
{
    g_seen = g_seen + 1;
    g_code = info ? info->si_code : 0;
    siglongjmp(g_jump, 1);
}

std::string TempFile(const char* name, const std::string& bytes)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/vantrel_bus_" + std::to_string(::getpid()) + "_" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Maps two pages of a file, cuts the file to nothing and reads the second
// page: a SIGBUS on a mapping the reader knows nothing of.
void FaultOnForeignMapping(const std::string& path)
{
    const long page = ::sysconf(_SC_PAGESIZE);
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 2 * page), 0);
    void* p = ::mmap(nullptr, static_cast<std::size_t>(2 * page), PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(p, MAP_FAILED);
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    if (sigsetjmp(g_jump, 1) == 0) {
        volatile char c = static_cast<volatile char*>(p)[page + 1];
        (void)c;
        ADD_FAILURE() << "reading past the end of a cut file did not fault";
    }
    ::munmap(p, static_cast<std::size_t>(2 * page));
    ::close(fd);
}

TEST(ReviewBusGuard, SignalsNotOnTheReadersMappingsReachThePreviousHandler)
{
    struct sigaction mine {}, old {};
    mine.sa_sigaction = Catch;
    mine.sa_flags = SA_SIGINFO;
    sigemptyset(&mine.sa_mask);
    ASSERT_EQ(::sigaction(SIGBUS, &mine, &old), 0);

    // A mapping held by the reader while the other signals arrive.
    const std::string dxf = TempFile("held.dxf", std::string(3 * 4096, '\n'));
    DxfFileBuffer buffer;
    ASSERT_TRUE(buffer.ReadRegularFile(dxf));
    ASSERT_TRUE(buffer.Mapped());

    const std::string other = TempFile("other.bin", "x");
    g_seen = 0;
    FaultOnForeignMapping(other);
    EXPECT_EQ(g_seen, 1);
    EXPECT_EQ(g_code, BUS_ADRERR);

    g_seen = 0;
    if (sigsetjmp(g_jump, 1) == 0)
        ::raise(SIGBUS);
    EXPECT_EQ(g_seen, 1);
    EXPECT_LE(g_code, 0);
    EXPECT_FALSE(buffer.Shrank());

    buffer.Reset();
    ::unlink(dxf.c_str());
    ::unlink(other.c_str());
    ::sigaction(SIGBUS, &old, nullptr);
}

TEST(ReviewBusGuardDeathTest, SentSignalWithDefaultActionStillEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string dxf = TempFile("sent.dxf", std::string(2 * 4096, '\n'));
    EXPECT_EXIT(
        {
            struct sigaction dfl {};
            dfl.sa_handler = SIG_DFL;
            sigemptyset(&dfl.sa_mask);
            ::sigaction(SIGBUS, &dfl, nullptr);
            DxfFileBuffer buffer;
            if (!buffer.ReadRegularFile(dxf) || !buffer.Mapped())
                std::_Exit(3);
            // The child never reaches the unlink below; the mapping outlives the name.
            ::unlink(dxf.c_str());
            ::raise(SIGBUS);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGBUS), "");
    ::unlink(dxf.c_str());
}

} // namespace
