/*
 * Turns drawing into a vector of strings in call order, ready for an exact comparison. MoveTo and
 * the drawing calls pass through Add, which joins the name and the integer arguments with single
 * spaces, as in "LineTo 6 2". Calls that set pens, colours, modes or mapping push their bare name,
 * so a test sees that the state was set but not to what. Nothing here empties the list, so a
 * second picture drawn into the same recorder is appended to the first.
 */
#pragma once
// A DrawContext that writes every call as one line of text, so a test can
// compare what was drawn with a table.
#include <string>
#include <vector>

#include "platform/draw.h"

class DrawRecorder final : public platform::DrawContext {
public:
    std::vector<std::string> calls;

    void SelectPen(const platform::Pen&) override { calls.push_back("Pen"); }
    void SelectBrush(const platform::Brush&) override { calls.push_back("Brush"); }
    void SelectFont(const platform::Font&) override { calls.push_back("Font"); }
    void SetTextColor(platform::Color) override { calls.push_back("TextColor"); }
    void SetBkColor(platform::Color) override { calls.push_back("BkColor"); }
    void SetBkMode(int) override { calls.push_back("BkMode"); }
    void SetTextAlign(unsigned) override { calls.push_back("TextAlign"); }
    void MoveTo(int x, int y) override { Add("MoveTo", {x, y}); }
    void LineTo(int x, int y) override { Add("LineTo", {x, y}); }
    // Only the number of points is kept, not their coordinates. The cast is needed because a
    // braced list of int rejects a size_t.
    void Polyline(const platform::IPoint*, size_t n) override { Add("Polyline", {int(n)}); }
    void Rectangle(int l, int t, int r, int b) override { Add("Rectangle", {l, t, r, b}); }
    void Ellipse(int l, int t, int r, int b) override { Add("Ellipse", {l, t, r, b}); }
    void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override
    {
        Add("Arc", {l, t, r, b, xs, ys, xe, ye});
    }
    void TextOut(int x, int y, const std::string& s) override
    {
        Add("TextOut", {x, y});
        // Add has just pushed this call's entry, so back() exists and is the line to extend.
        calls.back() += " " + s;
    }
    void FillSolidRect(int l, int t, int r, int b, platform::Color) override
    {
        Add("FillSolidRect", {l, t, r, b});
    }
    void SetMapMode(int) override { calls.push_back("MapMode"); }
    void SetWindowOrg(int, int) override { calls.push_back("WindowOrg"); }
    void SetWindowExt(int, int) override { calls.push_back("WindowExt"); }
    void SetViewportOrg(int, int) override { calls.push_back("ViewportOrg"); }
    void SetViewportExt(int, int) override { calls.push_back("ViewportExt"); }

private:
    void Add(const char* name, std::initializer_list<int> args)
    {
        std::string s = name;
        for (int a : args) s += " " + std::to_string(a);
        calls.push_back(s);
    }
};
