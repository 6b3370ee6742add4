/*
 * Keeps the layer, colour and line type of each kind of drawn object and carries them to and from
 * the profile store as text such as "CAR,6,0". CDovUziruzFormat fills its list with the defaults,
 * lets LoadFormats lay the stored values over them, and saves the list when destroyed. FormatValue
 * and ParseValue are the two directions of the same text form and have to change together.
 */
#include "dxf/layer_format.h"

#include <climits>
#include <cstring>

#include "platform/numbers.h"
#include "platform/profile.h"

// The first text is the profile key, so changing it cuts the record off from its stored value.
const DXFLayerFormatDefault kDovUziruzDefaults[3] = {
    {"車両", "CAR", 6, 0},
    {"三心円", "Circle", 2, 2},
    {"文字", "String", 1, 1},
};

// Stores the colour as given; only SetColour brings it into 1..7.
void CDXFLayerFormat::Set(const std::string& key, const std::string& layer, int colour, int lineType)
{
    strKey = key;
    strLayer = layer;
    nColour = colour;
    nLineType = lineType;
    bValid = 1;
}

void CDXFLayerFormat::SetColour(int colour)
{
    nColour = (colour < 1 || colour > 7) ? 7 : colour;
    bValid = 1;
}

void CDXFLayerFormat::SetFromDefault(const DXFLayerFormatDefault& d)
{
    // The fixed arrays are terminated in the table; strnlen keeps a bad one from running on.
    strKey.assign(d.key, strnlen(d.key, sizeof d.key));
    strLayer.assign(d.layer, strnlen(d.layer, sizeof d.layer));
    nColour = d.colour;
    nLineType = d.lineType;
    bValid = 1;
}

namespace {

const char* const kNumofFormat = "NumofFormat";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Cuts a UTF-8 text to at most max bytes without splitting a character.
std::string CutUtf8(const std::string& s, size_t max)
{
    if (s.size() <= max) return s;
    // s[n] is the first byte to be cut off. While it is a continuation byte, the cut moves back:
    // two ASCII letters and a three-byte character cut to 4 bytes leave just the two letters.
    size_t n = max;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

// Scans a decimal integer as "%d" does: blanks, an optional sign, digits.
// Out-of-range values are clamped. Returns false when no digit follows.
bool ScanInt(const std::string& s, size_t& pos, int& value)
{
    size_t p = pos;
    while (p < s.size() && IsBlank(s[p])) ++p;
    bool neg = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
        neg = s[p] == '-';
        ++p;
    }
    if (p >= s.size() || s[p] < '0' || s[p] > '9') return false;
    long long v = 0;
    for (; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p) {
        // Further digits are passed over but no longer added once v exceeds INT_MAX + 1, so v
        // cannot overflow however long the number is. The clamp below then gives INT_MAX or
        // INT_MIN.
        if (v <= static_cast<long long>(INT_MAX) + 1) v = v * 10 + (s[p] - '0');
    }
    if (neg) v = -v;
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    value = static_cast<int>(v);
    pos = p;
    return true;
}

// The stored value with blanks made underscores and commas made separators,
// read as layer, colour, line type; fields the text does not supply stay.
void ParseValue(std::string text, CDXFLayerFormat& rec)
{
    // Has to run before the commas become blanks, or the separators would turn into underscores as
    // well. "Main Road,3,1" becomes "Main_Road 3 1" and is read as Main_Road, 3 and 1.
    for (char& c : text) {
        if (c == ' ') c = '_';
    }
    for (char& c : text) {
        if (c == ',') c = ' ';
    }
    size_t p = 0;
    while (p < text.size() && IsBlank(text[p])) ++p;
    const size_t start = p;
    while (p < text.size() && !IsBlank(text[p])) ++p;
    if (p == start) return;
    rec.strLayer = CutUtf8(text.substr(start, p - start), kMaxLayerNameBytes);
    int v = 0;
    if (!ScanInt(text, p, v)) return;
    rec.nColour = v;
    if (!ScanInt(text, p, v)) return;
    rec.nLineType = v;
}

std::string FormatValue(const CDXFLayerFormat& rec)
{
    return platform::Format("%s,%d,%d", rec.strLayer.c_str(), rec.nColour, rec.nLineType);
}

} // namespace

void CDXFLayerFormatList::LoadFormats(const std::string& section)
{
    platform::ProfileStore& store = platform::Profile();
    if (store.GetInt(section, kNumofFormat, 0) == 0) return;
    for (CDXFLayerFormat& rec : items_) {
        // The record's present value goes along as the default, so a key missing from the store
        // leaves the record with what it had.
        const std::string value = store.GetString(section, rec.strKey, FormatValue(rec));
        ParseValue(value, rec);
    }
}

void CDXFLayerFormatList::SaveFormats(const std::string& section)
{
    if (items_.empty()) return;
    platform::ProfileStore& store = platform::Profile();
    store.SetInt(section, kNumofFormat, static_cast<int>(items_.size()));
    for (const CDXFLayerFormat& rec : items_) store.SetString(section, rec.strKey, FormatValue(rec));
}

std::unique_ptr<std::vector<std::string>> CDXFLayerFormatList::MakeLayerNameList() const
{
    if (items_.empty()) return nullptr;
    auto names = std::make_unique<std::vector<std::string>>();
    // Names are compared exactly, so two that differ only in case both stay in the list.
    for (const CDXFLayerFormat& rec : items_) {
        bool seen = false;
        for (const std::string& n : *names) {
            if (n == rec.strLayer) {
                seen = true;
                break;
            }
        }
        if (!seen) names->push_back(rec.strLayer);
    }
    return names;
}

CDovUziruzFormat::CDovUziruzFormat()
{
    // The records have to exist before LoadFormats, which adds none and looks up each value by
    // strKey.
    for (const DXFLayerFormatDefault& d : kDovUziruzDefaults) {
        CDXFLayerFormat rec;
        rec.SetFromDefault(d);
        items_.push_back(rec);
    }
    strName = "軌跡図";
    LoadFormats(kDovUziruzFormatSection);
}

// The records are still alive here, since the base class that holds them is destroyed afterwards.
CDovUziruzFormat::~CDovUziruzFormat() { Save(); }

void CDovUziruzFormat::Save() { SaveFormats(kDovUziruzFormatSection); }
