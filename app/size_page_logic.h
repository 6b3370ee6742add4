#pragma once
// What the vehicle size page decides, without a window: its members and
// controls, the copy to and from the unit's edit buffer, the checks when the
// page is left, which controls a unit may edit, the stored vehicle types and
// the picture of the unit kind. The widgets in size_page.cpp only bind to it.
#include <optional>
#include <string>
#include <vector>

class CCarSizeData;
class CDataExchange;

// The kind of unit a page edits; picks the picture beside the pages. Never stored.
enum UnitKind : int {
    UNIT_MOTOR = 0,        // head unit
    UNIT_TRAILER = 1,
    UNIT_DOLLY = 2,
    UNIT_POLE_BED = 3,     // load bed of a pole trailer (unit 1)
    UNIT_POLE_TRAILER = 4, // rear part of a pole trailer
};
inline constexpr int kUnitKindCount = 5;
UnitKind UnitKindOf(const CCarSizeData& d);

// Control ids of the page (dialog 104) and of the sheet's picture.
enum SizePageControl : int {
    IDC_SIZE_LENGTH = 1001,
    IDC_SIZE_WIDTH = 1002,
    IDC_SIZE_PRESETS = 1003,
    IDC_SIZE_WHEELBASE = 1005,
    IDC_SIZE_PREVIEW = 1006,
    IDC_SIZE_TRACK = 1007,
    IDC_SIZE_FRONT = 1011,
    IDC_SIZE_REAR = 1012,
    IDC_SIZE_LEFT = 1013,
    IDC_SIZE_RIGHT = 1014,
    IDC_SIZE_COUPLING_X = 1015,
    IDC_SIZE_COUPLING_Y = 1016,
    IDC_SIZE_KINGPIN_NOTE = 1017,
    IDC_SIZE_SCREEN_COLOR = 1034,
    IDC_SIZE_CAD_COLOR = 1035,
    IDC_SIZE_AXLE_LINES = 1038,
    IDC_SIZE_IMPORT = 1040,
    IDC_SIZE_DISCARD = 1045,
    IDC_SIZE_LOADS = 1078,
    IDC_SIZE_SHEET_PICTURE = 500,
};

inline constexpr const char* kSizePageCaption = "車両寸法";
inline constexpr const char* kKingPinNote = "※キングピンの位置は緑点";
inline constexpr const char* kCadColourExplanation = "DXF色は選択中の画面色RGB値から自動的に7色に振り分けられます";
inline constexpr const char* kCouplingNote = "後輪車軸中心からのオフセット(図中の赤点)";
inline constexpr const char* kAxleLineModeNames[3] = {"書かない", "後輪のみ", "前輪と後輪"};
// The load button: its notice, how long it shows, and when the load sheet opens.
inline constexpr const char* kLoadCommitNotice = "車両寸法は現在の内容が採用されます";
inline constexpr int kLoadCommitNoticeMs = 1000;
inline constexpr int kLoadTimerMs = 1100;
inline constexpr const char* kPresetDialogCaption = "登録済み寸法データからの選択";
// The overall length the page accepts, metres.
inline constexpr double kMinOverallLength = 0.1;
inline constexpr double kMaxOverallLength = 100.0;

// The page's members (the values its controls show).
struct SizePageFields {
    double m_dWheelbase = 0.0;     // a 軸距
    double m_dTrack = 0.0;         // W 車軸幅
    double m_dCouplingX = 0.0;
    double m_dCouplingY = 0.0;
    double m_dLength = 0.0;        // 全長, shown only
    double m_dWidth = 0.0;         // 全幅, shown only
    double m_dRearOverhang = 0.0;  // Ub
    double m_dFrontOverhang = 0.0; // Uf
    double m_dLeftOverhang = 0.0;  // UL
    double m_dRightOverhang = 0.0; // UR
    int m_nAxleLineMode = 0;       // list index = AxleLineMode
};

// One number field of the page.
struct SizeNumberField {
    int id;
    double SizePageFields::*member;
    const char* label;
    bool readOnly; // shown only: never read back
};
// The number fields in the order the page reads them.
const std::vector<SizeNumberField>& SizeNumberFields();
const SizeNumberField* FindSizeNumberField(int id);

// Buffer -> members, with the overall length and width computed afresh.
void LoadSizeFields(const CCarSizeData& d, SizePageFields& f);
// Members -> buffer; length and width are never copied.
void StoreSizeFields(const SizePageFields& f, CCarSizeData& d);

// What stops the page from being left: the message and the field to focus.
struct SizeProblem {
    std::string message;
    int focusId = 0;
};
// The checks after the numbers were read. The overall length is computed from
// the fields just read (and put into f), so correcting a field is enough. A
// wheelbase of 0 or less cannot be run and would otherwise be dropped later.
std::optional<SizeProblem> CheckSizeFields(SizePageFields& f);

// The page's data exchange: the number fields in table order (the shown-only
// length and width are written, never read), then the axle-line list; when
// reading, CheckSizeFields last, its message pointing at the wheelbase.
void ExchangeSizeFields(CDataExchange& dx, SizePageFields& f);

// The controls the rules below speak of.
const std::vector<int>& SizeRuledControls();
// Whether the unit of the buffer may edit control id.
bool SizeControlEnabled(int id, const CCarSizeData& d);

// Stored vehicle types.
struct SizePreset {
    const char* name;
    double a, W, X, Y, length, width, Ub, Uf, UL, UR;
};
// The entries offered for the unit at index (the head gets four, any other the trailer).
std::vector<std::string> SizePresetNames(int unitIndex);
// The values of the chosen entry; none for a choice outside the list.
std::optional<SizePreset> SizePresetFor(int unitIndex, int selection);
// The values go into the members; the axle-line mode stays.
void ApplySizePreset(const SizePreset& p, SizePageFields& f);
