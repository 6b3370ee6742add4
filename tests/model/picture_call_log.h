#pragma once
// A drawing context for tests that writes every call as one short text line,
// so a played picture can be compared with the calls it should hold.
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/numbers.h"

class PictureCallLog : public platform::DrawContext {
public:
    std::vector<std::string> calls;

    void SelectPen(const platform::Pen& p) override
    {
        Add(platform::Format("Pen %d %d %06X", p.style, p.width, p.color));
    }
    void SelectBrush(const platform::Brush& b) override
    {
        Add(b.hollow ? std::string("Brush hollow") : platform::Format("Brush %06X", b.color));
    }
    void SelectFont(const platform::Font& f) override
    {
        Add(platform::Format("Font %d %d %d %s", f.height, f.escapement, f.weight, f.face.c_str()));
    }
    void SetTextColor(platform::Color c) override { Add(platform::Format("TextColor %06X", c)); }
    void SetBkColor(platform::Color c) override { Add(platform::Format("BkColor %06X", c)); }
    void SetBkMode(int m) override { Add(platform::Format("BkMode %d", m)); }
    void SetTextAlign(unsigned f) override { Add(platform::Format("TextAlign %u", f)); }
    void MoveTo(int x, int y) override { Add(platform::Format("MoveTo %d %d", x, y)); }
    void LineTo(int x, int y) override { Add(platform::Format("LineTo %d %d", x, y)); }
    void Polyline(const platform::IPoint*, size_t n) override { Add(platform::Format("Polyline %zu", n)); }
    void Rectangle(int l, int t, int r, int b) override { Add(platform::Format("Rectangle %d %d %d %d", l, t, r, b)); }
    void Ellipse(int l, int t, int r, int b) override { Add(platform::Format("Ellipse %d %d %d %d", l, t, r, b)); }
    void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override
    {
        Add(platform::Format("Arc %d %d %d %d %d %d %d %d", l, t, r, b, xs, ys, xe, ye));
    }
    void TextOut(int x, int y, const std::string& s) override { Add(platform::Format("Text %d %d %s", x, y, s.c_str())); }
    void FillSolidRect(int l, int t, int r, int b, platform::Color c) override
    {
        Add(platform::Format("Fill %d %d %d %d %06X", l, t, r, b, c));
    }
    void SetMapMode(int m) override { Add(platform::Format("MapMode %d", m)); }
    void SetWindowOrg(int x, int y) override { Add(platform::Format("WindowOrg %d %d", x, y)); }
    void SetWindowExt(int x, int y) override { Add(platform::Format("WindowExt %d %d", x, y)); }
    void SetViewportOrg(int x, int y) override { Add(platform::Format("ViewportOrg %d %d", x, y)); }
    void SetViewportExt(int x, int y) override { Add(platform::Format("ViewportExt %d %d", x, y)); }

    // The calls of a played picture.
    static std::vector<std::string> Of(const platform::Picture& picture)
    {
        PictureCallLog log;
        picture.Play(log);
        return log.calls;
    }

private:
    void Add(std::string s) { calls.push_back(std::move(s)); }
};
