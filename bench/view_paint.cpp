// Paint speed of the drawing view with a big background drawing: the example
// case with a generated background of many lines (written to a temporary
// DXF file and loaded as a user loads it), painted offscreen. Prints the
// first paint at the zoom, a repaint, and a scroll by a tenth of the view at
// the same zoom, with their ratios to the first paint, the same paints with
// the background cache off, and whether both give the same pixels.
//   bench_view_paint [LINES] [CASE.vtl]
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "app/vantrel_doc.h"
#include "app/vantrel_view.h"
#include "dxf/dxf_writer.h"
#include "dxf/layer_format.h"
#include "model/locus_maneger.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/user_services.h"

#ifndef VANTREL_SOURCE_DIR
#define VANTREL_SOURCE_DIR "."
#endif

namespace {

// Seconds for one synchronous paint of the view.
double PaintSeconds(CVantrelView& view)
{
    QElapsedTimer t;
    t.start();
    view.viewport()->repaint();
    return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

QImage Grab(CVantrelView& view)
{
    return view.viewport()->grab().toImage();
}

// Lines of a few metres scattered over the case's drawing, in metres.
bool WriteBackground(const std::string& path, long count, const CLocusManeger& m)
{
    const double x0 = m.m_rcExtents.pt1.x / 10, y0 = m.m_rcExtents.pt1.y / 10;
    const double w = (m.m_rcExtents.pt2.x - m.m_rcExtents.pt1.x) / 10;
    const double h = (m.m_rcExtents.pt2.y - m.m_rcExtents.pt1.y) / 10;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> ux(x0, x0 + w), uy(y0, y0 + h), ud(-3.0, 3.0);
    CDLineList lines;
    lines.reserve(static_cast<size_t>(count));
    for (long i = 0; i < count; ++i) {
        const double x = ux(rng), y = uy(rng);
        lines.AddLine({x, y}, {x + ud(rng), y + ud(rng)});
    }
    CDXFLayerFormat format;
    format.Set("背景", "BACK", 7, 0);
    CDXFLayerFormatList formats;
    formats.AddTail(format);
    CDXFWriter writer;
    if (!writer.Open(path))
        return false;
    writer.WriteHead({x0, y0}, {x0 + w, y0 + h}, formats.MakeLayerNameList());
    writer.WriteLines(lines, format);
    return writer.WriteEnd();
}

} // namespace

int main(int argc, char** argv)
{
    long count = 1000000;
    std::string casePath = std::string(VANTREL_SOURCE_DIR) + "/tests/data/document/default.vtl";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.size() > 4 && a.substr(a.size() - 4) == ".vtl")
            casePath = a;
        else
            count = std::atol(argv[i]);
    }
    if (count <= 0)
        count = 1000000;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    platform::TempDir dir;
    if (!dir.Ok()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    platform::ProfileStore store{dir.File("Vantrel.ini")};
    platform::SetProfile(&store);
    platform::ScopedScriptedServices services;

    CVantrelDoc doc;
    if (!doc.OnOpenDocument(casePath) || !doc.Manager()) {
        std::fprintf(stderr, "cannot open %s\n", casePath.c_str());
        return 1;
    }
    CLocusManeger& m = *doc.Manager();
    const std::string dxf = dir.File("background.dxf");
    if (!WriteBackground(dxf, count, m)) {
        std::fprintf(stderr, "cannot write %s\n", dxf.c_str());
        return 1;
    }
    m.m_strBackDxfPath = dxf;
    QElapsedTimer load;
    load.start();
    if (!m.LoadBackgroundDxf(false) || !m.MakeBackgroundMetafile()) {
        std::fprintf(stderr, "cannot load the background\n");
        return 1;
    }
    m.m_bBackShown = 1;
    const double loadSeconds = static_cast<double>(load.nsecsElapsed()) / 1e9;

    CVantrelView view(&doc);
    view.resize(1024, 768);
    view.show();
    view.OnInitialUpdate();
    QApplication::processEvents();
    // Zoom in until the drawing is a few views wide, so that it scrolls.
    while (view.State().TotalDevice().cx < 4 * view.viewport()->width())
        view.ZoomByFactor(nullptr, 1.25f);
    QApplication::processEvents();
    QScrollBar* hbar = view.horizontalScrollBar();
    QScrollBar* vbar = view.verticalScrollBar();
    hbar->setValue(hbar->maximum() / 2);
    vbar->setValue(vbar->maximum() / 2);
    QApplication::processEvents();
    const int step = view.viewport()->width() / 10;

    PictureCache& cache = view.BackgroundCache();
    const auto measure = [&](double& first, double& repaint, double& scroll) {
        hbar->setValue(hbar->maximum() / 2);
        cache.Clear();
        first = PaintSeconds(view);
        repaint = PaintSeconds(view);
        hbar->setValue(hbar->value() + step);
        scroll = PaintSeconds(view);
    };

    double first = 0, repaint = 0, scroll = 0;
    measure(first, repaint, scroll);  // warms the caches of the system
    measure(first, repaint, scroll);
    const int renders = cache.Renders();

    cache.SetEnabled(false);
    double firstOff = 0, repaintOff = 0, scrollOff = 0;
    measure(firstOff, repaintOff, scrollOff);

    // The same pixels with and without the cache, before and after a scroll step.
    bool same = true;
    for (int i = 0; i < 2; ++i) {
        hbar->setValue(hbar->maximum() / 2 + i * step);
        cache.SetEnabled(false);
        const QImage direct = Grab(view);
        cache.SetEnabled(true);
        if (i == 1) {
            hbar->setValue(hbar->maximum() / 2);
            Grab(view);
            hbar->setValue(hbar->maximum() / 2 + step);
        }
        same = same && Grab(view) == direct;
    }

    std::printf("case %s, background %ld lines (%zu records), loaded in %.3f s\n", casePath.c_str(), count,
                m.m_hBackMetafile ? m.m_hBackMetafile->Records().size() : size_t{0}, loadSeconds);
    std::printf("view %dx%d, zoom %.3f, scroll step %d px (a tenth of the view)\n", view.viewport()->width(),
                view.viewport()->height(), static_cast<double>(view.Zoom()), step);
    std::printf("with the cache:    first paint %.4f s, repaint %.4f s, scroll %.4f s\n", first, repaint, scroll);
    std::printf("                   first/repaint %.1fx, first/scroll %.1fx (target >= 10x); renders %d\n",
                first / repaint, first / scroll, renders);
    std::printf("without the cache: first paint %.4f s, repaint %.4f s, scroll %.4f s\n", firstOff, repaintOff,
                scrollOff);
    std::printf("pixels with and without the cache: %s\n", same ? "the same" : "DIFFERENT");
    platform::SetProfile(nullptr);
    return same ? 0 : 1;
}
