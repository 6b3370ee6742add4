/*
 * Checks that a Picture records drawing calls and plays them back unchanged, along with the
 * conversion to device coordinates and the colour packing. The Recorder is a DrawContext that
 * turns each call into a line of text. DrawSample runs once straight into a Recorder and once into
 * a Picture, and what the Picture plays into another Recorder must give the same lines.
 */
#include "platform/draw.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace platform;

TEST(ToDevice, TruncatesTowardZeroAndClamps)
{
    // The limits apply after the fraction is dropped: 2147483647.9 truncates to INT_MAX, while
    // 2147483648.0 has to be clamped to it. A plain cast of a value outside the int range, or of
    // NaN, is undefined in C++, so these results have to be made on purpose; NaN gives 0.
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double v;
        int expected;
    } cases[] = {
        {0.0, 0}, {-0.0, 0}, {0.99, 0}, {-0.99, 0}, {1.5, 1}, {-1.5, -1}, {123456.7, 123456},
        {2147483647.0, INT_MAX}, {2147483647.9, INT_MAX}, {2147483648.0, INT_MAX}, {1e300, INT_MAX},
        {inf, INT_MAX}, {-2147483648.0, INT_MIN}, {-2147483648.9, INT_MIN},
        {-2147483649.0, INT_MIN}, {-1e300, INT_MIN}, {-inf, INT_MIN},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {-std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ToDevice(c.v), c.expected) << c.v;
}

// Writes every call as one line of text, so a played picture can be compared whole.
class Recorder : public DrawContext {
public:
    std::vector<std::string> calls;

    void SelectPen(const Pen& p) override { Add("Pen", p.style, p.width, int(p.color)); }
    void SelectBrush(const Brush& b) override { Add("Brush", b.hollow, int(b.color)); }
    void SelectFont(const Font& f) override
    {
        Add("Font", f.height, f.escapement, f.weight, f.italic);
        // Add has already pushed the line, so back() is the one to extend; the other overrides
        // that append rely on the same order.
        calls.back() += " " + f.face;
    }
    void SetTextColor(Color c) override { Add("TextColor", int(c)); }
    void SetBkColor(Color c) override { Add("BkColor", int(c)); }
    void SetBkMode(int m) override { Add("BkMode", m); }
    void SetTextAlign(unsigned f) override { Add("TextAlign", int(f)); }
    void MoveTo(int x, int y) override { Add("MoveTo", x, y); }
    void LineTo(int x, int y) override { Add("LineTo", x, y); }
    void Polyline(const IPoint* pts, size_t n) override
    {
        // The count comes first, so a call without points still leaves the line "Polyline 0" and
        // cannot go missing unnoticed.
        Add("Polyline", int(n));
        for (size_t i = 0; i < n; ++i)
            calls.back() += " " + std::to_string(pts[i].x) + "," + std::to_string(pts[i].y);
    }
    void Rectangle(int l, int t, int r, int b) override { Add("Rectangle", l, t, r, b); }
    void Ellipse(int l, int t, int r, int b) override { Add("Ellipse", l, t, r, b); }
    void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override
    {
        Add("Arc", l, t, r, b, xs, ys, xe, ye);
    }
    void TextOut(int x, int y, const std::string& s) override
    {
        Add("Text", x, y);
        calls.back() += " " + s;
    }
    void FillSolidRect(int l, int t, int r, int b, Color c) override { Add("Fill", l, t, r, b, int(c)); }
    void SetMapMode(int m) override { Add("MapMode", m); }
    void SetWindowOrg(int x, int y) override { Add("WindowOrg", x, y); }
    void SetWindowExt(int x, int y) override { Add("WindowExt", x, y); }
    void SetViewportOrg(int x, int y) override { Add("ViewportOrg", x, y); }
    void SetViewportExt(int x, int y) override { Add("ViewportExt", x, y); }

private:
    // Puts a blank before each argument and streams them in order, so style 2, width 1 and colour
    // 5 give "Pen 2 1 5". Flags come out as 0 or 1.
    template <class... A>
    void Add(const char* name, A... args)
    {
        std::ostringstream s;
        s << name;
        ((s << ' ' << args), ...);
        calls.push_back(s.str());
    }
};

