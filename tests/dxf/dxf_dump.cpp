// Command-line companion of the DXF tests: prints what the reader makes of a
// file, or writes the sample drawing, so that another DXF implementation can
// be set against ours.
//   dxf_dump read FILE [LAYER...]
//                          -> "split 0|1", "layers 0|1", "first NAME", one line per
//                             entity, then per LAYER the first LINE and the first
//                             ARC or CIRCLE on it ("ONLINE 0|1 ... LAYER", "ONARC ...")
//   dxf_dump sample FILE   -> writes the sample drawing; exit status 0 on success
#include <charconv>
#include <cstdio>
#include <string>

#include "dxf/dxf_reader.h"
#include "platform/codepage.h"
#include "sample_drawing.h"

namespace {

std::string Num(double v)
{
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

int Read(const char* path, int layerCount, char** layerNames)
{
    CDXFReader reader;
    const bool split = reader.SplitSections(path, "要素1.txt", "head1.txt");
    const bool layers = split && reader.ReadLayerAndExtents();
    std::printf("split %d\nlayers %d\n", split ? 1 : 0, layers ? 1 : 0);
    std::printf("first %s\n", platform::Cp932ToUtf8(reader.FirstLayer()).c_str());
    if (!split)
        return 1;
    CDTextList texts;
    CDArcList arcs;
    CDLineList lines;
    reader.ReadEntities(texts, arcs, lines);
    for (const auto& l : lines)
        std::printf("LINE %s %s %s %s\n", Num(l.p1.x).c_str(), Num(l.p1.y).c_str(), Num(l.p2.x).c_str(),
                    Num(l.p2.y).c_str());
    for (const auto& a : arcs)
        std::printf("ARC %s %s %s %s %s\n", Num(a.ptCenter.x).c_str(), Num(a.ptCenter.y).c_str(),
                    Num(a.dRadius).c_str(), Num(a.ptAngles.x).c_str(), Num(a.ptAngles.y).c_str());
    for (const auto& t : texts)
        std::printf("TEXT %s %s %s %s %s\n", Num(t.ptPos.x).c_str(), Num(t.ptPos.y).c_str(),
                    Num(t.ptSize.x).c_str(), Num(t.ptSize.y).c_str(), t.strText.c_str());
    for (int i = 0; i < layerCount; ++i) {
        CDLine line;
        const bool onLine = reader.FindLineOnLayer(line, layerNames[i]);
        std::printf("ONLINE %d %s %s %s %s %s\n", onLine ? 1 : 0, Num(line.p1.x).c_str(), Num(line.p1.y).c_str(),
                    Num(line.p2.x).c_str(), Num(line.p2.y).c_str(), layerNames[i]);
        CDArc arc;
        const bool onArc = reader.FindArcOnLayer(arc, layerNames[i]);
        std::printf("ONARC %d %s %s %s %s %s %s\n", onArc ? 1 : 0, Num(arc.ptCenter.x).c_str(),
                    Num(arc.ptCenter.y).c_str(), Num(arc.dRadius).c_str(), Num(arc.ptAngles.x).c_str(),
                    Num(arc.ptAngles.y).c_str(), layerNames[i]);
    }
    return layers ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: dxf_dump read FILE [LAYER...] | dxf_dump sample FILE\n");
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "read")
        return Read(argv[2], argc - 3, argv + 3);
    if (mode == "sample")
        return WriteSampleDrawing(argv[2]) ? 0 : 1;
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
