/*
 * Sends a fixed set of layers, lines, arcs and texts through one CDXFWriter, in the order head,
 * lines, arcs, texts, end. SampleFormats supplies the three formats, used both for the layer names
 * in the head and for the entities.
 */
#pragma once
// A small drawing written by the DXF writer: the frozen golden file
// tests/data/dxf/small.dxf and the interoperability check both use it.
#include <string>

#include "dxf/dxf_writer.h"
#include "dxf/layer_format.h"

struct SampleFormats {
    CDXFLayerFormat car, circle, text;
    SampleFormats()
    {
        car.Set("車両", "CAR", 6, 0);
        circle.Set("三心円", "Circle", 2, 2);
        text.Set("文字", "文字層", 1, 1);
    }
};

inline bool WriteSampleDrawing(const std::string& path)
{
    SampleFormats f;
    CDXFLayerFormatList formats;
    formats.AddTail(f.car);
    formats.AddTail(f.circle);
    // The car format is added a second time on purpose of the sample: the layer name list is made
    // from four entries, two of them equal.
    formats.AddTail(f.car);
    formats.AddTail(f.text);

    CDLineList lines;
    lines.AddLine({0, 0}, {1000, -0.0004});
    lines.AddLine({12.3456, 7.0005}, {-3.5, 250.25});
    CDArcList arcs;
    arcs.AddArc({5, 5}, 2, 0, 360);
    arcs.AddArc({-10.5, 20}, 7.25, 30, 120.5);
    CDTextList texts;
    texts.AddTail(CDText({1, 2}, {2.5, 90}, "S"));
    texts.AddTail(CDText({100, -50}, {3, 0}, "半径 15.000"));

    CDXFWriter w;
    if (!w.Open(path))
        return false;
    w.WriteHead({-20, -60}, {1000, 260}, formats.MakeLayerNameList());
    w.WriteLines(lines, f.car);
    w.WriteArcs(arcs, f.circle);
    w.WriteTexts(texts, f.text, 1.0);
    return w.WriteEnd();
}
