#pragma once
// Recorded drawing in place of the old metafiles: the model draws through
// DrawContext; Picture records the calls and plays them into another
// DrawContext (the application's QPainter canvas, or a test recorder).
// Coordinates are logical integers, as the old device contexts had them.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using Color = uint32_t; // 0x00BBGGRR, the old COLORREF layout
constexpr Color MakeRGB(int r, int g, int b)
{
    return Color(r & 0xFF) | (Color(g & 0xFF) << 8) | (Color(b & 0xFF) << 16);
}
constexpr int RedOf(Color c) { return int(c & 0xFF); }
constexpr int GreenOf(Color c) { return int((c >> 8) & 0xFF); }
constexpr int BlueOf(Color c) { return int((c >> 16) & 0xFF); }

enum PenStyle { PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4, PS_NULL = 5 };
enum BkMode { BK_TRANSPARENT = 1, BK_OPAQUE = 2 };
enum TextAlign : unsigned {
    TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
    TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24,
};
enum MapMode { MM_TEXT = 1, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8 };

struct IPoint { int x = 0, y = 0; };

struct Pen {
    int style = PS_SOLID;
    int width = 0; // logical units; 0 is one device pixel
    Color color = 0;
};
struct Brush {
    bool hollow = false;
    Color color = 0xFFFFFF;
};
struct Font {
    int height = 0;      // logical units; negative: character height, positive: cell height
    int escapement = 0;  // tenths of a degree, counter-clockwise
    int weight = 400;
    bool italic = false;
    std::string face;    // UTF-8
};

// Converts a model coordinate to a device integer: truncation toward zero,
// NaN to 0, out-of-range values clamped. Never undefined behaviour.
int ToDevice(double v);

class DrawContext {
public:
    virtual ~DrawContext() = default;
    virtual void SelectPen(const Pen& pen) = 0;
    virtual void SelectBrush(const Brush& brush) = 0;
    virtual void SelectFont(const Font& font) = 0;
    virtual void SetTextColor(Color c) = 0;
    virtual void SetBkColor(Color c) = 0;
    virtual void SetBkMode(int mode) = 0;
    virtual void SetTextAlign(unsigned flags) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void Polyline(const IPoint* pts, size_t n) = 0;
    virtual void Rectangle(int l, int t, int r, int b) = 0;
    virtual void Ellipse(int l, int t, int r, int b) = 0;
    // Counter-clockwise arc of the ellipse in the box, from the radial through
    // (xs, ys) to the radial through (xe, ye), as the old Arc call.
    virtual void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) = 0;
    virtual void TextOut(int x, int y, const std::string& utf8) = 0;
    virtual void FillSolidRect(int l, int t, int r, int b, Color c) = 0;
    virtual void SetMapMode(int mode) = 0;
    virtual void SetWindowOrg(int x, int y) = 0;
    virtual void SetWindowExt(int cx, int cy) = 0;
    virtual void SetViewportOrg(int x, int y) = 0;
    virtual void SetViewportExt(int cx, int cy) = 0;
};

// A recorded picture: every call is kept in order and played back unchanged.
class Picture final : public DrawContext {
public:
    enum class Op : uint8_t {
        Pen, Brush, Font, TextColor, BkColor, BkMode, TextAlign, MoveTo, LineTo,
        Polyline, Rectangle, Ellipse, Arc, Text, FillRect, MapMode, WindowOrg,
        WindowExt, ViewportOrg, ViewportExt
    };
    struct Record {
        Op op;
        int a[8] = {};
        uint32_t index = 0; // into the pens, brushes, fonts, texts or point runs
    };

    void SelectPen(const Pen& pen) override;
    void SelectBrush(const Brush& brush) override;
    void SelectFont(const Font& font) override;
    void SetTextColor(Color c) override;
    void SetBkColor(Color c) override;
    void SetBkMode(int mode) override;
    void SetTextAlign(unsigned flags) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Polyline(const IPoint* pts, size_t n) override;
    void Rectangle(int l, int t, int r, int b) override;
    void Ellipse(int l, int t, int r, int b) override;
    void Arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye) override;
    void TextOut(int x, int y, const std::string& utf8) override;
    void FillSolidRect(int l, int t, int r, int b, Color c) override;
    void SetMapMode(int mode) override;
    void SetWindowOrg(int x, int y) override;
    void SetWindowExt(int cx, int cy) override;
    void SetViewportOrg(int x, int y) override;
    void SetViewportExt(int cx, int cy) override;

    void Play(DrawContext& target) const;
    void Clear();
    bool Empty() const { return records_.empty(); }
    const std::vector<Record>& Records() const { return records_; }
    const std::vector<Pen>& Pens() const { return pens_; }
    const std::vector<Brush>& Brushes() const { return brushes_; }
    const std::vector<Font>& Fonts() const { return fonts_; }
    // Differs between any two pictures made (or cleared) in this process, so
    // that whoever keeps a picture's pixels can tell a new picture from it.
    uint64_t Serial() const { return serial_; }

private:
    static uint64_t NextSerial();
    uint64_t serial_ = NextSerial();
    std::vector<Record> records_;
    std::vector<Pen> pens_;
    std::vector<Brush> brushes_;
    std::vector<Font> fonts_;
    std::vector<std::string> texts_;
    std::vector<std::vector<IPoint>> runs_;
};

} // namespace platform
