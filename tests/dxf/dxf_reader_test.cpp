/*
 * Checks the DXF reader from the bottom up: lines, code and value groups, numbers, entities, the
 * cut into header and entities parts, and then CDXFReader on real files. The lower layers get
 * strings from memory. The file tests mostly build a drawing with Join and WithHeader, store it
 * with Put and pass it to ReadAll, which splits, reads layers and extents and then reads entities
 * on one reader. Expected results come from tables, from platform::Atoi and platform::Atof, or
 * from simple splitters written here.
 */
#include "dxf/dxf_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/user_services.h"
#include "sample_drawing.h"

namespace {

// The line end also follows the last line, so the result is fully terminated. A test that needs a
// cut-off last line adds it after the joined text.
std::string Join(const std::vector<std::string>& lines, const char* eol)
{
    std::string s;
    for (const auto& l : lines)
        s += l + eol;
    return s;
}

// Binary mode keeps CR LF and lone LF as given. The temporary stream closes at the end of the
// statement, so the bytes are on file before the caller opens the path. An existing file is
// replaced.
void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A minimal file with a layer table around the given entity lines.
std::vector<std::string> WithHeader(const std::vector<std::string>& entities, bool endsec = true)
{
    // The table lists one layer, ROAD, and the text then opens the ENTITIES section, so the given
    // lines land directly behind its name.
    std::vector<std::string> l = {"  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LAYER",
                                  " 70", "     1", "  0", "LAYER", "  2", "ROAD", " 70", "     0",
                                  "  0", "ENDTAB", "  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"};
    l.insert(l.end(), entities.begin(), entities.end());
    // Without the closing lines the section stays open, and the caller can add its own ending or
    // leave the file cut off.
    if (endsec) {
        l.push_back("  0");
        l.push_back("ENDSEC");
        l.push_back("  0");
        l.push_back("EOF");
    }
    return l;
}

// ---- line pairs ----

struct LineCase {
    // Also used as the test name by the lambda at the instantiation, so it must be unique and hold
    // only letters, digits and underscores.
    const char* name;
    std::string text;
    std::vector<std::string> lines;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class GroupReaderLines : public ::testing::TestWithParam<LineCase> {};

// NextLine hands out a view, so the lines are copied before they are compared. AtEnd must hold
// once NextLine has returned false.
TEST_P(GroupReaderLines, SplitsAtCrLfAndLf)
{
    DxfGroupReader in(GetParam().text);
    std::vector<std::string> got;
    std::string_view line;
    while (in.NextLine(line))
        got.emplace_back(line);
    EXPECT_EQ(got, GetParam().lines);
    EXPECT_TRUE(in.AtEnd());
}

// One CR directly before an LF belongs to the line end, and a CR anywhere else is text. Empty
// lines count, and so does a last line without an end, but a final line end does not open another
// empty line.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupReaderLines,
    ::testing::Values(LineCase{"CrLf", "  0\r\nLINE\r\n", {"  0", "LINE"}},
                      LineCase{"Lf", "  0\nLINE\n", {"  0", "LINE"}},
                      LineCase{"Mixed", "a\r\nb\nc\r\n", {"a", "b", "c"}},
                      LineCase{"NoFinalLineEnd", "a\nb", {"a", "b"}},
                      LineCase{"EmptyLinesKept", "\r\n\n x \r\n", {"", "", " x "}},
                      LineCase{"LoneCrIsText", "a\rb\n\r\n", {"a\rb", ""}},
                      LineCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Line ends are searched in blocks; lines of every length across block
// edges, CR LF split over an edge and a missing last line end must not matter.
TEST(GroupReader, AgreesWithAPlainSplitterAcrossBlockEdges)
{
    // The fixed seed makes a failing round repeatable.
    unsigned seed = 12345;
    // Steps a linear congruential generator and returns bits 16 to 30, a number from 0 to 32767.
    // The low bits are left out because they repeat after short periods.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int round = 0; round < 200; ++round) {
        std::string text;
        const int count = static_cast<int>(next() % 40);
        for (int i = 0; i < count; ++i) {
            // Lengths run from 0 to 129, which moves the line ends over many offsets within a
            // block.
            text.append(next() % 130, static_cast<char>('a' + i % 26));
            if (next() % 5 == 0)
                text += '\r';  // a CR inside a line is text
            // After the extra CR, a CR LF gives "\r\r\n", of which one CR stays in the line. A
            // plain LF turns the extra CR into part of the line end.
            text.append(next() % 3 ? "\r\n" : "\n");
        }
        // About half of the rounds add a tail without a line end; a tail of length 0 leaves the
        // text as it was.
        if (next() % 2)
            text.append(next() % 70, 'z');
        std::vector<std::string> want;
        std::size_t pos = 0;
        while (pos < text.size()) {
            auto nl = text.find('\n', pos);
            std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
            // The CR is removed only where an LF was found, and just one of them, matching the
            // rule asked of the reader.
            if (nl != std::string::npos && !line.empty() && line.back() == '\r')
                line.pop_back();
            want.push_back(line);
            // Jumping to the size ends the loop after an unterminated line. After a final LF the
            // position equals the size as well, so no extra empty line is expected.
            pos = nl == std::string::npos ? text.size() : nl + 1;
        }
        DxfGroupReader in(text);
        std::vector<std::string> got;
        std::string_view line;
        while (in.NextLine(line))
            got.emplace_back(line);
        ASSERT_EQ(got, want) << "round " << round;
    }
}

// The code line "xyz" has no digits and reads as 0, while the value "  lead" keeps its blanks. The
// final " 10" has no value line, so the fourth call fails.
TEST(GroupReader, CodesParseAsAtoiAndEndNeedsBothLines)
{
    const std::string text = "  0\r\nLINE\r\nxyz\r\n  lead\r\n-1\r\nname\r\n 10\r\n";
    DxfGroupReader in(text);
    struct Want {
        int code;
        const char* value;
    };
    const Want want[] = {{0, "LINE"}, {0, "  lead"}, {-1, "name"}};
    int code = 99;
    std::string_view value;
    for (const auto& w : want) {
        ASSERT_TRUE(in.Next(code, value));
        EXPECT_EQ(code, w.code);
        EXPECT_EQ(value, w.value);
    }
    EXPECT_FALSE(in.Next(code, value)) << "a code line without its value line ends the groups";

    // CDXFGroup::Read takes its group from the same kind of reader and must deliver the same first
    // pair.
    DxfGroupReader again(text);
    CDXFGroup g;
    ASSERT_TRUE(g.Read(again));
    EXPECT_EQ(g.nCode, 0);
    EXPECT_EQ(g.strValue, "LINE");
}

// Covers code lines with the usual width and odd ones: "1 0" stops at the blank, "x10" has no
// leading number, and 2147483648 is one past the largest int. The wanted code is whatever
// platform::Atoi returns for the same text.
TEST(GroupReader, CodeLinesDecodeAsAtoi)
{
    for (const char* c : {"  0", " 10", "100", "999", "1 0", " -1", "-10", "\t10", "+10", "  x", " 1a", "x10", "1001",
                          "0", "", "   ", "2147483648", " 0 "}) {
        const std::string text = std::string(c) + "\nvalue\n";
        DxfGroupReader in(text);
        // No line in the list spells -99, so a code that Next failed to set would show.
        int code = -99;
        std::string_view value;
        ASSERT_TRUE(in.Next(code, value)) << '"' << c << '"';
        EXPECT_EQ(code, platform::Atoi(c)) << '"' << c << '"';
        EXPECT_EQ(value, "value");
    }
}

struct NumberCase {
    const char* text;
    double value;
};

void PrintTo(const NumberCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class Numbers : public ::testing::TestWithParam<NumberCase> {};

// The result is compared bit by bit with platform::Atof and then with the table. The bit
// comparison matters because == treats 0.0 and -0.0 as equal.
TEST_P(Numbers, AtofSemantics)
{
    const double v = DxfAtof(GetParam().text);
    const double ref = platform::Atof(GetParam().text);
    EXPECT_EQ(std::memcmp(&v, &ref, sizeof v), 0) << v << " vs runtime " << ref;
    // For finite values the sign bit is checked on its own, so "-0.000" must give -0.0 while "-"
    // must give plain 0.0.
    if (std::isinf(GetParam().value))
        EXPECT_EQ(v, GetParam().value);
    else
        EXPECT_EQ(std::signbit(v), std::signbit(GetParam().value));
    EXPECT_EQ(v, GetParam().value);
}

// The longest valid start of the text counts: "1e" is 1 because the exponent has no digits, and
// "1.2.3" is 1.2. Hex, "inf" and "nan" read as 0, unlike in C99 strtod. Overflow gives infinity
// with the sign kept, and underflow gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, Numbers,
                         ::testing::Values(NumberCase{"12.500", 12.5}, NumberCase{" -2.5abc", -2.5},
                                           NumberCase{"\t+3", 3.0}, NumberCase{"1e5", 1e5},
                                           NumberCase{"1e", 1.0}, NumberCase{"2E+", 2.0},
                                           NumberCase{".5", 0.5}, NumberCase{"5.", 5.0},
                                           NumberCase{"-", 0.0}, NumberCase{"", 0.0},
                                           NumberCase{"abc", 0.0}, NumberCase{"0x10", 0.0},
                                           NumberCase{"inf", 0.0}, NumberCase{"nan", 0.0},
                                           NumberCase{"-0.000", -0.0}, NumberCase{"1.2.3", 1.2},
                                           NumberCase{"12e3x", 12000.0},
                                           NumberCase{"0.1000000000000000055511151231257827", 0.1},
                                           NumberCase{"1e400", HUGE_VAL}, NumberCase{"-1e400", -HUGE_VAL},
                                           NumberCase{"1e-400", 0.0}));

// The fast path must round exactly as the runtime does, for the numbers
// writers produce (fixed, shortest and long forms).
TEST(Numbers, BitExactWithTheRuntimeOnWrittenValues)
{
    // An xorshift generator needs a start value other than zero, since zero would only produce
    // zeros.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    const char* formats[] = {"%.3f", "%.6f", "%.17g", "%.15g", "%.20f", "%g", "%.0f", "%.1f"};
    // Every fourth value uses the random bits directly as a double. The others take the top 53
    // bits, which a double holds exactly, scale them by 2^0 down to 2^-59 and take the sign from
    // the lowest bit.
    for (int i = 0; i < 20000; ++i) {
        double v;
        const std::uint64_t bits = next();
        std::memcpy(&v, &bits, sizeof v);
        // Random bits can also form infinities and NaN, which are not written numbers; the
        // generator has already moved on, so skipping them is enough.
        if (!std::isfinite(v))
            continue;
        // Mostly drawing-sized numbers, some from the whole range.
        if (i % 4)
            v = std::ldexp(static_cast<double>(bits >> 11), -static_cast<int>(bits % 60)) * ((bits & 1) ? -1 : 1);
        // Formats such as "%.3f" lose digits, so the value read back may differ from v. Both
        // parsers therefore get the same text and are compared with each other.
        for (const char* f : formats) {
            const std::string text = platform::Format(f, v);
            const double a = DxfAtof(text);
            const double b = platform::Atof(text);
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << text;
        }
    }
}

// The two longest numbers lie outside the range of int, and there too DxfAtoi must agree with
// platform::Atoi. The last check fixes one result without relying on that function.
TEST(Numbers, AtoiSemantics)
{
    for (const char* s : {"  0", " 10", "-1", "+7", "x", "", " 62abc", "999999999", "12345678901", "-99999999999"})
        EXPECT_EQ(DxfAtoi(s), platform::Atoi(s)) << s;
    EXPECT_EQ(DxfAtoi(" 21"), 21);
}

// ---- entity assembly ----

TEST(EntityReader, GroupsUpToTheNextGroupZero)
{
    const std::string text = Join({" 5", "stray", "  0", "LINE", "  8", "A", " 10", "1", "  0", "POINT",
                                   "  0", "TEXT", "  1", "hi", " 40"},
                                  "\n");
    struct Want {
        const char* type;
        std::vector<std::pair<int, std::string>> groups;
    };
    // Groups before the first group 0 belong to no entity; a cut-off group ends the last one.
    const std::vector<Want> want = {{"LINE", {{8, "A"}, {10, "1"}}}, {"POINT", {}}, {"TEXT", {{1, "hi"}}}};
    DxfEntityReader in(text);
    // The same view is filled again by each call, so groups left over from LINE would show up in
    // POINT, which has none.
    DxfEntityView e;
    for (const auto& w : want) {
        ASSERT_TRUE(in.Next(e));
        EXPECT_EQ(e.type, w.type);
        std::vector<std::pair<int, std::string>> got;
        for (const auto& g : e.groups)
            got.emplace_back(g.code, std::string(g.value));
        EXPECT_EQ(got, w.groups);
    }
    EXPECT_FALSE(in.Next(e));
    DxfEntityReader empty("");
    EXPECT_FALSE(empty.Next(e));

    // Moving on without reading an entity's groups passes over them.
    DxfEntityReader skip(text);
    // From here the entities are read piecemeal: NextEntity moves to the next group 0 and
    // NextGroup walks the groups behind it.
    std::string_view type;
    int code = 0;
    std::string_view value;
    ASSERT_TRUE(skip.NextEntity(type));
    EXPECT_EQ(type, "LINE");
    ASSERT_TRUE(skip.NextEntity(type));
    EXPECT_EQ(type, "POINT");
    // POINT has no groups, so NextGroup stops at the group 0 of TEXT without using it up; the next
    // NextEntity call still finds TEXT.
    EXPECT_FALSE(skip.NextGroup(code, value));
    ASSERT_TRUE(skip.NextEntity(type));
    EXPECT_EQ(type, "TEXT");
    ASSERT_TRUE(skip.NextGroup(code, value));
    EXPECT_EQ(code, 1);
    // The code line " 40" has no value line, so it is not delivered as a group.
    EXPECT_FALSE(skip.NextGroup(code, value));
    EXPECT_FALSE(skip.NextEntity(type));
}

// Matching ignores case but takes in the full name, blanks included. "LWPOLYLINE" and "MTEXT"
// contain a known name and are still Other, as is "LINE " with its trailing blank.
TEST(EntityReader, KindIsTheWholeNameWithoutCase)
{
    const std::pair<const char*, DxfEntityKind> cases[] = {
        {"LINE", DxfEntityKind::Line},     {"line", DxfEntityKind::Line},   {"Circle", DxfEntityKind::Circle},
        {"TEXT", DxfEntityKind::Text},     {"aRc", DxfEntityKind::Arc},     {"LINE ", DxfEntityKind::Other},
        {" LINE", DxfEntityKind::Other},   {"LWPOLYLINE", DxfEntityKind::Other},
        {"MTEXT", DxfEntityKind::Other},   {"", DxfEntityKind::Other}};
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(EntityKindOf(name), kind) << '"' << name << '"';
}

// ---- parts ----

struct SplitCase {
    const char* name;
    std::string source;
    // True as soon as an ENTITIES line is found, even if nothing follows it. When it is false,
    // both parts are empty.
    bool ok;
    std::string header;
    std::string entities;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class Split : public ::testing::TestWithParam<SplitCase> {};

// The header part runs through the ENTITIES line with its line end, and the entities part starts
// right behind it.
TEST_P(Split, HeaderAndEntitiesParts)
{
    DxfParts parts;
    EXPECT_EQ(SplitDxfParts(GetParam().source, parts), GetParam().ok);
    EXPECT_EQ(parts.header, GetParam().header);
    EXPECT_EQ(parts.entities, GetParam().entities);
}

// With ENDSEC present, the group 0 line before it is dropped as well. Without ENDSEC the last line
// goes, whether or not it has a line end: both "5" and "5\n" leave " 10\n" as the end of the
// entities.
INSTANTIATE_TEST_SUITE_P(
    Cases, Split,
    ::testing::Values(
        SplitCase{"WellFormedDropsTheZeroBeforeEndsec",
                  "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nLINE\r\n 10\r\n1\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n", true,
                  "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n", "  0\r\nLINE\r\n 10\r\n1\r\n"},
        SplitCase{"LineFeedsOnly", "  2\nENTITIES\n  0\nARC\n  0\nENDSEC\n", true, "  2\nENTITIES\n", "  0\nARC\n"},
        SplitCase{"NoEndsecDropsTheLastLine", "  2\nENTITIES\n  0\nLINE\n 10\n5", true, "  2\nENTITIES\n",
                  "  0\nLINE\n 10\n"},
        SplitCase{"NoEndsecLastLineWithEnd", "  2\nENTITIES\n  0\nLINE\n 10\n5\n", true, "  2\nENTITIES\n",
                  "  0\nLINE\n 10\n"},
        SplitCase{"EndsecRightAfter", "  2\nENTITIES\nENDSEC\n", true, "  2\nENTITIES\n", ""},
        SplitCase{"OnlyZeroEndsec", "  2\nENTITIES\n  0\nENDSEC\n", true, "  2\nENTITIES\n", ""},
        SplitCase{"EntitiesIsTheLastLine", "  2\nENTITIES", true, "  2\nENTITIES", ""},
        SplitCase{"NoEntities", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n", false, "", ""},
        SplitCase{"Empty", "", false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct LayerCheckCase {
    const char* name;
    std::vector<std::string> header;
    bool ok;
    std::string firstLayer;
};

void PrintTo(const LayerCheckCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayerCheck : public ::testing::TestWithParam<LayerCheckCase> {};

TEST_P(LayerCheck, NeedsTheLayerTablePattern)
{
    // The start value shows that a failed search leaves the output string alone.
    std::string first = "untouched";
    EXPECT_EQ(FindLayerTable(Join(GetParam().header, "\r\n"), &first), GetParam().ok);
    EXPECT_EQ(first, GetParam().firstLayer);
}

// The LAYER table name alone is not enough: an entry, group 0 LAYER followed by group 2 with a
// name, has to come after it. The name is returned with its bytes unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerCheck,
    ::testing::Values(
        LayerCheckCase{"Table", {"  0", "TABLE", "  2", "LAYER", " 70", "1", "  0", "LAYER", "  2", "道路", " 70"},
                       true, "道路"},
        LayerCheckCase{"NoTable", {"  0", "SECTION", "  2", "HEADER", "  9", "$EXTMIN", "  0", "ENDSEC"}, false,
                       "untouched"},
        LayerCheckCase{"TableWithoutEntry", {"  0", "TABLE", "  2", "LAYER", " 70", "0", "  0", "ENDTAB"}, false,
                       "untouched"},
        LayerCheckCase{"NameLineMissing", {"  2", "LAYER", "  0", "LAYER", "  2"}, false, "untouched"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the reader on files ----

class ReaderFiles : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so tests do not see each other's files even
    // when names repeat.
    platform::TempDir dir;
    std::string Put(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir.File(name);
        WriteFile(path, bytes);
        return path;
    }
    // Keeps the return value of the three reading steps apart, so that a test can tell which one
    // failed.
    struct Result {
        bool split = false, layers = false, read = false;
        CDTextList texts;
        CDArcList arcs;
        CDLineList lines;
        CDRect extents;
    };
    // Later steps run even when an earlier one fails, so callers have to check the flags. The
    // extents are copied last, after both reading passes are done.
    static Result ReadAll(const std::string& path)
    {
        Result r;
        CDXFReader reader;
        r.split = reader.SplitSections(path, "要素1.txt", "head1.txt");
        r.layers = reader.ReadLayerAndExtents();
        r.read = reader.ReadEntities(r.texts, r.arcs, r.lines);
        r.extents = reader.rcExtents;
        return r;
    }
};

std::vector<CDLine> LinesOf(const CDLineList& l)
{
    return {l.begin(), l.end()};
}

TEST_F(ReaderFiles, EntityEdgeCases)
{
    // The entities are in a deliberate order, since a LINE without an end point and a TEXT without
    // a height take values from the one read before. "LINE ", POLYLINE and VERTEX must leave no
    // trace in the results or the extents.
    const std::vector<std::string> entities = {
        "  0", "line", "  8", "ROAD", " 10", "1.5", " 20", "-2", " 11", "3", " 21", "4",
        "  0", "LINE", " 10", "10", " 20", "20",  // no end point: keeps 3, 4
        "  0", "LINE ", " 10", "99", " 20", "99", " 11", "99", " 21", "99",
        "  0", "POLYLINE", " 66", "1", "  0", "VERTEX", " 10", "50", " 20", "50", "  0", "SEQEND",
        "  0", "Circle", " 10", "5", " 20", "5", " 40", "2",
        "  0", "ARC", " 10", "1", " 20", "1", " 40", "3", " 50", "350", " 51", "10",
        "  0", "TEXT", " 10", "7", " 20", "8", " 40", "2.5", " 50", "90", "  1", "  S \x94\xBC\x8C\x61",
        "  0", "TEXT", " 10", "1", " 20", "2", "  1", "R",  // no height: kept; no rotation: 0
        "  0", "LINE", " 10", "abc", " 20", "", " 11", "-1e2x", " 21", "0",  // garbage numbers
    };
    for (const char* eol : {"\r\n", "\n"}) {
        SCOPED_TRACE(eol[0] == '\r' ? "CR LF" : "LF");
        auto r = ReadAll(Put("edge.dxf", Join(WithHeader(entities), eol)));
        ASSERT_TRUE(r.split);
        EXPECT_TRUE(r.layers);
        EXPECT_TRUE(r.read);
        // The second line has no groups 11 and 21 and repeats the end point 3, 4. In the third,
        // "abc" and the empty value read as 0 and "-1e2x" as -100.
        EXPECT_EQ(LinesOf(r.lines), (std::vector<CDLine>{{{1.5, -2}, {3, 4}}, {{10, 20}, {3, 4}}, {{0, 0}, {-100, 0}}}));
        ASSERT_EQ(r.arcs.size(), 2u);
        // A circle is stored as an arc from 0 to 360 degrees in the same list as the arcs.
        EXPECT_EQ(r.arcs[0], CDArc({5, 5}, {0, 360}, 2));
        // Angles stay as written, so an arc across zero keeps its start of 350 above its end of
        // 10.
        EXPECT_EQ(r.arcs[1], CDArc({1, 1}, {350, 10}, 3));
        ASSERT_EQ(r.texts.size(), 2u);
        // The CP932 bytes of the value come out as UTF-8, and the leading blanks are kept.
        EXPECT_EQ(r.texts[0].strText, "  S 半径");
        EXPECT_EQ(r.texts[0].ptPos, CDPoint(7, 8));
        // ptSize holds two unrelated values: the height from group 40 in x and the rotation from
        // group 50 in y.
        EXPECT_EQ(r.texts[0].ptSize, CDPoint(2.5, 90));
        EXPECT_EQ(r.texts[0].nAlign, 0);
        EXPECT_EQ(r.texts[1].strText, "R");
        // The height 2.5 is carried over from the text before, but the rotation goes back to 0 and
        // does not stay at 90.
        EXPECT_EQ(r.texts[1].ptSize, CDPoint(2.5, 0));
        // The corners come from the line points: x from -100 to 10 and y from -2 to 20. A VERTEX
        // at 50, 50 or the "LINE " at 99 would have pushed them out.
        EXPECT_EQ(r.extents.pt1, CDPoint(-100, -2));
        EXPECT_EQ(r.extents.pt2, CDPoint(10, 20));
    }
}

TEST_F(ReaderFiles, CoordinatesReadAsAtofReadsThem)
{
    // The entity pass reads the common number forms eight bytes at a time:
    // every form, short or long, near the end of the entities or not, reads as DxfAtof.
    const std::vector<std::string> values = {
        "-4987.655", "12.345", "0.0625", "7", "-7.", ".5", "-.5", "+2.25", " 1.5", "\t-3", "1e3", "2.5E-2",
        "12345678.5", "1234567.5", "1.23456789", "0.1234567", "9999999.9999999", "1.5x", "1.5 2", ".", "-", "",
        "abc", "00000000012.5", "-0", "3.1415926535897932384626"};
    std::vector<std::string> entities;
    for (const std::string& v : values)
        for (const char* code : {" 10", " 20", " 11", " 21"}) {
            // A new LINE starts with the first of the four codes, so every value fills all
            // coordinates of its own line and r.lines[i] belongs to values[i].
            if (std::string(code) == " 10")
                entities.insert(entities.end(), {"  0", "LINE"});
            entities.insert(entities.end(), {code, v});
        }
    for (const char* eol : {"\r\n", "\n"}) {
        auto r = ReadAll(Put("numbers.dxf", Join(WithHeader(entities), eol)));
        ASSERT_EQ(r.lines.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(values[i]);
            // The reference is DxfAtof, which the Numbers tests above tie to platform::Atof.
            const double want = DxfAtof(values[i]);
            // Comparing the bits also catches a lost sign of zero, as in "-0".
            EXPECT_EQ(std::bit_cast<std::uint64_t>(r.lines[i].p1.x), std::bit_cast<std::uint64_t>(want));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(r.lines[i].p2.y), std::bit_cast<std::uint64_t>(want));
        }
    }
}

// The split removes the group 0 line in front of ENDSEC and nothing more, so the value 4 just
// before it must survive.
TEST_F(ReaderFiles, LastEntityBeforeEndsecReadInFull)
{
    auto r = ReadAll(Put("last.dxf", Join(WithHeader({"  0", "LINE", " 10", "1", " 20", "2", " 11", "3", " 21", "4"}),
                                          "\r\n")));
    EXPECT_EQ(LinesOf(r.lines), (std::vector<CDLine>{{{1, 2}, {3, 4}}}));
}

TEST_F(ReaderFiles, EmptyEntitiesKeepStartExtents)
{
    auto r = ReadAll(Put("empty.dxf", Join(WithHeader({}), "\r\n")));
    EXPECT_TRUE(r.split && r.layers && r.read);
    EXPECT_TRUE(r.lines.empty() && r.arcs.empty() && r.texts.empty());
    // The box starts inside out, with pt1 huge and pt2 hugely negative, so that any first point
    // replaces both corners. If no entity is read it stays that way, and pt1 greater than pt2 then
    // means that there are no extents.
    EXPECT_EQ(r.extents.pt1, CDPoint(8.988465674311579e+307, 8.988465674311579e+307));
    EXPECT_EQ(r.extents.pt2, CDPoint(-8.988465674311579e+307, -8.988465674311579e+307));
}

TEST_F(ReaderFiles, TruncatedFileKeepsWhatWasRead)
{
    // Cut inside the second LINE, no ENDSEC: the last line is lost, the entity stored as far as read.
    const std::string text = Join(WithHeader({"  0", "LINE", " 10", "1", " 20", "2", " 11", "3", " 21", "4", "  0",
                                              "LINE", " 10", "7", " 20", "8", " 11"},
                                             false),
                                  "\n") +
                             "12";
    auto r = ReadAll(Put("cut.dxf", text));
    EXPECT_TRUE(r.split && r.layers && r.read);
    // Dropping the last line "12" leaves code 11 without a value. The second LINE thus has its
    // start 7, 8 and still carries the end point 3, 4 of the first.
    EXPECT_EQ(LinesOf(r.lines), (std::vector<CDLine>{{{1, 2}, {3, 4}}, {{7, 8}, {3, 4}}}));
}

struct RefuseCase {
    const char* name;
    std::string content;  // empty: use the special path
    // The words "fifo" and "folder" make the test create such an object; other text is used as the
    // path directly.
    std::string special;
    // Also the expected result of ReadEntities, which depends on the split and not on the layer
    // table.
    bool split;
    bool layers;
};

void PrintTo(const RefuseCase& c, std::ostream* os)
{
    *os << c.name;
}

// The parameter comes from WithParamInterface because ReaderFiles already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class ReaderRefuses : public ReaderFiles, public ::testing::WithParamInterface<RefuseCase> {};

TEST_P(ReaderRefuses, FailsCleanly)
{
    std::string path = GetParam().special;
    if (path.empty())
        path = Put("in.dxf", GetParam().content);
    else if (path == "fifo") {
        // Opening a pipe for reading normally waits for a writer, and there is none here, so a
        // reader that did not refuse it would hang the test.
        path = dir.File("pipe");
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else if (path == "folder") {
        path = dir.File("sub.dxf");
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    }
    CDXFReader reader;
    EXPECT_EQ(reader.SplitSections(path, "要素1.txt", "head1.txt"), GetParam().split);
    EXPECT_EQ(reader.bSplit, GetParam().split ? 1 : 0);
    // The later steps are called even after a failed split and have to return false instead of
    // working on parts that do not exist.
    EXPECT_EQ(reader.ReadLayerAndExtents(), GetParam().layers);
    CDTextList t;
    CDArcList a;
    CDLineList l;
    EXPECT_EQ(reader.ReadEntities(t, a, l), GetParam().split);
    // Closing clears the split flag and the entities part, also for the case in which the split
    // had succeeded.
    reader.CloseFiles();
    EXPECT_EQ(reader.bSplit, 0);
    EXPECT_TRUE(reader.EntitiesPart().empty());
}

// /dev/zero has no end, so reading it until the end would not return. NoLayerTable splits and
// reads its entities although the layer step fails. Binary gives its length of 6 because its first
// byte is a NUL, which would otherwise end the literal.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderRefuses,
    ::testing::Values(
        RefuseCase{"Missing", "", "/nonexistent-vantrel/none.dxf", false, false},
        RefuseCase{"Fifo", "", "fifo", false, false},
        RefuseCase{"Device", "", "/dev/zero", false, false},
        RefuseCase{"Folder", "", "folder", false, false},
        RefuseCase{"NoEntitiesSection", Join({"  0", "SECTION", "  2", "TABLES", "  0", "TABLE", "  2", "LAYER", "  0",
                                              "LAYER", "  2", "A", "  0", "ENDSEC", "  0", "EOF"},
                                             "\r\n"),
                   "", false, false},
        RefuseCase{"NoLayerTable",
                   Join({"  0", "SECTION", "  2", "ENTITIES", "  0", "LINE", " 10", "1", "  0", "ENDSEC"}, "\r\n"), "",
                   true, false},
        RefuseCase{"Binary", std::string("\0\x01\xff\xfe\n\n", 6), "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderFiles, FindOnLayer)
{
    const std::string path = Put(
        "jiku.dxf",
        Join(WithHeader({"  0", "LINE", "  8", "BODY", " 10", "9", " 20", "9", " 11", "9", " 21", "9",
                         "  0", "CIRCLE", "  8", "jiku", " 10", "5", " 20", "6", " 40", "0.5",
                         "  0", "LINE", " 10", "77", "  8", "JIKU", " 20", "-1", " 11", "2", " 21", "3",
                         "  0", "ARC", "  8", "JIKU", " 10", "1", " 20", "1", " 40", "4", " 50", "10", " 51", "20",
                         "  0", "LINE", "  8", "JIKU", " 10", "100", " 20", "100", " 11", "100", " 21", "100"}),
             "\r\n"));
    CDXFReader reader;
    ASSERT_TRUE(reader.SplitSections(path));
    // The odd start values show that the search overwrites every coordinate, including those for
    // which it finds no group.
    CDLine line({5, 5}, {5, 5});
    // The first LINE on the layer, taking only groups after its layer group.
    EXPECT_TRUE(reader.FindLineOnLayer(line, "JIKU"));
    // The x value 77 stands before the layer group and is not taken, so x is 0, neither 77 nor the
    // 5 from before.
    EXPECT_EQ(line, CDLine({0, -1}, {2, 3}));
    CDArc arc({9, 9}, {9, 9}, 9);
    // Layer names match without case, and CIRCLE counts as an arc. The circle on "jiku" therefore
    // wins over the ARC on "JIKU" that follows it.
    EXPECT_TRUE(reader.FindArcOnLayer(arc, "Jiku"));
    EXPECT_EQ(arc, CDArc({5, 6}, {0, 360}, 0.5));
    EXPECT_FALSE(reader.FindLineOnLayer(line, "TEXTS"));
    // A failed search also resets the output, so the line found before does not linger.
    EXPECT_EQ(line, CDLine({0, 0}, {0, 0}));
    // BODY exists but holds just a LINE, which does not count as an arc.
    EXPECT_FALSE(reader.FindArcOnLayer(arc, "BODY"));
    EXPECT_EQ(arc, CDArc());
}

TEST_F(ReaderFiles, WriterOutputReadsBack)
{
    const std::string path = dir.File("sample.dxf");
    ASSERT_TRUE(WriteSampleDrawing(path));
    auto r = ReadAll(path);
    ASSERT_TRUE(r.split && r.layers && r.read);
    EXPECT_EQ(LinesOf(r.lines), (std::vector<CDLine>{{{0, 0}, {1000, -0.0}}, {{12.346, 7.0}, {-3.5, 250.25}}}));
    ASSERT_EQ(r.arcs.size(), 2u);
    EXPECT_EQ(r.arcs[0], CDArc({5, 5}, {0, 360}, 2));
    EXPECT_EQ(r.arcs[1], CDArc({-10.5, 20}, {30, 120.5}, 7.25));
    ASSERT_EQ(r.texts.size(), 2u);
    EXPECT_EQ(r.texts[1].strText, "半径 15.000");
    EXPECT_EQ(r.texts[1].ptSize, CDPoint(3, 0));
    // ReadAll does not hand out its reader, so a second one is needed to ask for the first layer.
    // This one leaves the part names to their defaults.
    CDXFReader again;
    ASSERT_TRUE(again.SplitSections(path));
    ASSERT_TRUE(again.ReadLayerAndExtents());
    EXPECT_EQ(again.FirstLayer(), "CAR");
}

// ---- reading through a mapping of the file ----

// The lines of a text as a plain splitter sees them (CR LF or LF ends a line).
std::vector<std::string> PlainLines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t nl = text.find('\n', from);
        // A last line without an LF is taken as it stands, so "EOF\r" keeps its CR.
        if (nl == std::string::npos) {
            out.push_back(text.substr(from));
            break;
        }
        std::size_t stop = nl;
        // Without the first condition an empty first line would look at the byte before the start
        // of the text.
        if (stop > from && text[stop - 1] == '\r')
            --stop;
        out.push_back(text.substr(from, stop - from));
        from = nl + 1;
    }
    return out;
}

struct MapEndCase {
    const char* name;
    const char* ending;  // what follows the last "EOF"
    int pages;           // the file is this many pages long, or one byte over when negative
};

void PrintTo(const MapEndCase& c, std::ostream* os)
{
    *os << c.name;
}

class MappingEnd : public ReaderFiles, public ::testing::WithParamInterface<MapEndCase> {};

// Files that end exactly at a page end (where nothing is mapped after them)
// or just past one, with every kind of last line end: the mapping is read to
// its last byte and never beyond.
TEST_P(MappingEnd, ReadsToTheLastByteAndNoFurther)
{
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // With pages of 4096 bytes, 1 gives 4096, 2 gives 8192, -1 gives 4097 and -2 gives 8193. A
    // count of 0 would make a file of one byte, too short for the head and tail.
    const std::size_t size = GetParam().pages > 0 ? page * GetParam().pages : page * -GetParam().pages + 1;
    const std::string ending = GetParam().ending;
    // The head stops right after code 1 of the TEXT, so the filler added below becomes the value
    // of that text.
    const std::string head = Join(WithHeader({"  0", "LINE", " 10", "1", " 20", "2", " 11", "3", " 21", "4", "  0",
                                              "TEXT", "  1"},
                                             false),
                                  "\r\n");
    const std::string tail = "\r\n  0\r\nENDSEC\r\n  0\r\nEOF" + ending;
    // Must hold before the filler is sized, because the unsigned subtraction would otherwise wrap
    // round to a huge length.
    ASSERT_LT(head.size() + tail.size(), size);
    const std::string bytes = head + std::string(size - head.size() - tail.size(), 'x') + tail;
    ASSERT_EQ(bytes.size(), size);
    const std::string path = Put("end.dxf", bytes);

    DxfFileBuffer buffer;
    ASSERT_TRUE(buffer.ReadRegularFile(path));
    EXPECT_TRUE(buffer.Mapped());
    ASSERT_EQ(buffer.View(), bytes);
    // The raw view is split into lines first, which touches the bytes up to the very end; the
    // whole reader goes over the same file afterwards.
    DxfGroupReader in(buffer.View());
    std::vector<std::string> got;
    std::string_view line;
    while (in.NextLine(line))
        got.emplace_back(line);
    EXPECT_EQ(got, PlainLines(bytes));
    EXPECT_EQ(got.back(), ending == "\r" ? "EOF\r" : "EOF");

    auto r = ReadAll(path);
    EXPECT_TRUE(r.split && r.layers && r.read);
    EXPECT_EQ(LinesOf(r.lines), (std::vector<CDLine>{{{1, 2}, {3, 4}}}));
    ASSERT_EQ(r.texts.size(), 1u);
    // The filler has to arrive as one value of full length, not cut at a page or block edge.
    EXPECT_EQ(r.texts[0].strText.size(), size - head.size() - tail.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, MappingEnd,
                         ::testing::Values(MapEndCase{"CrLfAtAPageEnd", "\r\n", 1},
                                           MapEndCase{"LfAtAPageEnd", "\n", 2},
                                           MapEndCase{"LoneCrAtAPageEnd", "\r", 1},
                                           MapEndCase{"NoLineEndAtAPageEnd", "", 2},
                                           MapEndCase{"CrLfOneBytePast", "\r\n", -1},
                                           MapEndCase{"NoLineEndOneBytePast", "", -2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReaderFiles, EmptyAndUnmappableFilesAreRead)
{
    // An empty file has nothing to map: it reads as empty text and fails the split.
    const std::string empty = Put("empty.dxf", "");
    DxfFileBuffer buffer;
    ASSERT_TRUE(buffer.ReadRegularFile(empty));
    EXPECT_FALSE(buffer.Mapped());
    EXPECT_TRUE(buffer.View().empty());
    CDXFReader reader;
    EXPECT_FALSE(reader.SplitSections(empty));
    EXPECT_EQ(reader.bSplit, 0);

    // Files of /proc say they hold 0 bytes and still have text: read, not mapped.
    ASSERT_TRUE(buffer.ReadRegularFile("/proc/self/status"));
    EXPECT_FALSE(buffer.Mapped());
    // The text was found although the reported size is 0, so the size alone cannot decide that a
    // file is empty. The buffer is the one used for the empty file, so it must also take a second
    // file.
    EXPECT_NE(buffer.View().find("Name:"), std::string_view::npos);
}

// Many LINE entities, and the offset where entity `cut` begins.
std::string ManyLines(int count, int cut, std::size_t& cutOffset)
{
    std::vector<std::string> entities;
    std::string text = Join(WithHeader({}, false), "\r\n");
    for (int i = 0; i < count; ++i) {
        // The offset is where the group 0 line of that entity starts. It is left unset if cut is
        // not between 0 and count - 1.
        if (i == cut)
            cutOffset = text.size();
        // The index serves as the x of the start point, so a test can tell which entities were
        // read.
        text += Join({"  0", "LINE", " 10", std::to_string(i), " 20", "1", " 11", "2", " 21", "3"}, "\r\n");
    }
    return text + Join({"  0", "ENDSEC", "  0", "EOF"}, "\r\n");
}

TEST_F(ReaderFiles, FileThatShrinksWhileMappedReadsAsCutShort)
{
    // Another program rewrites the file shorter between the split and the
    // entity pass: the pages past its new end read as zero bytes instead of
    // ending the program, and the entities before the cut are all there.
    std::size_t cutOffset = 0;
    // From entity 1000 on, one takes 46 bytes, so about 2500 * 46 = 115000 bytes lie behind the
    // cut, enough to take in whole pages.
    const std::string text = ManyLines(4000, 1500, cutOffset);
    const std::string path = Put("shrinks.dxf", text);
    CDXFReader reader;
    ASSERT_TRUE(reader.SplitSections(path) && reader.ReadLayerAndExtents());
    // The reader still holds its mapping here. Touching a mapped page wholly past the new end of a
    // file raises SIGBUS, which ends a program that does not handle it.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cutOffset)), 0);
    CDTextList t;
    CDArcList a;
    CDLineList l;
    EXPECT_TRUE(reader.ReadEntities(t, a, l));
    ASSERT_EQ(l.size(), 1500u);
    EXPECT_EQ(l[1499], CDLine({1499, 1}, {2, 3}));
    // Read again after the cut: the file as it is now.
    auto r = ReadAll(path);
    // The shortened file has no ENDSEC, so its last line, the final y value 3, is dropped. The two
    // lists still agree because the last LINE then carries over the 3 of the one before.
    EXPECT_EQ(LinesOf(r.lines), LinesOf(l));
}

TEST_F(ReaderFiles, FileThatGrowsWhileMappedReadsAsItWas)
{
    std::size_t cutOffset = 0;
    const std::string text = ManyLines(100, 0, cutOffset);
    const std::string path = Put("grows.dxf", text);
    CDXFReader reader;
    ASSERT_TRUE(reader.SplitSections(path) && reader.ReadLayerAndExtents());
    // Adds 12305 bytes, more than three pages of 4096, so the new end lies well beyond the last
    // page that was mapped.
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(3 * 4096 + 17, '\n');
    CDTextList t;
    CDArcList a;
    CDLineList l;
    EXPECT_TRUE(reader.ReadEntities(t, a, l));
    EXPECT_EQ(l.size(), 100u);
    // The expected part is cut from the text as first written, so any appended byte in the
    // reader's view would show.
    DxfParts parts;
    ASSERT_TRUE(SplitDxfParts(text, parts));
    EXPECT_EQ(reader.EntitiesPart(), parts.entities);
}

TEST_F(ReaderFiles, ReadersAtOnceShareNothingAndPathsMayBeLong)
{
    // Eight nested folders of 60 letters and a slash add 8 * 61 = 488 characters to the path.
    std::string deep = dir.Path();
    for (int i = 0; i < 8; ++i) {
        deep += "/" + std::string(60, static_cast<char>('a' + i));
        ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
    }
    ASSERT_GT(deep.size(), 400u);
    const std::string a = deep + "/a.dxf";
    const std::string b = dir.File("b.dxf");
    WriteFile(a, Join(WithHeader({"  0", "LINE", " 10", "1", " 20", "1", " 11", "2", " 21", "2"}), "\r\n"));
    WriteFile(b, Join(WithHeader({"  0", "ARC", " 10", "3", " 20", "3", " 40", "1", " 50", "0", " 51", "90"}), "\n"));
    // Both readers are given the same part names, so a clash over them would mix up the two
    // drawings.
    CDXFReader ra, rb;
    ASSERT_TRUE(ra.SplitSections(a, "要素1.txt", "head1.txt"));
    ASSERT_TRUE(rb.SplitSections(b, "要素1.txt", "head1.txt"));
    CDTextList ta, tb;
    CDArcList aa, ab;
    CDLineList la, lb;
    // Each thread works on its own reader and lists, so no locking is needed. The lists are looked
    // at after both joins, when the threads have finished writing.
    std::thread t1([&] { ra.ReadEntities(ta, aa, la); });
    std::thread t2([&] { rb.ReadEntities(tb, ab, lb); });
    t1.join();
    t2.join();
    EXPECT_EQ(LinesOf(la), (std::vector<CDLine>{{{1, 1}, {2, 2}}}));
    EXPECT_TRUE(aa.empty());
    EXPECT_TRUE(lb.empty());
    ASSERT_EQ(ab.size(), 1u);
    EXPECT_EQ(ab[0], CDArc({3, 3}, {0, 90}, 1));
}

TEST_F(ReaderFiles, LeavesNoTemporaryFiles)
{
    // Three paths are tried: a complete file, one cut inside an entity name and one that does not
    // exist, so failed reads are covered too.
    const std::string good = Put("good.dxf", Join(WithHeader({"  0", "LINE", " 10", "1"}), "\r\n"));
    const std::string cut = Put("cut.dxf", "  0\nSECTION\n  2\nENTITIES\n  0\nLI");
    platform::TempDir tmp;
    const char* old = std::getenv("TMPDIR");
    // The value is copied because setenv may invalidate the pointer from getenv; afterwards old is
    // used merely to tell set from unset.
    const std::string saved = old ? old : "";
    ::setenv("TMPDIR", tmp.Path().c_str(), 1);
    for (const auto& path : {good, cut, dir.File("missing.dxf")}) {
        CDXFReader reader;
        CDTextList t;
        CDArcList a;
        CDLineList l;
        if (reader.SplitSections(path, "要素1.txt", "head1.txt")) {
            reader.ReadLayerAndExtents();
            reader.ReadEntities(t, a, l);
        }
    }
    // The variable belongs to the whole process, so it is put back, or removed if it was not set,
    // before later tests run.
    if (old)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tmp.Path()))
        ++entries;
    EXPECT_EQ(entries, 0u);
}

TEST(Reader, ShowsTheWaitCursorWhileItLives)
{
    // Stands in for the user services during the test and records the wait cursor depth and the
    // messages.
    platform::ScopedScriptedServices ui;
    {
        // The inner block ends the reader's life before the second check; the cursor is released
        // by the destructor, without a call to CloseFiles.
        CDXFReader reader;
        EXPECT_EQ(ui.waitDepth, 1);
    }
    EXPECT_EQ(ui.waitDepth, 0);
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
