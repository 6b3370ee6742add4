#pragma once
// The fixed tables that turn a layer format into DXF text (line types and
// CAD colours), the mapping between screen colours and CAD colour numbers,
// and the byte splitter of the clipboard import.
#include <string>
#include <vector>

#include "platform/draw.h"

struct DXFLineTypeRow {
    const char* dxfName;     // written to the DXF file
    int penStyle;            // platform::PenStyle for the screen
    const char* displayName; // UTF-8
    const char* pattern;     // 32-character picture of the pattern
};
inline constexpr int kLineTypeCount = 5;
extern const DXFLineTypeRow DXFLineType[kLineTypeCount];

struct CadColourRow {
    int number;              // CAD colour number 1..7
    platform::Color colour;  // screen colour, red in the low byte
    const char* displayName; // UTF-8
};
inline constexpr int kCadColourCount = 7;
extern const CadColourRow CadColourNumber[kCadColourCount];

// Row for 0..4, else nullptr (callers then use an empty name).
const DXFLineTypeRow* LineTypeEntry(int index);
// Row for 1..7, else nullptr.
const CadColourRow* CadColourEntryByNumber(int number);
// Each channel counts as on from 128; the on/off pattern picks 1..7.
int ColourToCadNumber(platform::Color c);
// 1..6 give the table's colours; anything else is black.
platform::Color CadNumberToColour(int number);

// Splits at every sep byte; a final piece with no separator after it is
// dropped. Returns false for an empty source (out is emptied either way).
bool SplitString(const std::string& source, char sep, std::vector<std::string>* out);
