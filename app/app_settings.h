#pragma once
// The program's settings as kept in the profile store: read once at start-up
// with their defaults and checks, two of them written back at exit, the rest
// by the operation settings.
#include <string>
#include <vector>

#include "platform/draw.h"
#include "platform/profile.h"

inline constexpr const char* kSectionSettings = "Settings";
inline constexpr const char* kSectionScale = "Settings\\Scale";
inline constexpr const char* kSectionRecent = "Recent File List";
inline constexpr int kRecentFileCount = 16;

// When the drawing views show the scale bar.
enum ScaleBarShow { SCALEBAR_ALWAYS = 0, SCALEBAR_TRACE_ONLY = 1, SCALEBAR_NEVER = 2 };
// The corner of the drawing view that holds the scale bar.
enum ScaleBarPosition { SCALEPOS_TOP_LEFT = 0, SCALEPOS_BOTTOM_LEFT = 1, SCALEPOS_TOP_RIGHT = 2,
                        SCALEPOS_BOTTOM_RIGHT = 3 };

struct AppSettings {
    int m_iTraceWeight = 127;
    int m_iCADFileScale = 1;
    double m_dDXFMinDelata = 1e-07;
    int m_iShowViewToolTips = 1;
    platform::Color m_nJdnBackColor = 0;
    int m_iScaleHow2Show = SCALEBAR_TRACE_ONLY;
    int m_iScaleOffsetX = 10;
    int m_iScaleOffsetY = 10;
    int m_iScalePosition = SCALEPOS_BOTTOM_LEFT;

    // Reads every setting in the order the program always has, with defaults and checks.
    void Load(const platform::ProfileStore& store);
    // "iTraceWeight" and "JdnBackColor", written when the program ends
    // (the shut-down writes them one by one, in its own order).
    void WriteTraceWeight(platform::ProfileStore& store) const;
    void WriteBackColor(platform::ProfileStore& store) const;
    void WriteAtExit(platform::ProfileStore& store) const
    {
        WriteTraceWeight(store);
        WriteBackColor(store);
    }
    // The values the operation settings confirm with OK.
    void WriteOperationSettings(platform::ProfileStore& store) const;
};

// The recent-file list: newest first, at most 16 entries, no duplicates.
class RecentFileList {
public:
    void Load(const platform::ProfileStore& store);
    void Save(platform::ProfileStore& store) const;
    void Add(const std::string& path);
    void Remove(const std::string& path);
    const std::vector<std::string>& Files() const { return files_; }
    // The menu text of an entry: "&N " and the name cut to 30 characters.
    static std::string MenuText(int index, const std::string& path);

private:
    std::vector<std::string> files_;
};
