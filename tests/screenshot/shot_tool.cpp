// Helper of the screenshot test.
//   shot_tool make CASE.vtl                 writes the default case (as a new document has it)
//   shot_tool check CASE.vtl SHOT.png       checks the picture the program grabbed of itself
// The check reads SHOT.png.geometry (written by the program beside the picture)
// for where the view's client area lies and how the drawing is placed in it,
// and looks for the road's lines and the vehicle's paths where the case's
// geometry puts them.
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/document_file.h"
#include "model/locus_maneger.h"
#include "platform/user_services.h"

namespace {

struct Geometry {
    int vx = 0, vy = 0, vw = 0, vh = 0, lw = 0, lh = 0, ox = 0, oy = 0;
    double zoom = 0;
};

bool ReadGeometry(const std::string& path, Geometry& g)
{
    std::ifstream in(path);
    std::string key;
    while (in >> key) {
        if (key == "viewport") in >> g.vx >> g.vy >> g.vw >> g.vh;
        else if (key == "logical") in >> g.lw >> g.lh;
        else if (key == "origin") in >> g.ox >> g.oy;
        else if (key == "zoom") in >> g.zoom;
    }
    return g.vw > 0 && g.vh > 0 && g.lw > 0 && g.lh > 0 && g.zoom > 0;
}

int failures = 0;
void Check(bool ok, const std::string& what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok) ++failures;
}

bool Dark(QRgb c) { return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100; }
bool Reddish(QRgb c) { return qRed(c) > 180 && qGreen(c) < 90 && qBlue(c) < 90; }

// Pixels matching pred within r pixels of (x, y).
template <class Pred>
int CountNear(const QImage& img, double x, double y, int r, Pred pred)
{
    int n = 0;
    for (int j = int(y) - r; j <= int(y) + r; ++j)
        for (int i = int(x) - r; i <= int(x) + r; ++i)
            if (i >= 0 && j >= 0 && i < img.width() && j < img.height() && pred(img.pixel(i, j))) ++n;
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::string(argv[1]) == "make") {
        CLocusManeger m;
        m.CreateMembers(true);
        return SaveDocument(m, argv[2]) ? 0 : 1;
    }
    if (argc < 4 || std::string(argv[1]) != "check") {
        std::fprintf(stderr, "usage: shot_tool make CASE.vtl | check CASE.vtl SHOT.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    platform::ScopedScriptedServices quiet;
    std::unique_ptr<CLocusManeger> m = LoadDocument(argv[2]);
    if (!m) return 2;
    m->RecalcAll();
    QImage img(argv[3]);
    Geometry g;
    Check(!img.isNull(), "the screenshot was written");
    Check(ReadGeometry(std::string(argv[3]) + ".geometry", g), "the view's geometry was written");
    if (failures) return 1;
    Check(std::abs(g.zoom - 1.0) < 1e-6, "a freshly opened case shows at zoom 1");

    // A point of the case in metres -> a pixel of the screenshot:
    // 0.1 m per logical unit relative to the drawing origin, Y up, zoom 1.
    const double ox = m->m_ptOrigin.x, oy = m->m_ptOrigin.y;
    auto pixel = [&](double x, double y, double& px, double& py) {
        const double lx = x * 10.0 - ox, ly = y * 10.0 - oy;
        px = g.vx + g.ox + lx * g.zoom;
        py = g.vy + g.oy + (g.lh - ly) * g.zoom;
    };

    // The road: its two legs run from the start and the end point to the bend point.
    const auto& pts = *m->m_pRoadPoints;
    Check(pts.size() == 3, "the default road has three points");
    if (failures) return 1;
    const CDPoint a = pts[0]->m_pt, ip = pts[1]->m_pt, b = pts[2]->m_pt;
    // Only what the window shows at zoom 1 (the drawing may be larger than the view).
    auto visible = [&](double px, double py) {
        return px >= g.vx + 25 && py >= g.vy + 25 && px < g.vx + g.vw - 25 && py < g.vy + g.vh - 25;
    };
    for (const auto& [from, name] : {std::pair{a, "first leg"}, std::pair{b, "second leg"}}) {
        int samples = 0, road = 0, paths = 0, straight = 0;
        // Unit normal of the leg on screen (Y down there).
        double fx, fy, tx, ty;
        pixel(from.x, from.y, fx, fy);
        pixel(ip.x, ip.y, tx, ty);
        const double len = std::hypot(tx - fx, ty - fy);
        const double nx = -(ty - fy) / len, ny = (tx - fx) / len;
        for (double t = 0.15; t <= 0.85; t += 0.025) {
            double px, py;
            pixel(from.x + (ip.x - from.x) * t, from.y + (ip.y - from.y) * t, px, py);
            if (!visible(px, py)) continue;
            ++samples;
            road += CountNear(img, px, py, 1, Dark) > 0;
            if (t > 0.6) continue; // near the bend point the vehicle is already on the curve
            ++straight;
            // The body's corners trace lines on both sides of the road's centre line.
            bool left = false, right = false;
            for (double d = 5; d <= 20; d += 1) {
                // a 3 x 3 probe: a thin slanted line never slips between two steps
                left = left || CountNear(img, px + nx * d, py + ny * d, 1, Dark) > 0;
                right = right || CountNear(img, px - nx * d, py - ny * d, 1, Dark) > 0;
            }
            paths += left && right;
        }
        Check(samples >= 3, std::string(name) + " is in view (" + std::to_string(samples) + " samples)");
        // A dash-dot line: most samples meet ink.
        Check(road * 2 > samples, std::string("road ") + name + " is drawn along its line (" + std::to_string(road) +
                                      " of " + std::to_string(samples) + ")");
        Check(straight >= 3 && paths * 10 >= straight * 9, std::string("the vehicle's paths run on both sides of the ") + name + " (" +
                                             std::to_string(paths) + " of " + std::to_string(straight) + ")");
    }
    int red = 0;
    for (int y = g.vy; y < g.vy + g.vh; ++y)
        for (int x = g.vx; x < g.vx + g.vw; ++x) red += Reddish(img.pixel(x, y));
    Check(red > 20, "the travel-direction arrows are drawn in red");
    // Far from the road (the drawing's corner away from every point) stays empty.
    double cx, cy;
    pixel(ox / 10.0 + 2.0, oy / 10.0 + (g.lh / 10.0) - 2.0, cx, cy); // top-left corner of the drawing
    Check(CountNear(img, cx, cy, 8, Dark) == 0, "the empty corner of the drawing stays clear");
    return failures ? 1 : 0;
}