// Draws one of everything, twice for the resources, so indexes are exercised.
void DrawSample(DrawContext& dc)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(-10, 20);
    dc.SetWindowExt(1000, -1000);
    dc.SetViewportOrg(5, 6);
    dc.SetViewportExt(800, 600);
    dc.SelectPen(Pen{PS_DASH, 2, MakeRGB(255, 0, 0)});
    dc.SelectBrush(Brush{true, 0});
    dc.MoveTo(1, 2);
    dc.LineTo(-3, INT_MAX);
    // This array is gone when DrawSample returns, yet the Picture is played later, so it has to
    // keep its own copy of the points.
    const IPoint pts[] = {{0, 0}, {10, -10}, {INT_MIN, 3}};
    dc.Polyline(pts, 3);
    // A line through no points is still a call and must be recorded as one.
    dc.Polyline(pts, 0);
    // The second pen, and the second brush further down, would show a mix-up between stored
    // resources, which a single one of each could not.
    dc.SelectPen(Pen{PS_SOLID, 0, MakeRGB(0, 0, 255)});
    dc.Rectangle(1, 2, 3, 4);
    dc.Ellipse(-5, -6, 7, 8);
    dc.Arc(0, 10, 10, 0, 10, 5, 0, 5);
    dc.SelectFont(Font{-30, 900, 700, true, "IPAGothic"});
    dc.SetTextColor(MakeRGB(1, 2, 3));
    dc.SetBkColor(0xFFFFFF);
    dc.SetBkMode(BK_TRANSPARENT);
    dc.SetTextAlign(TA_CENTER | TA_BASELINE);
    dc.TextOut(7, 8, "軌跡図");
    dc.SelectBrush(Brush{false, MakeRGB(9, 9, 9)});
    dc.FillSolidRect(0, 0, 50, 60, MakeRGB(200, 100, 50));
    // An empty text must also keep its place and position in the recording.
    dc.TextOut(9, 10, "");
}

TEST(Picture, PlaysEveryCallInOrder)
{
    Recorder direct;
    DrawSample(direct);

    Picture picture;
    DrawSample(picture);
    EXPECT_FALSE(picture.Empty());
    // Each call makes one record, including the selection of pens, brushes and fonts.
    EXPECT_EQ(picture.Records().size(), direct.calls.size());

    Recorder played;
    picture.Play(played);
    EXPECT_EQ(played.calls, direct.calls);

    Recorder twice; // playing does not use the picture up
    picture.Play(twice);
    EXPECT_EQ(twice.calls, direct.calls);
}

TEST(Picture, ClearForgetsEverything)
{
    Picture picture;
    DrawSample(picture);
    picture.Clear();
    EXPECT_TRUE(picture.Empty());
    // Recorded after Clear, this pen must come back as itself; an old pen left in the store would
    // show up here in its place.
    picture.SelectPen(Pen{PS_DOT, 1, 5});
    picture.LineTo(1, 1);
    Recorder played;
    picture.Play(played);
    EXPECT_EQ(played.calls, (std::vector<std::string>{"Pen 2 1 5", "LineTo 1 1"}));
}

TEST(Colour, PacksAndUnpacksTheOldLayout)
{
    EXPECT_EQ(MakeRGB(255, 0, 0), 255u);
    // Red sits in the lowest byte and blue in the third, so 0x12, 0x34, 0x56 appear in reverse
    // order in the number.
    EXPECT_EQ(MakeRGB(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(RedOf(0x563412), 0x12);
    EXPECT_EQ(GreenOf(0x563412), 0x34);
    EXPECT_EQ(BlueOf(0x563412), 0x56);
}

} // namespace
