#pragma once
// The operation settings "動作設定" without widgets: the field tables of its
// three pages, the scale page's enable rule, the colour preview, and what
// the application takes over after OK and after the sheet in any case.
#include <functional>

#include "app/app_settings.h"
#include "app/data_exchange.h"
#include "platform/draw.h"
#include "platform/profile.h"

inline constexpr const char* kOpSettingsCaption = "動作設定";
// A tolerance of 0 or less would join no road lines at all.
inline constexpr const char* kToleranceMessage = "許容誤差には 0 より大きい数字を入力してください。";
inline constexpr int kScaleOffsetMax = 5000;

// Control ids of the pages.
enum OpSettingsControl : int {
    IDC_CAD_UNIT = 1037,        // radio group: 0 metre, 1 millimetre (1038)
    IDC_DXF_TOLERANCE = 1047,
    IDC_SHOW_TOOLTIPS = 1063,
    IDC_SCALE_POSITION = 1088,  // radio group 1088 .. 1091
    IDC_SCALE_OFFSET_X = 1093,
    IDC_SCALE_OFFSET_Y = 1094,
    IDC_SCALE_HOW2SHOW = 1095,
    IDC_BACK_COLOR = 1312,
};

// "DXF入出力": the CAD unit and the road-import tolerance.
struct GSetDxfFields {
    double m_dDXFMinDelata = 0;
    int m_nCADUnit = 0;
    // The tolerance must be a finite number above 0 to leave the page.
    void Exchange(CDataExchange& dx);
};

// "スケール表示": when and where the scale bar shows, and its inset.
struct GSetScaleFields {
    int m_nHow2Show = 0;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    int m_nPosition = 0;
    // Reading skips the corner and insets while they are switched off (the
    // user could not correct them there), so the page can always be left.
    void Exchange(CDataExchange& dx);
    // The corner buttons and the insets are edited unless "表示しない" is chosen.
    static bool ControlsEnabled(int how2Show) { return how2Show != SCALEBAR_NEVER; }
};

// "画面表示": tooltips and the background colour, previewed at once.
struct GSetViewFields {
    explicit GSetViewFields(platform::Color start) : m_clrBack(start), m_clrEdit(start) {}
    int m_bShowToolTips = 0;
    platform::Color m_clrBack; // kept when the sheet closes
    platform::Color m_clrEdit; // being edited, shown in the swatch
    void Exchange(CDataExchange& dx);
    // The colour choice (platform services); on OK the colour is edited and
    // previewed. False when cancelled.
    bool PickColor(const std::function<void(platform::Color)>& preview);
    // The sheet's OK reached this page: its colour is kept.
    void OnOK() { m_clrBack = m_clrEdit; }
};

// The pages filled from the settings before the sheet runs.
void FillOperationPages(const AppSettings& app, GSetDxfFields& dxf, GSetViewFields& view, GSetScaleFields& scale);
// After OK: the settings taken over (a tolerance that is not a finite number
// above 0 becomes 1e-07) and written to the store.
void ApplyOperationPages(AppSettings& app, const GSetDxfFields& dxf, const GSetViewFields& view,
                         const GSetScaleFields& scale, platform::ProfileStore& store);
// After the sheet, OK or Cancel: the background colour the view page kept.
inline void FinishOperationPages(AppSettings& app, const GSetViewFields& view) { app.m_nJdnBackColor = view.m_clrBack; }
