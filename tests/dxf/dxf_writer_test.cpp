/*
 * Runs the DXF writer against real files in temporary folders and compares the bytes, modes and
 * folder entries it leaves behind. A writing test goes through Open, WriteHead, optional entity
 * calls and WriteEnd in that order, and reads the target only afterwards, because output abandoned
 * before WriteEnd leaves no file. Table-driven suites cover entity records, the LAYER table, new
 * files, failed opens and failed writes; separate tests compare a sample drawing with a stored
 * golden file. The last two suites check the choice of output path and the overwrite question,
 * with scripted services giving the user's answers and recording the messages.
 */
#include "dxf/dxf_writer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <clocale>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/files.h"
#include "platform/user_services.h"
#include "sample_drawing.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF pairs as they are on disk. A file that cannot be opened reads as an
// empty string, so callers that compare two files must first rule that out.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sorted because directory iteration has no fixed order. The listing takes in every entry, so a
// leftover temporary file makes a comparison with the expected names fail.
std::vector<std::string> FolderEntries(const std::string& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Groups as "code|value" lines joined by "\n", for readable expectations.
std::string Groups(std::initializer_list<std::pair<const char*, std::string>> groups)
{
    std::string s;
    for (const auto& [code, value] : groups)
        s += std::string(code) + "\r\n" + value + "\r\n";
    return s;
}

// The bytes between the ENTITIES group and the closing ENDSEC.
std::string EntitiesOf(const std::string& file)
{
    // The closing groups must be the very last bytes of the file, so anything written after EOF
    // counts as malformed. The marker "<malformed>" keeps a broken file apart from a section that
    // merely has no entities, which gives an empty string.
    const std::string start = "  2\r\nENTITIES\r\n";
    const std::string end = "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
    auto a = file.find(start);
    if (a == std::string::npos || file.size() < end.size() ||
        file.compare(file.size() - end.size(), end.size(), end) != 0)
        return "<malformed>";
    // Moves past the start marker, so the length below is the file size less the trailer and
    // everything up to the first entity.
    a += start.size();
    return file.substr(a, file.size() - end.size() - a);
}

// Set stores the colour as given, without a range check, which lets the cases hand the writer
// values such as 0 or 9. The flag is written after Set because Set itself marks the record valid.
CDXFLayerFormat Format(const char* layer, int colour, int lineType, bool valid = true)
{
    CDXFLayerFormat f;
    f.Set("key", layer, colour, lineType);
    f.bValid = valid ? 1 : 0;
    return f;
}

struct EntityCase {
    // Also becomes the last part of the test's name through the generator lambda, so it must be
    // unique in its table and hold only letters, digits and underscores.
    const char* name;
    std::function<void(CDXFWriter&)> write;
    std::string expected;
};

// GoogleTest finds this overload by argument type and prints the case name on failure; without it
// the parameter would be shown as raw bytes.
void PrintTo(const EntityCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriterEntities : public ::testing::TestWithParam<EntityCase> {};

// The output is read back only after WriteEnd has succeeded. The comparison covers the whole
// ENTITIES section, so an extra, missing or reordered group fails as surely as a wrong value.
TEST_P(WriterEntities, WritesExactGroups)
{
    platform::TempDir dir;
    ASSERT_TRUE(dir.Ok());
    const std::string path = dir.File("out.dxf");
    CDXFWriter w;
    ASSERT_TRUE(w.Open(path));
    // A null layer name list means that no LAYER table is written; these cases look only at the
    // entities.
    w.WriteHead({0, 0}, {1, 1}, nullptr);
    GetParam().write(w);
    ASSERT_TRUE(w.WriteEnd());
    EXPECT_EQ(EntitiesOf(Slurp(path)), GetParam().expected);
}

CDLineList Lines(std::initializer_list<CDLine> l)
{
    CDLineList list;
    for (const auto& x : l)
        list.AddTail(x);
    return list;
}

const std::string kLineCar = Groups({{"  0", "LINE"}, {"  8", "CAR"}, {"  6", "CONTINUOUS"}, {" 62", "6"},
                                     {" 48", "1.000"}, {" 10", "0.000"}, {" 20", "0.000"},
                                     {" 11", "1000.000"}, {" 21", "-0.000"}});

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterEntities,
    ::testing::Values(
        EntityCase{"LineRoundsAndKeepsNegativeZero",
                   [](CDXFWriter& w) { w.WriteLines(Lines({{{0, 0}, {1000, -0.0004}}}), Format("CAR", 6, 0)); },
                   kLineCar},
        EntityCase{"SkipZeroLeavesOutPointLines",
                   [](CDXFWriter& w) {
                       // The first line starts and ends at (3, 3) and is dropped; the second has
                       // length and is written as usual.
                       w.WriteLinesSkipZero(Lines({{{3, 3}, {3, 3}}, {{0, 0}, {1000, -0.0004}}}), Format("CAR", 6, 0));
                   },
                   kLineCar},
        EntityCase{"PlainLinesKeepPointLines",
                   [](CDXFWriter& w) { w.WriteLines(Lines({{{3, 3}, {3, 3}}}), Format("L", 1, 1)); },
                   Groups({{"  0", "LINE"}, {"  8", "L"}, {"  6", "DASHED1"}, {" 62", "1"}, {" 48", "1.000"},
                           {" 10", "3.000"}, {" 20", "3.000"}, {" 11", "3.000"}, {" 21", "3.000"}})},
        EntityCase{"ZeroRadiusArcLeftOutCircleFrom0To360",
                   [](CDXFWriter& w) {
                       // AddArc takes centre, radius, start angle and end angle. The arc at (1, 1)
                       // has radius 0 and leaves no record, while the full circle stays an ARC
                       // from 0 to 360; its end angle must not wrap round to 0, which would make
                       // it an empty arc.
                       CDArcList a;
                       a.AddArc({1, 1}, 0.0, 0, 90);
                       a.AddArc({5, 5}, 2, 0, 360);
                       w.WriteArcs(a, Format("Circle", 2, 2));
                   },
                   Groups({{"  0", "ARC"}, {"  8", "Circle"}, {"  6", "DASHED2"}, {" 62", "2"}, {" 48", "1.000"},
                           {" 10", "5.000"}, {" 20", "5.000"}, {" 40", "2.000"}, {" 50", "0.000"},
                           {" 51", "360.000"}})},
        EntityCase{"InvalidRecordGivesEmptyLayer",
                   [](CDXFWriter& w) { w.WriteLines(Lines({{{1, 2}, {3, 4}}}), Format("CAR", 3, 3, false)); },
                   Groups({{"  0", "LINE"}, {"  8", ""}, {"  6", "CENTER1"}, {" 62", "3"}, {" 48", "1.000"},
                           {" 10", "1.000"}, {" 20", "2.000"}, {" 11", "3.000"}, {" 21", "4.000"}})},
        EntityCase{"ColourOutsideTableWrittenAs7",
                   [](CDXFWriter& w) {
                       // Colours 0 and 9 lie on either side of the range 1 to 7, and both come out
                       // as 7. One goes through a line and the other through an arc, so both
                       // entity kinds are checked.
                       w.WriteLines(Lines({{{1, 2}, {3, 4}}}), Format("A", 0, 4));
                       CDArcList a;
                       a.AddArc({0, 0}, 1, 10, 20);
                       w.WriteArcs(a, Format("B", 9, 0));
                   },
                   Groups({{"  0", "LINE"}, {"  8", "A"}, {"  6", "PHANTOM1"}, {" 62", "7"}, {" 48", "1.000"},
                           {" 10", "1.000"}, {" 20", "2.000"}, {" 11", "3.000"}, {" 21", "4.000"},
                           {"  0", "ARC"}, {"  8", "B"}, {"  6", "CONTINUOUS"}, {" 62", "7"}, {" 48", "1.000"},
                           {" 10", "0.000"}, {" 20", "0.000"}, {" 40", "1.000"}, {" 50", "10.000"},
                           {" 51", "20.000"}})},
        EntityCase{"LineTypeOutsideTableGivesEmptyName",
                   [](CDXFWriter& w) { w.WriteLines(Lines({{{0, 0}, {1, 1}}}), Format("A", 5, 5)); },
                   Groups({{"  0", "LINE"}, {"  8", "A"}, {"  6", ""}, {" 62", "5"}, {" 48", "1.000"},
                           {" 10", "0.000"}, {" 20", "0.000"}, {" 11", "1.000"}, {" 21", "1.000"}})},
        EntityCase{"TextHeightWidthRotationAndCp932",
                   [](CDXFWriter& w) {
                       // The second pair of a text holds its height and rotation: {2.5, 90} is
                       // written as group 40 with 2.500 and group 50 with 90.000. Unlike lines and
                       // arcs, a TEXT record carries no line type or colour group, and its group
                       // 41 has two decimals instead of three.
                       CDTextList t;
                       t.AddTail(CDText({1.5, -2}, {2.5, 90}, "S"));
                       // Mixes character widths: each kanji becomes two bytes in CP932, each
                       // half-width kana a single byte, and the blank stays as it is. The expected
                       // bytes are spelled out, so this check does not lean on the converter that
                       // the first text's layer name uses.
                       t.AddTail(CDText({0, 0}, {1, 0}, "半径 ｶﾅ"));
                       w.WriteTexts(t, Format("文字", 1, 1), 1.0);
                   },
                   Groups({{"  0", "TEXT"}, {"  8", platform::Utf8ToCp932("文字")}, {" 10", "1.500"},
                           {" 20", "-2.000"}, {" 40", "2.500"}, {" 41", "1.00"}, {" 50", "90.000"}, {"  1", "S"},
                           {"  0", "TEXT"}, {"  8", "\x95\xB6\x8E\x9A"}, {" 10", "0.000"}, {" 20", "0.000"},
                           {" 40", "1.000"}, {" 41", "1.00"}, {" 50", "0.000"},
                           {"  1", "\x94\xBC\x8C\x61 \xB6\xC5"}})}),
    [](const auto& info) { return std::string(info.param.name); });

struct LayerCase {
    const char* name;
    std::vector<std::string> formats;  // layer of each record, in list order
    std::string expected;              // the LAYER table, or "" when absent
};

void PrintTo(const LayerCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriterLayers : public ::testing::TestWithParam<LayerCase> {};

// Sends the names through MakeLayerNameList and the file header, then cuts the LAYER table out of
// the result. The records all share the key "key", so entries can only be told apart by layer
// name.
TEST_P(WriterLayers, OneEntryPerDistinctName)
{
    CDXFLayerFormatList list;
    for (const auto& layer : GetParam().formats)
        list.AddTail(Format(layer.c_str(), 1, 0));
    platform::TempDir dir;
    const std::string path = dir.File("l.dxf");
    CDXFWriter w;
    ASSERT_TRUE(w.Open(path));
    // With no records the name list is null, and WriteHead then leaves the table out altogether
    // instead of writing one with a count of 0.
    w.WriteHead({0, 0}, {1, 1}, list.MakeLayerNameList());
    ASSERT_TRUE(w.WriteEnd());
    const std::string file = Slurp(path);
    // The table is expected between the end of the table that closes with BIGFONT and the end of
    // the section before ENTITIES. When it is absent the two positions meet and the substring is
    // empty.
    const auto styleEnd = file.find("BIGFONT\r\n  0\r\nENDTAB\r\n");
    const auto tablesEnd = file.find("  0\r\nENDSEC\r\n  0\r\nSECTION\r\n  2\r\nENTITIES");
    ASSERT_NE(styleEnd, std::string::npos);
    ASSERT_NE(tablesEnd, std::string::npos);
    const auto from = styleEnd + std::string("BIGFONT\r\n  0\r\nENDTAB\r\n").size();
    EXPECT_EQ(file.substr(from, tablesEnd - from), GetParam().expected);
}

// The blanks before 64 and 7 are part of the expected bytes. Colour 7 and CONTINUOUS are the same
// for each layer: the records in this suite are made with colour 1, and that does not reach the
// table.
std::string LayerEntry(const std::string& name)
{
    return Groups({{"  0", "LAYER"}, {"  2", name}, {" 70", "    64"}, {" 62", "    7"}, {"  6", "CONTINUOUS"}});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterLayers,
    ::testing::Values(
        LayerCase{"NoRecordsNoTable", {}, ""},
        LayerCase{"SameNameOnce", {"CAR", "Circle", "CAR"},
                  Groups({{"  0", "TABLE"}, {"  2", "LAYER"}, {" 70", "    2"}}) + LayerEntry("CAR") +
                      LayerEntry("Circle") + Groups({{"  0", "ENDTAB"}})},
        LayerCase{"ThreeNames", {"A", "B", "車両"},
                  Groups({{"  0", "TABLE"}, {"  2", "LAYER"}, {" 70", "    3"}}) + LayerEntry("A") +
                      LayerEntry("B") + LayerEntry("\x8E\xD4\x97\xBC") + Groups({{"  0", "ENDTAB"}})}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers the whole file, header and tables included, where the entity cases look at one section
// only. A deliberate change of the output format needs a new golden file.
TEST(WriterGolden, SmallDrawingByteForByte)
{
    platform::TempDir dir;
    const std::string path = dir.File("small.dxf");
    ASSERT_TRUE(WriteSampleDrawing(path));
    const std::string golden = Slurp(std::string(VANTREL_TEST_DATA) + "/dxf/small.dxf");
    // A missing golden file reads as empty, so this stops the test with a clear cause before the
    // comparison.
    ASSERT_FALSE(golden.empty());
    const std::string actual = Slurp(path);
    EXPECT_EQ(actual, golden);
    // Every line ends with CR LF and no bare LF slips in.
    for (std::size_t i = 0; i < actual.size(); ++i) {
        // Checks the written bytes on their own, so a bare LF is reported with its position even
        // if the golden file had one too.
        if (actual[i] == '\n') {
            ASSERT_TRUE(i > 0 && actual[i - 1] == '\r') << "bare LF at " << i;
        }
    }
}

// Numbers must not follow the process locale: under a comma locale the file
// is still the golden one.
TEST(WriterGolden, SameBytesUnderACommaLocale)
{
    // Copied into a string because setlocale returns a pointer to storage that a later call may
    // overwrite.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the locale de_DE.UTF-8 is missing: run scripts/setup.sh to generate it";
    platform::TempDir dir;
    const std::string path = dir.File("small.dxf");
    // The result is kept and asserted only after the locale is restored. A failing ASSERT returns
    // at once and would leave the comma locale in force for the tests that follow.
    const bool written = WriteSampleDrawing(path);
    std::setlocale(LC_ALL, saved.c_str());
    ASSERT_TRUE(written);
    EXPECT_EQ(Slurp(path), Slurp(std::string(VANTREL_TEST_DATA) + "/dxf/small.dxf"));
}

struct NewFileCase {
    const char* name;
    std::string fileName;
    // The process umask while the file is written. The expected mode is 0666 without these bits:
    // 022 gives 0644, 077 gives 0600 and 002 gives 0664.
    mode_t umask;
    mode_t mode;
};

void PrintTo(const NewFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriterNewFile : public ::testing::TestWithParam<NewFileCase> {};

// A new file gets the mode the umask gives; a name near the file system's
// limit of 255 bytes is written too (its temporary name is shortened).
TEST_P(WriterNewFile, CreatedUnderItsNameWithTheUmasksMode)
{
    const auto& c = GetParam();
    platform::TempDir dir;
    const std::string path = dir.File(c.fileName);
    // The umask belongs to the whole process, so it is changed only around the writing and put
    // back before the first assertion can leave the test.
    const mode_t old = ::umask(c.umask);
    // Plain flags stand in for ASSERT inside the block, since an early return there would skip
    // restoring the umask.
    bool opened = false, ended = false;
    {
        CDXFWriter w;
        opened = w.Open(path);
        if (opened) {
            w.WriteHead({0, 0}, {1, 1}, nullptr);
            ended = w.WriteEnd();
        }
    }
    ::umask(old);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(ended);
    // A search from the end limited to position 0 is a starts-with test: it gives 0 only if the
    // file begins with this text.
    EXPECT_EQ(Slurp(path).rfind("  0\r\nSECTION\r\n", 0), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions.
    EXPECT_EQ(st.st_mode & 0777, c.mode);
    // The full name must be the only entry: this shows both that the target's name was not
    // shortened and that the temporary file is gone.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{c.fileName});
}

std::string Repeat(const std::string& piece, int times)
{
    std::string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

// The lengths count bytes, not characters. The Japanese name has 82 characters of 3 bytes, one
// more of 3 and ".dxf", so 246 + 3 + 4 = 253; the other long name has 250 + 4 = 254. Both fit the
// limit themselves but leave hardly any room for a longer temporary name.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriterNewFile,
    ::testing::Values(NewFileCase{"Plain", "a.dxf", 022, 0644}, NewFileCase{"PrivateUmask", "b.dxf", 077, 0600},
                      NewFileCase{"GroupWritable", "c.dxf", 002, 0664},
                      NewFileCase{"NameOf254Bytes", std::string(250, 'n') + ".dxf", 022, 0644},
                      NewFileCase{"JapaneseNameOf253Bytes", Repeat("軌", 82) + "図.dxf", 022, 0644}),
    [](const auto& info) { return std::string(info.param.name); });

// The old mode 0640 differs from the 0644 that a umask of 022 would give a new file, so the mode
// has to be carried over from the file being replaced.
TEST(WriterFile, ReplacesExistingFileKeepingItsMode)
{
    platform::TempDir dir;
    const std::string path = dir.File("old.dxf");
    {
        // The unnamed stream is closed at the end of the statement, so the old contents are on
        // disk before the writer opens the path.
        std::ofstream(path) << "old contents that are longer than nothing";
    }
    ::chmod(path.c_str(), 0640);
    CDXFWriter w;
    ASSERT_TRUE(w.Open(path));
    w.WriteHead({0, 0}, {1, 1}, nullptr);
    ASSERT_TRUE(w.WriteEnd());
    EXPECT_EQ(Slurp(path).rfind("  0\r\nSECTION\r\n", 0), 0u);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"old.dxf"});
    // A successful WriteEnd also closes the writer; it does not wait for the destructor.
    EXPECT_FALSE(w.IsOpen());
}

// The writer goes out of scope without WriteEnd, so its destructor has to discard the output. An
// empty folder shows that neither the target nor a temporary file stays.
TEST(WriterFile, AbandonedOutputLeavesNothing)
{
    platform::TempDir dir;
    const std::string path = dir.File("gone.dxf");
    {
        CDXFWriter w;
        ASSERT_TRUE(w.Open(path));
        w.WriteHead({0, 0}, {1, 1}, nullptr);
        w.WriteLines(Lines({{{0, 0}, {1, 1}}}), Format("A", 1, 0));
    }
    EXPECT_TRUE(FolderEntries(dir.Path()).empty());
}

struct OpenFailCase {
    const char* name;
    std::string path;
};

void PrintTo(const OpenFailCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriterOpenFails : public ::testing::TestWithParam<OpenFailCase> {};

// Records the state of the path before the attempt, because some cases name things that exist and
// must survive while others must still be absent afterwards.
TEST_P(WriterOpenFails, NothingCreated)
{
    struct stat before {};
    const bool existed = ::stat(GetParam().path.c_str(), &before) == 0;
    CDXFWriter w;
    EXPECT_FALSE(w.Open(GetParam().path));
    // After a failed Open, WriteEnd must report failure too, so a caller that checks only the last
    // result still learns of it.
    EXPECT_FALSE(w.WriteEnd());
    struct stat after {};
    if (existed) {
        ASSERT_EQ(::stat(GetParam().path.c_str(), &after), 0);
        // The mode includes the file type, so a device replaced by a regular file would show here;
        // the device number below shows that it is still the same device.
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_rdev, before.st_rdev);
    } else {
        EXPECT_NE(::stat(GetParam().path.c_str(), &after), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterOpenFails,
                         ::testing::Values(OpenFailCase{"MissingFolder", "/nonexistent-vantrel-dir/out.dxf"},
                                           OpenFailCase{"DeviceIsNeverReplaced", "/dev/full"},
                                           OpenFailCase{"DeviceNull", "/dev/null"},
                                           OpenFailCase{"Folder", "/tmp"},
                                           OpenFailCase{"Empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A file-size limit makes every write beyond it fail as a full disk does.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
        // ignored, the write fails with an error the writer can report.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lim = old_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without privileges.
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    // The limit is lifted before the old signal handler returns, so no write can meet the limit
    // with the default action in force. Both settings are process-wide, hence the narrow scope in
    // which this object is used.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

struct WriteFailCase {
    const char* name;
    int lineCount;  // small enough to stay in memory until the end, or large enough to flush early
};

void PrintTo(const WriteFailCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriterDiskFull : public ::testing::TestWithParam<WriteFailCase> {};

// An error while streaming is not reported by WriteLines here; it has to surface in the result of
// WriteEnd. Whichever moment the write fails, the old file must keep its contents.
TEST_P(WriterDiskFull, FailureReportedOldFileKeptNoTemporaryLeft)
{
    platform::TempDir dir;
    const std::string path = dir.File("keep.dxf");
    {
        std::ofstream(path) << "previous";
    }
    CDLineList lines;
    // A LINE record here takes about 108 bytes, so even 100 lines come to more than 10,000 bytes,
    // well past the limit of 4096.
    for (int i = 0; i < GetParam().lineCount; ++i)
        lines.AddLine({i * 1.0, 0}, {i * 1.0, 100});
    bool ok = true;
    {
        // Declared before the writer, so it is destroyed after it: the writer's own clean-up still
        // runs under the limit. The old file was written earlier, outside its reach.
        FileSizeLimit limit(4096);
        CDXFWriter w;
        ASSERT_TRUE(w.Open(path));
        w.WriteHead({0, 0}, {1, 1}, nullptr);
        w.WriteLines(lines, Format("A", 1, 0));
        ok = w.WriteEnd();
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(Slurp(path), "previous");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"keep.dxf"});
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterDiskFull,
                         ::testing::Values(WriteFailCase{"FailsAtTheEnd", 100},
                                           WriteFailCase{"FailsWhileStreaming", 40000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Two refusals are checked: a folder that takes no new files, and a read-only file in a writable
// folder. The second needs care because replacing a file by renaming asks only for rights on the
// folder, so Open must heed the mode of the file itself.
TEST(WriterFile, ReadOnlyFolderOrFileFails)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file modes do not bind root";
    platform::TempDir dir;
    const std::string sub = dir.File("ro");
    ASSERT_EQ(::mkdir(sub.c_str(), 0555), 0);
    const std::string locked = dir.File("locked.dxf");
    std::ofstream(locked) << "keep";
    ::chmod(locked.c_str(), 0444);
    CDXFWriter w;
    EXPECT_FALSE(w.Open(sub + "/x.dxf"));
    EXPECT_FALSE(w.Open(locked));
    EXPECT_EQ(Slurp(locked), "keep");
    ::chmod(sub.c_str(), 0755);
}

struct OutputPathCase {
    const char* name;
    std::string document;
    std::string suffix;
    bool ok;
    // Starts as "unchanged" in the test, so that value in a failing case means the output argument
    // must not be touched.
    std::string result;
    int messages;
};

void PrintTo(const OutputPathCase& c, std::ostream* os)
{
    *os << c.name;
}

class OutputPath : public ::testing::TestWithParam<OutputPathCase> {};

// Scripted services stand in for the user interface and collect the messages, so a case can demand
// that a failure is silent or that it is shown.
TEST_P(OutputPath, ReplacesTheFileNameExtension)
{
    platform::ScopedScriptedServices ui;
    std::string result = "unchanged";
    const auto& c = GetParam();
    EXPECT_EQ(MakeOutputPath(c.document, "dxf", result, c.suffix), c.ok);
    EXPECT_EQ(result, c.result);
    // Fatal on a mismatch, because the first message is read below and must exist.
    ASSERT_EQ(static_cast<int>(ui.messages.size()), c.messages);
    if (c.messages) {
        EXPECT_EQ(ui.messages[0], "変換元ファイル名がありません。先にこのファイルを保存し、名前を決めてください");
    }
}

// Only a dot after the last slash counts, so "/home/u/my.cases/case" is refused just like a name
// with no dot. With several dots the last one is taken: "a.b.vtl" becomes "a.b.dxf". A suffix goes
// between the name and the new extension.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputPath,
    ::testing::Values(OutputPathCase{"Plain", "/home/u/case.vtl", "", true, "/home/u/case.dxf", 0},
                      OutputPathCase{"Suffix", "/home/u/case.vtl", "_road", true, "/home/u/case_road.dxf", 0},
                      OutputPathCase{"LastDotOfName", "/d/a.b.vtl", "", true, "/d/a.b.dxf", 0},
                      OutputPathCase{"DotInFolderOnly", "/home/u/my.cases/case", "", false, "unchanged", 0},
                      OutputPathCase{"NoDotAtAll", "/home/u/case", "", false, "unchanged", 0},
                      OutputPathCase{"RelativeName", "軌跡.vtl", "", true, "軌跡.dxf", 0},
                      OutputPathCase{"NeverSaved", "", "", false, "unchanged", 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct OverwriteCase {
    const char* name;
    bool exists;
    std::vector<platform::Answer> answers;
    // The name picked in the save dialog; nullopt means that the user cancelled it.
    std::optional<std::string> chosen;
    OverwriteAnswer expected;
    // The entry "?" stands for the overwrite question, whose text starts with a temporary path
    // known only at run time; other entries are compared as they are.
    std::vector<std::string> messages;  // after the path prefix of the question
    bool pathReplaced;
};

void PrintTo(const OverwriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class Overwrite : public ::testing::TestWithParam<OverwriteCase> {};

// ConfirmOverwrite gets the path by reference and may replace it, so the original is kept aside
// for building the expected question and for the final check.
TEST_P(Overwrite, AsksThenOffersAnotherName)
{
    const auto& c = GetParam();
    platform::TempDir dir;
    std::string path = dir.File("r.dxf");
    if (c.exists)
        std::ofstream(path) << "x";
    platform::ScopedScriptedServices ui;
    for (auto a : c.answers)
        ui.answers.push_back(a);
    // Queued for each case, including those where no dialog is due.
    ui.saveFiles.push_back(c.chosen);
    const std::string original = path;
    EXPECT_EQ(ConfirmOverwrite(path), c.expected);
    std::vector<std::string> expectedMessages;
    for (const auto& m : c.messages)
        expectedMessages.push_back(m == "?" ? original + "\nこのファイルは存在します\n既存のファイルと置き換えますか？" : m);
    EXPECT_EQ(ui.messages, expectedMessages);
    // The chosen name is read only where the case says the path is replaced, so those cases must
    // supply one.
    EXPECT_EQ(path, c.pathReplaced ? *c.chosen : original);
}

// A new file brings no question at all. Answering No leads to the save dialog, and cancelling that
// shows one more message, which takes the second scripted answer, Ok; the path then stays as it
// was.
INSTANTIATE_TEST_SUITE_P(
    Cases, Overwrite,
    ::testing::Values(
        OverwriteCase{"NewFile", false, {}, std::nullopt, kOverwriteNewFile, {}, false},
        OverwriteCase{"Yes", true, {platform::Answer::Yes}, std::nullopt, kOverwriteReplace, {"?"}, false},
        OverwriteCase{"NoThenOtherName", true, {platform::Answer::No}, "/tmp/other.dxf", kOverwriteNewName,
                      {"?"}, true},
        OverwriteCase{"NoThenCancel", true, {platform::Answer::No, platform::Answer::Ok}, std::nullopt,
                      kOverwriteCancelled, {"?", "このファイルの出力を中止しました"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
