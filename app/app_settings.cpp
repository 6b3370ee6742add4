/*
 * Moves the program's settings and its recent-file list between memory and the profile store. Load
 * fills each setting with the stored value or a default, and the write methods store separate
 * groups, so a change outside the group being written stays in memory only. The recent list is
 * kept as numbered entries, cleaned while loading and written back whole by Save.
 */
#include "app/app_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "platform/numbers.h"

using platform::ProfileStore;

void AppSettings::Load(const ProfileStore& s)
{
    m_iTraceWeight = s.GetInt(kSectionSettings, "iTraceWeight", 127);
    // Out-of-range values fall back to 127 instead of being clamped: 300 gives 127, not 255.
    if (m_iTraceWeight < 0 || m_iTraceWeight > 255) m_iTraceWeight = 127;
    m_iCADFileScale = s.GetInt(kSectionSettings, "iCADFileScale", 1);
    m_dDXFMinDelata = platform::Atof(s.GetString(kSectionSettings, "DXFMinDelata", ""));
    // Written as a negated comparison so that NaN is caught too; infinity passes it and is stopped
    // by isfinite.
    if (!(m_dDXFMinDelata > 0) || !std::isfinite(m_dDXFMinDelata)) m_dDXFMinDelata = 1e-07;
    m_iScaleHow2Show = s.GetInt(kSectionScale, "iScaleHow2Show", SCALEBAR_TRACE_ONLY);
    m_iScaleOffsetX = s.GetInt(kSectionScale, "iScaleOffsetX", 10);
    m_iScaleOffsetY = s.GetInt(kSectionScale, "iScaleOffsetY", 10);
    m_iScalePosition = s.GetInt(kSectionScale, "iScalePosition", SCALEPOS_BOTTOM_LEFT);
    m_iShowViewToolTips = s.GetInt(kSectionSettings, "iShowViewToolTips", 1);
    // The colour is kept as a signed decimal of the 32-bit value.
    m_nJdnBackColor = platform::Color(uint32_t(platform::Atol(s.GetString(kSectionSettings, "JdnBackColor", "0"))));
}

void AppSettings::WriteTraceWeight(ProfileStore& s) const
{
    s.SetInt(kSectionSettings, "iTraceWeight", m_iTraceWeight);
}

void AppSettings::WriteBackColor(ProfileStore& s) const
{
    // The cast to int32_t makes the sign: 0xFFFFFFFF is stored as -1, and Load's cast to uint32_t
    // turns that back into 0xFFFFFFFF.
    s.SetString(kSectionSettings, "JdnBackColor", platform::FormatInt(long(int32_t(m_nJdnBackColor))));
}

void AppSettings::WriteOperationSettings(ProfileStore& s) const
{
    s.SetInt(kSectionSettings, "iCADFileScale", m_iCADFileScale);
    // Shortest text that reads back as the same double: six decimals would
    // turn a tolerance of 1e-07 into zero.
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, m_dDXFMinDelata);
    s.SetString(kSectionSettings, "DXFMinDelata", std::string(text, r.ptr));
    s.SetInt(kSectionSettings, "iShowViewToolTips", m_iShowViewToolTips);
    s.SetInt(kSectionScale, "iScaleHow2Show", m_iScaleHow2Show);
    s.SetInt(kSectionScale, "iScaleOffsetX", m_iScaleOffsetX);
    s.SetInt(kSectionScale, "iScaleOffsetY", m_iScaleOffsetY);
    s.SetInt(kSectionScale, "iScalePosition", m_iScalePosition);
}

static std::string RecentName(int i) { return "File" + std::to_string(i); }

void RecentFileList::Load(const ProfileStore& s)
{
    files_.clear();
    for (int i = 1; i <= kRecentFileCount; ++i) {
        std::string f = s.GetString(kSectionRecent, RecentName(i), "");
        // Blanks leave no gaps and a repeated path keeps its first place: a, blank, a, b loads as
        // a, b.
        if (!f.empty() && std::find(files_.begin(), files_.end(), f) == files_.end())
            files_.push_back(std::move(f));
    }
}

void RecentFileList::Save(ProfileStore& s) const
{
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const size_t k = size_t(i - 1);
        // Old entries past the end are blanked, not left behind: when the list shrinks from three
        // to two, File3 becomes "", which Load skips. Slots that never existed are not created.
        if (k < files_.size()) s.SetString(kSectionRecent, RecentName(i), files_[k]);
        else if (s.Has(kSectionRecent, RecentName(i))) s.SetString(kSectionRecent, RecentName(i), "");
    }
}

void RecentFileList::Add(const std::string& path)
{
    if (path.empty()) return;
    Remove(path);
    files_.insert(files_.begin(), path);
    if (files_.size() > size_t(kRecentFileCount)) files_.resize(kRecentFileCount);
}

void RecentFileList::Remove(const std::string& path)
{
    files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
}

// Counts and cuts by characters, not bytes, so a Japanese name is never split.
static size_t Utf8Length(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}
// Drops whole characters from the front until chars are left, stepping over the continuation bytes
// (10xxxxxx) of each; a string already short enough comes back unchanged.
static std::string Utf8Tail(const std::string& s, size_t chars)
{
    size_t n = Utf8Length(s);
    size_t i = 0;
    while (n > chars && i < s.size()) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        --n;
    }
    return s.substr(i);
}

std::string RecentFileList::MenuText(int index, const std::string& path)
{
    constexpr size_t kMax = 30;
    std::string shown = path;
    if (Utf8Length(shown) > kMax) {
        // Keep the file name and as much of the folder's end as fits.
        const std::string name = std::filesystem::path(path).filename().string();
        // A name of 26 characters or more is shown alone, cut to its last 30. A shorter one gets
        // "..." and the last 27 characters of the path, 30 in all.
        if (Utf8Length(name) + 4 >= kMax) shown = Utf8Tail(name, kMax);
        else shown = "..." + Utf8Tail(path, kMax - 3);
    }
    std::string text = "&" + std::to_string(index + 1) + " ";
    for (char c : shown) {
        if (c == '&') text += "&&"; // not a mnemonic
        else text += c;
    }
    return text;
}
