// DXF read speed: writes a drawing of many LINE entities with the writer,
// reads it back with the reader and sets the time against a plain line count
// (wc -l), dxflib and ezdxf on the same file. The first read runs in a fresh
// process, as a user's load does, and its peak memory is measured there.
//   bench_dxf_read [LINES] [--no-ezdxf]
//   bench_dxf_read --child FILE     (one read; prints its figures)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dxf/dxf_reader.h"
#include "dxf/dxf_writer.h"
#include "dxf/layer_format.h"
#include "platform/files.h"

#ifdef VANTREL_HAVE_DXFLIB
#include "dl_creationadapter.h"
#include "dl_dxf.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Runs a shell command and returns its first output line (empty on failure).
std::string RunFirstLine(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    // At most 511 characters of the line are kept. The pclose below waits for the command to end,
    // so a caller that times this function measures the whole command, shell start included.
    char buf[512];
    if (std::fgets(buf, sizeof buf, p))
        out = buf;
    ::pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

#ifdef VANTREL_HAVE_DXFLIB
class LineCounter : public DL_CreationAdapter {
public:
    // The adapter's other callbacks do nothing, so dxflib parses the full file but stores no
    // entities.
    long lines = 0;
    void addLine(const DL_LineData&) override { ++lines; }
};
#endif

long MaxRssKb()
{
    struct rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    // This is a high-water mark in kilobytes on Linux: it never falls, so a figure for the state
    // before a read has to be taken before that read.
    return ru.ru_maxrss;
}

// One read in this process: seconds, lines, arcs, peak kB before the read.
int Child(const char* path)
{
    // Taken before the reader and the lists exist, as the base the peak is compared with.
    const long before = MaxRssKb();
    const auto t0 = Clock::now();
    CDXFReader reader;
    CDTextList texts;
    CDArcList arcs;
    CDLineList got;
    const bool ok = reader.SplitSections(path, "要素1.txt", "head1.txt") && reader.ReadLayerAndExtents() &&
                    reader.ReadEntities(texts, arcs, got);
    // The clock stops while reader and lists are still alive, so freeing them is not counted.
    const double s = SecondsSince(t0);
    if (!ok)
        return 1;
    // ReadInFreshProcess parses this line with the same four fields in the same order; a change
    // here needs the same change there.
    std::printf("%.6f %zu %zu %ld\n", s, got.size(), arcs.size(), before);
    return 0;
}

struct FreshRead {
    bool ok = false;
    // seconds is the child's own time for the read. wall is taken by the parent and also covers
    // fork, program start and exit.
    double seconds = 0, wall = 0;
    size_t lines = 0, arcs = 0;
    long baseKb = 0, peakKb = 0;
};

// Runs this program again on the file and takes its figures and its peak memory.
FreshRead ReadInFreshProcess(const std::string& path)
{
    FreshRead r;
    int fds[2];
    if (::pipe(fds) != 0)
        return r;
    const auto t0 = Clock::now();
    const pid_t pid = ::fork();
    // The child sends its standard output into the pipe and starts this same program in child
    // mode. If that fails, _exit ends it with 127, which the parent sees as a failed read, and
    // does not flush the stdio text copied from the parent a second time.
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl("/proc/self/exe", "bench_dxf_read", "--child", path.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
        ::close(fds[0]);
        return r;
    }
    std::string out;
    char buf[256];
    ssize_t n;
    // Ends when the last write end closes, which is why the parent has closed its own copy above.
    // Reading to the end before waiting also means the child cannot get stuck on a full pipe.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    // wait4 reports the usage of this one child, whereas getrusage would give a maximum over all
    // children waited for.
    struct rusage ru {};
    ::wait4(pid, &status, 0, &ru);
    r.wall = SecondsSince(t0);
    r.peakKb = ru.ru_maxrss;
    // A clean exit alone is not enough: all four numbers must be there too. For instance "0.512000
    // 1000000 0 4096" gives the seconds, lines, arcs and base memory.
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           std::sscanf(out.c_str(), "%lf %zu %zu %ld", &r.seconds, &r.lines, &r.arcs, &r.baseKb) == 4;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before the option loop, which would take "--child" for a line count.
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return Child(argv[2]);
    long count = 1000000;
    bool ezdxf = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-ezdxf") == 0)
            ezdxf = false;
        else
            count = std::atol(argv[i]);
    }
    // atol returns 0 for text that is no number, so a mistyped argument ends up at the default of
    // a million lines.
    if (count <= 0)
        count = 1000000;

    platform::TempDir dir;
    if (!dir.Ok()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const std::string path = dir.File("bench.dxf");

    CDXFLayerFormat format;
    format.Set("車両", "CAR", 6, 0);
    CDXFLayerFormatList formats;
    formats.AddTail(format);

    auto t0 = Clock::now();
    {
        // The lines are gone again before the fresh process starts, which
        // begins with this process's memory.
        CDLineList lines;
        lines.reserve(static_cast<size_t>(count));
        for (long i = 0; i < count; ++i) {
            // Lays the lines out in rows of 1000. For i = 2345 the column is 345 and the row 2, so
            // x = 345 * 12.345 - 5000 = -740.975 and y = 2 * 0.731 + 0.0625 = 1.5245.
            const double x = (i % 1000) * 12.345 - 5000.0;
            const double y = (i / 1000) * 0.731 + 0.0625;
            lines.AddLine({x, y}, {x + 3.25, -y * 0.5});
        }
        // Restarts the clock so that building the list is not counted as writing.
        t0 = Clock::now();
        CDXFWriter w;
        if (!w.Open(path)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        w.WriteHead({-5000, 0}, {8000, 800}, formats.MakeLayerNameList());
        w.WriteLines(lines, format);
        if (!w.WriteEnd()) {
            std::fprintf(stderr, "writing failed\n");
            return 1;
        }
    }
    // Read after the block has closed, so the write time includes destroying the writer and the
    // list.
    const double writeSeconds = SecondsSince(t0);
    struct stat st {};
    ::stat(path.c_str(), &st);
    // Speeds use megabytes of 1000000 bytes; the memory figures further down use units of 1048576
    // bytes.
    const double mb = static_cast<double>(st.st_size) / 1e6;
    std::printf("file: %ld LINE entities, %.1f MB\n", count, mb);
    std::printf("write:  %.3f s  %.0f MB/s\n", writeSeconds, mb / writeSeconds);

    // Warm the page cache so that every contender reads from memory.
    RunFirstLine("cat '" + path + "' > /dev/null");

    // Has to come before the reads in this process: those would enlarge it, and the forked child
    // starts from its memory.
    const FreshRead fresh = ReadInFreshProcess(path);
    if (!fresh.ok) {
        std::fprintf(stderr, "reading in a fresh process failed\n");
        return 1;
    }

    // Larger than any real time, so the first run replaces it.
    double readSeconds = 1e30;
    size_t readLines = 0;
    for (int run = 0; run < 3; ++run) {
        t0 = Clock::now();
        // Reader and lists are new in each run, so no run profits from memory the previous one had
        // already grown.
        CDXFReader reader;
        CDTextList texts;
        CDArcList arcs;
        CDLineList got;
        const bool ok = reader.SplitSections(path, "要素1.txt", "head1.txt") && reader.ReadLayerAndExtents() &&
                        reader.ReadEntities(texts, arcs, got);
        const double s = SecondsSince(t0);
        if (!ok) {
            std::fprintf(stderr, "reading failed\n");
            return 1;
        }
        readLines = got.size();
        if (s < readSeconds)
            readSeconds = s;
    }
    std::printf("read:   %.3f s  %.0f MB/s  (%zu lines, best of 3)\n", readSeconds, mb / readSeconds, readLines);

    double wcSeconds = 1e30;
    std::string wcOut;
    for (int run = 0; run < 3; ++run) {
        t0 = Clock::now();
        // This time includes starting the shell and wc, which weighs more the smaller the file is.
        wcOut = RunFirstLine("wc -l < '" + path + "'");
        const double s = SecondsSince(t0);
        if (s < wcSeconds)
            wcSeconds = s;
    }
    std::printf("first read in a fresh process: %.3f s  %.0f MB/s  (%zu lines; %.3f s with process start)\n",
                fresh.seconds, mb / fresh.seconds, fresh.lines, fresh.wall);
    std::printf("wc -l:  %.3f s  %.0f MB/s  (%s lines)\n", wcSeconds, mb / wcSeconds, wcOut.c_str());
    std::printf("reader/wc time ratio: best of 3 %.2f, first read %.2f (target <= 10)\n", readSeconds / wcSeconds,
                fresh.seconds / wcSeconds);
    const double fileMb = static_cast<double>(st.st_size) / (1 << 20);
    // Counts the entities at their plain object size, without spare capacity in the lists.
    const double listsMb = static_cast<double>(fresh.lines * sizeof(CDLine) + fresh.arcs * sizeof(CDArc)) / (1 << 20);
    const double peakMb = static_cast<double>(fresh.peakKb) / 1024;
    const double baseMb = static_cast<double>(fresh.baseKb) / 1024;
    std::printf("peak memory of the first read: %.1f MiB (%.1f MiB before it); file %.1f MiB + entity lists %.1f MiB "
                "= %.1f MiB; peak/(file + lists) %.2f (target <= 1)\n",
                peakMb, baseMb, fileMb, listsMb, fileMb + listsMb, peakMb / (fileMb + listsMb));

#ifdef VANTREL_HAVE_DXFLIB
    {
        t0 = Clock::now();
        // dxflib reads only once, while the reader's time in the ratio is its best of three.
        LineCounter counter;
        DL_Dxf dxf;
        const bool ok = dxf.in(path, &counter);
        const double s = SecondsSince(t0);
        std::printf("dxflib: %.3f s  %.0f MB/s  (%ld lines%s)  dxflib/reader time ratio %.1f (target >= 10)\n", s,
                    mb / s, counter.lines, ok ? "" : ", failed", s / readSeconds);
    }
#else
    std::printf("dxflib: not built in (libdxflib-dev missing)\n");
#endif

    if (ezdxf) {
        // The script's clock starts before ezdxf is imported, so its own figure includes the
        // import but not the interpreter start. It prints the count and then the seconds, the
        // order in which they are parsed below.
        const std::string script =
            "import sys, time\n"
            "t = time.perf_counter()\n"
            "import ezdxf\n"
            "doc = ezdxf.readfile(sys.argv[1])\n"
            "n = len(doc.modelspace().query('LINE'))\n"
            "print(n, time.perf_counter() - t)\n";
        const std::string scriptPath = dir.File("count.py");
        if (FILE* f = std::fopen(scriptPath.c_str(), "w")) {
            std::fputs(script.c_str(), f);
            std::fclose(f);
        }
        t0 = Clock::now();
        // Error output is dropped, so a missing interpreter or module leaves an empty line. The
        // parse then finds no two numbers and the result is reported as not available, without
        // failing the benchmark.
        const std::string out = RunFirstLine("/usr/bin/python3 '" + scriptPath + "' '" + path + "' 2>/dev/null");
        const double wall = SecondsSince(t0);
        long n = 0;
        double inside = 0;
        if (std::sscanf(out.c_str(), "%ld %lf", &n, &inside) == 2)
            std::printf("ezdxf:  %.3f s  %.1f MB/s  (%ld lines; %.3f s with interpreter start)  "
                        "ezdxf/reader time ratio %.0f\n",
                        inside, mb / inside, n, wall, inside / readSeconds);
        else
            std::printf("ezdxf:  not available (%s)\n", out.c_str());
    }
    return 0;
}
