// The line list is made big enough before the entity pass by counting the
// entity's name in the text; a text that repeats the name without being
// entities (a long TEXT value) must not reserve far more than its own size.
#include "dxf/dxf_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace {

TEST(ReviewDxfReserve, NameRepeatedInsideATextReservesLittle)
{
    std::string text = "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n     1\n  0\nLAYER\n  2\nROAD\n"
                       " 70\n     0\n  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    std::string repeated;
    for (int i = 0; i < 200000; ++i) repeated += "LINE";
    text += "  0\nTEXT\n  1\n" + repeated + "\n 10\n1\n 20\n2\n";
    text += "  0\nLINE\n 10\n1\n 20\n1\n 11\n2\n 21\n2\n";
    text += "  0\nENDSEC\n  0\nEOF\n";
    const char* tmp = std::getenv("TMPDIR");
    const std::string path =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/vantrel_reserve_" + std::to_string(::getpid()) + ".dxf";
    std::ofstream(path, std::ios::binary) << text;

    CDXFReader reader;
    ASSERT_TRUE(reader.SplitSections(path));
    ASSERT_TRUE(reader.ReadLayerAndExtents());
    CDTextList texts;
    CDArcList arcs;
    CDLineList lines;
    ASSERT_TRUE(reader.ReadEntities(texts, arcs, lines));
    ::unlink(path.c_str());
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(texts.size(), 1u);
    // Two hundred thousand names in 800 kB of text: not one slot for each.
    EXPECT_LE(lines.Items().capacity(), text.size() / 16);
}

} // namespace
