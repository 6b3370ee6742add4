#pragma once
// What the load page decides, without widgets: the two reference-point lists
// and their mapping to RefPointCode, the field table, and the editing of one
// unit's load array in place (the current load, add, delete, store).
#include <string>
#include <vector>

#include "app/data_exchange.h"

class CCarSizeData;
class CCenterBone;
class CLuggage;

// Control ids of the load page.
enum LoadPageControl : int {
    IDC_LOAD_OFFSET_X = 1032,
    IDC_LOAD_OFFSET_Y = 1033,
    IDC_LOAD_COLOR = 1034,
    IDC_LOAD_ADD = 1049,
    IDC_LOAD_DELETE = 1051,
    IDC_LOAD_LENGTH = 1066,
    IDC_LOAD_WIDTH = 1067,
    IDC_LOAD_VEHICLE_POINT = 1069,
    IDC_LOAD_LOAD_POINT = 1070,
    IDC_LOAD_LIST = 1076,
    IDC_LOAD_PREVIEW = 1077,
};

inline constexpr const char* kLoadSheetCaption = "積載物の設定";
inline constexpr const char* kLoadPageCaption = "積載物の大きさと位置";
inline constexpr const char* kLoadOkNotice = "現バージョンでは積載物は描画のみ可能です（最大復員等の計算には反映されません）";
inline constexpr int kLoadOkNoticeMs = 2000;
inline constexpr const char* kLoadColorNote = "DXF色は選択中の画面色RGB値から自動的に7色に振り分けられます";

// The lists as shown: the unit's seven points, the load's nine.
const std::vector<std::string>& VehiclePointTexts();
const std::vector<std::string>& LoadPointTexts();
// Unit list index <-> RefPointCode. Indexes outside the list give code 0;
// codes the list cannot show (1, 7, anything else) give index 0 ("左上").
int VehiclePointIndexToCode(int index);
int VehiclePointCodeToIndex(int code);
// The list row of load n (0-based): "No.%d" with n + 1.
std::string LoadRowText(int n);

// The page's members.
struct LoadPageFields {
    int m_nVehiclePointIndex = -1;
    int m_nLoadPointIndex = -1;
    double m_dLength = 0.0;
    double m_dWidth = 0.0;
    double m_dOffsetX = 0.0;
    double m_dOffsetY = 0.0;
};
// Field table: the two list indexes, then length, width, offset X, Y as
// numbers without range checks.
void ExchangeLoadFields(CDataExchange& dx, LoadPageFields& f);
// Load -> members, and members -> load.
LoadPageFields FieldsOfLoad(const CLuggage& load);
void StoreFieldsInLoad(const LoadPageFields& f, CLuggage& load);

// The loads of the unit behind an edit buffer, edited in place. Every change
// belongs to the unit at once; Changed() tells whether anything changed, so
// that the caller marks its case modified and recomputes even after Cancel.
class LoadEditor {
public:
    explicit LoadEditor(CCarSizeData* data);

    int Count() const;
    CLuggage* Load(int i) const;
    // The load being edited; null when there is none.
    CLuggage* Current() const { return Load(current_); }
    int CurrentIndex() const { return Current() ? current_ : -1; }
    // The list refilled: the first load becomes current (none without loads).
    void Refresh();
    // A row selected in the list.
    void Select(int row);
    // A new default load at the end; then the first load is current again.
    void Add();
    // The load at row removed; nothing for a row out of range.
    void Delete(int row);
    // Members into the current load; false when there is none.
    bool Store(const LoadPageFields& f);
    // The colour dialog for the current load; false when none or cancelled.
    bool PickColor();
    bool Changed() const { return changed_; }

private:
    CCenterBone* Unit() const;
    CCarSizeData* data_;
    int current_ = -1;
    bool changed_ = false;
};
