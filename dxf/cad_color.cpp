/*
 * Constant tables of line types and CAD colours, with bounds-checked lookups into them and a
 * threshold test that leads back from a screen colour to a number. Line types are addressed from 0
 * and colours from 1, so colour row i must hold number i + 1; reordering rows breaks the lookups.
 * SplitString stands apart and uses neither table.
 */
#include "dxf/cad_color.h"

const DXFLineTypeRow DXFLineType[kLineTypeCount] = {
    {"CONTINUOUS", platform::PS_SOLID, "実線", "--------------------------------"},
    {"DASHED1", platform::PS_DOT, "点線", "--  --  --  --  --  --  --  --  "},
    {"DASHED2", platform::PS_DASH, "破線", "----    ----    ----    ----    "},
    {"CENTER1", platform::PS_DASHDOT, "一点破線", "----- - ----- - ----- - ----- - "},
    {"PHANTOM1", platform::PS_DASHDOTDOT, "二点破線", "--- - - --- - - --- - - --- - - "},
};

const CadColourRow CadColourNumber[kCadColourCount] = {
    {1, platform::MakeRGB(255, 0, 0), "赤"},
    {2, platform::MakeRGB(255, 255, 0), "黄"},
    {3, platform::MakeRGB(0, 255, 0), "緑"},
    {4, platform::MakeRGB(0, 255, 255), "水"},
    {5, platform::MakeRGB(0, 0, 255), "青"},
    {6, platform::MakeRGB(255, 0, 255), "紫"},
    {7, platform::MakeRGB(0, 0, 0), "白(黒)"},
};

const DXFLineTypeRow* LineTypeEntry(int index)
{
    if (index < 0 || index >= kLineTypeCount) return nullptr;
    return &DXFLineType[index];
}

const CadColourRow* CadColourEntryByNumber(int number)
{
    if (number < 1 || number > kCadColourCount) return nullptr;
    return &CadColourNumber[number - 1];
}

int ColourToCadNumber(platform::Color c)
{
    // For example (200, 130, 40) has red and green on and blue off, which gives 2;
    // CadNumberToColour then returns pure (255, 255, 0).
    const bool r = platform::RedOf(c) >= 128;
    const bool g = platform::GreenOf(c) >= 128;
    const bool b = platform::BlueOf(c) >= 128;
    if (r && !g && !b) return 1;
    if (r && g && !b) return 2;
    if (!r && g && !b) return 3;
    if (!r && g && b) return 4;
    if (!r && !g && b) return 5;
    if (r && !g && b) return 6;
    // White and black share 7, which converts back to black, so white does not survive a round
    // trip.
    return 7; // none or all three
}

platform::Color CadNumberToColour(int number)
{
    if (number >= 1 && number <= 6) return CadColourNumber[number - 1].colour;
    return platform::MakeRGB(0, 0, 0);
}

bool SplitString(const std::string& source, char sep, std::vector<std::string>* out)
{
    if (!out) return !source.empty();
    out->clear();
    if (source.empty()) return false;
    std::string piece;
    for (char ch : source) {
        if (ch == sep) {
            // Adjacent separators give empty pieces: "a,,b," yields "a", "" and "b", while "ab"
            // yields none yet still returns true.
            out->push_back(piece);
            piece.clear();
        } else {
            piece.push_back(ch);
        }
    }
    // A trailing piece without a separator after it is incomplete and dropped.
    return true;
}
